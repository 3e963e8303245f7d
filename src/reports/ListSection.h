// A list report section: the report's record list (record ids, saved query
// results and list members) written as one table row, one label or one
// line of running text per record, with one cell per report field.
//
// The section walks the record list, lets each field's kind fill a cell
// record (ListCells*.cpp), hands the cell to the cell writer
// (ListCellWriter.cpp), which tests the field's criterion, suppresses values
// of linked records a criterion rejected earlier in the row, adds citation
// and first-mention marks and places the text by layout; after each row the
// row filter drops a record whose required fields did not match; the close
// sorts and finishes the table.
//
// Guarantees:
//   * Every value that comes from the report's options or the records
//     reaches SQL only as a bound parameter.
//   * Record ids and the keys built from them are 64-bit: no key of a large
//     id overflows into another record's key.
//   * A record that cannot be found gives empty cells, never the cells of
//     the record of an earlier row.
//   * A rejected record leaves no table row behind (a label sheet keeps its
//     label) and is not counted among the records kept.
#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <set>
#include <vector>

class CDrawObj;
class CGenRepDoc;
class CIndividualsSet;
class CPlacesNamesSet;
class CPlacesSet;
class CRepField;
class CRepOptionsDoc;
class CTableBox;
class CTableCell;
class CTamrixDoc;
class DbDatabase;

// The values one field's kind computes for one cell.
struct ListCellRecord
{
    QString text;
    qint32 value = 0;
    int valueValid = 1;
    QString sortText;
    int flags = 0;
    int citeItem = -1;
    qint64 recordId = 0;
    int citePart = -1;
    qint64 partRecordId = 0;
    bool written = false;
    int continuation = 0;
    // -1: the kind set no class; the field keeps the class it had.
    int valueClass = -1;
    // The cell is made for a picture: it has a value whatever its text.
    bool picture = false;
};

// Value classes of a cell.
enum : int { kListClassNumber = 1, kListClassName = 2, kListClassPicture = 3, kListClassDate = 4, kListClassPlace = 5 };

// A date criterion prepared once: an operator and sort date, or a range.
struct ListDateCriterion
{
    bool built = false;
    QString prepared;
    int low = 0, high = 0;
};

// The prepared form of a date criterion ("1850", "<1850", ">=1 Jan 1850").
ListDateCriterion PrepareListDateCriterion(const QString& criterion);

// Whether a cell passes a field's criterion (which is not empty). v is the
// value (0 when not valid); cache keeps a date criterion's prepared form.
bool ListCriterionPasses(const QString& criterion, int valueClass, qint32 v, const QString& text,
    ListDateCriterion& cache);

// What the row filter decides for one field.
struct ListFieldOutcome
{
    bool required = false, matched = false, failed = false, emptyPasses = false;
    QString criterion;
};
// Whether a record stays: every field passes.
bool ListRowPasses(const QList<ListFieldOutcome>& fields);

// The working state of one field during a section.
struct ListFieldRun
{
    int valueClass = 0;
    bool matched = false, failed = false, emptyPasses = false;
    ListDateCriterion date;
};

class CListSection
{
public:
    // Field flags read here.
    enum : int { kFieldCapitals = 0x1, kFieldHidden = 0x2, kFieldMarked = 0x4, kFieldRequired = 0x8 };
    // Cell flags the writer adds.
    enum : int { kCellRich = 0x2, kCellLabel = 0x8, kCellSpacer = 0x40, kCellPlaced = 0x100, kCellNew = 0x400,
                 kCellMarked = 0x1000 };

    CListSection(CGenRepDoc& report, CTamrixDoc& database);
    ~CListSection();
    CListSection(const CListSection&) = delete;
    CListSection& operator=(const CListSection&) = delete;

    // Writes the section; false when it ended by a cancel or a saved query
    // failed (ErrorText says why). What was written stays in the report.
    bool Write();

    // The records reached and the records kept, in order.
    const QList<qint64>& SeenRecords() const { return m_seen; }
    const QList<qint64>& KeptRecords() const { return m_kept; }
    const QStringList& Messages() const { return m_messages; }
    CTableBox* Table() const { return m_table; }

    // Asked before every entry, member and field: true cancels.
    std::function<bool()> cancelled;
    // Told as the walk goes on, for a progress display: an entry of the
    // record list starts (its index and the number of entries); the members
    // of a list or saved query start (their number and the query file, empty
    // for a list) and end; a member of such a list or query was written.
    std::function<void(qsizetype entry, qsizetype entries)> entryStarted;
    std::function<void(qsizetype members, const QString& queryFile)> membersStarted;
    std::function<void()> membersEnded;
    std::function<void()> memberDone;
    // A saved query file's SQL and its bound values; false when the file
    // cannot be read (the entry is then skipped).
    std::function<bool(const QString& path, QString* sql, QVariantList* params)> savedQuery;
    // The citation marks of a data item of a record (none: no marks).
    std::function<QString(int item, qint64 recordId)> citationMarks;
    // The first-mention mark of an event.
    QString firstMentionText = QStringLiteral("[1]");
    // The text between the records of a paragraph list, and the indent step
    // of an indented list (thousandths of an inch).
    QString separatorText;
    int indentStep = 250;

    // --- What the cell kinds use ----------------------------------------------------
    CGenRepDoc& report() { return m_report; }
    CTamrixDoc& database() { return m_database; }
    DbDatabase& db();
    const CRepOptionsDoc& options() const;
    // The rows of a query with bound values (run once per row: the same
    // query of a later field of the row gives the same rows).
    QList<QVariantList> Rows(const QString& sql, const QVariantList& params);
    // The events the row's individual takes part in: the rows of
    // columns + "WHERE [Primary] = ? OR [Spouse] = ? OR [Other] = ? " + order.
    // While the rows are the record list's own ids they are read for a
    // block of the members that come next at once (one query instead of one
    // per row); the columns named hold the three participants.
    QList<QVariantList> MemberEventRows(const QString& columns, const QString& order, int primaryColumn,
        int spouseColumn, int otherColumn);
    // The display name and sort name of an individual; false when missing.
    bool PersonName(qint64 id, QString* display, QString* sortName);
    QString PlaceFullName(qint64 nameId);
    QString PlaceDisplayName(qint64 placeId);
    // The name of one level (1 country ... 6 local site) of a place name or
    // its higher names; flags as the place names set's level names take.
    QString PlaceLevelName(qint64 nameId, int level, int flags);
    QString FormatSortDate(int sortDate, const QString& text) const;
    // A note as the report tells it, in place: private passages left out
    // (unless the report keeps private text), field codes and person
    // references told for the person (none below 1) and, with an event,
    // for its other people, the sentence closed. An empty note stays empty.
    void ExpandNoteText(QString& text, int style, qint64 personId, qint64 eventId);
    // Writes a value of a repeating kind at once (a new line of the field's
    // cell) and empties the cell for the next value.
    void WriteRepeatedValue(ListCellRecord& cell, int continuation = 1);
    bool includePrivate = false;
    // The record letter of the report type ("I" individuals, "P" places ...).
    QString RecordLetter() const;
    // The member's place in its record-list entry (0 the first), and the
    // entry's list: a stored list's id (0 for other entries) and the list
    // code of a special list (0 for other entries).
    int EntryMemberIndex() const { return m_entryMemberIndex; }
    qint64 EntryListId() const { return m_entryListId; }
    int EntryListCode() const { return m_entryListCode; }
    // What the entry's member set tells of the current member: its record
    // kind (0 off a list entry), its description and, for members that are
    // not individuals, its display name.
    struct EntryMember
    {
        int kind = 0;
        QString description, name;
    };
    // The records that use a place or cite a source (an id and its texts),
    // as a use field of the row read them: the next use field of the same
    // row, kind and selection takes them from here instead of reading again.
    struct UseListEntry
    {
        qint64 id = 0;
        QStringList texts;
    };
    const QList<UseListEntry>* KeptUseList(int kind, int mask) const
    {
        return m_useList.row == m_rowId && m_useList.kind == kind && m_useList.mask == mask && m_useList.kind
            ? &m_useList.entries : nullptr;
    }
    const QList<UseListEntry>& KeepUseList(int kind, int mask, QList<UseListEntry> entries)
    {
        m_useList = {kind, mask, m_rowId, std::move(entries)};
        return m_useList.entries;
    }
    // The number of members of the entry's list (0 off a list entry).
    long EntryMemberCount() const { return m_entryMemberCount; }
    const EntryMember& CurrentEntryMember() const { return m_entryMember; }
    // The person relationships are told to: the first individual of the
    // record list (a list or saved query entry before it does not count).
    qint64 ReferencePerson() const;
    // How first is related to second, by the relationship calculator.
    QString Relationship(qint64 first, qint64 second, int flags);
    // 2 once an event-media field of the row asked later media fields to
    // join their values on one line; 0 at the start of each row.
    int JoinRequest() const { return m_joinRequest; }
    void SetJoinRequest(int request) { m_joinRequest = request; }
    // Runs a kind on another record (a citation's source, an objective's
    // research item) as if it were the row's.
    void WithRowRecord(qint64 id, const std::function<void()>& run)
    {
        const qint64 row = m_rowId;
        m_rowId = id;
        run();
        m_rowId = row;
    }
    // Leaves the current record out of the list at once: the row's
    // remaining fields are not computed.
    void RejectRecord() { m_rejected = true; }
    // The field list shows a visible witness-mark column.
    bool WitnessMarkColumn() const { return m_witnessColumn; }
    // The current field lets a record without any value pass "!*".
    void SetEmptyPasses(bool on);

    // --- The cell writer ----------------------------------------------------------------
    CTableCell* WriteListCell(CTableCell* current, int fieldIndex, const ListCellRecord& cell);
    // Places a media record's picture for a field: in a table into the
    // field's cell (a label's one cell takes the record's first picture; a
    // table cell holds one picture, so a later one takes a cell of its
    // own), in running text beside the record's text as the report places
    // pictures. The current cell afterwards.
    // mediaKind: the media setting that sizes the picture.
    CTableCell* WriteCellPicture(CTableCell* current, int fieldIndex, qint64 mediaId, int mediaKind = 0);
    QString GetCellCitationMarks(int item, qint64 recordId, int part, qint64 partRecordId);
    QString GetFirstMentionMark(qint64 eventId);
    // Drops the current record when a required field did not match.
    void ApplyRowFilter();
    bool firstMention = false;

    // State of the row being written.
    qint64 m_rowId = 0;
    int m_fieldIndex = 0;
    const CRepField* m_field = nullptr;
    CTableCell* m_current = nullptr;

private:
    void WriteSeparatorParagraph();
    bool WriteEntries();
    bool WriteMember(qint64 id, int listCode);
    void StartRow(qint64 id);
    // The pictures of a record placed before (position 0, collecting the
    // record's media first) or after (1) its row, in rows of their own; the
    // index of the first row they took, -1 when none was placed.
    int PlaceRowPictures(qint64 id, int position);
    // Rows first to end (the record's own left out) take the record's row
    // as theirs when the list is sorted.
    void LinkPictureRows(int first, int end);
    void ComputeCell(const CRepField& field, ListCellRecord& cell);
    void Close();
    void SetUp();

    CGenRepDoc& m_report;
    CTamrixDoc& m_database;
    const QList<CRepField>* m_fields = nullptr;
    std::vector<ListFieldRun> m_runs;
    CTableBox* m_table = nullptr;
    int m_layout = 0;
    bool m_witnessColumn = false;
    int m_column = 0;
    // Label grid.
    int m_labelColumn = 0, m_labelRow = 0, m_gapX = 0, m_gapY = 0, m_labelWidth = 0, m_labelHeight = 0;
    int m_labelRowsMade = 0;
    struct LabelMark {
        int rows = 0, cells = 0, column = 0, row = 0, rowsMade = 0;
    } m_labelBefore;
    // The row index where the current record's rows begin, and the count of
    // records kept before it.
    int m_recordFirstRow = 0;
    int m_writtenBefore = 0;
    qsizetype m_textBefore = 0;
    int m_visited = 0;
    bool m_separatorWritten = false;
    QList<int> m_outline;
    // The pictures a running-text record placed: they go with a record the
    // row filter leaves out.
    QList<CDrawObj*> m_recordPictures;
    QSet<qint64> m_suppressed;
    QSet<qint64> m_mentioned;
    QList<qint64> m_seen, m_kept;
    QStringList m_messages;
    int m_savedQueryIndex = 0;
    bool m_rejected = false;
    int m_joinRequest = 0;
    int m_entryMemberIndex = -1;
    qint64 m_entryListId = 0;
    int m_entryListCode = 0;
    EntryMember m_entryMember;
    struct
    {
        int kind = 0, mask = 0;
        qint64 row = 0;
        QList<UseListEntry> entries;
    } m_useList;
    long m_entryMemberCount = 0;
    std::unique_ptr<CIndividualsSet> m_people;
    std::unique_ptr<CPlacesNamesSet> m_placeNames;
    std::unique_ptr<CPlacesSet> m_places;
    QHash<qint64, std::pair<QString, QString>> m_nameCache;
    // The queries the fields of the current row ran, with their rows: a
    // few per row, found by comparing the text and the values.
    struct RowQuery
    {
        QString sql;
        QVariantList params;
        QList<QVariantList> rows;
    };
    std::vector<RowQuery> m_rowQueries;
    // The record list's entries and where the walk is (-1: not on one of
    // its ids), and the event rows read for a block of its members.
    class MembersProgress;
    QList<qint64> m_entries;
    qsizetype m_entryAt = -1;
    QHash<qint64, QList<QVariantList>> m_blockEvents;
    QHash<qint64, QString> m_placeCache;
};
