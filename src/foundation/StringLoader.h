#pragma once

#include <QString>
#include <QStringList>

// The string loader: the one door to the texts the user sees.
//
// Texts live in a string file per language beside the program,
// <program folder>/lang/Tamrix<CODE>.txt, <CODE> being the language's
// three-letter code (ENU, DEU, FRA ...). The build assembles each file from
// the fragments resources/lang/<CODE>/*.txt in name order: 000-version.txt
// holds the version line, every other fragment the strings of one topic.
//
// File format (UTF-8, an optional byte-order mark is ignored):
//   - The first line is the version line: "Tamrix<CODE> <major>.<minor>",
//     e.g. "TamrixENU 1.0". A file without it is refused.
//   - Each further line is one of
//       blank (nothing but blanks and tabs)          ignored
//       a comment: first non-blank character '#'     ignored
//       <id>=<text>                                  a string
//     <id> is a decimal number from 0 to 65535 written from the first column;
//     <text> is everything after the first '=' up to the line end (a
//     carriage return before the line end is dropped), taken as written:
//     blanks are not trimmed, '=' and '#' inside it are plain characters.
//   - Escapes inside <text>: \n line break, \t tab, \s blank (to make a
//     leading or trailing blank visible and safe from editors that trim
//     lines; a raw trailing blank is reported), \\ backslash. Any other
//     backslash sequence is kept as written and reported.
//   - An id may be defined once per language, across all fragments. The
//     loader keeps the first text of a duplicate; the fragment check of the
//     test suite fails on it, as on every other problem above.
//   - Every fragment ends with a line end, because fragments are joined
//     byte for byte.
//   - A ";"-separated text is a list: item numbers count from 0.
//
// Two tables are loaded: the user-interface language (every plain load) and
// the output language (loads with option 0x200: the words of reports,
// sentences and charts). Until an output language has been loaded such loads
// find no strings. An id a table does not hold yields an empty text; no load
// reports an error. Used on the user-interface thread only.

// Option bits of LoadResString.
enum : unsigned {
    kResUpper = 0x0001,        // whole text upper case
    kResLower = 0x0002,        // whole text lower case (not with kResUpper)
    kResBlankBefore = 0x0004,  // a blank in front
    kResBlankAfter = 0x0008,   // a blank behind
    kResEllipsis = 0x0010,     // "..." appended
    kResParens = 0x0020,       // enclosed in "(" ")"
    kResColon = 0x0040,        // ":" appended unless already the last character
    kResBoldQuoted = 0x0080,   // "\"%s\"" becomes "{||b %s}"
    kResBrackets = 0x0100,     // enclosed in "[" "]"
    kResOutput = 0x0200,       // from the output-language table
    kResCapital = 0x0400,      // first character upper case
    kResFirstWord = 0x0800,    // everything from the first blank on dropped
    kResCutAtTab = 0x2000,     // everything from the first tab on dropped
    kResNoAmpersand = 0x4000,  // every "&" removed
};

// Loads string id into out, shaped by options, and returns out. With part 0
// or more the text is that ";"-item of the string. Steps, in this order:
// case (upper, else lower), capital first letter, first word, bold
// placeholder, cut at tab, "&" removed -- only for a non-empty text; then,
// always: "...", "(...)", "[...]", ":", leading blank, trailing blank.
QString& LoadResString(QString& out, int id, unsigned options = 0, int part = -1);

// Convenience form of the above.
QString ResString(int id, unsigned options = 0, int part = -1);

// A string as the word that heads an error written into a text: upper case,
// without its trailing colons ("Unknown code:" -> "UNKNOWN CODE").
QString ResMessageWord(int id);

// That ";"-item of a user-interface string, unshaped.
QString& LoadResStringPart(QString& out, int id, int part);

// That ";"-item of a text; empty when the text has fewer items.
QString& GetStringPart(QString& out, const QString& text, int part);

// Option bits of LoadResStringList.
enum : unsigned {
    kListUpper = 0x1,
    kListLower = 0x2,       // only without kListUpper
    kListPadBlanks = 0x4,   // every item gets a blank in front and behind
    kListKeepEmpty = 0x8,   // empty items stay in the list
};

// Splits a user-interface list string into out (emptied first); returns the
// number of items.
int LoadResStringList(QStringList& out, int id, unsigned options = 0);

// Loads the list string, ends it with ";" and concatenates format applied to
// each item in turn, stopping at the first empty item. The format's "%s" is
// the item and "%%" a percent sign; nothing else in it is interpreted.
QString& FormatEachListItem(QString& out, int id, const QString& format);

// The caption of a record kind by the kind codes of record pages and view
// templates; empty for other codes.
QString& LoadKindCaption(QString& out, int kind);

// 1 when text is not empty and begins, without regard to case, with the
// user-interface string 41500 or 41705 (an empty string of these never
// matches); else 0.
int BeginsWithResourceWord(const QString& text);

// --- The language tables ---------------------------------------------------

// <program folder>/lang/, or the folder set below.
QString LanguageFileFolder();
// Points the loader at another folder of string files (tests); an empty path
// goes back to the one beside the program.
void SetLanguageFileFolder(const QString& folder);
// The path of the string file of a three-letter code.
QString LanguageFilePath(const QString& code);

// Replace the user-interface or the output-language table with a file, named
// by path (anything with a '/' or ending in ".txt") or by three-letter code.
// On failure the table in use is kept and false is returned.
bool LoadUiLanguageFile(const QString& codeOrPath);
bool LoadOutputLanguageFile(const QString& codeOrPath);
// Drops the output-language table: loads with option 0x200 find nothing.
void UnloadOutputLanguageFile();
// Drops the user-interface table too (tests start from nothing).
void UnloadUiLanguageFile();

// Three-letter codes of the tables in use (empty when none is loaded).
QString UiLanguageCode();
QString OutputLanguageCode();

// The three-letter code of a Windows language id for finding its string
// file; empty for an id the program has no code for (0 is the user's
// default language, taken from the system locale).
QString LanguageFileCode(int languageId);

// The user-interface table of the profile's "Operation"/"Language" (0 or
// unset: the user's default language), else English (ENU, 1033). False only when not even that can be loaded.
bool LoadUiLanguageLibrary();
// The output-language table of the profile's "Operation"/"LanguageOutput"
// (0 or unset: the user's default language), else English. The application
// calls it at start-up and after the preference changes.
bool LoadDataLanguageLibrary();

// Loads both tables from the profile and hands the loader to the code below
// the string loader that needs texts by id (message boxes). Called once by
// the application and by every test program.
void InstallStringLoader();
