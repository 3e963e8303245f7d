#pragma once

#include <QList>
#include <QString>

class CTamrixDoc;

// Deleting records from the database browser: each record goes with all
// that hangs on it, through the deletion of its own kind.
//
// Guarantees:
// - One transaction for the whole batch: either every record is deleted
//   with its links, or (on an engine error) none is, the database is as it
//   was before, the error was shown and the answer is -1.
// - The browser asked once for the batch: no record asks again.
// - Only the letters CanDeleteRecordsOfLetter names are deleted; records of
//   any other letter (lists, event tags, ...) stay.
// - Ids that name no record are skipped and not counted.

// Whether records of this [Ref Type] letter can be deleted here.
bool CanDeleteRecordsOfLetter(const QString& letter);

// Deletes the records of the letter's kind; the number of records deleted,
// -1 when the transaction failed and nothing was deleted.
int DeleteRecordsByType(CTamrixDoc& document, const QString& letter, const QList<int>& ids);
