/*
 * Answers Qt's questions about cells and headers straight from the list control, keeping no copy
 * of the rows. data turns away an index beyond the list's current counts, then answers by role.
 * Fonts and colours are built from the preferences at each request: the cell's state picks a
 * style, and a disabled or selected row then overrides the text colour. kSelectedLookRole is the
 * shared test behind both the selected text colour and the selected background. Views learn of
 * changes only through the signals sent from here, so the list has to report them.
 */
#include "ui/list/MyListModel.h"

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "prefs/OptionsDoc.h"
#include "ui/DialogFonts.h"
#include "ui/list/MyListCtrl.h"

#include <QApplication>
#include <QFont>
#include <QPalette>

namespace {

QColor ColourOf(unsigned colourRef)
{
    // Red sits in the lowest byte and blue in the third: 0xFF8000 becomes red 0, green 0x80, blue
    // 0xFF.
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
    // Family and size stay those of the normal font; only weight, italic, underline, strike-out
    // and the colour come from the description.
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

} // namespace

QColor HighlightBackground(const QColor& textColour)
{
    // A highlight the text would vanish on becomes black, or white when the
    // text itself is black.
    const QColor excluded = ColourOf(GetOptionsDoc().Excluded);
    if (excluded.rgb() != textColour.rgb())
        return excluded;
    // Reached only when both colours are equal, so testing the preference colour also tests the
    // text: yellow on yellow gets black, black on black gets white.
    return excluded == QColor(Qt::black) ? QColor(Qt::white) : QColor(Qt::black);
}

CMyListModel::CMyListModel(CMyListCtrl* list)
    : QAbstractTableModel(list)
    , m_list(list)
{
}

int CMyListModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must answer 0; the same holds for the columns.
    return parent.isValid() ? 0 : m_list->GetItemCount();
}

int CMyListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_list->GetColumnCount();
}

Qt::ItemFlags CMyListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // A disabled row keeps ItemIsEnabled and only loses the ability to be selected; its grey text
    // comes from data.
    if (m_list->IsRowDisabled(index.row()))
        return Qt::ItemIsEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

QVariant CMyListModel::data(const QModelIndex& index, int role) const
{
    const int row = index.row();
    const int column = index.column();
    // An index kept from before rows or columns were removed can lie past the end, and m_columns
    // is indexed directly further down.
    if (!index.isValid() || row >= m_list->GetItemCount() || column >= m_list->GetColumnCount())
        return {};
    const int type = m_list->GetColumnType(column);
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return m_list->GetItemText(row, column);
    case kCellTypeRole:
        return type;
    case kSelectedLookRole:
        // While a cell is being edited no row looks selected, although the selection itself
        // remains.
        return m_list->IsRowSelected(row) && !m_list->IsRowDisabled(row) && !m_list->IsEditing();
    case kCurrentCellRole:
        return row == m_list->GetCurrentRow() && column == m_list->GetCurrentColumn();
    case Qt::TextAlignmentRole: {
        Qt::Alignment alignment = m_list->m_columns[column].alignment;
        // With this flag set, column 0 is right-aligned whatever alignment the column was given.
        if (column == 0 && (m_list->GetColumnFlags(0) & 0x2000000))
            alignment = Qt::AlignRight;
        // Wrapped as Qt::Alignment because the delegate reads the value back as that very type.
        return QVariant::fromValue(alignment | Qt::AlignVCenter);
    }
    case Qt::FontRole:
    case Qt::ForegroundRole: {
        const bool dataList = m_list->IsDataList();
        CellStyle style;
        bool linkedMarked = false;
        // Asked by column alone, so the answer belongs to the row the list last prepared; the
        // delegate prepares a row when it paints column 0.
        const int linked = m_list->GetLinkedIdForDrawing(column);
        const int code = m_list->GetColumnTypeCode(column);
        if (linked > 0 && code >= 0) {
            if (CTamrixDoc* doc = AppServices::activeDatabase()) {
                const int kind = code == 34 ? 54 : code;
                linkedMarked = !doc->IsClosing()
                    && doc->SetRecordMark(linked, kind, CRecordsetOwner::kMarkQuery) > 0;
            }
        }
        // The first match wins: a flagged cell in a marked row shows the AutoText style, and a
        // record mark or linked mark goes before the plain row mark.
        if (m_list->IsUntouchedNewRowCell(row, column) || m_list->IsCellFlagged(row, column))
            style = AutoTextStyle(dataList);
        else if (m_list->IsRowRecordMarked(row) || linkedMarked)
            style = MarkStyle(dataList);
        else if (m_list->IsRowMarked(row))
            style = DefaultsStyle();
        else
            style = NormalStyle(dataList);
        if (role == Qt::FontRole)
            return style.font;
        // The overrides from here on touch only the colour; the font was already returned with the
        // state's style.
        if (m_list->IsRowDisabled(row))
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (data(index, kSelectedLookRole).toBool())
            return QApplication::palette().color(QPalette::HighlightedText);
        return style.colour;
    }
    case Qt::BackgroundRole:
        // Selection goes before the row highlight, and its shade shows whether the list has the
        // focus.
        if (data(index, kSelectedLookRole).toBool())
            return QApplication::palette().color(m_list->hasFocus() ? QPalette::Active : QPalette::Inactive,
                                                 QPalette::Highlight);
        if (m_list->IsRowHighlighted(row))
            return HighlightBackground(NormalStyle(m_list->IsDataList()).colour);
        // An invalid value tells the delegate to fill nothing.
        return {};
    case Qt::ToolTipRole:
        return {};
    default:
        return {};
    }
}

QVariant CMyListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_list->GetColumnCount())
        return {};
    if (role == Qt::DisplayRole) {
        int parameter = 0;
        bool descending = false;
        const int sorted = m_list->GetSortColumn(&descending, &parameter);
        const QString caption = m_list->GetSortCaption();
        // The sorted column shows the sort caption in place of its own header, unless that caption
        // is empty.
        if (sorted == section && !caption.isEmpty())
            return caption;
        return m_list->GetColumnHeader(section);
    }
    // An empty tooltip is answered as an invalid value, so Qt has nothing to show.
    if (role == Qt::ToolTipRole)
        return m_list->m_columns[section].tooltip.isEmpty() ? QVariant() : m_list->m_columns[section].tooltip;
    if (role == Qt::DecorationRole)
        return m_list->m_columns[section].image.isNull() ? QVariant() : m_list->m_columns[section].image;
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(m_list->m_columns[section].alignment | Qt::AlignVCenter);
    return {};
}

void CMyListModel::rowChanged(int row)
{
    // Without columns the last index would be column -1, which is invalid; a row out of range is
    // ignored, so callers need not check it.
    if (row < 0 || row >= rowCount() || columnCount() == 0)
        return;
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

void CMyListModel::allChanged()
{
    // An empty table has no first and last cell to name in the signal.
    if (rowCount() == 0 || columnCount() == 0)
        return;
    emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void CMyListModel::headerChanged()
{
    if (columnCount() > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columnCount() - 1);
}
