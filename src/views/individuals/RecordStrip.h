// The strip over the pages that show one of several records at a time (the
// family page's families, the lineage page's parent links): the caption,
// the box listing the records, the shown record's id, the new and delete
// buttons and the scroll bar that steps through the records; and the
// marking of all of those records.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

class CMyComboBox;
class CTamrixDoc;
class QGridLayout;
class QLabel;
class QLineEdit;
class QScrollBar;
class QToolButton;
class QWidget;

struct CRecordStrip
{
    QLabel* caption = nullptr;
    CMyComboBox* box = nullptr;
    QLineEdit* idField = nullptr;
    QToolButton* newButton = nullptr;
    QToolButton* deleteButton = nullptr;
    QScrollBar* scroll = nullptr;

    // The words and numbers of the caption and the box.
    struct Names
    {
        QStringView captionWord;
        int captionId = 0;
        QStringView boxWord;
        int boxId = 0;
    };
    // Puts the strip into rows 0 and 1 of the page's grid: the caption, the
    // box over boxColumns columns, the id and the buttons after it.
    void Build(QWidget* page, QGridLayout* grid, const Names& names, int boxColumns);
    // The scroll bar over count records, at index (from 0); shown only when
    // there are two records or more.
    void SetPosition(int count, int index);
};

// Marks (1), unmarks (2) or counts (4) the records; how many answered.
int MarkRecordList(CTamrixDoc& doc, const QList<int>& ids, int kind, int flags);
