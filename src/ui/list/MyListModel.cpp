#include "ui/list/MyListModel.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"
#include "ui/controls/LinkFlags.h"

#include <QGuiApplication>
#include <QFont>
#include <QPalette>

#include <algorithm>
#include <iterator>

using namespace LinkFlags;

namespace {

QColor ColourOf(unsigned colourRef)
{
    return QColor(colourRef & 0xff, (colourRef >> 8) & 0xff, (colourRef >> 16) & 0xff);
}

// The fonts and colours of the row states, from the preferences: the list's
// normal font (Primary for data lists, Lists for the others), and the Mark,
// Defaults and AutoText fonts each as a variant of it, so a list keeps one
// size whatever state a row is in.
struct CellStyle
{
    QFont font;
    QColor colour;
};

CellStyle NormalStyle(bool dataList)
{
    const COptionsDoc& options = GetOptionsDoc();
    const CLogFontEx& font = dataList ? options.PrimaryFont : options.ListsFont;
    return {MakePointFont(font), ColourOf(font.colour)};
}

CellStyle VariantStyle(const CLogFontEx& description, bool dataList)
{
    CellStyle style = NormalStyle(dataList);
    const QFont styled = MakePointFont(description);
    style.font.setWeight(styled.weight());
    style.font.setItalic(styled.italic());
    style.font.setUnderline(styled.underline());
    style.font.setStrikeOut(styled.strikeOut());
    style.colour = ColourOf(description.colour);
    return style;
}

CellStyle MarkStyle(bool dataList)
{
    return VariantStyle(GetOptionsDoc().MarkFont, dataList);
}

CellStyle DefaultsStyle()
{
    const CLogFontEx& font = GetOptionsDoc().DefaultsFont;
    return {MakePointFont(font), ColourOf(font.colour)};
}

CellStyle AutoTextStyle(bool dataList)
{
    return VariantStyle(GetOptionsDoc().AutoTextFont, dataList);
}

// The document's mark of a record; false without an open document.
bool IsMarkedInDocument(int id, int kind)
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    return doc && !doc->IsClosing() && doc->SetRecordMark(id, kind, CRecordsetOwner::kMarkQuery) > 0;
}

} // namespace

QColor HighlightBackground(const QColor& textColour)
{
    // A highlight the text would vanish on becomes black, or white when the
    // text itself is black.
    const QColor excluded = ColourOf(GetOptionsDoc().Excluded);
    if (excluded.rgb() != textColour.rgb())
        return excluded;
    return excluded == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
}

CMyListModel::CMyListModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

// ---------------------------------------------------------------- Columns

int CMyListModel::InsertColumn(int type, unsigned linkFlags, const QString& header, const QString& tooltip,
                               Qt::Alignment alignment, const QStringList& choices)
{
    if (GetColumnCount() >= kMaxColumns)
        return -1;
    Column column;
    column.type = type;
    column.linkFlags = linkFlags;
    if (IsImageType(type))
        column.linkFlags |= kImageColumn;
    column.header = header;
    column.typeCode = LinkTypeCode(linkFlags);
    column.alignment = alignment;
    column.choices = choices;
    column.tooltip = tooltip;
    const int index = GetColumnCount();
    beginInsertColumns({}, index, index);
    m_columns.push_back(column);
    for (Row& row : m_rows)
        row.texts.append(QString());
    endInsertColumns();
    return index;
}

void CMyListModel::SetColumnInfo(int column, unsigned linkFlags, const QStringList* choices, int number)
{
    if (!IsValidColumn(column))
        return;
    m_columns[column].linkFlags = linkFlags;
    m_columns[column].typeCode = LinkTypeCode(linkFlags);
    if (choices)
        m_columns[column].choices = *choices;
    if (number != -2)
        m_columns[column].lastChosen = number;
}

void CMyListModel::SetColumnText(int column, const QString& header)
{
    if (!IsValidColumn(column))
        return;
    m_columns[column].header = header;
    HeaderChanged();
}

void CMyListModel::SetColumnImage(int column, const QIcon& image)
{
    if (!IsValidColumn(column))
        return;
    m_columns[column].image = image;
    m_columns[column].alignment = Qt::AlignLeft;
    HeaderChanged();
    AllChanged();
}

void CMyListModel::SetColumnOverflow(int column, bool on)
{
    if (!IsValidColumn(column))
        return;
    if (on)
        m_columns[column].linkFlags |= kOverflow;
    else
        m_columns[column].linkFlags &= ~kOverflow;
    AllChanged();
}

void CMyListModel::SetColumnDefaultText(int column, const QString& text)
{
    if (IsValidColumn(column))
        m_columns[column].defaultText = text;
}

void CMyListModel::SetColumnMenuTexts(int column, const QString& open, const QString& mark, const QString& notes)
{
    if (!IsValidColumn(column))
        return;
    m_columns[column].openText = open;
    m_columns[column].markText = mark;
    m_columns[column].notesText = notes;
}

void CMyListModel::SetLastChosenValue(int column, int value)
{
    if (IsValidColumn(column))
        m_columns[column].lastChosen = value;
}

void CMyListModel::SetColumnTypeCode(int column, int typeCode)
{
    if (IsValidColumn(column))
        m_columns[column].typeCode = typeCode;
}

void CMyListModel::SetLinkedIdForDrawing(int column, int id)
{
    if (IsValidColumn(column))
        m_columns[column].linkedIdForDrawing = id;
}

bool CMyListModel::HasLinkedColumns() const
{
    return std::any_of(m_columns.begin(), m_columns.end(), [](const Column& column) { return column.typeCode >= 0; });
}

// ---------------------------------------------------------------- Settings and owner data

void CMyListModel::SetIDArray(QList<int>* ids)
{
    beginResetModel();
    m_idArray = ids;
    endResetModel();
}

void CMyListModel::SetOwnerData(TextProvider provider)
{
    beginResetModel();
    m_provider = std::move(provider);
    m_rows.clear();
    m_ownerCount = 0;
    endResetModel();
}

void CMyListModel::SetItemCount(int count)
{
    beginResetModel();
    // A list over an array shows every row the array holds, whatever count
    // its owner reported.
    m_ownerCount = m_idArray ? static_cast<int>(m_idArray->size()) : qMax(0, count);
    endResetModel();
}

// ---------------------------------------------------------------- Rows

int CMyListModel::GetItemCount() const
{
    if (m_provider)
        return m_idArray ? static_cast<int>(m_idArray->size()) : m_ownerCount;
    return static_cast<int>(m_rows.size());
}

int CMyListModel::InsertItem(int row, const QString& text, int value)
{
    std::vector<Row> made(1);
    made[0].value = value;
    made[0].texts.append(text);
    return InsertRows(row, std::move(made));
}

int CMyListModel::InsertItems(int row, QList<ItemRow> rows)
{
    std::vector<Row> made(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        made[i].value = rows[i].value;
        made[i].texts = std::move(rows[i].texts);
    }
    return InsertRows(row, std::move(made));
}

int CMyListModel::InsertRows(int row, std::vector<Row>&& made)
{
    if (m_provider || made.empty())
        return -1;
    // One text per column: column 0 at most 250 characters, missing ones
    // the columns' default texts.
    const int columns = GetColumnCount();
    for (Row& target : made) {
        if (columns == 0) {
            target.texts.resize(qMin<qsizetype>(target.texts.size(), 1));
            continue;
        }
        if (target.texts.size() > columns)
            target.texts.resize(columns);
        for (int column = int(target.texts.size()); column < columns; ++column)
            target.texts.append(m_columns[column].defaultText);
        if (target.texts[0].size() > 250)
            target.texts[0].truncate(250);
    }
    const int at = (row < 0 || row > GetItemCount()) ? GetItemCount() : row;
    beginInsertRows({}, at, at + int(made.size()) - 1);
    m_rows.insert(m_rows.begin() + at, std::make_move_iterator(made.begin()), std::make_move_iterator(made.end()));
    endInsertRows();
    return at;
}

void CMyListModel::EraseRow(int row)
{
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

bool CMyListModel::SetItemText(int row, int column, const QString& text)
{
    if (m_provider || !IsValidRow(row) || column < 0 || column >= m_rows[row].texts.size())
        return false;
    m_rows[row].texts[column] = text;
    RowChanged(row);
    return true;
}

QString CMyListModel::GetItemText(int row, int column) const
{
    if (!IsValidRow(row) || !IsValidColumn(column))
        return {};
    if (m_provider)
        return m_provider(row, column);
    return m_rows[row].texts.value(column);
}

int CMyListModel::GetRowData(int row) const
{
    if (!IsValidRow(row))
        return 0;
    if (m_idArray)
        return m_idArray->at(row);
    if (m_provider)
        return m_provider(row, 0).toInt();
    return m_rows[row].value;
}

void CMyListModel::SetRowData(int row, int value)
{
    if (!IsValidRow(row) || m_provider)
        return;
    m_rows[row].value = value;
    if ((m_listFlags & kAutoNewRow) && value != 0 && row == GetItemCount() - 1)
        AddNewRow(NewRowValue(), false);
    RowChanged(row);
}

bool CMyListModel::IsNewRecordRow(int row) const
{
    return (m_listFlags & kNewRecordRow) && IsValidRow(row) && row == GetItemCount() - 1;
}

int CMyListModel::AddNewRow(int value, bool reuse)
{
    if (m_provider)
        return -1;
    if (reuse && !m_rows.empty()) {
        const int last = GetItemCount() - 1;
        const bool reused = m_rows[last].value == 0;
        if (reused) {
            for (int column = 0; column < GetColumnCount(); ++column)
                m_rows[last].texts[column] = m_columns[column].defaultText;
            RowChanged(last);
        }
        for (int row = last - 1; row >= 0; --row) {
            if (m_rows[row].value == 0)
                EraseRow(row);
        }
        if (reused)
            return GetItemCount() - 1;
    }
    const QString first = GetColumnCount() > 0 ? m_columns[0].defaultText : QString();
    return InsertItem(GetItemCount(), first, value);
}

bool CMyListModel::ExtendNewRecordRow(int row)
{
    if (!IsNewRecordRow(row))
        return false;
    AddNewRow(NewRowValue(), false);
    return true;
}

int CMyListModel::SetRowRecord(int row, int id, const QString& text, int* listedRow)
{
    if (listedRow)
        *listedRow = -1;
    if (!IsValidRow(row) || m_provider)
        return 0;
    int other = id != 0 ? FindItemByData(id) : -1;
    if (id != 0 && (other < 0 || other == row)) {
        SetItemText(row, 0, text);
        SetRowData(row, id);
        return 1;
    }
    // Each record once: the edited row gives way to the one listed.
    if (row == GetItemCount() - 1) {
        for (int column = 0; column < GetColumnCount(); ++column)
            m_rows[row].texts[column] = (m_listFlags & kNewRecordRow) ? m_columns[column].defaultText : QString();
        m_rows[row].value = 0;
        RowChanged(row);
    } else {
        EraseRow(row);
        if (other > row)
            --other;
    }
    if (listedRow)
        *listedRow = other;
    return 0;
}

bool CMyListModel::RemoveRow(int row)
{
    if (!IsValidRow(row) || m_provider || IsNewRecordRow(row))
        return false;
    EraseRow(row);
    return true;
}

void CMyListModel::Clear()
{
    beginResetModel();
    m_rows.clear();
    m_ownerCount = 0;
    m_disabledValues.clear();
    m_markedValues.clear();
    m_highlightedValues.clear();
    m_flaggedCells.clear();
    endResetModel();
}

int CMyListModel::FindItemByData(int value) const
{
    if (m_idArray) {
        const qsizetype at = m_idArray->indexOf(value);
        return at < 0 ? -1 : static_cast<int>(at);
    }
    for (int row = 0; row < GetItemCount(); ++row) {
        if (GetRowData(row) == value)
            return row;
    }
    return -1;
}

void CMyListModel::SortRowsByText(int textColumn, int numberColumn)
{
    if (m_provider || !IsValidColumn(textColumn) || !IsValidColumn(numberColumn))
        return;
    beginResetModel();
    std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& left, const Row& right) {
        const int byText = QString::compare(left.texts[textColumn], right.texts[textColumn], Qt::CaseSensitive);
        if (byText != 0)
            return byText < 0;
        return left.texts[numberColumn].toInt() < right.texts[numberColumn].toInt();
    });
    endResetModel();
}

void CMyListModel::CopyRow(int from, int to)
{
    if (m_provider || !IsValidRow(from))
        return;
    const Row copy = m_rows[from];
    const int at = (to < 0 || to > GetItemCount()) ? GetItemCount() : to;
    beginInsertRows({}, at, at);
    m_rows.insert(m_rows.begin() + at, copy);
    endInsertRows();
}

bool CMyListModel::MoveRowTo(int from, int to)
{
    if (m_provider || !IsValidRow(from) || !IsValidRow(to) || from == to)
        return false;
    // Qt names the destination as the row the moved one goes before.
    if (!beginMoveRows({}, from, from, {}, to > from ? to + 1 : to))
        return false;
    Row moved = std::move(m_rows[from]);
    m_rows.erase(m_rows.begin() + from);
    m_rows.insert(m_rows.begin() + to, std::move(moved));
    endMoveRows();
    return true;
}

bool CMyListModel::CommitText(int row, int column, const QString& text)
{
    if (!IsValidRow(row) || !IsValidColumn(column))
        return false;
    if (IsUntouchedNewRowCell(row, column) && text.isEmpty())
        return false;
    if (text == GetItemText(row, column) && !IsCellFlagged(row, column))
        return false;
    SetItemText(row, column, text);
    if (!text.isEmpty())
        ExtendNewRecordRow(row);
    return true;
}

// ---------------------------------------------------------------- States

bool CMyListModel::IsRowDisabled(int row) const
{
    if (!IsValidRow(row))
        return true;
    return m_disabledValues.contains(GetRowData(row));
}

void CMyListModel::SetValueMarked(int value, bool on)
{
    m_markedValues.removeAll(value);
    if (on)
        m_markedValues.append(value);
    RowChanged(FindItemByData(value));
}

bool CMyListModel::IsRowMarked(int row) const
{
    return IsValidRow(row) && m_markedValues.contains(GetRowData(row));
}

void CMyListModel::SetValueHighlighted(int value, bool on)
{
    m_highlightedValues.removeAll(value);
    if (on)
        m_highlightedValues.append(value);
    RowChanged(FindItemByData(value));
}

bool CMyListModel::IsRowHighlighted(int row) const
{
    return IsValidRow(row) && m_highlightedValues.contains(GetRowData(row));
}

void CMyListModel::SetCellFlagged(int value, int column, bool on)
{
    const QPair<int, int> cell(value, column);
    m_flaggedCells.removeAll(cell);
    if (on)
        m_flaggedCells.append(cell);
    RowChanged(FindItemByData(value));
}

void CMyListModel::ClearFlaggedCells()
{
    m_flaggedCells.clear();
    AllChanged();
}

bool CMyListModel::IsCellFlagged(int row, int column) const
{
    if (!IsValidRow(row) || m_flaggedCells.isEmpty())
        return false;
    const int value = GetRowData(row);
    return m_flaggedCells.contains(QPair<int, int>(value, column)) || m_flaggedCells.contains(QPair<int, int>(value, -1));
}

bool CMyListModel::IsCellReadOnly(int column, int row) const
{
    if (!(m_listFlags & kEditInPlace))
        return true;
    if ((m_listFlags & kEditingLock) && GetOptionsDoc().Editing == 1)
        return true;
    if ((m_listFlags & kDefaultsReadOnly) && IsRowMarked(row))
        return true;
    if (!IsValidColumn(column) || !IsValidRow(row))
        return false;
    const Column& info = m_columns[column];
    if ((info.linkFlags & kReadOnlyBits) && (info.linkFlags & ReadOnlyBitFor(GetRowData(row))))
        return true;
    return (info.linkFlags & kReadOnlyOnceChosen) && info.lastChosen > 0;
}

bool CMyListModel::IsUntouchedNewRowCell(int row, int column) const
{
    if (!(m_listFlags & kNewRecordRow) || !IsValidColumn(column) || row != GetItemCount() - 1 || m_provider)
        return false;
    return GetRowData(row) == NewRowValue() && GetItemText(row, column) == m_columns[column].defaultText;
}

bool CMyListModel::CanOpenCell(int row, int column) const
{
    if (!IsValidRow(row) || !IsValidColumn(column))
        return false;
    const unsigned flags = m_columns[column].linkFlags;
    if (!(flags & kOpenBits))
        return false;
    const int value = GetRowData(row);
    if (value == m_protectedValue)
        return false;
    if (value < 0 && m_noOpenForPseudoRows)
        return false;
    return (flags & (value > 0 ? kOpenPositive : kOpenNonPositive)) != 0;
}

bool CMyListModel::IsRowRecordMarked(int row) const
{
    if (m_rowRecordKind < 0 || !IsValidRow(row))
        return false;
    const int id = GetRowData(row);
    return id > 0 && IsMarkedInDocument(id, m_rowRecordKind);
}

bool CMyListModel::ToggleRecordMark(int row)
{
    CTamrixDoc* doc = AppServices::activeDatabase();
    if (m_rowRecordKind < 0 || !doc || !IsValidRow(row))
        return false;
    const int id = GetRowData(row);
    if (id > 0)
        doc->SetRecordMark(id, m_rowRecordKind, CRecordsetOwner::kMarkRefreshLists);
    RowChanged(row);
    return true;
}

void CMyListModel::RowChanged(int row)
{
    if (!IsValidRow(row) || GetColumnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, GetColumnCount() - 1));
}

void CMyListModel::AllChanged()
{
    if (GetItemCount() == 0 || GetColumnCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(GetItemCount() - 1, GetColumnCount() - 1));
}

void CMyListModel::HeaderChanged()
{
    if (GetColumnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, GetColumnCount() - 1);
}

// ---------------------------------------------------------------- Image cells

int CMyListModel::ImageStateCount(int type)
{
    switch (type) {
    case kCellImage:
    case kCellContactKind:
    case kCellResult:
    case kCellStatus:
    case kCellGauge:
        return 6;
    case kCellBits:
        return 32;
    case kCellRadio:
    case kCellCheck:
    case kCellArrow:
    case kCellDocument:
    case kCellDirection:
        return 2;
    default:
        return 0;
    }
}

bool CMyListModel::IsImageType(int type)
{
    return type >= kCellImage && type <= kCellGauge && type != kCellHidden;
}

int CMyListModel::StateForLetter(int type, QChar letter)
{
    const QChar upper = letter.toUpper();
    if (type == kCellContactKind) {
        static const QString letters = QStringLiteral("CEFLTV");
        return letters.indexOf(upper);
    }
    if (type == kCellGauge) {
        static const QString letters = QStringLiteral("?VHMLW");
        const int state = letters.indexOf(upper);
        return state > 0 ? state : -1;
    }
    if (type == kCellDirection) {
        if (upper == QLatin1Char('F') || upper == QLatin1Char('R'))
            return 1;
        if (upper == QLatin1Char('S') || upper == QLatin1Char('T'))
            return 0;
    }
    return -1;
}

bool CMyListModel::StepImageCell(int row, int column, bool forward)
{
    if (!IsValidRow(row) || !IsValidColumn(column) || m_provider)
        return false;
    const int type = m_columns[column].type;
    const QString before = GetItemText(row, column);
    bool numeric = false;
    int state = before.toInt(&numeric);
    if (!numeric || state < 0)
        state = 0;
    if (type == kCellRadio) {
        if (forward) {
            if (state != 0)
                return false;
            // Exclusive: the one row with 1 in the column.
            for (int other = 0; other < GetItemCount(); ++other) {
                if (other != row && GetItemText(other, column) != QStringLiteral("0"))
                    SetItemText(other, column, QStringLiteral("0"));
            }
            state = 1;
        } else {
            state = 0;
        }
    } else if (type == kCellCheck || type == kCellArrow || type == kCellDirection) {
        state = state == 0 ? 1 : 0;
    } else if (type == kCellContactKind || type == kCellResult || type == kCellGauge) {
        const int last = ImageStateCount(type) - 1;
        state = forward ? (state >= last ? 0 : state + 1) : (state <= 0 ? last : state - 1);
    } else {
        return false;
    }
    const QString after = QString::number(state);
    if (after == before)
        return false;
    SetItemText(row, column, after);
    return true;
}

bool CMyListModel::SetImageCellByLetter(int row, int column, QChar letter)
{
    if (!IsValidRow(row) || !IsValidColumn(column) || IsCellReadOnly(column, row))
        return false;
    const int state = StateForLetter(m_columns[column].type, letter);
    if (state < 0)
        return false;
    SetItemText(row, column, QString::number(state));
    return true;
}

// ---------------------------------------------------------------- Sorting

void CMyListModel::SetColumnCompare(int column, CompareFunc compare, int parameter)
{
    if (!IsValidColumn(column))
        return;
    m_columns[column].compare = std::move(compare);
    m_columns[column].sortParameter = parameter;
    m_columns[column].secondarySortParameter = 0;
}

void CMyListModel::SetColumnSort(int column, CompareFunc compare, int parameter, int secondary,
                                 const QString& primaryCaption, const QString& secondaryCaption)
{
    if (!IsValidColumn(column))
        return;
    m_columns[column].compare = std::move(compare);
    m_columns[column].sortParameter = parameter;
    m_columns[column].secondarySortParameter = secondary;
    m_columns[column].primaryCaption = primaryCaption;
    m_columns[column].secondaryCaption = secondaryCaption;
}

QString CMyListModel::GetSortCaption() const
{
    if (!IsValidColumn(m_sortColumn))
        return {};
    const Column& column = m_columns[m_sortColumn];
    if (column.secondarySortParameter > 0 && qAbs(m_sortParameter) == column.secondarySortParameter)
        return column.secondaryCaption;
    return column.primaryCaption;
}

void CMyListModel::SortRows(const CompareFunc& compare, int parameter, bool reverseOnly)
{
    if (!compare)
        return;
    emit layoutAboutToBeChanged();
    if (m_idArray) {
        if (reverseOnly) {
            std::reverse(m_idArray->begin(), m_idArray->end());
        } else {
            // A heap sort in place: the array may hold the whole table.
            auto less = [&](int left, int right) { return compare(left, right, parameter) < 0; };
            std::make_heap(m_idArray->begin(), m_idArray->end(), less);
            std::sort_heap(m_idArray->begin(), m_idArray->end(), less);
        }
    } else if (!m_provider) {
        std::stable_sort(m_rows.begin(), m_rows.end(), [&](const Row& left, const Row& right) {
            return compare(left.value, right.value, parameter) < 0;
        });
    }
    emit layoutChanged();
}

bool CMyListModel::SortByColumn(int column, int parameter)
{
    if (column == -1000) {
        column = m_sortColumn;
        parameter = qAbs(m_sortParameter);
    } else if (column < 0) {
        column = ~column;
        m_sortDescending = true;
    }
    if (column >= GetColumnCount())
        column = 0;
    if (!IsValidColumn(column))
        return false;
    if (parameter == 0)
        parameter = m_columns[column].sortParameter;
    m_sortColumn = column;
    m_sortParameter = parameter;
    SortRows(m_columns[column].compare, m_sortDescending ? -parameter : parameter, false);
    HeaderChanged();
    return true;
}

void CMyListModel::SetSortColumn(int column)
{
    m_sortDescending = column < 0;
    if (column < 0)
        column = ~column;
    if (column >= GetColumnCount())
        column = 0;
    m_sortColumn = column;
    m_sortParameter = IsValidColumn(column) ? m_columns[column].sortParameter : 0;
}

int CMyListModel::GetSortColumn(bool* descending, int* parameter) const
{
    if (descending)
        *descending = m_sortDescending;
    if (parameter)
        *parameter = m_sortParameter;
    return m_sortColumn;
}

int CMyListModel::SaveSortColumn(int pageId) const
{
    const int value = m_sortDescending ? ~m_sortColumn : m_sortColumn;
    GetOptionsDoc().SetLastSortColumn(pageId, value, 0);
    return value;
}

int CMyListModel::LoadSortColumn(int pageId, int defaultColumn)
{
    return GetOptionsDoc().GetLastSortColumn(pageId, 0, defaultColumn);
}

void CMyListModel::ReverseIDArray()
{
    if (!m_idArray)
        return;
    emit layoutAboutToBeChanged();
    std::reverse(m_idArray->begin(), m_idArray->end());
    emit layoutChanged();
}

CMyListModel::HeaderClick CMyListModel::ClickHeader(int column)
{
    if (!IsValidColumn(column) || !m_columns[column].compare)
        return HeaderClick::Refused;
    const Column& info = m_columns[column];
    bool reverseOnly = false;
    if (column == m_sortColumn) {
        if (info.secondarySortParameter > 0) {
            // Primary ascending, primary descending, secondary ascending,
            // secondary descending, and round again.
            if (!m_sortDescending) {
                m_sortDescending = true;
                reverseOnly = true;
            } else {
                m_sortDescending = false;
                m_sortParameter = qAbs(m_sortParameter) == info.secondarySortParameter ? info.sortParameter
                                                                                       : info.secondarySortParameter;
            }
        } else {
            m_sortDescending = !m_sortDescending;
            reverseOnly = true;
            if (m_sortParameter == 0)
                m_sortParameter = info.sortParameter;
        }
    } else {
        m_sortColumn = column;
        m_sortDescending = false;
        m_sortParameter = info.sortParameter;
    }
    const int signedParameter = m_sortDescending ? -m_sortParameter : m_sortParameter;
    HeaderClick done = HeaderClick::Sorted;
    if (reverseOnly && m_idArray) {
        SortRows(info.compare, signedParameter, true);
        done = HeaderClick::ArrayReversed;
    } else if (reverseOnly || !m_noSort) {
        SortRows(info.compare, signedParameter, false);
    }
    HeaderChanged();
    return done;
}

// ---------------------------------------------------------------- Qt model

int CMyListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetItemCount();
}

int CMyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : GetColumnCount();
}

Qt::ItemFlags CMyListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    if (IsRowDisabled(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant CMyListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    if (!index.isValid() || !IsValidRow(row) || !IsValidColumn(column))
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return GetItemText(row, column);
    case kCellTypeRole:
        return m_columns[column].type;
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = m_columns[column].alignment;
        if (column == 0 && (GetColumnFlags(0) & 0x2000000))
            alignment = Qt::AlignRight;
        return QVariant::fromValue(alignment | Qt::AlignVCenter);
    }
    case Qt::FontRole:
    case Qt::ForegroundRole: {
        CellStyle style;
        const int linked = m_columns[column].linkedIdForDrawing;
        const int code = m_columns[column].typeCode;
        // Type code 34 links place names; their marks are the places'.
        const bool linkedMarked = linked > 0 && code >= 0 && IsMarkedInDocument(linked, code == 34 ? 54 : code);
        if (IsUntouchedNewRowCell(row, column) || IsCellFlagged(row, column))
            style = AutoTextStyle(m_dataList);
        else if (IsRowRecordMarked(row) || linkedMarked)
            style = MarkStyle(m_dataList);
        else if (IsRowMarked(row))
            style = DefaultsStyle();
        else
            style = NormalStyle(m_dataList);
        if (role == Qt::FontRole)
            return style.font;
        if (IsRowDisabled(row))
            return QGuiApplication::palette().color(QPalette::Disabled, QPalette::Text);
        return style.colour;
    }
    case Qt::BackgroundRole:
        if (IsRowHighlighted(row))
            return HighlightBackground(NormalStyle(m_dataList).colour);
        return {};
    default:
        return {};
    }
}

QVariant CMyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || !IsValidColumn(section))
        return {};
    const Column& column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole: {
        const QString caption = GetSortCaption();
        return m_sortColumn == section && !caption.isEmpty() ? caption : column.header;
    }
    case Qt::ToolTipRole:
        return column.tooltip.isEmpty() ? QVariant() : column.tooltip;
    case Qt::DecorationRole:
        return column.image.isNull() ? QVariant() : column.image;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(column.alignment | Qt::AlignVCenter);
    default:
        return {};
    }
}
