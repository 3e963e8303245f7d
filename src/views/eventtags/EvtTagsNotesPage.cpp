/*
 * Builds and drives the page that edits a tag's definition, its notes and two default values. The
 * constructor lays out the controls, and SetupControls fills the combo boxes from the database and
 * a resource string. TransferData then moves values between the controls and the view's shared
 * CEventTagsSet: the two texts go through DoDataExchange, while the combo boxes and the change
 * date are handled directly. The combo boxes must be filled before a record is loaded, because
 * loading looks for the stored values among their items.
 */
#include "views/eventtags/EvtTagsNotesPage.h"

#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/LanguageRows.h"
#include "model/SourceTemplateSet.h"
#include "platform/db/DbException.h"
#include "ui/DataExchange.h"
#include "ui/MySheet.h"
#include "ui/RatioSplitter.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/eventtags/EvtTagsView.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kEvtTagsNotesTemplateId = 1644;
constexpr int kStrEvtTagsNotesCaption = 41862;
constexpr int kStrEvtTagsNotesNone = 41512;
constexpr int kStrEvtTagsNotesSiteTypes = 41569;
constexpr int kEvtTagsNotesMinPane = 10;

} // namespace

CEvtTagsNotesPage::CEvtTagsNotesPage(CEvtTagsView* view)
    : CMyPage(kEvtTagsNotesTemplateId, ResString(kStrEvtTagsNotesCaption))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    sourceTemplateCombo = new QComboBox(this);
    NameControl(sourceTemplateCombo, u"sourceTemplateCombo", 1061);
    siteTypeCombo = new QComboBox(this);
    NameControl(siteTypeCombo, u"siteTypeCombo", 1062);
    changeDate = new QLabel(this);
    NameControl(changeDate, u"changeDateLabel", 1235);
    definitionEdit = new CMyRichEditCtrl(this);
    NameControl(definitionEdit, u"definitionEdit", 1574);
    notesEdit = new CMyRichEditCtrl(this);
    NameControl(notesEdit, u"notesEdit", 1573);
    grid->addWidget(new QLabel(ResString(41863) + QLatin1Char(':'), this), 0, 0);
    grid->addWidget(sourceTemplateCombo, 0, 1);
    grid->addWidget(new QLabel(ResString(41864) + QLatin1Char(':'), this), 1, 0);
    grid->addWidget(siteTypeCombo, 1, 1);
    grid->addWidget(changeDate, 0, 2);
    // The two texts share the page's width across a splitter the user moves.
    splitter = new CRatioSplitter(Qt::Horizontal, this);
    NameControl(splitter, u"notesSplitter", 2270);
    splitter->SetBarSlot(0, kSplitterSlot);
    // Wraps a caption and an edit field in a box of its own, since the splitter sizes whole child
    // widgets. The edit is created as a child of the page and moves into the box here. The small
    // minimum width on both box and edit lets the user drag the bar almost to either end.
    const auto pane = [this](int caption, CMyRichEditCtrl* edit) {
        auto* box = new QWidget(splitter);
        box->setMinimumWidth(kEvtTagsNotesMinPane);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(ResString(caption) + QLatin1Char(':'), box));
        edit->setParent(box);
        edit->setMinimumWidth(kEvtTagsNotesMinPane);
        column->addWidget(edit, 1);
        splitter->addWidget(box);
    };
    pane(41865, definitionEdit);
    pane(41866, notesEdit);
    grid->addWidget(splitter, 2, 0, 1, 3);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    // The activated signal comes only from a user's choice, so the setCurrentIndex calls made
    // while loading do not run this again. The choice is stored first and then shown as the record
    // holds it.
    connect(siteTypeCombo, &QComboBox::activated, this, [this] {
        TransferData(true);
        TransferData(false);
    });
}

void CEvtTagsNotesPage::SetupControls()
{
    sourceTemplateCombo->clear();
    // The first entry carries the data value 0, so findData selects it for a tag stored with
    // template 0.
    sourceTemplateCombo->addItem(ResString(kStrEvtTagsNotesNone), 0);
    CSourceTemplateSet templates(m_view->tags()->GetDatabase());
    templates.Open();
    // If the index cannot be set, the combo box simply keeps its first entry.
    if (templates.SetIndex(QStringLiteral("PrimaryKey"), false)) {
        try {
            for (templates.MoveFirst(); !templates.IsEOF(); templates.MoveNext())
                sourceTemplateCombo->addItem(templates.GetDisplayName(), templates.m_ID);
        } catch (const DbException&) {
            // No templates
        }
    }
    siteTypeCombo->clear();
    // The position in this list is the stored value, so the first entry has to stay at index 0. A
    // resource text of "A;B;C" would give the site types 1, 2 and 3.
    siteTypeCombo->addItem(ResString(kStrEvtTagsNotesNone));
    siteTypeCombo->addItems(ResString(kStrEvtTagsNotesSiteTypes).split(QLatin1Char(';')));
}

void CEvtTagsNotesPage::ApplyColumnWidths()
{
    splitter->ResetRatios();
}

void CEvtTagsNotesPage::UpdateSheetTab()
{
    const CEventTagsSet& set = *m_view->tags();
    // Texts made of blanks alone do not mark the tab.
    SetTabMark(!set.m_Notes.trimmed().isEmpty() || !set.m_Definition.trimmed().isEmpty() ? 1 : 0);
}

void CEvtTagsNotesPage::DoDataExchange(CDataExchange& dx)
{
    CEventTagsSet* set = m_view->tags();
    DDX_FieldRichText(dx, definitionEdit, set->m_Definition, set);
    DDX_FieldRichText(dx, notesEdit, set->m_Notes, set);
}

bool CEvtTagsNotesPage::TransferData(bool save)
{
    CEventTagsSet& set = *m_view->tags();
    // Without an open edit there is nothing to load or store, and true lets the view go on to its
    // other pages.
    if (!set.IsOpen() || set.GetEditMode() == dbEditNone)
        return true;
    if (!save) {
        const bool global = set.IsGlobalTag();
        sourceTemplateCombo->setEnabled(!global);
        siteTypeCombo->setEnabled(!global);
        QString date;
        changeDate->setText(set.m_ChangeDate.IsValid() ? FormatDateTime(date, set.m_ChangeDate.ToDateTime(), true) : QString());
        // A template ID that is not in the list gives index -1, which leaves the combo box blank.
        sourceTemplateCombo->setCurrentIndex(sourceTemplateCombo->findData(LongOrZero(set.m_DefaultSourceTemplate)));
        const int site = set.m_DefaultLocalSiteType;
        // With five entries, a stored 4 selects index 4, while 0 or 5 selects nothing.
        siteTypeCombo->setCurrentIndex(site >= 1 && site != NO_VALUE && site < siteTypeCombo->count() ? site : -1);
        return CMyPage::TransferData(false);
    }
    // The texts go first; if they are refused, neither default is written to the record.
    if (!CMyPage::TransferData(true))
        return false;
    // Both the first entry and an empty selection are stored as 0.
    set.m_DefaultSourceTemplate = sourceTemplateCombo->currentIndex() > 0 ? sourceTemplateCombo->currentData().toInt() : 0;
    set.m_DefaultLocalSiteType = qMax(0, siteTypeCombo->currentIndex());
    return true;
}
