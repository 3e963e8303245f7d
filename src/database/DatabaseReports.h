// Plain-text reports on a family database, written to the program log
// (ProgramLog.h) for the user to read afterwards.
//
// Guarantees:
//   * Each report opens its own log (replacing the one of the same name) and
//     closes it at the end; a log that cannot be created gives the failure
//     result and nothing else happens (the log has said why).
//   * The reports only read the database, but for VerifyLinks asked to
//     repair, which changes it all or nothing.
//   * VerifyLinks counts each reference that names no record once, as the
//     reference catalogue (ReferenceCatalogue.h) defines them, and names a
//     parent-child loop when there is one.
//   Used on the user-interface thread only.
#pragma once

#include <QString>

class CTamrixDoc;
class DbDatabase;

// The tables with their fields and indexes, then the saved queries with their
// SQL, and a place to describe each field; the log is then opened in the
// desktop's text viewer. False when the log cannot be created.
bool DataStructure(CTamrixDoc& doc);
// The same for a database open on its own (only read).
bool DataStructure(DbDatabase& db);

// Lists every field code in the notes, event sentences, media descriptions,
// objective descriptions and citation texts of the active database with the
// record it refers to, in the log "CheckFields", with progress and cancel; the
// number of codes whose record is missing, -1 when the log cannot be created
// or there is no active database.
int CheckFields();

// Checks the links of the active database, table by table, each row by the
// check of its kind, then every reference no such check tests and the
// parent-child loops; the number of problems written to the log
// "VerifyLinks", -1 when the log cannot be created or there is no active
// database. With repair (on a writable database) each check mends what it
// found: duplicate couples merged, wrong placeholders replaced, missing
// spouse links added, orphan rows and nameless places removed, field-code
// links brought into line. The repair is one transaction: an engine error
// undoes it whole, is shown, and gives -1; a cancel undoes it too.
int VerifyLinks(bool repair = false);

// Writes text to the open log as lines of at most width characters, each
// with prefix in front: a line ends at a line break within the width, else
// after the last blank within it (the blank stays), else at the width. The
// rich-text paragraph marks "\par " become line breaks first.
void WriteWrapped(const QString& text, int width, const QString& prefix);

// The six-character word of a field type in the structure report.
QString FieldTypeWord(int type, bool autoIncrement);
