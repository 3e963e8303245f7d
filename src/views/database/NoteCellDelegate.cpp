/*
 * Draws a record-list cell holding a stored note in two layers: the style paints the item without
 * its text, then a text document built from the note is painted on top. paint reads the note from
 * the model under kStoredTextRole, and BuildCellDocument turns it into one unwrapped line. A cell
 * without stored text goes to the base class unchanged.
 */
#include "views/database/NoteCellDelegate.h"

#include "foundation/RtfTextDocument.h"
#include "views/database/DataListModel.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QPainter>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>

namespace {

constexpr int kCellMargin = 2;

} // namespace

void CNoteCellDelegate::BuildCellDocument(
    const QString& stored, const QFont& font, const QColor* colour, QTextDocument& document)
{
    document.setDefaultFont(font);
    document.setDocumentMargin(0);
    RichTextToDocument(stored, document);
    // One paragraph, one line: the row shows the start of the note.
    if (document.blockCount() > 1) {
        // The selection runs from the end of the first block to the end of the document, so the
        // removal takes the paragraph break too and leaves a single block.
        QTextCursor tail(document.firstBlock());
        tail.movePosition(QTextCursor::EndOfBlock);
        tail.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
        tail.removeSelectedText();
    }
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    if (colour) {
        // Merging touches only the foreground, so the note keeps its bold, italics and sizes.
        QTextCursor all(&document);
        all.select(QTextCursor::Document);
        QTextCharFormat format;
        format.setForeground(*colour);
        all.mergeCharFormat(format);
    }
}

void CNoteCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const QString stored = index.data(CDataListModel::kStoredTextRole).toString();
    if (stored.isEmpty()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    QStyleOptionViewItem cell = option;
    initStyleOption(&cell, index);
    // Without its text the item still gets its background and selection from the style, and the
    // note is not drawn twice.
    cell.text.clear();
    const QWidget* widget = option.widget;
    QStyle* style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &cell, painter, widget);

    const bool selected = option.state & QStyle::State_Selected;
    const QColor highlight = option.palette.color(QPalette::HighlightedText);
    QTextDocument document;
    BuildCellDocument(stored, cell.font, selected ? &highlight : nullptr, document);
    const QRect area = option.rect.adjusted(kCellMargin, 0, -kCellMargin, 0);
    const qreal height = document.size().height();
    painter->save();
    painter->setClipRect(area);
    // Centres the line: a row 20 high with a document 14 high starts 3 down. A document 26 high
    // starts 3 above the row, and the clip cuts both edges evenly.
    painter->translate(area.left(), area.top() + (area.height() - height) / 2);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette = option.palette;
    context.palette.setColor(QPalette::Text, option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    document.documentLayout()->draw(painter, context);
    painter->restore();
}
