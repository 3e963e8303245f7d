/*
 * Builds the operation page: languages, measurement, start-up and display switches, and two paths
 * with browse buttons. Most controls store, notify and reload at once, and those that concern
 * particular windows or languages pass change flags along. The language combos have their own
 * binding, which searches by item data because their content and order vary with the list options.
 * RefillLanguages() has to run before that binding can find a language, and again when the "common
 * languages first" box changes.
 */
#include "views/prefs/PrefsOperation.h"

#include "foundation/Languages.h"
#include "model/ViewKind.h"
#include "prefs/OptionsDoc.h"
#include "prefs/PrefsChangeLog.h"
#include "views/foundation/LanguageWidgets.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


namespace {

// Both lists ask for the leading "standard" item, and the store in BindLanguage() relies on it
// being at index 0.
constexpr unsigned kUiLanguageList = kLangComboStandard | kLangComboTopFirst | kLangComboFlags;
constexpr unsigned kOutputLanguageList = kLangComboStandard | kLangComboEventTags | kLangComboFlags;

// Makes two exclusive buttons with the ids 0 and 1. The ids serve as option values, so the order
// of the two texts matters: for the measurement, 0 is metric and 1 is inches.
QButtonGroup* RadioPair(QWidget* parent, QHBoxLayout* into, const QString& first, const QString& second)
{
    auto* group = new QButtonGroup(parent);
    auto* a = new QRadioButton(first, parent);
    auto* b = new QRadioButton(second, parent);
    group->addButton(a, 0);
    group->addButton(b, 1);
    into->addWidget(a);
    into->addWidget(b);
    into->addStretch(1);
    return group;
}

} // namespace

CPrefsOperation::CPrefsOperation(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1603, tr("Operation"), 0, parent)
{
    constexpr auto kNow = ChangeShape::StoreNotifyReload;
    auto* layout = new QVBoxLayout(this);
    auto* languages = new QFormLayout;
    m_language = new QComboBox(this);
    m_outputLanguage = new QComboBox(this);
    languages->addRow(tr("&Interface language:"), m_language);
    languages->addRow(tr("&Output language:"), m_outputLanguage);
    layout->addLayout(languages);
    // Both combos must exist by now, as the call fills the two of them.
    RefillLanguages();
    BindLanguage(m_language, options.Language, PrefsChange::kChangeUiLanguage | PrefsChange::kChangeTagLanguage);
    BindLanguage(m_outputLanguage, options.LanguageOutput, PrefsChange::kChangeOutputLanguage);

    auto* measureRow = new QHBoxLayout;
    QButtonGroup* measure = RadioPair(this, measureRow, tr("&Metric"), tr("&Inches"));
    // Bound by hand so that the change can carry its own flag. Any value other than 0 shows as
    // inches, so a stored 5 selects the second button and is written back as 1.
    BindRow({measure->button(0), [measure, &options] { measure->button(options.MeasurementSystem != 0)->setChecked(true); },
        {}, [measure, &options] { options.MeasurementSystem = measure->checkedId() == 1 ? 1 : 0; }});
    connect(measure, &QButtonGroup::idClicked, this, [this] { ChangedWith(ChangeShape::StoreNotifyReload, PrefsChange::kChangeMeasurement); });
    auto* firstRow = new QHBoxLayout;
    QButtonGroup* first = RadioPair(this, firstRow, tr("First by &number"), tr("First by n&ame"));
    BindChoice(first, options.FirstIndividual, kNow);
    auto* editingRow = new QHBoxLayout;
    m_editing = RadioPair(this, editingRow, tr("&Editing allowed"), tr("&Read only"));
    BindChoice(m_editing, options.Editing, kNow);
    auto* form = new QFormLayout;
    form->addRow(tr("Measurement:"), measureRow);
    form->addRow(tr("First individual:"), firstRow);
    form->addRow(tr("Databases:"), editingRow);
    layout->addLayout(form);

    const auto check = [this, layout](const QString& text, int& member) {
        auto* box = new QCheckBox(text, this);
        layout->addWidget(box);
        BindCheck(box, member, ChangeShape::StoreNotifyReload);
        return box;
    };
    check(tr("&Video preview"), options.VideoPreview);
    check(tr("Open the &last database at start-up"), options.OpenLastDatabase);
    m_topLanguages = new QCheckBox(tr("Common languages &first"), this);
    layout->addWidget(m_topLanguages);
    // This option changes how the language combos are listed, hence the refill as the last
    // argument.
    BindCheckWith(m_topLanguages, options.TopLanguages, ChangeShape::StoreNotifyReload,
        PrefsChange::kChangeUiLanguage | PrefsChange::kChangeTagLanguage, PrefsChange::kEveryWindow, [this] { RefillLanguages(); });
    check(tr("Show &blank basic events"), options.ShowBlankBasicEvents);
    check(tr("&Sort basic events first"), options.SortBasicEventsFirst);
    check(tr("&Hide attributes"), options.HideAttributes);
    auto* overflow = new QCheckBox(tr("Allow place &overflow"), this);
    layout->addWidget(overflow);
    // The notice is limited to the windows of individuals, where the box above uses kEveryWindow.
    BindCheckWith(overflow, options.AllowPlaceOverflow, ChangeShape::StoreNotifyReload, PrefsChange::kChangeColours,
        kViewIndividuals);

    auto* files = new QFormLayout;
    auto* dpi = new QLineEdit(this);
    BindWhole(dpi, options.MaxRTFDPI, kNow);
    auto* preview = new QLineEdit(this);
    BindText(preview, options.PreviewOptionsFile, kNow);
    m_preferredFolder = new QLineEdit(this);
    BindText(m_preferredFolder, options.PreferredFolder, kNow);
    files->addRow(tr("Largest picture &resolution:"), dpi);
    // Puts an edit and its browse button into one row. The handler comes as a member pointer, so
    // both path rows share this code; the stretch of 1 gives spare width to the edit.
    const auto withBrowse = [this](QLineEdit* edit, QStringView word, int id, void (CPrefsOperation::*handler)()) {
        auto* row = new QHBoxLayout;
        auto* browse = new QPushButton(tr("Browse..."), this);
        NameControl(browse, word, id);
        connect(browse, &QPushButton::clicked, this, handler);
        row->addWidget(edit, 1);
        row->addWidget(browse);
        return row;
    };
    // A row whose field is a layout gets no buddy from the form: the label
    // is given its edit, or its mnemonic would show as a plain "&".
    const auto labelFor = [this](const QString& text, QLineEdit* edit) {
        auto* label = new QLabel(text, this);
        label->setBuddy(edit);
        return label;
    };
    files->addRow(labelFor(tr("&Preview options file:"), preview),
        withBrowse(preview, u"previewBrowseButton", 2238, &CPrefsOperation::OnBrowsePreviewOptions));
    files->addRow(labelFor(tr("Pre&ferred folder:"), m_preferredFolder),
        withBrowse(m_preferredFolder, u"folderBrowseButton", 2239, &CPrefsOperation::OnBrowsePreferredFolder));
    layout->addLayout(files);
    layout->addStretch(1);
}

// Binds a language combo by item data, not by index. A load first selects the leading item and
// then looks for the stored language, so a language missing from the list shows as "standard". A
// store from that item writes the number of the system's language, so the option holds an actual
// language and the next load selects its own entry if the list has one.
void CPrefsOperation::BindLanguage(QComboBox* combo, int& member, unsigned flags)
{
    int* value = &member;
    BindRow({combo,
        [combo, value] {
            // An empty combo has no item 0, so it gets no selection, and a store then falls back
            // to the default language.
            combo->setCurrentIndex(combo->count() > 0 ? 0 : -1);
            const int found = combo->findData(*value);
            if (found >= 0)
                combo->setCurrentIndex(found);
        },
        {},
        [combo, value] {
            // No choice, or the leading "standard" item: the system's language.
            const int data = combo->currentData().toInt();
            *value = combo->currentIndex() > 0 && data >= 0 ? data : GetDefaultLanguage(false);
        }});
    connect(combo, &QComboBox::activated, this,
        [this, flags] { ChangedWith(ChangeShape::StoreNotifyReload, flags); });
}

void CPrefsOperation::RefillLanguages()
{
    // The lists read the program's preferences: they take the page's value
    // for as long as they are filled, and the program keeps its own.
    COptionsDoc& program = GetOptionsDoc();
    // The old value must be put back on every way out: an early return between here and the last
    // line would leave the page's choice in the program's preferences.
    const int kept = program.TopLanguages;
    program.TopLanguages = options().TopLanguages;
    FillLanguageCombo(m_language, kUiLanguageList);
    FillLanguageCombo(m_outputLanguage, kOutputLanguageList);
    program.TopLanguages = kept;
}

void CPrefsOperation::OnBrowsePreviewOptions()
{
    // The lambda gets the path by reference, so the fallback below only changes where the prompt
    // starts. It comes from the program's preferences, not from the page's options.
    BrowseInto(options().PreviewOptionsFile, [this](QString& path) {
        // An empty choice starts where report options were last kept.
        if (path.isEmpty())
            path = GetOptionsDoc().RepOptionsPath;
        return PromptFile(path, tr("Preview options"), kReportOptionsFiles, this);
    });
}

void CPrefsOperation::OnBrowsePreferredFolder()
{
    // Here the stored folder goes to the prompt as it is, even when empty.
    BrowseInto(options().PreferredFolder,
        [this](QString& folder) { return PromptFolder(folder, tr("Preferred folder"), this); });
}
