#pragma once

#include <QLocale>
#include <QString>

#include <functional>

// What the preferences need to know of the system and of the language tables
// that sit above them: the user's default language, the ANSI code page of a
// language, the locale its texts sort by, the window frame metrics and the
// system colours and font faces. The language answers come from the
// foundation's tables, which the application installs at start-up (the
// preferences sit below them); until then a language stays 0 ("the user's
// default", as every reader resolves it) and code pages are 1252. The frame
// metrics and colours come from Qt's style and palette.
struct SystemValues
{
    // The default language id of the user; 0 when nothing is installed.
    std::function<int()> defaultLanguage;
    // The ANSI code page of a language id; 0 when it has none.
    std::function<int(int languageId)> ansiCodePage;
    // The locale whose comparison rules sort texts of a language.
    std::function<QLocale(int languageId)> locale;

    // Frame metrics in pixels, as a sizeable child window has them.
    int borderWidth = 1;     // thin border, each side
    int frameWidth = 4;      // sizing frame, each side
    int captionHeight = 23;  // title bar
};

// The values in use; a default-constructed set until one is installed.
const SystemValues& GetSystemValues();
// Installs a set and returns the previous one.
SystemValues SetSystemValues(SystemValues values);

// The user's default language, or 0 while no language table is installed.
int SystemDefaultLanguage();
// The ANSI code page of a language, 1252 when the tables give none.
int LanguageAnsiCodePage(int languageId);
// The locale of a language's comparison rules (the system's when unknown).
QLocale LanguageSortLocale(int languageId);

// The character set of a Windows code page: 932 gives 128, 936 134, 949 129,
// 950 136, 1250 238, 1251 204, 1253 161, 1254 162, 1255 177, 1256 178,
// 1257 186; every other code page 0 (the ANSI set).
int CharsetFromCodePage(int codePage);

// System colours as 0x00bbggrr values, from the application's palette (the
// usual light colours without a GUI application).
unsigned SystemWindowTextColour();
unsigned SystemButtonTextColour();
// Faces of the system's fonts: the general GUI font and the system font.
QString SystemGuiFontFace();
QString SystemFontFace();
// True when the screen shows a bounded number of colours (8 bits or fewer).
bool ScreenHasColourTable();

// The program's folder with a trailing '/', or the one a test installed
// (an empty folder restores the program's).
QString PrefsProgramFolder();
void SetPrefsProgramFolder(const QString& folder);
