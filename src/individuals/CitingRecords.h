// What browsing by a citing source selects: the document's source focus is
// set to the source, every item a citation of the source names is collected
// (names with their individuals, individuals, child links, families,
// events), and the individuals whose names the source cites or whom it
// cites themselves, in citation order, are the browse list of the
// individuals view.
//
// Guarantees:
// - Reads only; the document's focus changes, the database does not.
// - Source 0 clears the focus; the browse list is then empty.
// - Each individual is listed once.
#pragma once

#include <QList>

class CTamrixDoc;

QList<int> CollectCitingRecords(CTamrixDoc& doc, int source);
