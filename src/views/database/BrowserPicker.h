// The database browser run as a picker: the user chooses in the browser and
// either takes what its tree shows (a category or a list, as a whole) or the
// records its list has selected.
//
// Guarantees:
// - A cancelled pick, or one without a main window or database, gives
//   nothing: taken is false and the lists are empty.
// - The records keep the list's order; each record's text is the list's
//   second column.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class CTamrixDoc;

struct BrowserPick
{
    bool taken = false;     // the user accepted the pick
    bool wholeTree = false; // what the tree shows was taken, not the list's records
    int treeCode = 0;       // the tree's selected category or list (0: none)
    QList<int> records;     // the list's selected records, when those were taken
    QStringList texts;      // each record's text, in the order of records
};

// letters: the record kinds the browser offers ("I" for people).
BrowserPick PickRecordsInBrowser(CTamrixDoc* database, const QString& letters);
