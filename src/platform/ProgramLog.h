#pragma once

#include <QString>

// The program log: one text file per long operation (an import, a check, a
// repair) in the user's documents folder, named after the operation, which the
// operation writes its progress and problems to and which the user can open
// from a message box.
//
// Guarantees:
//   - At most one log is open; opening another closes the first.
//   - A log of the same name replaces the earlier file.
//   - Lines are UTF-8 and end with CR LF, so that the file reads the same in
//     any editor; each line is written through at once (nothing is lost when
//     the program stops).
//   - A log that cannot be created is reported (message 2477 with the path)
//     and leaves no log open.
//   Used on the user-interface thread only.

// Closes the open log, then, when a name is given, creates
// <documents>/<name>.log and writes the heading line "<heading>  <date and
// time>". True when a log is open afterwards; an empty name only closes.
bool OpenLogFile(const QString& name, const QString& heading);

// Writes one line to the open log; false when no log is open or the write failed.
bool WriteLogLine(const QString& line);

// True while a log is open.
bool IsLogOpen();

// The path of the log opened last (it stays after the log closed, so that the
// user can still look at it); empty before any log was opened.
QString CurrentLogPath();

// Where OpenLogFile puts its files; by default the documents folder. Tests
// point it elsewhere; an empty folder goes back to the default.
void SetLogFolder(const QString& folder);
