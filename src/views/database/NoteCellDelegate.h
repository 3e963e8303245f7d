#pragma once

#include <QStyledItemDelegate>

class QTextDocument;

// Draws the note cells of the browser's record list as rich text: the
// note's first paragraph with its own formatting, on one line, in the
// highlight colour on selected rows. Other cells draw as usual.
class CNoteCellDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The document a stored note text is drawn from: its first paragraph,
    // on one line; on a selected row every character takes colour.
    static void BuildCellDocument(const QString& stored, const QFont& font, const QColor* colour, QTextDocument& document);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
