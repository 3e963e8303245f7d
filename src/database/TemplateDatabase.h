// The program's empty template database, opened beside the user's database
// for the data migrations that copy rows from it.
//
// Guarantees:
//   * The template is "TMRDBINI.TDZ" beside the program when it can be
//     unpacked and opened; otherwise the empty database built into the
//     program, so that a missing or damaged file never leaves the copy with
//     nothing to copy from.
//   * It is unpacked into a temporary file of its own (prefix "TMRTMP") and
//     opened read-only; the file is deleted when it is closed.
//   * At most one template is open in the process; it is never the
//     application's active database.
//   Used on the user-interface thread only.
#pragma once

class DbDatabase;

// Opens the template unless it is open already. True when it is open
// afterwards; false (after showing why) when neither source could be opened.
bool OpenTemplateDatabase();
// Closes the template and deletes its temporary file; nothing when none is open.
void CloseTemplateDatabase();
// The open template's connection; null when none is open.
DbDatabase* TemplateDatabase();
