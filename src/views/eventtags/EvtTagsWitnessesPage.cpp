/*
 * Supplies the base grid page with what is particular to witnesses. The grid mixes two kinds of
 * rows in the same six columns: tag rows, whose text comes from the event tag set, and role rows,
 * held in m_roles. The label in the first column tells them apart. Column numbers 0 to 5 tie
 * AddColumns, the row builders and the Write methods together, so they have to change together.
 * AddColumns also opens m_roles and so has to run before roles are read.
 */
#include "views/eventtags/EvtTagsWitnessesPage.h"

#include "foundation/StringLoader.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "ui/controls/LinkFlags.h"
#include "ui/list/MyListCtrl.h"
#include "views/eventtags/EvtTagsView.h"

namespace {

constexpr int kEvtTagsWitnessesTemplateId = 1646;
constexpr int kStrEvtTagsWitnessesCaption = 41869;
constexpr int kStrEvtTagsWitnessesStandard = 41699;
const QString kUniqueSet = QStringLiteral("1");
const QString kTagRowMark = QStringLiteral("F");

} // namespace

// Takes the database from the view's tag set, so view->tags() must already exist when the page is
// made.
CEvtTagsWitnessesPage::CEvtTagsWitnessesPage(CEvtTagsView* view)
    : CEvtTagsGridPage(view, QStringLiteral("witnesses"), kEvtTagsWitnessesTemplateId, ResString(kStrEvtTagsWitnessesCaption))
    , m_roles(std::make_unique<CEventRoleSet>(view->tags()->GetDatabase()))
    , m_witnessedLabel(QLatin1Char('(') + ResString(kStrEvtTagsWitnessesStandard) + QLatin1Char(')'))
{
}

// Defined here because deleting m_roles needs the complete CEventRoleSet, which the header only
// declares.
CEvtTagsWitnessesPage::~CEvtTagsWitnessesPage() = default;

void CEvtTagsWitnessesPage::AddColumns()
{
    m_roles->Open();
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41647), 100);
    grid->InsertTypedColumn(CMyListCtrl::kCellText, 0, ResString(2312), 50, ResString(1993));
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41846), 100);
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, 0, ResString(41847), 100);
    grid->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QStringLiteral("U"), 22, ResString(41848));
    grid->InsertTypedColumn(CMyListCtrl::kCellEdit, LinkFlags::kStretch, ResString(41497), 170);
}

QList<int> CEvtTagsWitnessesPage::ColumnWidthSlots() const
{
    // One entry per column, in the order AddColumns inserts them.
    return {50, 232, 196, 197, 51, 52};
}

void CEvtTagsWitnessesPage::ListTagRows()
{
    // The texts follow the column order; singular and plural stay empty, since a tag row has only
    // a sentence, in column 5.
    AddTagRows([&](const CEventTagsSet& row) {
        return QStringList{WitnessEventLabel(), LanguageCode(LongOrZero(row.m_Language)), QString(), QString(),
            kTagRowMark, row.m_WitnessEvent};
    });
    AddTagRows([&](const CEventTagsSet& row) {
        return QStringList{m_witnessedLabel, LanguageCode(LongOrZero(row.m_Language)), QString(), QString(),
            kTagRowMark, row.m_Witnessed};
    });
}

bool CEvtTagsWitnessesPage::IsTagRowLabel(const QString& text) const
{
    // Compares whole texts, so the labels must stay exactly those that ListTagRows puts into the
    // first column.
    return text == m_witnessedLabel || text == WitnessEventLabel();
}

CIDNameSet& CEvtTagsWitnessesPage::NamedSet()
{
    return *m_roles;
}

QString& CEvtTagsWitnessesPage::NamedTag()
{
    return m_roles->m_Tag;
}

qint32& CEvtTagsWitnessesPage::NamedLanguage()
{
    return m_roles->m_Language;
}

QList<int> CEvtTagsWitnessesPage::ChooseNamedRows()
{
    return ChooseNamedRowIds(*m_roles, m_gridTag, m_filter, QStringLiteral("TagRoleLanguage"));
}

QStringList CEvtTagsWitnessesPage::NamedRowTexts()
{
    const CEventRoleSet& row = *m_roles;
    return {row.m_Role, LanguageCode(LongOrZero(row.m_Language)), row.m_Singular, row.m_Plural,
        row.m_Unique ? kUniqueSet : QStringLiteral("0"), row.m_Template};
}

void CEvtTagsWitnessesPage::WriteNamedRow(const QStringList& texts, int sequence)
{
    // Fills fields of the current role row only; the name and language in columns 0 and 1 are not
    // taken over here. Any mark other than "1", an absent one included, means not unique.
    CEventRoleSet& row = *m_roles;
    row.m_Singular = texts.value(2);
    row.m_Plural = texts.value(3);
    row.m_Unique = texts.value(4) == kUniqueSet;
    row.m_Template = texts.value(5);
    row.m_Sequence = sequence;
}

void CEvtTagsWitnessesPage::WriteTagRow(CEventTagsSet& row, const QStringList& texts)
{
    // Expects a tag row: any label other than "[WE]" sends the text to m_Witnessed.
    if (texts.value(0) == WitnessEventLabel())
        row.m_WitnessEvent = texts.value(5);
    else
        row.m_Witnessed = texts.value(5);
}

int CEvtTagsWitnessesPage::DeleteNamed(const QString& tag, const QString& name, int language)
{
    return m_roles->DeleteRole(tag, name, language);
}

int CEvtTagsWitnessesPage::RenameNamed(const QString& tag, const QString& oldName, int language, const QString& newName)
{
    return m_roles->RenameRole(tag, oldName, language, newName);
}

bool CEvtTagsWitnessesPage::FindNamed(const QString& tag, const QString& name)
{
    return m_roles->FindRole(tag, name, 0, 0);
}

bool CEvtTagsWitnessesPage::CopyNamed(int id, int language)
{
    // The source row is read through a set of its own, so that m_roles can add the copy without
    // moving the row being copied. An id that is not found returns false before anything is added.
    CEventRoleSet source(m_roles->GetDatabase());
    source.Open();
    return source.FindByID(id) && m_roles->AddCopyOf(source, QString(), language, nullptr);
}
