/*
 * Holds one category's members in three lists that share an index, and answers the table view's
 * questions about rows from them. LoadCategory fills the lists, picks the headings and sorts. A
 * cell read then goes from the row to a member index, on to the id shown, and to that id's text in
 * the column's hash. Sorting stores ascending order; a descending list comes from counting indexes
 * back from the end. Column texts are cached until the next load or a change of name order.
 * Loading and sorting run inside a model reset.
 */
#include "shell/DataListModel.h"

#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/MemorySet.h"
#include "model/RecordKinds.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"

#include <QCollator>
#include <QColor>
#include <QFont>

#include <algorithm>
#include <numeric>

namespace {

constexpr int kStrIdHeading = 1796;
constexpr int kStrGivenFirst = 41833;
constexpr int kStrSurnameFirst = 41834;

} // namespace

CDataListModel::CDataListModel(CTamrixDoc& document, QObject* parent)
    : QAbstractTableModel(parent), m_document(document)
{
}

void CDataListModel::LoadCategory(int code)
{
    beginResetModel();
    m_code = code;
    m_recordType = RecordTypeOfCode(m_document, code);
    if (code == kCodeLists || RefTypeGroup(code) == kGroupFolder)
        m_recordType = kKindList;
    const QList<ListMember> members = CategoryMembers(m_document, code);
    m_ids.clear();
    m_ref2.clear();
    m_rowTexts.clear();
    m_ids.reserve(members.size());
    for (const ListMember& member : members) {
        m_ids.append(member.ref);
        m_ref2.append(member.ref2);
        m_rowTexts.append(member.description);
    }
    // The history's rows carry their entry's description as the row's name.
    if (code == kCodeHistory) {
        // GetRow counts from 1 while m_rowTexts counts from 0, hence n - 1. The loop stops at the
        // shorter of the two lists, so a history with fewer entries than members leaves the
        // remaining names as loaded.
        if (const CMemorySet* history = m_document.GetMemorySet(kCodeHistory)) {
            const int rows = int(history->GetIDs().size());
            for (int n = 1; n <= m_rowTexts.size() && n <= rows; ++n)
                m_rowTexts[n - 1] = history->GetRow(n).name;
        }
    }
    // These caches are keyed by column or note id alone, not by type. They must be emptied before
    // ApplySort, which would otherwise sort by the previous category's texts.
    m_columns.clear();
    m_storedNotes.clear();
    m_emptyNoteReported = false;
    m_headings = ColumnHeadingsOfType(m_recordType);
    m_givenFirst = false;
    m_twoRows = code == kCodeProblems;
    m_namedBySecond = code == kCodeDuplicates;
    // IsSortable reads the code, type, headings and duplicates flag, so all of them must be set by
    // now. The wanted column survives a category that cannot use it: with 3 wanted, a list of two
    // columns sorts by id, and the next list with four columns sorts by 3 again.
    m_sortColumn = IsSortable(m_wantedColumn) ? m_wantedColumn : 0;
    if (m_recordType == kCodeHistory)
        m_descending = false;
    ApplySort();
    endResetModel();
}

bool CDataListModel::IsSortable(int column) const
{
    // The history keeps its order of visits, the duplicates their groups.
    if (m_recordType == kCodeHistory || m_namedBySecond || column < 0 || column >= columnCount())
        return false;
    // Categories of the marked group sort by the id and the first text column, whatever other
    // headings they have.
    if (RefTypeGroup(m_code) == kGroupMarked)
        return column <= 1;
    return true;
}

// Reads a whole column's texts on first need and keeps them by id. The reference points into
// m_columns, so use it before another column is read or the cache is cleared, either of which may
// invalidate it.
const QHash<int, QString>& CDataListModel::Column(int column) const
{
    auto it = m_columns.find(column);
    if (it == m_columns.end())
        it = m_columns.insert(column, ColumnTextsOfType(m_document, m_recordType, column, m_givenFirst));
    return it.value();
}

void CDataListModel::ApplySort()
{
    // Rows keep their category order for the history; else ascending by the
    // sort column, ties by id. Descending is applied when rows are read.
    if (m_recordType == kCodeHistory || m_namedBySecond)
        return;
    // Row numbers are sorted rather than the lists themselves, so that one resulting order can be
    // applied to the ids, second references and texts alike.
    QList<int> order(m_ids.size());
    std::iota(order.begin(), order.end(), 0);
    if (m_sortColumn == 0) {
        std::stable_sort(order.begin(), order.end(), [this](int a, int b) { return m_ids.at(a) < m_ids.at(b); });
    } else {
        QList<QString> keys(m_ids.size());
        const QHash<int, QString>& texts = Column(m_sortColumn);
        // A member without a text in the column is sorted by its own row text, the same fallback
        // TextOfRow shows in column 1.
        for (int i = 0; i < m_ids.size(); ++i)
            keys[i] = texts.contains(m_ids.at(i)) ? texts.value(m_ids.at(i)) : m_rowTexts.at(i);
        QCollator collator(QLocale::c());
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        // Each key is prepared once, so the many comparisons of the sort need not collate the
        // strings anew.
        QList<QCollatorSortKey> sortKeys;
        sortKeys.reserve(keys.size());
        for (const QString& key : keys)
            sortKeys.append(collator.sortKey(key));
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const int c = sortKeys.at(a).compare(sortKeys.at(b));
            return c != 0 ? c < 0 : m_ids.at(a) < m_ids.at(b);
        });
    }
    // The three lists are rebuilt in step. Index i must mean the same member in all of them, since
    // readers combine them without checking.
    QList<int> ids;
    QList<int> ref2;
    QList<QString> texts;
    ids.reserve(order.size());
    for (int i : order) {
        ids.append(m_ids.at(i));
        ref2.append(m_ref2.at(i));
        texts.append(m_rowTexts.at(i));
    }
    m_ids = ids;
    m_ref2 = ref2;
    m_rowTexts = texts;
}

void CDataListModel::SetSortOrder(int column, bool descending)
{
    beginResetModel();
    m_wantedColumn = column;
    // Before the first load there are no headings and IsSortable would refuse every column but 0.
    // The column is therefore taken as given, and LoadCategory tests it once the category is
    // known.
    m_sortColumn = m_code < 0 || IsSortable(column) ? column : 0;
    m_descending = m_recordType != kCodeHistory && descending;
    ApplySort();
    endResetModel();
}

bool CDataListModel::SortByColumn(int column)
{
    if (!IsSortable(column))
        return false;
    beginResetModel();
    // On the individuals' name column, repeated clicks go through four states: surname ascending,
    // surname descending, given name ascending, given name descending, then surname ascending
    // again. A mere change of direction needs no sort, because MemberIndex reverses the reading.
    if (column == m_sortColumn) {
        m_descending = !m_descending;
        if (!m_descending && m_recordType == kKindIndividual && column == 1) {
            m_givenFirst = !m_givenFirst;
            // The cached names were built in the other name order. Without dropping them ApplySort
            // would sort by the old texts and the cells would go on showing them.
            m_columns.remove(1);
            ApplySort();
        }
    } else {
        m_sortColumn = column;
        m_wantedColumn = column;
        m_descending = false;
        m_givenFirst = false;
        m_columns.remove(1);
        ApplySort();
    }
    endResetModel();
    return true;
}

// Turns a shown row into an index of the member lists, or -1 for a row outside them, including the
// blank row of an empty category. Dividing before reversing keeps a record's two rows in their
// order: with three records in two rows each, descending, rows 0 and 1 give index 2 and rows 4 and
// 5 give index 0.
int CDataListModel::MemberIndex(int row) const
{
    if (row < 0 || row >= GetRowCount())
        return -1;
    const int record = row / RowsPerRecord();
    return m_descending ? int(m_ids.size()) - 1 - record : record;
}

// Expects a valid index; callers test MemberIndex for -1 first.
int CDataListModel::ShownId(int index) const
{
    if (m_namedBySecond && m_ref2.at(index) > 0)
        return m_ref2.at(index);
    return m_ids.at(index);
}

int CDataListModel::RecordIdOfRow(int row) const
{
    const int index = MemberIndex(row);
    return index < 0 ? -1 : ShownId(index);
}

int CDataListModel::RefOfRow(int row) const
{
    const int index = MemberIndex(row);
    return index < 0 ? -1 : m_ids.at(index);
}

bool CDataListModel::IsFirstRowOfRecord(int row) const
{
    return MemberIndex(row) >= 0 && row % RowsPerRecord() == 0;
}

QString CDataListModel::RowKind(int row) const
{
    const int index = MemberIndex(row);
    if (index < 0)
        return QString();
    const int type = m_recordType == 1 ? int(kKindIndividual) : m_recordType;
    bool marked = false;
    // Sets of two rows or named records only mark individuals, and only on
    // the first row of a record.
    if ((!m_twoRows && !m_namedBySecond) || (type == kKindIndividual && IsFirstRowOfRecord(row))) {
        const int viewKind = ViewKindOfRefType(type);
        marked = viewKind >= 0 && m_document.SetRecordMark(ShownId(index), viewKind, 4);
    }
    QString kind = marked ? QStringLiteral("T") : QStringLiteral("F");
    // The head of a group is the row whose shown id equals its stored one. With stored id 10, a
    // second reference of 0 shows 10 and adds "D", while a second reference of 12 shows 12 and
    // adds "N".
    if (m_namedBySecond)
        kind += ShownId(index) == m_ids.at(index) ? QLatin1Char('D') : QLatin1Char('N');
    return kind;
}

bool CDataListModel::HasDividerAbove(int row) const
{
    if (m_twoRows)
        return IsFirstRowOfRecord(row);
    return m_namedBySecond && RowKind(row).endsWith(QLatin1Char('D'));
}

int CDataListModel::Ref2OfRow(int row) const
{
    const int index = MemberIndex(row);
    return index < 0 ? 0 : m_ref2.at(index);
}

QString CDataListModel::TextOfRow(int row, int column) const
{
    const int index = MemberIndex(row);
    if (index < 0)
        return QString();
    if (m_twoRows && row % 2 == 1)
        return column == 1 ? m_rowTexts.at(index) : QString(); // the problem found
    const int id = ShownId(index);
    if (column == 0)
        return QString::number(id);
    const QHash<int, QString>& texts = Column(column);
    const auto it = texts.constFind(id);
    if (it != texts.constEnd())
        return it.value();
    // In the data-problem list the row text is the problem itself and belongs to the record's
    // second row, so the first row must not fall back to it.
    return column == 1 && !m_twoRows ? m_rowTexts.at(index) : QString();
}

int CDataListModel::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    // The blank row exists for the view alone. Code that walks records must use GetRowCount, which
    // gives 0 here.
    return m_ids.isEmpty() ? 1 : GetRowCount();
}

int CDataListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 1 + int(m_headings.size());
}

QVariant CDataListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || m_ids.isEmpty())
        return QVariant();
    if (role == Qt::DisplayRole)
        return TextOfRow(index.row(), index.column());
    if (role == kStoredTextRole) {
        if (m_recordType != kKindNote || index.column() != 1)
            return QVariant();
        const int id = RecordIdOfRow(index.row());
        // Empty results are cached too, so repainting a note does not query the database again.
        auto found = m_storedNotes.constFind(id);
        if (found == m_storedNotes.cend()) {
            // Only read: a note shown empty is never purged from here; the
            // document is told once, and its idle pass asks the user.
            DbDatabase* db = m_document.GetDatabase();
            const QString stored
                = db ? db->QueryValue(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = ?"), {id}).toString() : QString();
            if (stored.trimmed().isEmpty() && !m_emptyNoteReported) {
                m_emptyNoteReported = true;
                m_document.SetEmptyNotesCleanupPending();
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
            // The colour keeps red in its lowest byte: 0x00FF8040 gives red 64, green 128 and blue
            // 255.
            return QColor(mark.colour & 0xff, (mark.colour >> 8) & 0xff, (mark.colour >> 16) & 0xff);
        }
        const QFont styled = MakePointFont(mark);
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
    // Headings start at section 1, so section n reads entry n - 1; sections past the last heading
    // get no text.
    if (section - 1 >= m_headings.size())
        return QVariant();
    QString text = ResString(m_headings.at(section - 1));
    if (m_recordType == kKindFamily)
        text += section == 1 ? QStringLiteral(" 1") : QStringLiteral(" 2");
    // The sorted name column says which name comes first.
    if (m_recordType == kKindIndividual && section == 1 && (m_sortColumn == 1 || m_givenFirst))
        text += QStringLiteral(" (%1)").arg(ResString(m_givenFirst ? kStrGivenFirst : kStrSurnameFirst));
    return text;
}
