// List cells of sources (kind 13) and their contents (kind 14), media
// records (kind 16) and their flags (kind 17), and lists (kind 18): one row
// per sub-kind.
#include "reports/ListCells.h"
#include "reports/ListSection.h"

#include "database/TamrixDoc.h"
#include "foundation/SmallUtilities.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/ListsSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "queries/RefTypeCodes.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSelections.h"

namespace {

// The default of 0 leaves c.flags as the record arrived; any other value replaces the whole set
// instead of adding to it. A null column gives an empty text.
void SrText(const QVariantList& r, int column, ListCellRecord& c, int flags = 0)
{
    c.text = r[column].toString();
    if (flags)
        c.flags = flags;
}

// --- Kind 13: the source --------------------------------------------------------------------
enum : int {
    // Each enumerator is a position in the SELECT of WriteSourceCell, from kSrId at 0 for [ID] to
    // kSrOwnBibliography at 27 for [Bibliography Text]. Nothing checks that the two lists agree,
    // so a column added or moved in one has to be added or moved in the other.
    kSrId, kSrName, kSrTitle, kSrShort, kSrAuthorType, kSrAuthor, kSrQualifier, kSrPlace, kSrPublisher, kSrSortDate,
    kSrDate, kSrPubSort, kSrPubDate, kSrChange, kSrRepoType, kSrRepoRef, kSrLocater, kSrText, kSrMediaType,
    kSrStorage, kSrFlags, kSrAgency, kSrType, kSrLevel, kSrHigher, kSrOwnFootnote, kSrOwnShort, kSrOwnBibliography
};

// The source's own text of a citation form when its flag says the text
// replaces the template's, else the template's text of that form.
void SrTemplateText(CListSection& s, const QVariantList& r, int ownFlag, int ownColumn, const char* templateColumn,
    ListCellRecord& c)
{
    // The flag alone decides: with the bit set, an empty own text gives an empty cell and does not
    // fall back to the template.
    if (r[kSrFlags].toInt() & ownFlag) {
        c.text = r[ownColumn].toString();
    } else {
        // A column name cannot be bound as a parameter, so it is put into the statement itself;
        // the callers pass fixed literals for it. The template id is bound. A template that is not
        // found falls through both value(0) calls to an empty text.
        c.text = s.Rows(QStringLiteral("SELECT [%1] FROM [Source Templates] WHERE [ID] = ?")
                            .arg(QLatin1String(templateColumn)), {r[kSrType]})
                     .value(0).value(0).toString();
    }
    c.flags = 0x2;
}

// The source formatted as a footnote, short footnote or bibliography entry
// (style 1, 2, 3) with the source's own text of that form when it has one.
void SrFormatted(CListSection& s, const QVariantList& r, int style, int ownFlag, int ownColumn, ListCellRecord& c)
{
    // A stored own text whose flag is clear is not handed on, so it cannot replace the template's
    // form.
    const QString own = (r[kSrFlags].toInt() & ownFlag) ? r[ownColumn].toString() : QString();
    c.text = ListFormattedSource(s, style, r[kSrId].toLongLong(), r[kSrLevel].toInt(), r[kSrHigher].toLongLong(), own);
    c.flags = 0x2;
}

// FindListSubKind picks the row whose number matches field.m_Variant, and its function fills the
// cell from the one source row already read. The bits 0x8, 0x10 and 0x4 of [Flags] stand for an
// own footnote, short footnote and bibliography text. Sub-kinds 26 to 28 show the text, 29 to 31
// the bare mark and 32 to 34 the formatted result, so a bit must keep the same meaning in all
// three groups.
const ListSubKindRow kSourceCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kSrId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrName, c, 0x100); }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.Rows(QStringLiteral("SELECT [Name] FROM [Source Templates] WHERE [ID] = ?"), {r[kSrType]})
                      .value(0).value(0).toString();
     }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrTitle, c, 0x100); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrShort, c, 0x100); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41532, r[kSrAuthorType].toInt()); }},
    {6, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrAuthor, c); }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrQualifier, c); }},
    {8, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceFullName(r[kSrPlace].toLongLong());
         c.flags = 0x100;
     }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrPublisher, c, 0x100); }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kSrSortDate].toInt(), r[kSrDate].toString());
     }},
    {11, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kSrPubSort].toInt(), r[kSrPubDate].toString());
     }},
    {12, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kSrChange]); }},
    {13, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // toInt() turns a null into 0, and 0 is a valid repository type here. Without this test a
         // source that has no repository would get the word of message 483.
         if (r[kSrRepoType].isNull())
             return;
         const int type = r[kSrRepoType].toInt();
         // Type 34, for example, loads message 570. The 0 at the end means no word, and an
         // unlisted type then leaves the cell empty.
         const int message = type == 0 ? 483 : type == 34 ? 570 : type == 60 ? 547 : 0;
         if (message)
             LoadResString(c.text, message, kResOutput);
     }},
    {14, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         if (r[kSrRepoType].isNull())
             return;
         // The reference is an id in a table that depends on the repository type: 0 leads to a
         // person, 34 to a place and 60 to a researcher. These are the same type numbers that
         // sub-kind 13 turns into words.
         const qint64 ref = r[kSrRepoRef].toLongLong();
         switch (r[kSrRepoType].toInt()) {
         case 0: s.PersonName(ref, &c.text, nullptr); break;
         case 34: c.text = s.PlaceFullName(ref); break;
         case 60: {
             const QList<QVariantList> who =
                 s.Rows(QStringLiteral("SELECT [Name], [Surname] FROM [Researchers] WHERE [ID] = ?"), {ref});
             // Trimming removes the joining space when one half of the name is empty, so an empty
             // [Name] with the surname "Lee" gives "Lee".
             if (!who.isEmpty())
                 c.text = (who.first().value(0).toString() + u' ' + who.first().value(1).toString()).trimmed();
             break;
         }
         // An unknown type leaves before the flags are set, so the record stays just as it came
         // in.
         default: return;
         }
         c.flags = 0x100;
     }},
    {15, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrLocater, c, 0x100); }},
    {16, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrText, c, 0x2); }},
    {17, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrMediaType, c); }},
    {18, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrStorage, c, 0x100); }},
    {19, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kSrFlags].toInt() & 0x40); }},
    {20, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kSrFlags].toInt() & 0x80); }},
    {21, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kSrAgency, c); }},
    {22, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "S", r[kSrId].toLongLong(), "C"); }},
    {23, [](CListSection&, const QVariantList&, ListCellRecord&) {}},
    {24, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "S", r[kSrId].toLongLong(), "G"); }},
    {25, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { ListSetNote(s, c, "S", r[kSrId].toLongLong(), "R"); }},
    {26, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         SrTemplateText(s, r, 0x8, kSrOwnFootnote, "Primary", c);
     }},
    {27, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         SrTemplateText(s, r, 0x10, kSrOwnShort, "Secondary", c);
     }},
    {28, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         SrTemplateText(s, r, 0x4, kSrOwnBibliography, "Bibliography", c);
     }},
    {29, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kSrFlags].toInt() & 0x8); }},
    {30, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kSrFlags].toInt() & 0x10); }},
    {31, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetMark(c, r[kSrFlags].toInt() & 0x4); }},
    {32, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { SrFormatted(s, r, 1, 0x8, kSrOwnFootnote, c); }},
    {33, [](CListSection& s, const QVariantList& r, ListCellRecord& c) { SrFormatted(s, r, 2, 0x10, kSrOwnShort, c); }},
    {34, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         SrFormatted(s, r, 3, 0x4, kSrOwnBibliography, c);
     }},
};

// The sub-kind is looked up before the query, so a field with an unknown variant costs no database
// read and leaves the cell untouched.
void WriteSourceCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kSourceCells, int(std::size(kSourceCells)), field.m_Variant);
    if (!row)
        return;
    // The full set of columns is read whichever sub-kind is asked for, because the functions of
    // kSourceCells share one column order.
    const QList<QVariantList> rows = s.Rows(QStringLiteral(
        "SELECT [ID], [Name], [Title], [Short Name], [Author Type], [Author], [Qualifier], [Place], [Publisher], "
        "[Sort Date], [Date], [Pub Original Sort Date], [Pub Original Date], [Change Date], [Repository Type], "
        "[Repository Ref], [Locater], [Source Text], [Media Type], [External Storage], [Flags], [Agency], [Type], "
        "[Level], [Source Ref], [Citation Text], [Secondary Citation Text], [Bibliography Text] "
        "FROM [Sources] WHERE [ID] = ?"), {s.m_rowId});
    // A source that cannot be found gives an empty cell.
    if (rows.isEmpty())
        return;
    row->cell(s, rows.first(), cell);
}

// --- Kind 14: the contents of a source --------------------------------------------------------
enum : int { kScId, kScEvent, kScSortDate, kScDate, kScJurisdiction, kScChange };

const ListSubKindRow kContentCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kScId].toLongLong()); }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // An event tag can have several name rows. The query takes the first by language and then
         // by id, and when there is no name the tag itself is shown, so the cell still tells which
         // event is meant.
         const QString tag = r[kScEvent].toString();
         const QString name = s.Rows(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [Tag] = ? "
                                                    "ORDER BY [Language], [ID] LIMIT 1"), {tag})
                                  .value(0).value(0).toString();
         c.text = name.isEmpty() ? tag : name;
     }},
    {2, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kScSortDate].toInt(), r[kScDate].toString());
     }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         c.text = s.PlaceFullName(r[kScJurisdiction].toLongLong());
         // Adds the bit to the flags the record already carries, where SrText would replace them.
         c.flags |= 0x100;
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kScChange]); }},
};

// One source can have many contents, so the rows go through WriteLinkedRows instead of filling a
// single cell as WriteSourceCell does.
void WriteContentCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kContentCells, int(std::size(kContentCells)), field.m_Variant);
    if (!row)
        return;
    // [ID] settles the order of contents that share a sequence number, so the order stays the same
    // from one run to the next. The columns follow the kSc positions.
    const QList<QVariantList> contents = s.Rows(QStringLiteral(
        "SELECT [ID], [Event], [Sort Date], [Date], [Jurisdiction], [Change Date] FROM [Source Contents] "
        "WHERE [Source Ref] = ? ORDER BY [Sequence], [ID]"), {s.m_rowId});
    WriteLinkedRows(s, field, cell, contents, [&](const QVariantList& r, ListCellRecord& c) {
        // The record id is that of the content row, not of the source in s.m_rowId whose contents
        // are listed.
        c.recordId = r[kScId].toLongLong();
        row->cell(s, r, c);
        return true;
    });
}

// --- Kind 16: the media record -----------------------------------------------------------------
enum : int {
    // Positions in the SELECT of WriteMediaCell, from kMeId at 0 to kMeSize at 17. The same rule
    // holds as for the source columns: both lists change together.
    kMeId, kMeType, kMeFile, kMeName, kMeTitle, kMeFormat, kMeCondition, kMeSortDate, kMeDate, kMeChange,
    kMeLocation, kMeSubject, kMeSetting, kMeDescription, kMeStart, kMePreview, kMeStop, kMeSize
};

// Start, preview and stop positions are shown for media type 3 only; any other type leaves the
// cell empty, even if the column holds a value. Four decimals are printed, so 1.5 becomes
// "1.5000".
void MePosition(const QVariantList& r, int column, ListCellRecord& c)
{
    if (r[kMeType].toInt() == 3)
        c.text = QString::asprintf("%2.4f", r[column].toDouble());
}

// Sub-kind 1 differs from the rest: it puts out the picture through the section itself, while the
// others leave a value in the record for the caller.
const ListSubKindRow kMediaCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kMeId].toLongLong()); }},
    {1, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // The picture itself, by the media setting of the media list.
         s.m_current = s.WriteCellPicture(s.m_current, s.m_fieldIndex, r[kMeId].toLongLong(), 1);
         // The output has already gone through WriteCellPicture, which also gave the new
         // s.m_current. The text stays empty, and this mark is what tells that the cell is done.
         c.written = true;
     }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41539, r[kMeType].toInt()); }},
    {3, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // An empty file name stays empty and is not resolved into a path.
         const QString file = r[kMeFile].toString();
         if (!file.isEmpty())
             c.text = s.database().ResolveFilePath(file);
         c.flags = 0x100;
     }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kMeName, c, 0x100); }},
    {5, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kMeTitle, c, 0x100); }},
    {6, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetNote(s, c, "M", r[kMeId].toLongLong(), "C");
         // Set after ListSetNote, so that 51 is the value the record ends up with.
         c.citeItem = 51;
     }},
    {7, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kMeFormat, c); }},
    {8, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         // A media record without a preferred size shows none.
         if (r[kMeSize].toInt() > 0)
             c.text = FormatMeasurement(r[kMeSize].toInt());
     }},
    {9, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kMeCondition, c); }},
    {10, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         ListSetDate(s, c, r[kMeSortDate].toInt(), r[kMeDate].toString());
     }},
    {11, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kMeChange]); }},
    {12, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kMeLocation, c, 0x100); }},
    {13, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41540, r[kMeSubject].toInt()); }},
    {14, [](CListSection&, const QVariantList& r, ListCellRecord& c) { c.text = ListWord(41541, r[kMeSetting].toInt()); }},
    {15, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kMeDescription, c, 0x2); }},
    {16, [](CListSection&, const QVariantList& r, ListCellRecord& c) { MePosition(r, kMeStart, c); }},
    {17, [](CListSection&, const QVariantList& r, ListCellRecord& c) { MePosition(r, kMePreview, c); }},
    {18, [](CListSection&, const QVariantList& r, ListCellRecord& c) { MePosition(r, kMeStop, c); }},
    {19, [](CListSection& s, const QVariantList& r, ListCellRecord& c) {
         // count(*) gives a row even when nothing links to the record, so an unused media record
         // shows 0 and not an empty cell.
         const qint64 n = s.Rows(QStringLiteral("SELECT count(*) FROM [Multimedia Link] WHERE [Multimedia Ref] = ?"),
                              {r[kMeId]}).value(0).value(0).toLongLong();
         // The number is padded with blanks on the left to four places: 7 becomes three blanks and
         // "7", while 12345 is printed in full.
         c.text = QString::asprintf("%4lld", n);
     }},
};

void WriteMediaCell(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    const ListSubKindRow* row = FindListSubKind(kMediaCells, int(std::size(kMediaCells)), field.m_Variant);
    if (!row)
        return;
    const QList<QVariantList> rows = s.Rows(QStringLiteral(
        "SELECT [ID], [Media Type], [File Name], [Name], [Title], [Media Format], [Condition], [Creation Sort Date], "
        "[Creation Date], [Change Date], [Location], [Subject], [Setting], [Description], [StartPos], [PreviewPos], "
        "[StopPos], [Preferred Size] FROM [Multimedia] WHERE [ID] = ?"), {s.m_rowId});
    if (rows.isEmpty())
        return;
    // Set only once the record is known to exist; a media record that is not found leaves the cell
    // as it was.
    cell.recordId = s.m_rowId;
    row->cell(s, rows.first(), cell);
}

// --- Kind 17: the flags of a media record --------------------------------------------------------
void WriteMediaFlagCells(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // Both subqueries use the same order and limit, so the name and the tag come from the same row
    // of [Media Flag Names]. If one order changes, the other must too, or a flag could be chosen
    // by one row's tag and shown with another row's name. Both are null when the flag has no row
    // there.
    const QList<QVariantList> flags = s.Rows(QStringLiteral(
        "SELECT f.[Flag ID], (SELECT n.[Name] FROM [Media Flag Names] AS n WHERE n.[Flag ID] = f.[Flag ID] "
        "ORDER BY n.[Language], n.[ID] LIMIT 1), (SELECT n.[Tag] FROM [Media Flag Names] AS n "
        "WHERE n.[Flag ID] = f.[Flag ID] ORDER BY n.[Language], n.[ID] LIMIT 1) "
        "FROM [Media Flags] AS f WHERE f.[Media ID] = ? ORDER BY f.[Flag ID]"), {s.m_rowId});
    const QString& tags = field.m_SelectList;
    // The selection holds each tag between ";%" and ";", with neighbours sharing the semicolon.
    // ";%A;" has two semicolons and so selects one tag; ";%A;%B;" has three. An empty selection
    // has none and takes in every flag.
    const bool single = tags.count(u';') == 2;
    for (const QVariantList& r : flags) {
        // Matching the tag together with its delimiters keeps "A" from being found inside "AB". A
        // flag without a tag cannot match a selection and is skipped, but it is listed when
        // nothing is selected.
        if (!tags.isEmpty() && (r.value(2).isNull() || !tags.contains(QStringLiteral(";%") + r.value(2).toString() + u';')))
            continue;
        // With a single tag selected, the field already says which flag it is about, so an
        // asterisk is enough. Otherwise the name is shown, and a flag 12 without a name appears as
        // "(Flag 12)".
        ListCellRecord value;
        value.text = single ? QStringLiteral("*")
            : r.value(1).isNull() ? QStringLiteral("(Flag %1)").arg(r.value(0).toLongLong()) : r.value(1).toString();
        // A switch of 0 asks for one value: the first flag that passes the selection, which is the
        // one with the lowest flag id. The whole cell is replaced and the other flags are not
        // looked at.
        if (field.m_FieldSwitch == 0) {
            cell = value;
            return;
        }
        // Otherwise each matching flag is put out by the section at once, and the cell is only
        // marked as written. If no flag matches, the loop ends with the cell unchanged and
        // unmarked.
        s.WriteRepeatedValue(value);
        cell.written = true;
    }
}

// --- Kind 18: the list ------------------------------------------------------------------------------
enum : int { kLsId, kLsName, kLsRefType, kLsDescription, kLsChange };

// Used for stored lists only. Sub-kind 5 takes its number from the section's current entry and not
// from the row of [Lists].
const ListSubKindRow kListCells[] = {
    {0, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetNumber(c, r[kLsId].toLongLong()); }},
    {1, [](CListSection&, const QVariantList& r, ListCellRecord& c) {
         c.text = CListsSet::GetRefTypeLabel(r[kLsRefType].toString());
     }},
    {2, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kLsName, c, 0x100); }},
    {3, [](CListSection&, const QVariantList& r, ListCellRecord& c) { SrText(r, kLsDescription, c, 0x100); }},
    {4, [](CListSection&, const QVariantList& r, ListCellRecord& c) { ListSetChangeDate(c, r[kLsChange]); }},
    {5, [](CListSection& s, const QVariantList&, ListCellRecord& c) { c.text = QString::number(s.EntryMemberCount()); }},
};

// An entry is either a stored list, with an id above 0 and a row in [Lists], or a special list
// known only by a code. The special lists are answered in the switch below without a query, so a
// new sub-kind has to be added both there and in kListCells.
void WriteListCellOfList(CListSection& s, const CRepField& field, ListCellRecord& cell)
{
    // Only the first member row of a list entry carries the list's values.
    if (s.EntryMemberIndex() > 0)
        return;
    const qint64 listId = s.EntryListId();
    if (listId <= 0) {
        // Neither an id nor a code means there is no list to describe, and the cell stays empty.
        const int code = s.EntryListCode();
        if (code == 0)
            return;
        switch (field.m_Variant) {
        // The code is shown negated, so code 3 appears as -3 and cannot be mistaken for the id of
        // a stored list, which is above 0.
        case 0: ListSetNumber(cell, -qint64(code)); break;
        case 1: cell.text = CListsSet::GetRefTypeLabel(QStringLiteral("I")); break;
        case 2:
            cell.text = CRefTypeCodes::GetSpecialListName(code);
            cell.flags = 0x100;
            break;
        // A special list has no description of its own, so a fixed word from the resources stands
        // in, in capitals and brackets: a word "sample" would show as "[SAMPLE]".
        case 3: {
            QString word;
            LoadResString(word, 493, kResOutput);
            cell.text = u'[' + word.toUpper() + u']';
            cell.flags = 0x100;
            break;
        }
        case 5: cell.text = QString::number(s.EntryMemberCount()); break;
        // Sub-kind 4, the change date, ends here too: a special list has no row to take one from.
        default: break;
        }
        return;
    }
    const ListSubKindRow* row = FindListSubKind(kListCells, int(std::size(kListCells)), field.m_Variant);
    if (!row)
        return;
    const QList<QVariantList> rows = s.Rows(
        QStringLiteral("SELECT [ID], [Name], [Ref Type], [Description], [Change Date] FROM [Lists] WHERE [ID] = ?"),
        {listId});
    if (!rows.isEmpty())
        row->cell(s, rows.first(), cell);
}

} // namespace

// Packs the style and the report options into one word. The style takes the lowest bits and must
// stay below 8, or it would run into the 0x8 of citation mode 2. Style 1 with mode 2 and
// m_TextSwitchA set gives 0x200000 + 0x20000 + 0x8 + 0x1 = 0x220009.
unsigned ListCitationStyle(const CListSection& s, int style)
{
    const CRepOptionsDoc& options = s.options();
    unsigned flags = 0x200000u | unsigned(style);
    if (options.m_CitationMode == 2)
        flags |= 0x8;
    if (options.m_TextSwitchB)
        flags |= 0x10000;
    if (options.m_TextSwitchA)
        flags |= 0x20000;
    if (options.m_TextSwitchC)
        flags |= 0x40000;
    return flags;
}

// Returns an empty string on each failure: no citation service, an id out of range, a table that
// does not open or a source that is not found. The caller cannot tell these apart from a source
// that formats to nothing.
QString ListFormattedSource(CListSection& s, int style, qint64 sourceId, int level, qint64 higherId, const QString& own)
{
    CCitationService* service = GetCitationService();
    // FindByID takes an int, so an id beyond 32 bits is refused here; the cast below could
    // otherwise turn it into the id of a different record.
    if (!service || sourceId <= 0 || sourceId > INT32_MAX)
        return QString();
    CSourceTemplateSet templates(&s.db());
    // Two sets on the same table are needed because a part and its work must each stay on their
    // own record while the citation is formatted.
    CSourcesSet lower(&s.db());
    CSourcesSet higher(&s.db());
    // The order matters: the sets are opened first, and the search runs only when all three are
    // open.
    if (!templates.OpenChecked() || !lower.OpenChecked() || !higher.OpenChecked() || !lower.FindByID(int(sourceId)))
        return QString();
    // A part of a work is formatted under its work; an unpublished source
    // stands alone as the lower record; any other source is the work itself.
    CSourcesSet* document = nullptr;
    CSourcesSet* source = &lower;
    if (level == CSourcesSet::kLevelPart || level == CSourcesSet::kLevelUnpublished) {
        document = &lower;
        // A part with a higher id of 12 that is found is passed as the document, with record 12 as
        // the source. If that id is 0, out of range or not found, the source is null and the part
        // stands alone, just like an unpublished source.
        source = level == CSourcesSet::kLevelPart && higherId > 0 && higherId <= INT32_MAX
                && higher.FindByID(int(higherId)) ? &higher : nullptr;
    }
    // The citation argument is null because the source is formatted by itself, outside any
    // citation.
    return service->FormatCitation(templates, ListCitationStyle(s, style), nullptr, QString(), document, source, own);
}

// The counterpart of ListFormattedSource for a stored citation. It makes the same checks and gives
// the same empty string on failure.
QString ListFormattedCitation(CListSection& s, int style, qint64 citationId)
{
    CCitationService* service = GetCitationService();
    if (!service || citationId <= 0 || citationId > INT32_MAX)
        return QString();
    CSourceTemplateSet templates(&s.db());
    CCitationsSet citation(&s.db());
    if (!templates.OpenChecked() || !citation.OpenChecked() || !citation.FindByID(int(citationId)))
        return QString();
    // Here the citation is passed, and the document, the source and the own text are left empty,
    // the reverse of the call in ListFormattedSource.
    return service->FormatCitation(templates, ListCitationStyle(s, style), &citation, QString(), nullptr, nullptr,
        QString());
}

// Gives the function that writes the cells of a record kind. Any other kind, 15 included, gives
// nullptr, so the result must be tested before it is called.
ListKindWriter ListSourceKindWriter(int kind)
{
    switch (kind) {
    case 13: return WriteSourceCell;
    case 14: return WriteContentCells;
    case 16: return WriteMediaCell;
    case 17: return WriteMediaFlagCells;
    case 18: return WriteListCellOfList;
    default: return nullptr;
    }
}
