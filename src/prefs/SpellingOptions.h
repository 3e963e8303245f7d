// Where the spelling engine keeps its files: the dictionaries shipped beside
// the program (read only) and the user's copies and word lists in the user's
// data folder (the program folder cannot be written on this system).
#pragma once

#include <QString>

// "ENG" for "English (UK)", else "ENU".
QString SpellingLanguageCode(const QString& language);
// The per-user data folder with a trailing '/', created when missing.
QString SpellingDataFolder();
// The folder the shipped dictionaries are read from: the program's, or the
// one a test or tool installed (an empty folder restores the program's).
QString SpellingProgramFolder();
void SetSpellingProgramFolder(const QString& folder);

// The dictionary path for the other language: every "ENU" becomes "ENG"
// (british) or the reverse, in the file name only; the folders stay as they
// are, whatever their names hold.
QString WithSpellingLanguageCode(const QString& path, bool british);
