/*
 * Builds the colours page from one table, in which each entry ties a control id to a colour field
 * of the options, a label and the notice that a change sends out. The constructor makes a button
 * per entry and keeps it in m_buttons under its id. A changed button leads to OnColourChanged,
 * which looks its entry up again and notifies the views concerned. LoadOptions brings the buttons
 * in line with the no-colours setting, and OnDefaults resets the colours through the base page.
 */
#include "views/prefs/PrefsColors.h"

#include "model/ViewKind.h"
#include "prefs/OptionsDoc.h"
#include "prefs/PrefsChangeLog.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kListsButton = 1268;
// The buttons of marked text, which keep their colours with colours off.
bool IsTextColour(int controlId)
{
    // True for 1268 and for 1281 to 1284; LoadOptions leaves these buttons without the colours-off
    // flag.
    return controlId == kListsButton || (controlId >= 1281 && controlId <= 1284);
}

} // namespace

const QList<CPrefsColors::Entry>& CPrefsColors::Entries()
{
    using D = COptionsDoc;
    // The order here is the order in the grid. The ids have a gap (no 1262), so buttons and
    // entries are found by id, not by position. The view kind matters only with kNoticeClass; the
    // other notices ignore it. The labels are only marked for translation here, and tr looks them
    // up when the page is built.
    static const QList<Entry> entries = {
        {1259, &D::Individuals, QT_TR_NOOP("Individuals"), kViewIndividuals, kNoticeClass},
        {1260, &D::DataSetup, QT_TR_NOOP("Database setup"), kViewDatabaseSetup, kNoticeClass},
        {1261, &D::Sources, QT_TR_NOOP("Sources"), kViewSources, kNoticeClass},
        {1263, &D::Media, QT_TR_NOOP("Media"), kViewMedia, kNoticeClass},
        {1264, &D::Search, QT_TR_NOOP("Search"), kViewQuery, kNoticeClass},
        {1265, &D::Preferences, QT_TR_NOOP("Preferences"), kViewPreferences, kNoticeClass},
        {1266, &D::ChartOptions, QT_TR_NOOP("Chart options"), kViewChartOptions, kNoticeClass},
        {1267, &D::Export, QT_TR_NOOP("Export"), kViewExportOptions, kNoticeClass},
        {1268, &D::Lists, QT_TR_NOOP("Lists"), kViewDatabaseBrowser, kNoticeClass},
        {1269, &D::RepOptions, QT_TR_NOOP("Report options"), kViewReportOptions, kNoticeClass},
        {1270, &D::Citations, QT_TR_NOOP("Citations"), kViewCitations, kNoticeClass},
        {1271, &D::Places, QT_TR_NOOP("Places"), kViewPlaces, kNoticeClass},
        {1272, &D::EventTags, QT_TR_NOOP("Event tags"), kViewEventTags, kNoticeClass},
        {1273, &D::Research, QT_TR_NOOP("Research"), kViewResearch, kNoticeClass},
        {1274, &D::Project, QT_TR_NOOP("Project"), kViewProjects, kNoticeClass},
        {1275, &D::Correspondence, QT_TR_NOOP("Correspondence"), kViewCorrespondence, kNoticeClass},
        {1276, &D::Tools, QT_TR_NOOP("Tools"), PrefsChange::kEveryWindow, kNoNotice},
        {1277, &D::Import, QT_TR_NOOP("Import"), kViewImportOptions, kNoticeClass},
        {1278, &D::Researchers, QT_TR_NOOP("Researchers"), kViewResearchers, kNoticeClass},
        {1279, &D::Templates, QT_TR_NOOP("Templates"), kViewSourceTemplates, kNoticeClass},
        {1280, &D::Notes, QT_TR_NOOP("Notes"), kViewNotes, kNoticeClass},
        {1281, &D::Excluded, QT_TR_NOOP("Excluded items"), PrefsChange::kEveryWindow, kNoticeAll},
        {1282, &D::FieldCodes, QT_TR_NOOP("Field codes"), PrefsChange::kEveryWindow, kNoticeAll},
        {1283, &D::Preview, QT_TR_NOOP("Preview"), PrefsChange::kEveryWindow, kNoticeAll},
        {1284, &D::UnknownCodes, QT_TR_NOOP("Unknown codes"), PrefsChange::kEveryWindow, kNoticeAll},
    };
    return entries;
}

CPrefsColors::CPrefsColors(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1713, tr("Colours"), 0, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    int index = 0;
    for (const Entry& entry : Entries()) {
        auto* button = new CColorChooserButton(this);
        // The control's name is made from the untranslated label, so it does not depend on the
        // language of the interface.
        NameControl(button, ControlWordOf(entry.label, u"ColourButton"), entry.controlId);
        // The button gets the address of the field in the options, not a copy of the colour; this
        // is why LoadOptions has no colour to pass on.
        button->SetColorVariable(&(options.*entry.colour));
        const int id = entry.controlId;
        connect(button, &CColorChooserButton::changed, this, [this, id](int code) {
            // The signal carries a code, and only this one counts as a changed colour.
            if (code == CColorChooserButton::kChangedCode)
                OnColourChanged(id);
        });
        m_buttons.append({id, button});
        // Three label and button pairs to a row, six columns in all. Index 7 gives row 2 and
        // column 2, so its label is in column 2 and its button in column 3.
        const int row = index / 3;
        const int column = (index % 3) * 2;
        grid->addWidget(new QLabel(tr(entry.label), this), row, column);
        grid->addWidget(button, row, column + 1);
        ++index;
    }
    layout->addLayout(grid);
    m_noColors = new QCheckBox(tr("&No colours"), this);
    BindCheckWith(m_noColors, options.NoColors, ChangeShape::StoreNotifyReload, PrefsChange::kChangeColours);
    layout->addWidget(m_noColors);
    auto* defaults = new QPushButton(tr("Defaults"), this);
    NameControl(defaults, u"colourDefaultsButton", 1165);
    connect(defaults, &QPushButton::clicked, this, &CPrefsColors::OnDefaults);
    layout->addWidget(defaults, 0, Qt::AlignRight);
    layout->addStretch(1);
}

CColorChooserButton* CPrefsColors::button(int controlId) const
{
    // Searches by id and gives null for one without a button, such as 1262, so callers must test
    // the result.
    for (const auto& [id, button] : m_buttons) {
        if (id == controlId)
            return button;
    }
    return nullptr;
}

void CPrefsColors::OnColourChanged(int controlId)
{
    for (const Entry& entry : Entries()) {
        if (entry.controlId != controlId)
            continue;
        // A class notice goes to one kind of view: 1261 sends kChangeColours for kViewSources. The
        // entries marked kNoticeAll, such as 1282, send kChangeFonts without naming a view kind.
        // 1276 has no notice and sends nothing.
        if (entry.notice == kNoticeClass)
            Notify(PrefsChange::kChangeColours, entry.viewKind);
        else if (entry.notice == kNoticeAll)
            Notify(PrefsChange::kChangeFonts);
        // Ids are unique in the table, so the search ends at the first match; an unknown id has no
        // effect.
        return;
    }
}

void CPrefsColors::LoadOptions()
{
    const bool off = options().NoColors != 0;
    for (const auto& [id, button] : m_buttons) {
        // The marked-text buttons are only repainted. The others have the flag set or cleared to
        // match: with NoColors on, 1269 is switched off while 1268 stays as it was.
        if (IsTextColour(id))
            button->update();
        else
            button->SetStyleFlag(CColorChooserButton::kColoursOff, off);
    }
}

void CPrefsColors::OnDefaults()
{
    // The reset is passed in as a function, so StoreRunNotifyLoad decides when it runs among its
    // other steps. The two change bits are joined so that a single call reports both.
    StoreRunNotifyLoad([this] { options().ResetColorDefaults(); }, PrefsChange::kChangeWindows | PrefsChange::kChangeColours);
}
