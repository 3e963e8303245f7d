#pragma once

#include <QList>
#include <QLocale>
#include <QString>

// Languages are Windows language ids (LANGID: primary language in the low 10
// bits, sublanguage above), as stored in family databases. An id below 1024
// is a neutral (primary-only) id; 512 is the program's own id for Filipino;
// 0 and NO_VALUE mean no language.

constexpr int LANG_ENGLISH_US = 1033;
constexpr int LANG_FILIPINO = 512;

inline int PrimaryLanguage(int langId)
{
    return langId & 0x3FF;
}

// Fills the process-wide tables (names, codes, user-interface languages,
// flag images) once per run.
void InitLanguageTables();
// Adds one locale (its id in hexadecimal) to the tables; true to go on.
bool EnumLocaleProc(const QString& localeIdHex);
// The user-interface languages: those with a string file beside the program.
void FindLanguageModules();
void ScanLanguageModules(const QString& folder);
QList<int> GetUserInterfaceLanguages();
// The flag image of each language (index into the 32 flag images; 0 = none).
void LoadLanguageFlagIcons();
int GetLanguageFlagIndex(int langId);
// Every language of the name table (neutral ids included).
QList<int> GetKnownLanguages();

int MatchLanguage(int wanted, int candidate);
int GetAnsiCodePage(int langId);
QString& GetLanguageName(QString& out, int langId, bool runtimeForm = false);
QString& SetRuntimeLocale(QString& out, int langId);
int GetDefaultLanguage(bool user);
QString& GetLanguageAbbrev(QString& out, int langId);
// The language id of a three-letter (or, for a neutral id, two-letter) code; 0 when unknown.
int GetLanguageFromAbbrev(const QString& code);
QString& GetDecimalSeparator(QString& out, int langId);
// The QLocale whose month and day names and numbers stand for a language
// (0: the user's default language).
QLocale GetLanguageLocale(int langId);

int GetDatabaseSortLanguage(int langId);
QString GetDatabaseLocaleString(int collatingLanguage);
QString& GetDatabaseLanguageName(QString& out, int collatingLanguage);

// The language that 0 stands for in the two language preferences.
int ResolveUiLanguage();
int ResolveOutputLanguage();

// --- Word tables --------------------------------------------------------

enum WordTableKind {
    WORD_TABLE_RELATIONSHIP = 1,
    WORD_TABLE_SENTENCE = 2,
};

// Sentence-word positions.
enum SentenceWord {
    SW_AT = 0, SW_IN = 1, SW_ON = 2, SW_IN_YEAR = 3, SW_OF = 4, SW_THERE = 5, SW_AND = 6, SW_OR = 7,
    SW_WHO = 8, SW_SINCE = 9, SW_UNTIL = 10, SW_BY = 11, SW_BEFORE = 12, SW_AFTER = 13, SW_ABOUT = 14,
    SW_ESTIMATED = 15, SW_CALCULATED = 16, SW_FROM = 17, SW_TO = 18, SW_BETWEEN = 19, SW_BC = 20, SW_AD = 21,
};

int GetWordTableStringId(int table, int langId);
// A string of the program's own string table (word lists, calendar month
// names); empty when it holds none.
QString LoadProgramString(int id);
int LookupSentenceWord(const QString& word, int langId = 0);
QString& GetSentenceWord(QString& out, int index, int langId = 0, unsigned flags = 0, int variant = 0);
QString& GetRelationshipWord(QString& out, int form, int group, int langId, const QString& fallback,
                             bool capitalise = false);
bool AddDefiniteArticle(QString& text, int langId, unsigned flags = 0);
bool AddIndefiniteArticle(QString& text, int langId);
