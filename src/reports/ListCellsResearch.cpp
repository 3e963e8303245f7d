// List cells of research items (kind 23) and their searches (kind 24),
// project objectives (kind 25) with their research items (kind 26) and
// correspondence (kind 27), and researchers (kind 28): one row per
// sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "database/TamrixDoc.h"
#include "reportdefs/RepSelections.h"

#include <algorithm>

namespace {

// Sets the text alone and leaves the flags as they are. RsRich and RsName below differ from it
// only in the flag they store.
void RsText(const QVariantList& r, int column, ListCellRecord& c)
{
    c.text = r[column].toString();
}

// The flag is assigned, not added, so any flags set before the call are lost.
void RsRich(const QVariantList& r, int column, ListCellRecord& c)
{
    c.text = r[column].toString();
    c.flags = 0x2;
}

// Used for names and titles; as in RsRich, the flag replaces what was there.
void RsName(const QVariantList& r, int column, ListCellRecord& c)
{
    c.text = r[column].toString();
    c.flags = 0x100;
}

// A single record read by id; a missing record leaves the cell empty.
void RsWriteRecord(CListSection& s, const CRepField& field, ListCellRecord& cell, const ListSubKindRow* rows,
    int count, const QString& sql)
{
    // The lookup comes first, so an unknown sub-kind costs no query.
    const ListSubKindRow* row = FindListSubKind(rows, count, field.m_Variant);
    if (!row)
        return;
    // The statement must hold exactly one placeholder, for the id of the current row, and its
    // columns must stand in the order of the enum that the table's rows use.
    const QList<QVariantList> found = s.Rows(sql, {s.m_rowId});
    if (found.isEmpty())
        return;
    row->cell(s, found.first(), cell);
}

// --- Kinds 23 and 26: research items ------------------------------------------------------
enum : int { kRsId, kRsName, kRsType, kRsMain, kRsSub, kRsMainName, kRsSubName, kRsDescription, kRsChange };

// The column list in the order of the enum above. Kind 26 spells out the same list with the prefix
// r., because [ID] alone would be ambiguous in its join; a change here has to be made there as
// well.
const QString kResearchColumns = QStringLiteral(
    "[ID], [Name], [Type], [Main ID], [Sub ID], [Main Name], [Sub Name], [Description], [Change Date]");

// Kinds 23 and 26 share this table. [Type] packs two numbers into one: the low byte gives the word
// of sub-kind 2 and the bits above it the word of sub-kind 5. A stored 770, which is 0x302, gives
// 2 and 3.
const ListSubKindRow kResearchCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kRsId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsName(r, kRsName, c); }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41536, r[kRsType].toInt() & 0xFF); }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kRsMain].toLongLong()); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsName(r, kRsMainName, c); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41537, r[kRsType].toInt() >> 8); }},
    {6, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kRsSub].toLongLong()); }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsName(r, kRsSubName, c); }},
    {8, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsRich(r, kRsDescription, c); }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kRsChange]); }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Counts the searches that kind 24 would list for this item before its selection bits are
         // applied.
         ListSetNumber(c, s.Rows(QStringLiteral("SELECT count(*) FROM [Searches] WHERE [Research ID] = ?"), {r[kRsId]})
                              .value(0).value(0).toLongLong());
     }},
};

void WriteResearchCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    RsWriteRecord(s, field, cell, kResearchCells, int(std::size(kResearchCells)),
        QStringLiteral("SELECT ") + kResearchColumns + QStringLiteral(" FROM [Research] WHERE [ID] = ?"));
}

// Lists the research items linked to the objective in s.m_rowId, with the same cells as kind 23
// but a row for each link.
void WriteObjectiveResearchCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kResearchCells, int(std::size(kResearchCells)), field.m_Variant);
    if (!row)
        return;
    // The inner join leaves out a link whose research item no longer exists. The links set the
    // order, not the items, and the link's id settles equal sequence numbers.
    const QList<QVariantList> items = s.Rows(QStringLiteral("SELECT r.[ID], r.[Name], r.[Type], r.[Main ID], r.[Sub ID], "
        "r.[Main Name], r.[Sub Name], r.[Description], r.[Change Date] FROM [Project to Research Links] AS l "
        "JOIN [Research] AS r ON r.[ID] = l.[Research Ref] WHERE l.[Project Ref] = ? ORDER BY l.[Sequence], l.[ID]"),
        {s.m_rowId});
    const int mask = field.m_SelectBits;
    WriteLinkedRows(s, field, cell, items, [&](const QVariantList& r, ListCellRecord& c) {
        // Only the low byte counts for the selection, the same number that sub-kind 2 shows as a
        // word.
        const int type = r[kRsType].toInt() & 0xFF;
        // Bit 0x1 takes every item. Otherwise type n needs bit n + 1: type 2 is listed if the mask
        // has 0x8. The range test keeps the shift within the width of an int, and a type above 4
        // gets in by bit 0x1 alone. A mask of 0 lists nothing.
        if (!(mask & 0x1) && !(type >= 0 && type <= 4 && (mask & (1 << (type + 1)))))
            return false;
        c.recordId = r[kRsId].toLongLong();
        row->cell(s, r, c);
        return true;
    });
}

// --- Kind 24: searches of a research item ---------------------------------------------------
enum : int { kSeId, kSeSequence, kSeDescription, kSeStart, kSeStop, kSePriority, kSeSource, kSeRepository, kSeWhere,
             kSeFindings, kSeChange };

// Rows for one search, read by position from the SELECT in WriteSearchCells. The start and stop
// dates have a number but no text column of their own, so an empty text goes to ListSetDate with
// them.
const ListSubKindRow kSearchCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kSeId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kSeSequence].toLongLong()); }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsRich(r, kSeDescription, c); }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetDate(s, c, r[kSeStart].toInt(), QString()); }},
    {4, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetDate(s, c, r[kSeStop].toInt(), QString()); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The cell shows the priority as a word but keeps the stored number as its value.
         // Sub-kind 7 of the objectives does the same with the same word list.
         c.text = ListWord(548, r[kSePriority].toInt());
         c.value = r[kSePriority].toInt();
         c.valueClass = kListClassNumber;
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Sources are looked up for ids from 1 upwards only. An id without a source gives an
         // empty text through the defaults of value().
         if (r[kSeSource].toLongLong() >= 1)
             c.text = s.Rows(QStringLiteral("SELECT [Name] FROM [Sources] WHERE [ID] = ?"), {r[kSeSource]})
                          .value(0).value(0).toString();
         c.flags = 0x100;
     }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { c.text = s.PlaceFullName(r[kSeRepository].toLongLong()); }},
    {8, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsRich(r, kSeWhere, c); }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsRich(r, kSeFindings, c); }},
    {10, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kSeChange]); }},
};

// Lists the searches of one research item in their sequence, and lets the field's selection bits
// decide for each whether it is shown.
void WriteSearchCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kSearchCells, int(std::size(kSearchCells)), field.m_Variant);
    if (!row)
        return;
    const QList<QVariantList> searches = s.Rows(QStringLiteral(
        "SELECT [ID], [Sequence], [Description], [Start Date], [Stop Date], [Priority], [Source ID], [Repository ID], "
        "[Where In Repository], [Findings], [Change Date] FROM [Searches] WHERE [Research ID] = ? "
        "ORDER BY [Sequence], [ID]"), {s.m_rowId});
    const int mask = field.m_SelectBits;
    WriteLinkedRows(s, field, cell, searches, [&](const QVariantList& r, ListCellRecord& c) {
        // A stop date of 0 means that the search is still open.
        const bool stopped = r[kSeStop].toInt() != 0;
        // The bits add up, and one match is enough: 0x1 takes all, 0x2 the open searches, 0x4 the
        // stopped ones and 0x8 those with priority 1. With 0xA the list holds the open searches
        // and also a stopped one if its priority is 1. A mask of 0 lists nothing.
        const bool accepted = (mask & 0x1) || ((mask & 0x2) && !stopped) || ((mask & 0x4) && stopped)
            || ((mask & 0x8) && r[kSePriority].toInt() == 1);
        if (!accepted)
            return false;
        // Set only for accepted rows; a rejected one returns before its cell is touched.
        c.recordId = r[kSeId].toLongLong();
        row->cell(s, r, c);
        return true;
    });
}

// --- Kind 25: project objectives -------------------------------------------------------------
enum : int { kObId, kObName, kObLevel, kObSequence, kObParent, kObStartSort, kObStart, kObStopSort, kObStop,
             kObPriority, kObHours, kObDescription, kObChange, kObHierarchy };

// The numbers go from 7 straight to 9, so a sub-kind is not the same as its position in this table
// and has to be found through FindListSubKind.
const ListSubKindRow kObjectiveCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kObId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsName(r, kObName, c); }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kObLevel].toLongLong()); }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kObSequence].toLongLong()); }},
    {4, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // An objective without a parent finds no row here, and the two value() calls turn that
         // into an empty text.
         c.text = s.Rows(QStringLiteral("SELECT [Name] FROM [Project Objectives] WHERE [ID] = ?"), {r[kObParent]})
                      .value(0).value(0).toString();
         c.flags = 0x100;
     }},
    {5, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Both dates of an objective come as a pair, a sort number and a text, unlike the dates
         // of a search.
         ListSetDate(s, c, r[kObStartSort].toInt(), r[kObStart].toString());
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kObStopSort].toInt(), r[kObStop].toString());
     }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = ListWord(548, r[kObPriority].toInt());
         c.value = r[kObPriority].toInt();
         c.valueClass = kListClassNumber;
     }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The hours are stored in hundredths: 150 shows as "1.50". The value keeps the 150, so
         // anything that compares it has to work in hundredths as well.
         c.text = QString::asprintf("%2.2f", r[kObHours].toLongLong() * 0.01);
         c.value = r[kObHours].toInt();
         c.valueClass = kListClassNumber;
     }},
    {10, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsRich(r, kObDescription, c); }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kObChange]); }},
    {12, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // Counts the links themselves. Kind 26 can list fewer rows, since it leaves out links
         // without a research item and applies the selection bits.
         ListSetNumber(c, s.Rows(QStringLiteral("SELECT count(*) FROM [Project to Research Links] WHERE [Project Ref] = ?"),
                              {r[kObId]}).value(0).value(0).toLongLong());
     }},
    {13, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // Indents the name by eight spaces for each level, so level 2 puts 16 spaces before it. A
         // level below 0 is treated as 0.
         c.text = QString(std::max(0, r[kObLevel].toInt()) * 8, u' ') + r[kObName].toString();
         c.flags = 0x100;
     }},
    {14, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsText(r, kObHierarchy, c); }},
};

// The columns have to stay in the order of the enum above; RsWriteRecord passes the row on without
// checking them.
void WriteObjectiveCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    RsWriteRecord(s, field, cell, kObjectiveCells, int(std::size(kObjectiveCells)),
        QStringLiteral("SELECT [ID], [Name], [Level], [Sequence], [Parent ID], [Start Sort Date], [Start Date], "
                       "[Stop Sort Date], [Stop Date], [Priority], [Hours], [Description], [Change Date], [Hierarchy] "
                       "FROM [Project Objectives] WHERE [ID] = ?"));
}

// --- Kind 27: correspondence of a project objective -------------------------------------------
void WriteObjectiveLetterCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // Only two sub-kinds exist, the number and the name of the letter, so they are told apart here
    // without a table.
    if (field.m_Variant != 0 && field.m_Variant != 1)
        return;
    // The left join keeps a link whose letter is gone. The letter's own id is read as the last
    // column so that its being NULL can tell such a link from one with a letter.
    const QList<QVariantList> letters = s.Rows(QStringLiteral(
        "SELECT l.[Correspondence Ref], c.[Name], c.[Type], c.[ID] FROM [Project to Correspondence Links] AS l "
        "LEFT JOIN [Correspondence] AS c ON c.[ID] = l.[Correspondence Ref] WHERE l.[Project Ref] = ? "
        "ORDER BY l.[Sequence], l.[ID]"), {s.m_rowId});
    const int mask = field.m_SelectBits;
    WriteLinkedRows(s, field, cell, letters, [&](const QVariantList& r, ListCellRecord& c) {
        // The types are tested only if the mask has a bit above 0x1 and not 0x1 itself, so here a
        // mask of 0 lists everything, unlike in kind 26. A link without a letter has no type to
        // test and is always kept.
        if (mask >= 2 && !r.value(3).isNull() && !(mask & 0x1)) {
            const int type = r.value(2).toInt();
            // Type n needs bit n + 1: with a mask of 0x4 only type 1 is listed, and type 5 needs
            // 0x40. The range test also keeps the shift small.
            if (!(type >= 0 && type <= 5 && (mask & (1 << (type + 1)))))
                return false;
        }
        // Taken from the link, not from the letter, so the number can still be shown when the
        // letter is gone. The name is empty in that case.
        c.recordId = r.value(0).toLongLong();
        if (field.m_Variant == 0) {
            ListSetNumber(c, c.recordId);
        } else {
            c.text = r.value(1).toString();
            c.flags = 0x100;
        }
        return true;
    });
}

// --- Kind 28: researchers ----------------------------------------------------------------------
enum : int { kReId, kReName, kReSurname, kReIndividual, kReLanguages, kReRfn, kReChange };

// Rows for one researcher, with positions that follow the SELECT in WriteResearcherCell.
const ListSubKindRow kResearcherCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kReId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         const QString surname = r[kReSurname].toString();
         const QString name = r[kReName].toString();
         // The space is put in only when both parts are there, so a researcher with a single name
         // gets no leading or trailing space.
         c.text = surname.isEmpty() ? name : name.isEmpty() ? surname : name + u' ' + surname;
     }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsText(r, kReSurname, c); }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsText(r, kReLanguages, c); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { RsText(r, kReRfn, c); }},
    // The linked individual's id is shown; criteria and sorting read the
    // researcher's own id.
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // The order matters: the call fills the cell from the researcher's own id, and the next
         // line then replaces the text alone. The other way round, the linked individual's id
         // would be written over.
         ListSetNumber(c, r[kReId].toLongLong());
         c.text = QString::number(r[kReIndividual].toLongLong());
     }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The null means that no separate sort text is asked for, unlike in the name cells of
         // witnesses and events.
         s.PersonName(r[kReIndividual].toLongLong(), &c.text, nullptr);
     }},
    {7, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The mark shows on the one researcher whose id the database gives as the current one.
         ListSetMark(c, r[kReId].toLongLong() == s.database().GetCurrentResearcher());
     }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "R", r[kReId].toLongLong(), "G"); }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kReChange]); }},
};

// RsWriteRecord does not set the record id, so it is set here before the call.
void WriteResearcherCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    cell.recordId = s.m_rowId;
    RsWriteRecord(s, field, cell, kResearcherCells, int(std::size(kResearcherCells)),
        QStringLiteral("SELECT [ID], [Name], [Surname], [Ind ID], [Languages], [RFN], [Change Date] FROM [Researchers] "
                       "WHERE [ID] = ?"));
}

} // namespace

// Kinds 23 to 28 have a writer here; for any other the result is null and must not be called.
ListKindWriter ListResearchKindWriter(int kind)
{
    switch (kind) {
    case 23: return WriteResearchCell;
    case 24: return WriteSearchCells;
    case 25: return WriteObjectiveCell;
    case 26: return WriteObjectiveResearchCells;
    case 27: return WriteObjectiveLetterCells;
    case 28: return WriteResearcherCell;
    default: return nullptr;
    }
}
