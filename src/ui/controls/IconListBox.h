// The list of icons of the icon chooser: every icon a file holds, side by
// side in rows that wrap, each item a square cell with the icon and no text.
//
// Guarantees:
// - AddIcon appends, so an icon's index is its index in the file.
// - GetIcon answers a null icon for an index outside the list.
#pragma once

#include <QIcon>
#include <QListWidget>

class CIconListBox : public QListWidget
{
    Q_OBJECT

public:
    // The side of an item's cell in pixels.
    static constexpr int kItemSize = 42;

    explicit CIconListBox(QWidget* parent = nullptr);

    // Appends an item showing the icon; its index.
    int AddIcon(const QIcon& icon);
    QIcon GetIcon(int index) const;
};
