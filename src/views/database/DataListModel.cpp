/*
 * Serves table cells from one open recordset, whose cursor the const readers share. A view row
 * becomes a record index in RecordIndex, PositionAt moves the cursor there, and Record copies the
 * fields into m_rows, from which the id, text and mark functions answer. Indexes count in the
 * set's own order, so whatever reorders or replaces the set must also drop m_rows and m_position,
 * between beginResetModel and endResetModel. LoadCategory settles type, headings and sort column
 * before opening the set, because the sort decisions read them.
 */
#include "views/database/DataListModel.h"

#include "database/BrowserCategories.h"
#include "database/BrowserQueries.h"
#include "database/PendingChanges.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ListMembersSet.h"
#include "model/ListsSet.h"
#include "model/MemorySet.h"
#include "model/RecordKindRegistry.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbSchema.h"
#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"

#include <QColor>
#include <QFont>

namespace {

constexpr int kStrIdHeading = 1796;
constexpr int kStrDataListModelGivenFirst = 41833;
constexpr int kStrDataListModelSurnameFirst = 41834;

// Stepping back through a table is one query a row: further back than this
// the set starts again from its first or last row and skips forward.
constexpr int kStepBackLimit = 32;
// The rows kept read; a screenful many times over.
constexpr int kCachedRows = 2048;

} // namespace

CDataListModel::CDataListModel(CTamrixDoc& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{
}

CDataListModel::~CDataListModel() = default;

// Emits no model signals: callers wrap it in a reset. The raw pointer is cleared before the owned
// set is destroyed, and a set belonging to the document is merely forgotten, as m_owned is empty
// then.
void CDataListModel::CloseRecordset()
{
    m_rows.clear();
    m_position = -1;
    m_recordCount = 0;
    m_set = nullptr;
    m_flags = 0;
    m_openedSort = -1;
    m_unkeyed.reset();
    if (m_owned) {
        try {
            m_owned->Close();
        } catch (const DbException&) {
            // Closing only lets go of statements; nothing is left to undo.
        }
        m_owned.reset();
    }
}

void CDataListModel::LoadCategory(int code)
{
    beginResetModel();
    CloseRecordset();
    m_code = code;
    m_recordType = RecordTypeOfCode(m_document, code);
    // The members of these categories are lists themselves, whatever type the code gave above.
    if (code == kCodeLists || RefTypeGroup(code) == kGroupFolder)
        m_recordType = kKindList;
    // Nothing else empties this cache, so loading the category again is what makes a changed note
    // text be read anew.
    m_storedNotes.clear();
    m_emptyNoteReported = false;
    m_headings = ColumnHeadingsOfType(m_recordType);
    m_givenFirst = false;
    // Set from the code for now, since IsSortable and OpenSortColumn need both before the set is
    // open. The flags OpenMemberSet returns then have the last word.
    m_twoRows = code == kCodeProblems;
    m_namedBySecond = code == kCodeDuplicates;
    // IsSortable counts columns through m_headings, so the headings must be in place. With 2
    // headings the columns are 0 to 2: a wanted column 3 falls back to 0 here, while
    // m_wantedColumn keeps 3 for the next category.
    m_sortColumn = IsSortable(m_wantedColumn) ? m_wantedColumn : 0;
    if (m_recordType == kCodeHistory)
        m_descending = false;
    const int sort = OpenSortColumn();
    m_set = CListsSet::OpenMemberSet(m_document, code, -1, &m_flags, sort, &m_owned);
    m_openedSort = sort;
    m_twoRows = (m_flags & CListsSet::kMemberSetTwoRows) != 0;
    m_namedBySecond = (m_flags & CListsSet::kMemberSetNamedBySecond) != 0;
    // The set was just opened in the order asked for, so a query is not opened twice; a table or
    // memory set gets its index here. The record count is taken here too.
    ApplyOrder();
    endResetModel();
}

void CDataListModel::CloseCategory()
{
    beginResetModel();
    CloseRecordset();
    endResetModel();
}

void CDataListModel::ReleaseRecordset(CIDNameSet* recordset)
{
    if (!recordset || recordset != m_set)
        return;
    beginResetModel();
    m_set = nullptr; // the document's own: it closes it itself
    m_owned.reset();
    m_recordCount = 0;
    m_rows.clear();
    endResetModel();
    // The reset above has already ended with an empty list, so views hold no rows of the old set
    // while the new one is opened.
    LoadCategory(m_code);
}

bool CDataListModel::IsSortable(int column) const
{
    // The history keeps its order of visits, the duplicates their groups.
    if (m_recordType == kCodeHistory || m_namedBySecond || column < 0 || column >= columnCount())
        return false;
    if (RefTypeGroup(m_code) == kGroupMarked)
        return column <= 1;
    return true;
}

int CDataListModel::OpenSortColumn() const
{
    const bool individuals = m_recordType == kKindIndividual || m_recordType == kKindResultRow || m_twoRows;
    // The whole chain of conditions is the test of the conditional: 2 is returned when all three
    // hold, otherwise the sort column unchanged.
    return individuals && m_sortColumn == 1 && m_givenFirst ? 2 : m_sortColumn;
}

void CDataListModel::ApplyOrder()
{
    m_rows.clear();
    m_position = -1;
    m_unkeyed.reset();
    if (!m_set) {
        m_recordCount = 0;
        return;
    }
    try {
        if (m_recordType != kCodeHistory && !m_namedBySecond) {
            // Tables and in-memory sets can change order in place through an index; other sets
            // have to be queried again.
            if (m_set->GetType() != dbOpenTable && !dynamic_cast<CMemorySet*>(m_set)) {
                // A query's rows keep the order they were read in: open it
                // again in the new one.
                const int sort = OpenSortColumn();
                if (sort != m_openedSort && !(m_flags & CListsSet::kMemberSetOfDocument)) {
                    // Closing also resets m_flags and m_openedSort, so both are set again below.
                    // The document's own sets do not come this way and keep the order they have.
                    CloseRecordset();
                    m_set = CListsSet::OpenMemberSet(m_document, m_code, -1, &m_flags, sort, &m_owned);
                    m_openedSort = sort;
                }
            } else {
                bool quiet = false;
                const QString index = BrowserSortIndex(m_recordType, m_sortColumn, m_givenFirst, &quiet);
                // Without an index name for this column the set stays on the index it has.
                if (!index.isEmpty())
                    m_set->SetIndex(index, quiet);
            }
        }
        // Reopening may have left no set, hence the second test. The count has to be known before
        // TakeRowsWithoutKey, which subtracts from it.
        m_recordCount = m_set ? int(m_set->GetRecordCount()) : 0;
        TakeRowsWithoutKey();
    } catch (const DbException&) {
        // With a count of 0 PositionAt refuses every index, so after a failure the category shows
        // as empty and the set is not touched.
        m_recordCount = 0;
        m_unkeyed.reset();
    }
}

void CDataListModel::TakeRowsWithoutKey()
{
    if (!m_set || m_set->GetType() != dbOpenTable || m_recordCount == 0)
        return;
    DbDatabase* db = m_set->GetDatabase();
    // The qualified call takes the base class's table name and bypasses any override in the set's
    // actual class.
    const QString table = m_set->CIDNameSet::GetTableName();
    const DbIndexInfo index = db->GetIndex(table, m_set->GetIndexName());
    // Only an index that ignores nulls leaves records out; with any other, the table's cursor
    // reaches every row.
    if (!index.ignoreNulls || index.fields.isEmpty())
        return;
    const QList<int> ids = IdsWithEmptyField(*db, table, index.fields.first());
    if (ids.isEmpty())
        return;
    m_unkeyed = std::make_unique<CMemorySet>(db);
    m_unkeyed->SetIDs(ids);
    m_unkeyed->m_UpdateOptions |= CMemorySet::kNamesLoaded;
    // With 100 records and 7 of them without a key this is 93: indexes 0 to 92 come from the
    // table's index, 93 to 99 from rows 1 to 7 of m_unkeyed. The floor of 0 covers more ids than
    // counted records.
    m_keyedCount = qMax(0, m_recordCount - int(ids.size()));
}

CIDNameSet* CDataListModel::PositionAt(int index) const
{
    if (!m_set || index < 0 || index >= m_recordCount)
        return nullptr;
    try {
        // MoveToRow counts from 1 while record indexes start at 0. The table's cursor is not
        // moved, so m_position stays valid.
        if (m_unkeyed && index >= m_keyedCount)
            return m_unkeyed->MoveToRow(index - m_keyedCount + 1) ? m_unkeyed.get() : nullptr;
        if (auto* memory = dynamic_cast<CMemorySet*>(m_set)) {
            // Rows in memory are reached directly; others may move the
            // document's lists in between.
            m_position = -1;
            return memory->MoveToRow(index + 1) ? m_set : nullptr;
        }
        // A relative move needs a known starting point, so an unknown position or a cursor off
        // either end restarts from the first row.
        if (m_position < 0 || m_set->IsEOF() || m_set->IsBOF()) {
            m_set->MoveFirst();
            m_position = 0;
        }
        // The last index the set's own cursor can reach; the records in m_unkeyed lie beyond it.
        const int last = (m_unkeyed ? m_keyedCount : m_recordCount) - 1;
        int delta = index - m_position;
        // With 1000 records, going from 900 to 100 is 800 back and far from the end, so it
        // restarts at the first row and skips 100. Going from 100 to 990 jumps to the last row and
        // steps back 9. Going from 0 to 500 simply moves forward.
        if (delta < -kStepBackLimit || (delta > kStepBackLimit && last - index <= kStepBackLimit)) {
            if (last - index <= kStepBackLimit) {
                m_set->MoveLast();
                m_position = last;
            } else {
                m_set->MoveFirst();
                m_position = 0;
            }
            delta = index - m_position;
        }
        if (delta != 0)
            m_set->Move(delta);
        // The set can hold fewer rows than were counted. The cursor is left off the end on
        // purpose: Record reads from it which end was hit, and the next call starts afresh.
        if (m_set->IsEOF() || m_set->IsBOF()) {
            m_position = -1;
            return nullptr;
        }
        m_position = index;
        return m_set;
    } catch (const DbException&) {
        // After an exception the cursor may stand anywhere, so the next call must not move
        // relative to it.
        m_position = -1;
        return nullptr;
    }
}

// The reference points into m_rows, which a later call may clear or grow, so use it before asking
// for another record. Rows that could not be reached are cached too, with their status.
const CDataListModel::RecordRow& CDataListModel::Record(int index) const
{
    auto found = m_rows.find(index);
    if (found != m_rows.end())
        return found.value();
    // The whole cache goes at once, without tracking which rows are oldest; rows still on screen
    // are read again when next drawn.
    if (m_rows.size() >= kCachedRows)
        m_rows.clear();
    RecordRow row;
    if (CIDNameSet* set = PositionAt(index)) {
        row.id = set->m_ID;
        row.name = set->m_Name;
        row.surname = set->m_Surname;
        row.description = set->GetDescription();
        if (auto* members = dynamic_cast<CListMembersSet*>(set))
            row.ref2 = members->m_Ref2;
    } else {
        // An empty set stands at both ends at once and counts as the end, as does a row lost to an
        // exception while the cursor was not at the start.
        row.status = m_set && m_set->IsBOF() && !m_set->IsEOF() ? RecordRow::kAtStart : RecordRow::kAtEnd;
    }
    return m_rows.insert(index, row).value();
}

void CDataListModel::ReadTexts(RecordRow& row) const
{
    // Set before reading, so a record whose texts fail is not tried again at every repaint while
    // it stays cached.
    row.textsRead = true;
    const int type = m_recordType == kKindResultRow ? int(kKindIndividual) : m_recordType;
    try {
        if (m_twoRows || m_namedBySecond) {
            row.texts = RecordColumnTexts(m_document, kKindIndividual, ShownId(row, m_namedBySecond), m_givenFirst);
        } else if (type == kKindEventTag && dynamic_cast<CMemorySet*>(m_set)) {
            // Tag, name and language code (or a role row's own text) are the row's.
            row.texts = QStringList{row.surname, row.name, row.description};
        } else if (type >= kKindIndividual && type <= kKindEventTag) {
            // Relies on the kinds with column texts being numbered without gaps from
            // kKindIndividual to kKindEventTag.
            row.texts = RecordColumnTexts(m_document, type, row.id, m_givenFirst);
        }
    } catch (const DbException&) {
        // A cell the engine cannot read stays empty; the list goes on.
        row.texts.clear();
    }
    // Catches kinds without column texts as well as failed reads. In the problem and duplicates
    // lists the cells stay blank instead.
    if (row.texts.isEmpty() && !m_twoRows && !m_namedBySecond)
        row.texts = QStringList{row.name}; // the set's own name
}

int CDataListModel::RecordIndex(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    const int record = row / RowsPerRecord();
    // With 5 records in two rows each, descending, rows 2 and 3 are both record 1 and read index 5
    // - 1 - 1 = 3. Mirroring records instead of rows keeps a problem's text below its record.
    return m_descending ? m_recordCount - 1 - record : record;
}

int CDataListModel::ShownId(const RecordRow& row, bool namedBySecond)
{
    if (namedBySecond && row.ref2 > 0)
        return row.ref2;
    return row.id;
}

int CDataListModel::RecordIdOfRow(int row) const
{
    const int index = RecordIndex(row);
    if (index < 0)
        return -1;
    const RecordRow& record = Record(index);
    return record.status == RecordRow::kRead ? ShownId(record, m_namedBySecond) : -1;
}

int CDataListModel::RefOfRow(int row) const
{
    const int index = RecordIndex(row);
    if (index < 0)
        return -1;
    const RecordRow& record = Record(index);
    return record.status == RecordRow::kRead ? record.id : -1;
}

int CDataListModel::Ref2OfRow(int row) const
{
    const int index = RecordIndex(row);
    return index < 0 ? 0 : Record(index).ref2;
}

QString CDataListModel::DescriptionOfRow(int row) const
{
    const int index = RecordIndex(row);
    return index < 0 ? QString() : Record(index).description;
}

bool CDataListModel::IsFirstRowOfRecord(int row) const
{
    return RecordIndex(row) >= 0 && row % RowsPerRecord() == 0;
}

QString CDataListModel::RowKind(int row) const
{
    const int index = RecordIndex(row);
    if (index < 0)
        return QString();
    const RecordRow& record = Record(index);
    if (record.status != RecordRow::kRead)
        return QStringLiteral("F");
    const int type = m_recordType == kKindResultRow ? int(kKindIndividual) : m_recordType;
    bool marked = false;
    // Sets of two rows or named records only mark individuals, and only on
    // the first row of a record.
    if ((!m_twoRows && !m_namedBySecond) || (type == kKindIndividual && IsFirstRowOfRecord(row))) {
        const int recordType = RecordTypeOfKind(type);
        marked = recordType >= 0
            && m_document.SetRecordMark(ShownId(record, m_namedBySecond), recordType, CRecordsetOwner::kMarkQuery);
    }
    QString kind = marked ? QStringLiteral("T") : QStringLiteral("F");
    // A row naming no second record shows its own id and so counts as the group's head: id 12 with
    // ref2 0 gives D, id 12 with ref2 40 gives N.
    if (m_namedBySecond)
        kind += ShownId(record, true) == record.id ? QLatin1Char('D') : QLatin1Char('N');
    return kind;
}

bool CDataListModel::HasDividerAbove(int row) const
{
    if (m_twoRows)
        return IsFirstRowOfRecord(row);
    return m_namedBySecond && RowKind(row).endsWith(QLatin1Char('D'));
}

QString CDataListModel::TextOfRow(int row, int column) const
{
    const int index = RecordIndex(row);
    if (index < 0 || column < 0 || column >= columnCount())
        return QString();
    // The cached entry is altered through the cast, which is allowed because m_rows is mutable.
    // The texts are thus read once per cached record, and not at all while only ids are asked for.
    RecordRow& record = const_cast<RecordRow&>(Record(index));
    if (record.status == RecordRow::kAtEnd)
        return QStringLiteral("EOF");
    if (record.status == RecordRow::kAtStart)
        return QStringLiteral("BOF");
    // Tests the view row, not the record index, so the second line is the problem text in
    // descending order too.
    if (m_twoRows && row % 2 == 1)
        return column == 1 ? record.description : QString(); // the problem found
    if (column == 0)
        return QString::number(ShownId(record, m_namedBySecond));
    if (!record.textsRead)
        ReadTexts(record);
    // Texts begin at column 1, hence the shift. A list with fewer texts than headings gives empty
    // cells.
    return record.texts.value(column - 1);
}

void CDataListModel::SetSortOrder(int column, bool descending)
{
    beginResetModel();
    m_wantedColumn = column;
    // Before any category is loaded there are no headings to judge the column by, so it is taken
    // as given and LoadCategory checks it later.
    m_sortColumn = m_code < 0 || IsSortable(column) ? column : 0;
    m_descending = m_recordType != kCodeHistory && descending;
    if (m_code >= 0)
        ApplyOrder();
    endResetModel();
}

bool CDataListModel::SortByColumn(int column)
{
    if (!IsSortable(column))
        return false;
    beginResetModel();
    if (column == m_sortColumn) {
        // Only the direction: rows are read mirrored, the set stays as it is.
        m_descending = !m_descending;
        // Repeated clicks on the name column run through surname ascending, surname descending,
        // given names ascending, given names descending, and back to the first. Only the changes
        // of name order need ApplyOrder.
        if (!m_descending && (m_recordType == kKindIndividual || m_recordType == kKindResultRow) && column == 1) {
            m_givenFirst = !m_givenFirst;
            ApplyOrder();
        }
    } else {
        m_sortColumn = column;
        m_wantedColumn = column;
        m_descending = false;
        m_givenFirst = false;
        ApplyOrder();
    }
    endResetModel();
    return true;
}

int CDataListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The view gets one row for an empty category while GetRowCount stays 0, so RecordIndex
    // refuses that row and it stands for no record.
    return m_recordCount == 0 ? 1 : GetRowCount();
}

int CDataListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_headings.size());
}

QVariant CDataListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_recordCount == 0)
        return QVariant();
    if (role == Qt::DisplayRole)
        return TextOfRow(index.row(), index.column());
    if (role == kStoredTextRole) {
        if (m_recordType != kKindNote || index.column() != 1)
            return QVariant();
        const int id = RecordIdOfRow(index.row());
        // Kept by record id, not by row, so these texts survive a new sort order, which empties
        // m_rows.
        auto found = m_storedNotes.constFind(id);
        if (found == m_storedNotes.cend()) {
            // Only read: a note shown empty is never purged from here; the
            // document is told once, and its idle pass asks the user.
            DbDatabase* db = m_document.GetDatabase();
            const QString stored
                = db ? StoredNoteText(*db, id) : QString();
            if (stored.trimmed().isEmpty() && !m_emptyNoteReported) {
                m_emptyNoteReported = true;
                m_document.PendingChanges().SetEmptyNotesCleanupPending(true);
            }
            found = m_storedNotes.insert(id, stored);
        }
        return found.value();
    }
    if ((role == Qt::FontRole || role == Qt::ForegroundRole) && RowKind(index.row()).startsWith(QLatin1Char('T'))) {
        // Marked records: the mark font's style and colour on the list's face.
        const CLogFontEx& mark = GetOptionsDoc().MarkFont;
        if (role == Qt::ForegroundRole) {
            if (mark.colour == 0xFFFFFFFFu)
                return QVariant(); // a mixed colour: the list's own
            // Red is in the lowest byte: 0x0000FF gives pure red and 0xFF0000 pure blue.
            return QColor(mark.colour & 0xff, (mark.colour >> 8) & 0xff, (mark.colour >> 16) & 0xff);
        }
        const QFont styled = MakePointFont(mark);
        // Only the attributes set on this fresh font override the view's own. Returning the styled
        // font whole would bring its family and size along.
        QFont font;
        font.setWeight(styled.weight());
        font.setItalic(styled.italic());
        font.setUnderline(styled.underline());
        return font;
    }
    if (role == Qt::TextAlignmentRole && index.column() == 0)
        return int(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
}

QVariant CDataListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    if (section == 0)
        return ResString(kStrIdHeading);
    if (section - 1 >= m_headings.size())
        return QVariant();
    QString text = ResString(m_headings.at(section - 1));
    // Families repeat a heading for the two partners, so column 1 gets the suffix 1 and later
    // columns 2.
    if (m_recordType == kKindFamily)
        text += section == 1 ? QStringLiteral(" 1") : QStringLiteral(" 2");
    // The sorted name column says which name comes first.
    if (m_recordType == kKindIndividual && section == 1 && (m_sortColumn == 1 || m_givenFirst))
        text += QStringLiteral(" (%1)").arg(ResString(m_givenFirst ? kStrDataListModelGivenFirst : kStrDataListModelSurnameFirst));
    return text;
}
