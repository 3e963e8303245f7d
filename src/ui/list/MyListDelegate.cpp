/*
 * Turns one model index into pixels. paint asks the model for the cell's type, text, font and
 * colours, and asks the list which column a text runs on into. The background goes down first,
 * then a symbol, rich text or elided plain text, and the current-cell frame last. Symbol cells
 * carry their state as a number in their text, which PaintCellImage turns into lines and shapes.
 * Painting column 0 has an extra job: it prepares the linked ids before the model is asked for
 * fonts and colours.
 */
#include "ui/list/MyListDelegate.h"

#include "foundation/RtfTextDocument.h"
#include "ui/list/MyListCtrl.h"
#include "ui/list/MyListModel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

CMyListDelegate::CMyListDelegate(CMyListCtrl* list)
    : QStyledItemDelegate(list)
    , m_list(list)
{
}

QSize CMyListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The font follows the row's state, so the height does too; the width is just handed back from
    // the option.
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    return {option.rect.width(), QFontMetrics(font).height() + 1};
}

namespace {

// The symbols are drawn, not taken from bitmaps: a box, a radio button, a
// check box, arrows, a document, brackets, contact kinds, results, a
// clipboard, five squares and a gauge, each in its states.
void PaintBox(QPainter& p, const QRect& r, int state)
{
    // An outline drawn by QPainter reaches one pixel past its rectangle's size, so it is trimmed
    // by one to stay inside r.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    const QPoint c = r.center();
    // State 0 and numbers without a case leave the box empty.
    switch (state) {
    case 1: p.drawEllipse(c, 2, 2); break;
    case 2: p.drawLine(c.x() - 3, c.y(), c.x() + 3, c.y()); break;
    case 3: p.drawText(r, Qt::AlignCenter, QStringLiteral("~")); break;
    case 4: p.drawLine(c.x() - 3, c.y(), c.x() + 3, c.y()); p.drawLine(c.x(), c.y() - 3, c.x(), c.y() + 3); break;
    case 5: p.drawText(r, Qt::AlignCenter, QStringLiteral("*")); break;
    default: break;
    }
}

void PaintTick(QPainter& p, const QRect& r)
{
    QPainterPath path;
    // The points are fractions of the box, so the tick scales with it and callers can stretch or
    // shift it through r.
    path.moveTo(r.left() + r.width() * 0.2, r.top() + r.height() * 0.55);
    path.lineTo(r.left() + r.width() * 0.45, r.top() + r.height() * 0.8);
    path.lineTo(r.left() + r.width() * 0.85, r.top() + r.height() * 0.2);
    p.drawPath(path);
}

void PaintCross(QPainter& p, const QRect& r)
{
    const QRect s = r.adjusted(3, 3, -3, -3);
    p.drawLine(s.topLeft(), s.bottomRight());
    p.drawLine(s.topRight(), s.bottomLeft());
}

} // namespace

void CMyListDelegate::PaintCellImage(QPainter& p, const QRect& cell, int type, int state)
{
    // Symbols are at most 13 pixels high: a 50 by 20 cell gives 13, a 50 by 10 cell gives 8. A
    // cell of 4 pixels or less either way gets nothing.
    const int side = qMin(13, qMin(cell.width(), cell.height()) - 2);
    if (side <= 2 || state < 0)
        return;
    // Five squares at a step of 7 need 34 pixels, so this type gets a wide box instead of a square
    // one.
    const int wide = type == CMyListCtrl::kCellBits ? 36 : side;
    const QRect r(cell.left() + (cell.width() - wide) / 2, cell.top() + (cell.height() - side) / 2, wide, side);
    // Cases below change pen and brush freely. Each must leave by break, because a return would
    // skip the restore at the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0x30, 0x30, 0x30), 1.2));
    switch (type) {
    case CMyListCtrl::kCellImage: PaintBox(p, r, state); break;
    case CMyListCtrl::kCellRadio:
        p.drawEllipse(r.adjusted(0, 0, -1, -1));
        if (state == 1) {
            p.setBrush(QColor(0x20, 0x20, 0x20));
            p.drawEllipse(r.center(), side / 5, side / 5);
        }
        break;
    case CMyListCtrl::kCellCheck:
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (state == 1)
            PaintTick(p, r);
        break;
    case CMyListCtrl::kCellArrow: {
        // State 0 points up, every other state down.
        QPolygon arrow;
        if (state == 0)
            arrow << QPoint(r.center().x(), r.top()) << QPoint(r.right(), r.bottom()) << QPoint(r.left(), r.bottom());
        else
            arrow << QPoint(r.left(), r.top()) << QPoint(r.right(), r.top()) << QPoint(r.center().x(), r.bottom());
        p.drawPolygon(arrow);
        break;
    }
    case CMyListCtrl::kCellDocument:
        if (state == 1)
            p.setBrush(QColor(0xff, 0xd8, 0x40));
        p.drawRect(r.adjusted(2, 0, -2, -1));
        p.drawLine(r.left() + 4, r.top() + 4, r.right() - 4, r.top() + 4);
        p.drawLine(r.left() + 4, r.top() + 7, r.right() - 4, r.top() + 7);
        break;
    case CMyListCtrl::kCellDirection:
        p.drawText(r, Qt::AlignCenter, state == 1 ? QStringLiteral("[<") : QStringLiteral(">]"));
        break;
    case CMyListCtrl::kCellContactKind: {
        // Indexed directly by state: negative states were turned away above, and the test below
        // stops at the last entry.
        static const char* const kinds[] = {"\u260e", "@", "F", "\u2709", "T", "\u263a"};
        if (state < 6)
            p.drawText(r.adjusted(-3, -3, 3, 3), Qt::AlignCenter, QString::fromUtf8(kinds[state]));
        break;
    }
    case CMyListCtrl::kCellResult:
        // State 3 puts a small cross at the lower right of the tick: the shift by 5 and
        // PaintCross's own inset of 3 start it 8 pixels in.
        if (state == 1) { PaintTick(p, r.adjusted(-3, 0, 0, 0)); PaintTick(p, r.adjusted(2, 0, 3, 0)); }
        else if (state == 2) PaintTick(p, r);
        else if (state == 3) { PaintTick(p, r); PaintCross(p, r.adjusted(5, 5, 3, 3)); }
        else if (state == 4) PaintCross(p, r);
        else if (state == 5) p.drawText(r, Qt::AlignCenter, QStringLiteral("?"));
        break;
    case CMyListCtrl::kCellStatus:
        // The frame is drawn before state 2 switches to the red pen, so only the ring turns red.
        p.drawRect(r.adjusted(1, 1, -2, -1));
        if (state == 1) p.drawEllipse(r.center(), 2, 2);
        else if (state == 2) { p.setPen(QPen(Qt::red, 1.5)); p.drawEllipse(r.adjusted(3, 3, -3, -3)); }
        else if (state == 3) p.drawText(r, Qt::AlignCenter, QStringLiteral("!"));
        else if (state == 4) PaintTick(p, r);
        else if (state == 5) PaintCross(p, r);
        break;
    case CMyListCtrl::kCellBits:
        for (int bit = 0; bit < 5; ++bit) {
            const QRect square(r.left() + bit * 7, r.top() + (side - 6) / 2, 6, 6);
            p.drawRect(square);
            // The highest of the five bits is the leftmost square: state 5 (4 + 1) fills the third
            // and the fifth.
            if (state & (16 >> bit))
                p.fillRect(square.adjusted(1, 1, 0, 0), QColor(0x20, 0x60, 0x20));
        }
        break;
    case CMyListCtrl::kCellGauge: {
        static const int levels[] = {0, 100, 80, 60, 40, 20};
        static const QColor colours[] = {Qt::white, QColor(0x30, 0xa0, 0x30), QColor(0x60, 0xc0, 0x60),
                                         QColor(0xe0, 0xc0, 0x20), QColor(0xe0, 0x80, 0x20), QColor(0xd0, 0x20, 0x20)};
        p.drawRect(r.adjusted(0, 0, -1, -1));
        if (state > 0 && state < 6) {
            // The level falls as the state rises. In a 13-pixel box state 3 gives 11 * 60 / 100 =
            // 6 rows, ending just above the bottom line of the frame.
            const int h = (r.height() - 2) * levels[state] / 100;
            p.fillRect(QRect(r.left() + 1, r.bottom() - h, r.width() - 2, h), colours[state]);
        }
        break;
    }
    default: break;
    }
    p.restore();
}

void CMyListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int type = index.data(CMyListModel::kCellTypeRole).toInt();
    if (type == CMyListCtrl::kCellHidden)
        return;
    // The owner fills the row's linked ids before its first cell is drawn.
    if (index.column() == 0)
        m_list->PrepareLinkedIds(index.row());
    // A cell that the text of the cell before runs on into was drawn with it.
    const int row = index.row();
    const int column = index.column();
    if (column > 0 && m_list->OverflowColumn(row, column - 1) == column)
        return;
    QRect rect = option.rect;
    // If column 2 runs on into column 3, it is painted here across both widths, and column 3
    // returns at the test above. A negative answer means no overflow.
    if (const int next = m_list->OverflowColumn(row, column); next >= 0)
        rect.setRight(rect.right() + m_list->columnWidth(next));
    // An invalid answer means the row has no colour of its own, and whatever lies beneath stays.
    const QVariant background = index.data(Qt::BackgroundRole);
    if (background.isValid())
        painter->fillRect(rect, background.value<QColor>());
    const QString text = index.data(Qt::DisplayRole).toString();
    const QFont font = index.data(Qt::FontRole).value<QFont>();
    const QColor colour = index.data(Qt::ForegroundRole).value<QColor>();

    // This is a range test, so it depends on the order of the cell type values: a type added
    // between these two is drawn as a symbol unless it is excluded here.
    if (type >= CMyListCtrl::kCellImage && type <= CMyListCtrl::kCellGauge && type != CMyListCtrl::kCellHidden
        && type != CMyListCtrl::kCellCombo && type != CMyListCtrl::kCellDropList) {
        // The text "3" draws state 3; empty or non-numeric text draws nothing.
        bool ok = false;
        const int state = text.toInt(&ok);
        if (ok && state >= 0)
            PaintCellImage(*painter, rect, type, state);
    } else if (type == CMyListCtrl::kCellRichText) {
        painter->save();
        painter->setFont(font);
        painter->setPen(colour);
        PaintRichText(*painter, QRectF(rect.adjusted(3, 1, -6, 0)), text);
        painter->restore();
    } else {
        painter->save();
        painter->setFont(font);
        painter->setPen(colour);
        const QFontMetrics metrics(font);
        const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
        // One blank is kept free on the left and two on the right: with a 4-pixel blank, a
        // 100-pixel cell leaves 88 for the text.
        const QRect textRect = rect.adjusted(blank, 0, -2 * blank, 0);
        const Qt::Alignment alignment = index.data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        painter->drawText(textRect, int(alignment | Qt::TextSingleLine),
                          metrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }
    // The frame comes last so that nothing covers it. With full-row selection it appears only if
    // cells can be edited in place.
    if (index.data(CMyListModel::kCurrentCellRole).toBool() && m_list->hasFocus()
        && ((m_list->GetListFlags() & CMyListCtrl::kEditInPlace) || !(m_list->GetListFlags() & CMyListCtrl::kFullRowSelect))) {
        painter->save();
        painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
        painter->drawRect(rect.adjusted(0, 0, -1, -1));
        painter->restore();
    }
}
