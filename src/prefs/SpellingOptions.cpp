/*
 * Works out where the spelling dictionaries lie and moves the spelling options of COptionsDoc to
 * and from the preferences profile. LoadSpellingOptions reads the entries and lets
 * SetDefaultDictionaryPaths fill an empty language and empty dictionary paths from the language
 * code and the user's data folder; SaveSpellingOptions writes the same entries back. The program
 * folder comes from an override kept for the life of the process, or from the application's own
 * folder while that is empty.
 */
#include "prefs/SpellingOptions.h"

#include "prefs/OptionsDoc.h"
#include "prefs/PrefsProfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

#include <algorithm>

namespace {

const QString kSpellingSection = QStringLiteral("SpellingChecker");
constexpr int kLangEnglishUK = 2057;
constexpr int kLangEnglishAustralia = 3081;

QString& ProgramFolderOverride()
{
    static QString folder;
    return folder;
}

// An empty folder stays empty, since a slash alone would turn it into the root folder.
QString WithSlash(QString folder)
{
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

} // namespace

QString SpellingLanguageCode(const QString& language)
{
    return language == QLatin1String("English (UK)") ? QStringLiteral("ENG") : QStringLiteral("ENU");
}

QString WithSpellingLanguageCode(const QString& path, bool british)
{
    // Either kind of slash ends a folder name; with neither, both searches give -1 and the whole
    // path is the name. For british, "C:\ENU\MainENU.tdt" becomes "C:\ENU\MainENG.tdt".
    const qsizetype nameStart = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))) + 1;
    QString name = path.mid(nameStart);
    name.replace(british ? QStringLiteral("ENU") : QStringLiteral("ENG"),
                 british ? QStringLiteral("ENG") : QStringLiteral("ENU"));
    return path.left(nameStart) + name;
}

QString SpellingDataFolder()
{
    // Qt builds this location from the organisation and application names, so these must be set
    // before the call.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    QDir().mkpath(folder);
    return WithSlash(folder);
}

QString SpellingProgramFolder()
{
    const QString& folder = ProgramFolderOverride();
    return WithSlash(folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder);
}

void SetSpellingProgramFolder(const QString& folder)
{
    ProgramFolderOverride() = folder;
}

void COptionsDoc::LoadSpellingOptions()
{
    const auto readInt = [](const char* entry, int& field, int defaultValue) {
        field = ReadProfileInt(kSpellingSection, QString::fromLatin1(entry), defaultValue);
    };
    readInt("IgnorePlaces", IgnorePlaces, 1);
    readInt("IgnoreIndNames", IgnoreIndNames, 1);
    readInt("CheckWhileTyping", CheckWhileTyping, 0);
    readInt("IgnoreUpperCase", IgnoreUpperCase, 0);
    readInt("IgnoreCaps", IgnoreCaps, 0);
    readInt("MakeSuggestions", MakeSuggestions, 1);
    readInt("IgnoreNumbers", IgnoreNumbers, 1);
    readInt("IgnoreAddresses", IgnoreAddresses, 1);
    SpellingLanguage = ReadProfileString(kSpellingSection, QStringLiteral("Language"), QStringLiteral("English (US)"));
    MainDic = ReadProfileString(kSpellingSection, QStringLiteral("MainDic"), QString());
    UserDic = ReadProfileString(kSpellingSection, QStringLiteral("UserDic"), QString());
    CommonDic = ReadProfileString(kSpellingSection, QStringLiteral("CommonDic"), QString());
    // Has to come last, because it tests the language and paths just read and fills those that are
    // empty.
    SetDefaultDictionaryPaths();
}

// The entry names must stay the same as in LoadSpellingOptions, or a saved value is not found
// again.
void COptionsDoc::SaveSpellingOptions() const
{
    const auto writeInt = [](const char* entry, int value) {
        WritePrefsInt(kSpellingSection, QString::fromLatin1(entry), value);
    };
    writeInt("CheckWhileTyping", CheckWhileTyping);
    writeInt("IgnorePlaces", IgnorePlaces);
    writeInt("IgnoreIndNames", IgnoreIndNames);
    writeInt("IgnoreUpperCase", IgnoreUpperCase);
    writeInt("IgnoreCaps", IgnoreCaps);
    writeInt("MakeSuggestions", MakeSuggestions);
    writeInt("IgnoreNumbers", IgnoreNumbers);
    writeInt("IgnoreAddresses", IgnoreAddresses);
    WritePrefsString(kSpellingSection, QStringLiteral("Language"), SpellingLanguage);
    WritePrefsString(kSpellingSection, QStringLiteral("MainDic"), MainDic);
    WritePrefsString(kSpellingSection, QStringLiteral("UserDic"), UserDic);
    WritePrefsString(kSpellingSection, QStringLiteral("CommonDic"), CommonDic);
    FlushPrefsProfile();
}

// Only empty fields are filled, so a later change of SpellingLanguage leaves paths already set as
// they are. With "English (UK)" an empty MainDic becomes the data folder plus "MainENG.tdt".
void COptionsDoc::SetDefaultDictionaryPaths()
{
    // The language is settled first because the code in the file names is derived from it.
    if (SpellingLanguage.isEmpty())
        SpellingLanguage = (Language == kLangEnglishUK || Language == kLangEnglishAustralia)
                               ? QStringLiteral("English (UK)")
                               : QStringLiteral("English (US)");
    const QString code = SpellingLanguageCode(SpellingLanguage);
    const QString folder = SpellingDataFolder();
    if (MainDic.isEmpty())
        MainDic = folder + QStringLiteral("Main") + code + QStringLiteral(".tdt");
    if (UserDic.isEmpty())
        UserDic = folder + QStringLiteral("User") + code + QStringLiteral(".tdt");
    if (CommonDic.isEmpty())
        CommonDic = folder + QStringLiteral("Common") + code + QStringLiteral(".tcm");
}
