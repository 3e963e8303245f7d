// Paints the cells of a CMyListCtrl: text in the font and colour the model
// answers for the row's state, image cells as small drawn symbols of their
// state, and rich-text cells through the rich-text engine's painter.
#pragma once

#include <QStyledItemDelegate>

class CMyListCtrl;

class CMyListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit CMyListDelegate(CMyListCtrl* list);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Draws the image of a state of an image cell type centred in rect.
    static void PaintCellImage(QPainter& painter, const QRect& rect, int type, int state);

private:
    CMyListCtrl* m_list;
};
