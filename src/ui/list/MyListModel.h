// The table model behind CMyListCtrl: it owns nothing, it shows the list's
// rows (or asks an owner-data list's provider) and answers the fonts and
// colours the row states call for, so that the view and its delegate only
// paint.
#pragma once

#include <QAbstractTableModel>

class CMyListCtrl;
class QColor;

// The background of a highlighted row or field: the preference colour
// "Excluded", unless it equals the text colour drawn on it (then black, or
// white when that colour is black).
QColor HighlightBackground(const QColor& textColour);

class CMyListModel : public QAbstractTableModel
{
    Q_OBJECT

public:
    // The cell type of an index's column, for the delegate.
    static constexpr int kCellTypeRole = Qt::UserRole + 1;
    // The row looks selected (the delegate draws the highlight itself).
    static constexpr int kSelectedLookRole = Qt::UserRole + 2;
    // The cell is the current cell of an in-place list.
    static constexpr int kCurrentCellRole = Qt::UserRole + 3;

    explicit CMyListModel(CMyListCtrl* list);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Structural changes of the list's own storage.
    void beginReset() { beginResetModel(); }
    void endReset() { endResetModel(); }
    void beginInsert(int row, int count = 1) { beginInsertRows({}, row, row + count - 1); }
    void endInsert() { endInsertRows(); }
    void beginRemove(int row) { beginRemoveRows({}, row, row); }
    void endRemove() { endRemoveRows(); }
    void beginInsertColumn(int column) { beginInsertColumns({}, column, column); }
    void endInsertColumn() { endInsertColumns(); }
    void rowChanged(int row);
    void allChanged();
    void headerChanged();

private:
    CMyListCtrl* m_list;
};
