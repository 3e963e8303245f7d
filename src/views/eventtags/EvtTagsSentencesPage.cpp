/*
 * Supplies the grid page with the columns, rows and database operations for a tag's sentences. The
 * grid lists the tag's own rows, read from CEventTagsSet, and its named templates, read from
 * m_templates, in one common column layout. m_side decides whether the forward or the reverse
 * fields are read and written, so pending edits must be saved before it changes. The base class
 * works through the overrides here, and the methods that produce row texts and those that store
 * them must agree on the column order.
 */
#include "views/eventtags/EvtTagsSentencesPage.h"

#include "eventtags/EventTagChanges.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "platform/MessageBoxes.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsGeneralPage.h"
#include "views/eventtags/EvtTagsView.h"
#include "ui/ControlNames.h"

#include <QBoxLayout>
#include <QPushButton>

namespace {

constexpr int kEvtTagsSentencesTemplateId = 1643;
constexpr int kStrEvtTagsSentencesCaption = 41868;
constexpr int kStrEvtTagsSentencesStandard = 41699;
constexpr int kStrEvtTagsSentencesForward = 33141;
constexpr int kStrEvtTagsSentencesReverse = 41840;
constexpr int kStrDeleteOtherLanguage = 2821;

} // namespace

CEvtTagsSentencesPage::CEvtTagsSentencesPage(CEvtTagsView* view)
    : CEvtTagsGridPage(view, QStringLiteral("sentences"), kEvtTagsSentencesTemplateId, ResString(kStrEvtTagsSentencesCaption))
    , m_templates(std::make_unique<CEventTemplatesSet>(view->tags()->GetDatabase()))
    , m_tagRowLabel(QLatin1Char('(') + ResString(kStrEvtTagsSentencesStandard) + QLatin1Char(')'))
{
    // The base constructor has already built the layout, whose first item is expected to be the
    // button bar. If it is not a box layout, the button remains a child of the page without a
    // place in the bar.
    sideButton = new QPushButton(ResString(kStrEvtTagsSentencesForward), this);
    NameControl(sideButton, u"sentencesSideButton", 2036);
    if (auto* bar = qobject_cast<QBoxLayout*>(layout()->itemAt(0)->layout()))
        bar->insertWidget(1, sideButton);
    connect(sideButton, &QPushButton::clicked, this, [this] { ToggleSide(); });
}

// Defined here because the header only forward declares CEventTemplatesSet, and the unique_ptr
// needs the complete type to delete it.
CEvtTagsSentencesPage::~CEvtTagsSentencesPage() = default;

void CEvtTagsSentencesPage::AddColumns()
{
    // The template set is opened along with the columns, before any rows are read from it. The
    // column order set below is the index order used by the methods that list and write rows; the
    // language column is plain text and cannot be edited.
    m_templates->Open();
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(1868), 90);
    grid->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(2312), 50, ResString(1993));
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41841), 110);
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41842), 70);
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kStretch, ResString(41843), 130);
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41844), 80);
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41845), 50);
}

QList<int> CEvtTagsSentencesPage::ColumnWidthSlots() const
{
    // Seven slots, one for each column inserted by AddColumns; a new column needs an entry here
    // too.
    return {47, 231, 195, 222, 48, 198, 199};
}

void CEvtTagsSentencesPage::LoadRecord()
{
    // A tag without directions has only a forward side, so a reverse view left over from the
    // previous tag is reset before the rows are listed. Between directional tags the chosen side
    // is kept.
    if (!m_view->tags()->m_Directional)
        m_side = 0;
    CEvtTagsGridPage::LoadRecord();
}

bool CEvtTagsSentencesPage::TransferData(bool save)
{
    if (!save) {
        const bool directional = m_view->tags()->m_Directional;
        sideButton->setEnabled(directional);
        sideButton->setText(ResString(m_side == 0 ? kStrEvtTagsSentencesForward : kStrEvtTagsSentencesReverse));
    }
    return CEvtTagsGridPage::TransferData(save);
}

void CEvtTagsSentencesPage::ToggleSide()
{
    // The cells still hold texts of the current side. If the side changed before they were saved,
    // they would be written into the other side's fields, so a failed save also leaves the side
    // alone.
    if (!SaveRecord())
        return;
    m_side = 1 - m_side;
    CEvtTagsGridPage::LoadRecord(); // keeps the side just chosen
}

void CEvtTagsSentencesPage::ListTagRows()
{
    const bool reverse = m_side == 1;
    // The fixed label in the first column marks the row as the tag's own, and IsTagRowLabel
    // recognises it by comparing with the same string. The detail text has no reverse variant and
    // appears on both sides.
    AddTagRows([&](const CEventTagsSet& row) {
        return QStringList{m_tagRowLabel, LanguageCode(LongOrZero(row.m_Language)),
            reverse ? row.m_NameReverse : row.m_Name, row.m_Detail, reverse ? row.m_Reverse : row.m_Sentence,
            reverse ? row.m_BriefReverse : row.m_BriefForward, reverse ? row.m_ChartLabelReverse : row.m_ChartLabel};
    });
}

CIDNameSet& CEvtTagsSentencesPage::NamedSet()
{
    return *m_templates;
}

QString& CEvtTagsSentencesPage::NamedTag()
{
    return m_templates->m_Tag;
}

qint32& CEvtTagsSentencesPage::NamedLanguage()
{
    return m_templates->m_Language;
}

QList<int> CEvtTagsSentencesPage::ChooseNamedRows()
{
    return ChooseNamedRowIds(*m_templates, m_gridTag, m_filter, QStringLiteral("TagNameLanguage"));
}

QStringList CEvtTagsSentencesPage::NamedRowTexts()
{
    const CEventTemplatesSet& row = *m_templates;
    const bool reverse = m_side == 1;
    // The order matches ListTagRows: name, language, prompt, detail, sentence, brief sentence,
    // abbreviation.
    return {row.m_Name, LanguageCode(LongOrZero(row.m_Language)), reverse ? row.m_PromptReverse : row.m_Prompt,
        row.m_DetailLabel, reverse ? row.m_Reverse : row.m_Forward, reverse ? row.m_BriefReverse : row.m_BriefForward,
        reverse ? row.m_AbbreviationReverse : row.m_AbbreviationForward};
}

void CEvtTagsSentencesPage::WriteNamedRow(const QStringList& texts, int sequence)
{
    // Texts 0 and 1, the name and the language, are not stored here; a changed name goes through
    // RenameNamed. Only the fields of the shown side are written, so the other side keeps its
    // texts.
    CEventTemplatesSet& row = *m_templates;
    const bool reverse = m_side == 1;
    (reverse ? row.m_PromptReverse : row.m_Prompt) = texts.value(2);
    row.m_DetailLabel = texts.value(3);
    (reverse ? row.m_Reverse : row.m_Forward) = texts.value(4);
    (reverse ? row.m_BriefReverse : row.m_BriefForward) = texts.value(5);
    (reverse ? row.m_AbbreviationReverse : row.m_AbbreviationForward) = texts.value(6);
    row.m_Sequence = sequence;
}

void CEvtTagsSentencesPage::WriteTagRow(CEventTagsSet& row, const QStringList& texts)
{
    // Starts at text 2, because the first two columns show the fixed label and the language code.
    const bool reverse = m_side == 1;
    (reverse ? row.m_NameReverse : row.m_Name) = texts.value(2);
    row.m_Detail = texts.value(3);
    (reverse ? row.m_Reverse : row.m_Sentence) = texts.value(4);
    (reverse ? row.m_BriefReverse : row.m_BriefForward) = texts.value(5);
    (reverse ? row.m_ChartLabelReverse : row.m_ChartLabel) = texts.value(6);
}

int CEvtTagsSentencesPage::DeleteNamed(const QString& tag, const QString& name, int language)
{
    int events = 0;
    return m_templates->DeleteTemplate(tag, name, language, events);
}

int CEvtTagsSentencesPage::RenameNamed(const QString& tag, const QString& oldName, int language, const QString& newName)
{
    int events = 0;
    return m_templates->RenameTemplate(tag, oldName, language, newName, events);
}

bool CEvtTagsSentencesPage::FindNamed(const QString& tag, const QString& name)
{
    return m_templates->FindTemplate(tag, name, 0, 0);
}

bool CEvtTagsSentencesPage::CopyNamed(int id, int language)
{
    // A second set reads the source row, so m_templates can add the copy without losing the row it
    // copies from. An unknown ID adds nothing.
    CEventTemplatesSet source(m_templates->GetDatabase());
    source.Open();
    return source.FindByID(id) && m_templates->AddCopyOf(source, QString(), language, nullptr);
}

bool CEvtTagsSentencesPage::DeleteTagRow(int row)
{
    // The shown row is deleted by the view; another language's row of the
    // tag goes alone, its templates and roles stay.
    const int id = -grid->GetRowData(row);
    CEventTagsSet& shown = *m_view->tags();
    // Tag rows carry their ID negated in the row data: -57 stands for tag row 57, while a row data
    // of 12 gives -12 and is refused. A successful FindByID also leaves m_tagSet on the row whose
    // tag, name and language the warning shows.
    if (id <= 0 || id == shown.m_ID || !m_tagSet->FindByID(id))
        return false;
    QString languageText;
    GetLanguageName(languageText, LongOrZero(m_tagSet->m_Language));
    if (!WarnConfirmBox(ResString(kStrDeleteOtherLanguage), m_tagSet->m_Tag, m_tagSet->m_Name, languageText))
        return false;
    // Edits are saved only after the user has agreed, and a failed save stops the deletion.
    if (!SaveRecord())
        return false;
    if (DeleteEventTagRows(shown.GetDatabase(), {id}, false) <= 0)
        return false;
    // The deletion bypassed the view's own set, so the tag list, the lookup caches and this grid
    // each have to be brought up to date.
    m_view->generalPage()->MarkListForRefill();
    m_view->RefreshTagCaches();
    ReloadAt(row);
    return true;
}
