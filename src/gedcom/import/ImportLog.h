#pragma once

#include <QString>

// Writes a text of several lines ("\n" or "\r\n" between them) to the program
// log, one log line each, so that every line of the log ends alike.
void WriteImportLog(const QString& text);
