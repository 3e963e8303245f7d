/*
 * Maps numeric language ids to names, codes, locales, code pages and sort orders, and supplies the
 * words and articles of generated text. InitLanguageTables copies the static rows into one shared
 * Tables object and only then looks for string files, because a file is recognised by its code;
 * the Get functions that read those maps call it themselves. The word lists take a separate path:
 * embedded text files are parsed on first need, and each list is split and cached under its string
 * id. Where an id of 0 or NO_VALUE reaches resolveLanguage, the system's language stands in.
 */
#include "foundation/Languages.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "foundation/StringTable.h"
#include "prefs/OptionsDoc.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>
#include <QStringList>

#include <clocale>

// The word tables are a Qt resource of this static library: it must be
// registered by hand before its first use.
static void initWordResources()
{
    // Has to stay outside any namespace: the macro declares the resource's initialiser where it is
    // used, and inside one it would refer to a function that does not exist.
    Q_INIT_RESOURCE(Words);
}

namespace {

// The languages the program knows, in place of the system's locale list:
// id, Qt locale, English language and country names, the three-letter code
// and the ANSI code page.
struct LanguageRow {
    // The low ten bits are the primary language, the bits above them the sublanguage: 1031 = 1024
    // + 7 and 2055 = 2 * 1024 + 7 are both German.
    int id;
    const char* locale;
    const char* language;
    const char* country;
    const char* code;
    int codePage;
};

constexpr LanguageRow kLanguages[] = {
    {1025, "ar_SA", "Arabic", "Saudi Arabia", "ARA", 1256},
    {1026, "bg_BG", "Bulgarian", "Bulgaria", "BGR", 1251},
    {1027, "ca_ES", "Catalan", "Spain", "CAT", 1252},
    {1028, "zh_TW", "Chinese", "Taiwan", "CHT", 950},
    {1029, "cs_CZ", "Czech", "Czech Republic", "CSY", 1250},
    {1030, "da_DK", "Danish", "Denmark", "DAN", 1252},
    {1031, "de_DE", "German", "Germany", "DEU", 1252},
    {1032, "el_GR", "Greek", "Greece", "ELL", 1253},
    {1033, "en_US", "English", "United States", "ENU", 1252},
    {1034, "es_ES", "Spanish", "Spain, Traditional Sort", "ESP", 1252},
    {1035, "fi_FI", "Finnish", "Finland", "FIN", 1252},
    {1036, "fr_FR", "French", "France", "FRA", 1252},
    {1037, "he_IL", "Hebrew", "Israel", "HEB", 1255},
    {1038, "hu_HU", "Hungarian", "Hungary", "HUN", 1250},
    {1039, "is_IS", "Icelandic", "Iceland", "ISL", 1252},
    {1040, "it_IT", "Italian", "Italy", "ITA", 1252},
    {1041, "ja_JP", "Japanese", "Japan", "JPN", 932},
    {1042, "ko_KR", "Korean", "Korea", "KOR", 949},
    {1043, "nl_NL", "Dutch", "Netherlands", "NLD", 1252},
    {1044, "nb_NO", "Norwegian", "Bokmal", "NOR", 1252},
    {1045, "pl_PL", "Polish", "Poland", "PLK", 1250},
    {1046, "pt_BR", "Portuguese", "Brazil", "PTB", 1252},
    {1048, "ro_RO", "Romanian", "Romania", "ROM", 1250},
    {1049, "ru_RU", "Russian", "Russia", "RUS", 1251},
    {1050, "hr_HR", "Croatian", "Croatia", "HRV", 1250},
    {1051, "sk_SK", "Slovak", "Slovakia", "SKY", 1250},
    {1052, "sq_AL", "Albanian", "Albania", "SQI", 1250},
    {1053, "sv_SE", "Swedish", "Sweden", "SVE", 1252},
    {1054, "th_TH", "Thai", "Thailand", "THA", 874},
    {1055, "tr_TR", "Turkish", "Turkey", "TRK", 1254},
    {1057, "id_ID", "Indonesian", "Indonesia", "IND", 1252},
    {1058, "uk_UA", "Ukrainian", "Ukraine", "UKR", 1251},
    {1059, "be_BY", "Belarusian", "Belarus", "BEL", 1251},
    {1060, "sl_SI", "Slovenian", "Slovenia", "SLV", 1250},
    {1061, "et_EE", "Estonian", "Estonia", "ETI", 1257},
    {1062, "lv_LV", "Latvian", "Latvia", "LVI", 1257},
    {1063, "lt_LT", "Lithuanian", "Lithuania", "LTH", 1257},
    {1065, "fa_IR", "Farsi", "Iran", "FAR", 1256},
    {1066, "vi_VN", "Vietnamese", "Vietnam", "VIT", 1258},
    {1069, "eu_ES", "Basque", "Spain", "EUQ", 1252},
    {1071, "mk_MK", "Macedonian", "Macedonia", "MKI", 1251},
    {1078, "af_ZA", "Afrikaans", "South Africa", "AFK", 1252},
    {1080, "fo_FO", "Faroese", "Faroe Islands", "FOS", 1252},
    {1086, "ms_MY", "Malay", "Malaysia", "MSL", 1252},
    {1089, "sw_KE", "Swahili", "Kenya", "SWK", 1252},
    {1106, "cy_GB", "Welsh", "United Kingdom", "CYM", 1252},
    {1110, "gl_ES", "Galician", "Spain", "GLC", 1252},
    {2052, "zh_CN", "Chinese", "People's Republic of China", "CHS", 936},
    {2055, "de_CH", "German", "Switzerland", "DES", 1252},
    {2057, "en_GB", "English", "United Kingdom", "ENG", 1252},
    {2058, "es_MX", "Spanish", "Mexico", "ESM", 1252},
    {2060, "fr_BE", "French", "Belgium", "FRB", 1252},
    {2064, "it_CH", "Italian", "Switzerland", "ITS", 1252},
    {2067, "nl_BE", "Dutch", "Belgium", "NLB", 1252},
    {2068, "nn_NO", "Norwegian", "Nynorsk", "NON", 1252},
    {2070, "pt_PT", "Portuguese", "Portugal", "PTG", 1252},
    {2074, "sr_Latn_RS", "Serbian", "Latin", "SRL", 1250},
    {2077, "sv_FI", "Swedish", "Finland", "SVF", 1252},
    {3076, "zh_HK", "Chinese", "Hong Kong S.A.R.", "ZHH", 950},
    {3079, "de_AT", "German", "Austria", "DEA", 1252},
    {3081, "en_AU", "English", "Australia", "ENA", 1252},
    {3082, "es_ES", "Spanish", "International Sort", "ESN", 1252},
    {3084, "fr_CA", "French", "Canada", "FRC", 1252},
    {3098, "sr_Cyrl_RS", "Serbian", "Cyrillic", "SRB", 1251},
    {4100, "zh_SG", "Chinese", "Singapore", "ZHI", 936},
    {4103, "de_LU", "German", "Luxembourg", "DEL", 1252},
    {4105, "en_CA", "English", "Canada", "ENC", 1252},
    {4108, "fr_CH", "French", "Switzerland", "FRS", 1252},
    {5127, "de_LI", "German", "Liechtenstein", "DEC", 1252},
    {5129, "en_NZ", "English", "New Zealand", "ENZ", 1252},
    {5132, "fr_LU", "French", "Luxembourg", "FRL", 1252},
    {6153, "en_IE", "English", "Ireland", "ENI", 1252},
    {7177, "en_ZA", "English", "South Africa", "ENS", 1252},
    {8201, "en_JM", "English", "Jamaica", "ENJ", 1252},
    {9226, "es_CO", "Spanish", "Colombia", "ESO", 1252},
    {10249, "en_BZ", "English", "Belize", "ENL", 1252},
    {11274, "es_AR", "Spanish", "Argentina", "ESS", 1252},
    {13322, "es_CL", "Spanish", "Chile", "ESL", 1252},
};

// Flag images in order of their index, each with the languages it stands for.
const QList<QList<int>> kFlagLanguages = {
    {0}, {1078}, {4105, 3084}, {1029}, {1030}, {1031}, {1032}, {3081}, {2057}, {1033}, {1034}, {1536},
    {1036}, {1038}, {1040}, {1041}, {1063}, {1043}, {2067}, {1044, 2068}, {5129}, {1045}, {1046},
    {2070}, {1048}, {1049}, {1051}, {1060}, {1050, 2074, 3098}, {1053}, {1066},
};

// Languages with word lists, in the order of their lists.
constexpr int kWordLanguages[] = {9, 7, 6, 19, 11, 12, 14, 16, 20, 21, 22, 24, 10, 29, 31, 5, 36, 42, 512};

// Requested id, then sort language. Chinese is listed by full ids only, as its two entries sort
// differently. Each value on the right also needs an entry in kLocaleStrings and a case in
// GetDatabaseLanguageName.
constexpr int kSortLanguagePairs[][2] = {
    {1, 1025}, {25, 1049}, {5, 1029}, {19, 1043}, {8, 1032}, {13, 1037}, {14, 1038}, {15, 1039},
    {20, 1030}, {6, 1030}, {21, 1045}, {10, 1034}, {29, 1053}, {11, 1053}, {31, 1055}, {36, 1060},
    {17, 1041}, {1028, 1028}, {2052, 2052}, {18, 1042}, {30, 1054},
};

struct LocaleString {
    int language;
    const char* text;
};
// The first entry doubles as the answer of GetDatabaseLocaleString for an unlisted language, so it
// must stay in front.
constexpr LocaleString kLocaleStrings[] = {
    {1024, ";LANGID=0x0409;CP=1252;COUNTRY=0"}, {1033, ";LANGID=0x0409;CP=1252;COUNTRY=0"},
    {1025, ";LANGID=0x0401;CP=1256;COUNTRY=0"}, {1049, ";LANGID=0x0419;CP=1251;COUNTRY=0"},
    {1029, ";LANGID=0x0405;CP=1250;COUNTRY=0"}, {1043, ";LANGID=0x0413;CP=1252;COUNTRY=0"},
    {1032, ";LANGID=0x0408;CP=1253;COUNTRY=0"}, {1037, ";LANGID=0x040D;CP=1255;COUNTRY=0"},
    {1038, ";LANGID=0x040E;CP=1250;COUNTRY=0"}, {1039, ";LANGID=0x040F;CP=1252;COUNTRY=0"},
    {1030, ";LANGID=0x0414;CP=1252;COUNTRY=0"}, {1044, ";LANGID=0x0414;CP=1252;COUNTRY=0"},
    {1045, ";LANGID=0x0415;CP=1250;COUNTRY=0"}, {1034, ";LANGID=0x040A;CP=1252;COUNTRY=0"},
    {1053, ";LANGID=0x040B;CP=1252;COUNTRY=0"}, {1035, ";LANGID=0x040B;CP=1252;COUNTRY=0"},
    {1055, ";LANGID=0x041F;CP=1254;COUNTRY=0"}, {1060, ";LANGID=0x0424;CP=1250;COUNTRY=0"},
    {1041, ";LANGID=0x0411;CP=932;COUNTRY=0"},  {1028, ";LANGID=0x0404;CP=950;COUNTRY=0"},
    {2052, ";LANGID=0x0804;CP=936;COUNTRY=0"},  {1042, ";LANGID=0x0412;CP=949;COUNTRY=0"},
    {1054, ";LANGID=0x041E;CP=874;COUNTRY=0"},
};

struct Tables {
    bool initialised = false;
    QMap<int, QString> localName;
    QMap<int, QString> englishName;
    QHash<QString, int> codes;          // upper-case code -> id
    QHash<int, QString> abbrev;         // id -> code
    QHash<int, const LanguageRow*> rows;
    QList<int> uiLanguages;
    QHash<int, int> flagIndex;
    // The program's own string table and the word lists split from it.
    bool wordsLoaded = false;
    CStringTable words;
    // Keyed by string id, not by language: one language has a separate list for each word table.
    QHash<int, QStringList> wordLists;
};

Tables& tables()
{
    // Built on the first call, so the tables can be used whatever the order in which static
    // objects are initialised.
    static Tables t;
    return t;
}

bool isNoLanguage(int langId)
{
    return langId == 0 || langId == NO_VALUE;
}

// Finds the row of a full id, or for a neutral id the row of sublanguage 1: 7 gives the row of
// 1031. The result is null for an id without a row, which callers have to check.
const LanguageRow* findRow(int langId)
{
    for (const LanguageRow& row : kLanguages)
        if (row.id == langId)
            return &row;
    // A neutral id stands for its default sublanguage.
    if (langId > 0 && langId < 1024)
        for (const LanguageRow& row : kLanguages)
            if (row.id == langId + 1024)
                return &row;
    return nullptr;
}

// Replaces rich-text Unicode escapes ("\u" number, then "\'" hex fallbacks)
// by their characters.
QString decodeUnicodeEscapes(const QString& text)
{
    if (!text.contains(QLatin1String("\\u")))
        return text;
    QString out;
    out.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        if (text.at(i) == QLatin1Char('\\') && i + 2 < text.size() && text.at(i + 1) == QLatin1Char('u')
            && (text.at(i + 2).isDigit() || text.at(i + 2) == QLatin1Char('-'))) {
            qsizetype j = i + 2;
            if (text.at(j) == QLatin1Char('-'))
                ++j;
            while (j < text.size() && text.at(j).isDigit())
                ++j;
            // Rich text writes the number as a signed 16-bit value, so codes above 32767 appear
            // negative: -3913 becomes 61623.
            int code = text.mid(i + 2, j - i - 2).toInt();
            if (code < 0)
                code += 65536;
            out += QChar(char16_t(code));
            while (j + 3 < text.size() + 0 && text.at(j) == QLatin1Char('\\') && text.at(j + 1) == QLatin1Char('\''))
                j += 4;
            i = j;
        } else {
            out += text.at(i++);
        }
    }
    return out;
}

void loadWords()
{
    Tables& t = tables();
    if (t.wordsLoaded)
        return;
    // Set before the files are read, so they are parsed once at most, even when one cannot be
    // opened.
    t.wordsLoaded = true;
    initWordResources();
    const QDir dir(QStringLiteral(":/words"));
    for (const QString& name : dir.entryList({QStringLiteral("*.txt")}, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            t.words.Parse(file.readAll(), false);
    }
}

// Gives the position of a language's list among the consecutive string ids of a word table.
// Sublanguages share a list, and a language without one gets 0, the position of English.
int wordLanguageIndex(int langId)
{
    const int primary = PrimaryLanguage(langId);
    for (int i = 0; i < int(std::size(kWordLanguages)); ++i)
        if (kWordLanguages[i] == primary)
            return i;
    return 0;
}

// Returns the split list of a string id, from the cache when it was asked for before. The
// reference points into the cache, and a later call may add an entry and move it, so finish with
// the list or copy it first.
const QStringList& wordList(int id, int fallbackId)
{
    Tables& t = tables();
    auto it = t.wordLists.constFind(id);
    if (it != t.wordLists.constEnd())
        return *it;
    loadWords();
    QString text = t.words.Lookup(id);
    // Only an id that is absent takes the fallback; a string that is present but empty stays
    // empty. The fallback's words are cached under the requested id, so this choice is made once.
    if (text.isEmpty() && !t.words.Contains(id))
        text = t.words.Lookup(fallbackId);
    QStringList items = decodeUnicodeEscapes(text).split(QLatin1Char(';'));
    return *t.wordLists.insert(id, items);
}

int resolveLanguage(int langId)
{
    return isNoLanguage(langId) ? GetDefaultLanguage(true) : langId;
}

} // namespace

void InitLanguageTables()
{
    Tables& t = tables();
    if (t.initialised)
        return;
    t.initialised = true;
    // EnumLocaleProc expects the id as hexadecimal text, so 1031 is passed as "407".
    for (const LanguageRow& row : kLanguages)
        if (!EnumLocaleProc(QString::number(row.id, 16)))
            break;
    // Filipino has no row in kLanguages and is entered by hand. Functions that work from the rows,
    // such as GetAnsiCodePage and GetLanguageLocale, therefore treat it as a special case.
    if (!t.localName.contains(LANG_FILIPINO)) {
        t.localName.insert(LANG_FILIPINO, QStringLiteral("Filipino"));
        t.englishName.insert(LANG_FILIPINO, QStringLiteral("Filipino"));
        t.codes.insert(QStringLiteral("FIL"), LANG_FILIPINO);
        t.abbrev.insert(LANG_FILIPINO, QStringLiteral("FIL"));
    }
    FindLanguageModules();
    LoadLanguageFlagIcons();
}

// Enters one language in the tables. The result only tells the enumeration to go on, so ids that
// are malformed, filtered out or without a row also return true.
bool EnumLocaleProc(const QString& localeIdHex)
{
    bool ok = false;
    const int id = localeIdHex.toInt(&ok, 16);
    if (!ok)
        return true;
    const int primary = PrimaryLanguage(id);
    // Drops neutral ids, ids without a primary language, and primary languages from 512 upwards,
    // which have bit 0x200 set.
    if (id <= 1024 || primary == 0 || (id & 0x200) != 0)
        return true;
    const LanguageRow* row = findRow(id);
    if (!row)
        return true;
    Tables& t = tables();
    // The names are those of an English system: the platform cannot name a
    // language in another locale's words.
    const QString english = QString::fromLatin1(row->language) + QStringLiteral(" (")
                            + QString::fromLatin1(row->country) + QLatin1Char(')');
    t.localName.insert(id, english);
    t.englishName.insert(id, english);
    const QString code = QString::fromLatin1(row->code);
    t.codes.insert(code, id);
    t.abbrev.insert(id, code);
    t.rows.insert(id, row);
    // Sublanguage 1 also defines the neutral language: 1031 - 7 = 1024, so id 7 is entered as
    // "German" with code "DE". For 2055 the difference is 2048 and nothing more is added.
    if (id - primary == 1024) {
        const QString neutral = QString::fromLatin1(row->language).trimmed();
        t.localName.insert(primary, neutral);
        t.englishName.insert(primary, neutral);
        t.codes.insert(code.left(2), primary);
        t.abbrev.insert(primary, code.left(2));
        t.rows.insert(primary, row);
    }
    return true;
}

// Rebuilds the list of interface languages from the language folder and then from "lang" below the
// current directory. The codes must be entered already, or no file would be recognised.
void FindLanguageModules()
{
    tables().uiLanguages.clear();
    ScanLanguageModules(LanguageFileFolder());
    ScanLanguageModules(QDir::current().filePath(QStringLiteral("lang")));
}

void ScanLanguageModules(const QString& folder)
{
    Tables& t = tables();
    const QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("Tamrix???.txt")}, QDir::Files, QDir::Name);
    for (const QString& file : files) {
        // "Tamrix" takes the first six characters, so "TamrixDEU.txt" gives "DEU" and id 1031. A
        // file with an unknown code is ignored, and a language found in both folders is listed
        // once.
        const QString code = file.mid(6, 3).toUpper();
        const int id = t.codes.value(code, 0);
        if (id != 0 && !t.uiLanguages.contains(id))
            t.uiLanguages.append(id);
    }
}

QList<int> GetUserInterfaceLanguages()
{
    InitLanguageTables();
    return tables().uiLanguages;
}

// Inverts kFlagLanguages into a map from language to image position: 4105 and 3084 both get 2.
// GetLanguageFlagIndex answers 0, the first image, for a language that has no flag.
void LoadLanguageFlagIcons()
{
    Tables& t = tables();
    t.flagIndex.clear();
    for (int i = 0; i < kFlagLanguages.size(); ++i)
        for (int id : kFlagLanguages.at(i))
            t.flagIndex.insert(id, i);
}

int GetLanguageFlagIndex(int langId)
{
    InitLanguageTables();
    return tables().flagIndex.value(langId, 0);
}

// The ids come in ascending order, being the keys of a QMap, and include neutral ones: 7 as well
// as 1031.
QList<int> GetKnownLanguages()
{
    InitLanguageTables();
    return tables().localName.keys();
}

// Scores how well candidate serves a reader of wanted; higher is better. For 1031, the neutral 7
// scores 99, 2055 scores 99 - 2 = 97, English 1033 scores 50 - 1 = 49, and French 1036 scores 1.
// English is thus preferred to an unrelated language.
int MatchLanguage(int wanted, int candidate)
{
    // Tested before the check for no language, so two equal ids score 100 even when both are 0.
    if (candidate == wanted)
        return 100;
    if (isNoLanguage(candidate))
        return 0;
    const int sub = candidate >> 10;
    if (PrimaryLanguage(candidate) == PrimaryLanguage(wanted))
        return candidate < 1024 ? 99 : 99 - sub;
    if (PrimaryLanguage(candidate) == 9)
        return candidate < 1024 ? 50 : 50 - sub;
    return candidate < 1024 ? 2 : 1;
}

// An id of 0 means the interface language here. Filipino borrows the row of 1033, and an id
// without a row gets 1252.
int GetAnsiCodePage(int langId)
{
    if (langId == 0)
        langId = ResolveUiLanguage();
    const LanguageRow* row = findRow(langId == LANG_FILIPINO ? 1033 : langId);
    return row && row->codePage != 0 ? row->codePage : 1252;
}

// Leaves out empty for no language or an unknown id. The runtime form turns "German (Germany)"
// into "German_Germany", the shape SetRuntimeLocale tries first.
QString& GetLanguageName(QString& out, int langId, bool runtimeForm)
{
    out.clear();
    if (isNoLanguage(langId))
        return out;
    InitLanguageTables();
    const Tables& t = tables();
    if (runtimeForm) {
        out = t.englishName.value(langId);
        out.replace(QStringLiteral(" ("), QStringLiteral("_"));
        out.remove(QLatin1Char(')'));
    } else {
        out = t.localName.value(langId);
    }
    return out;
}

// Tries names from the most specific to the POSIX one and keeps the first the C library accepts:
// for 1031 "German_Germany", "German", then "de_DE.UTF-8". If all are refused, out stays empty and
// the locale is unchanged. Success changes the whole process, including the decimal point of C
// number formatting.
QString& SetRuntimeLocale(QString& out, int langId)
{
    out.clear();
    const int id = langId == LANG_FILIPINO ? 10 : langId;
    QString name;
    GetLanguageName(name, id, true);
    QStringList attempts;
    if (!name.isEmpty()) {
        attempts << name;
        const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[-_]")));
        if (cut > 0)
            attempts << name.left(cut);
    }
    // The C library here names locales the POSIX way.
    if (const LanguageRow* row = findRow(id))
        attempts << QString::fromLatin1(row->locale).section(QLatin1Char('_'), 0, 0) + QLatin1Char('_')
                        + QString::fromLatin1(row->locale).section(QLatin1Char('_'), -1) + QStringLiteral(".UTF-8");
    for (const QString& attempt : attempts) {
        if (const char* set = std::setlocale(LC_ALL, attempt.toLocal8Bit().constData())) {
            out = QString::fromLocal8Bit(set);
            break;
        }
    }
    return out;
}

int GetDefaultLanguage(bool user)
{
    Q_UNUSED(user);  // one locale serves both here
    const QLocale system = QLocale::system();
    const QString name = system.name();  // "de_DE"
    // Asked for on every word a chart box or report looks up: the answer
    // for the last locale name is kept.
    thread_local QString lastName;
    thread_local int lastAnswer = 0;
    // 0 marks an empty cache. The name is compared each time, so a changed system locale is
    // noticed.
    if (lastAnswer != 0 && name == lastName)
        return lastAnswer;
    lastName = name;
    lastAnswer = [&name] {
        int sameLanguage = 0;
        for (const LanguageRow& row : kLanguages) {
            const QString rowName = QString::fromLatin1(row.locale);
            if (rowName == name)
                return row.id;
            // Remembers the first row of the same language with sublanguage 1, for a country that
            // has no row: "es_PE" ends as 1034. The loop continues, since an exact match further
            // down still wins.
            if (sameLanguage == 0 && rowName.section(QLatin1Char('_'), 0, 0) == name.section(QLatin1Char('_'), 0, 0)
                && (row.id >> 10) == 1)
                sameLanguage = row.id;
        }
        return sameLanguage != 0 ? sameLanguage : LANG_ENGLISH_US;
    }();
    return lastAnswer;
}

QString& GetLanguageAbbrev(QString& out, int langId)
{
    out.clear();
    if (isNoLanguage(langId))
        return out;
    if (langId == LANG_FILIPINO) {
        out = QStringLiteral("FIL");
        return out;
    }
    InitLanguageTables();
    out = tables().abbrev.value(langId);
    return out;
}

// Accepts both code lengths in either case: "deu" gives 1031 and "de" gives the neutral 7. An
// unknown code gives 0.
int GetLanguageFromAbbrev(const QString& code)
{
    InitLanguageTables();
    return tables().codes.value(code.toUpper(), 0);
}

// No language means a plain point here, not the system's separator, which GetLanguageLocale would
// supply.
QString& GetDecimalSeparator(QString& out, int langId)
{
    if (isNoLanguage(langId) || langId == LANG_FILIPINO) {
        out = QStringLiteral(".");
        return out;
    }
    out = GetLanguageLocale(langId).decimalPoint();
    return out;
}

QLocale GetLanguageLocale(int langId)
{
    langId = resolveLanguage(langId);
    if (langId == LANG_FILIPINO)
        langId = 10;
    if (const LanguageRow* row = findRow(langId))
        return QLocale(QString::fromLatin1(row->locale));
    return QLocale(QLocale::English, QLocale::UnitedStates);
}

// An exact id is tried before the primary language, which 1028 and 2052 depend on. 2058 has no
// pair of its own and reaches 1034 through primary language 10; 2055 matches neither way and gets
// English.
int GetDatabaseSortLanguage(int langId)
{
    for (const auto& pair : kSortLanguagePairs)
        if (pair[0] == langId)
            return pair[1];
    for (const auto& pair : kSortLanguagePairs)
        if (pair[0] == PrimaryLanguage(langId))
            return pair[1];
    return LANG_ENGLISH_US;
}

QString GetDatabaseLocaleString(int collatingLanguage)
{
    for (const LocaleString& s : kLocaleStrings)
        if (s.language == collatingLanguage)
            return QString::fromLatin1(s.text);
    return QString::fromLatin1(kLocaleStrings[0].text);
}

// Names a sort order by the languages that share it: 1030 gives "Norwegian/Danish" and 1053
// "Swedish/Finnish". English and unlisted ids take a resource string instead of a table name.
QString& GetDatabaseLanguageName(QString& out, int collatingLanguage)
{
    out.clear();
    int first = 0;
    int second = 0;
    if (collatingLanguage == 1033) {
        LoadResString(out, 41871);
        return out;
    }
    if (collatingLanguage == 1030) {
        first = 1044;
        second = 1030;
    } else if (collatingLanguage == 1053) {
        first = 1053;
        second = 1035;
    } else {
        static const int kSelf[] = {1025, 1049, 1029, 1043, 1032, 1037, 1038, 1039, 1045, 1034,
                                    1055, 1060, 1041, 1028, 2052, 1042, 1054};
        for (int id : kSelf)
            if (id == collatingLanguage)
                first = id;
    }
    if (first == 0) {
        LoadResString(out, 41511);
        return out;
    }
    auto shortName = [](int id) {
        QString name;
        GetLanguageName(name, id);
        // Chinese keeps its country, because 1028 and 2052 would otherwise both read "Chinese".
        if (PrimaryLanguage(id) != 4) {
            const qsizetype cut = name.indexOf(QStringLiteral(" ("));
            if (cut >= 0)
                name.truncate(cut);
        }
        return name;
    };
    out = shortName(first);
    if (second != 0)
        out += QLatin1Char('/') + shortName(second);
    return out;
}

int ResolveUiLanguage()
{
    return resolveLanguage(GetOptionsDoc().Language);
}

int ResolveOutputLanguage()
{
    return resolveLanguage(GetOptionsDoc().LanguageOutput);
}

// Each table holds one string per word language, in the order of kWordLanguages, so German at
// position 1 gives 41575 or 41738. Changing that order would pair languages with the wrong lists.
// An unknown table gives 0.
int GetWordTableStringId(int table, int langId)
{
    const int index = wordLanguageIndex(langId);
    if (table == WORD_TABLE_RELATIONSHIP)
        return 41574 + index;
    if (table == WORD_TABLE_SENTENCE)
        return 41737 + index;
    return 0;
}

QString LoadProgramString(int id)
{
    loadWords();
    return tables().words.Lookup(id);
}

// Finds the index of a word in the sentence list, ignoring case, or -1. It is the counterpart of
// GetSentenceWord, but reports a variant under its base index.
int LookupSentenceWord(const QString& word, int langId)
{
    if (word.isEmpty())
        return -1;
    if (langId == 0)
        langId = ResolveOutputLanguage();
    const QStringList& list = wordList(GetWordTableStringId(WORD_TABLE_SENTENCE, langId), 41737);
    for (int i = 0; i < list.size(); ++i) {
        // Entries from 22 on are variants of 12 to 21 in blocks of ten, so 35 folds to 12 + 13 %
        // 10 = 15.
        if (list.at(i).compare(word, Qt::CaseInsensitive) == 0)
            return i >= 22 ? 12 + (i - 22) % 10 : i;
    }
    return -1;
}

QString& GetSentenceWord(QString& out, int index, int langId, unsigned flags, int variant)
{
    out.clear();
    if (langId == 0)
        langId = ResolveOutputLanguage();
    const QStringList& list = wordList(GetWordTableStringId(WORD_TABLE_SENTENCE, langId), 41737);
    // Variant 2 of word 15 is entry 35. Only indices 12 to 21 have variants; a lower index would
    // land on a different word. When the list is too short, the base form is used.
    if (variant > 0 && index + 10 * variant < list.size())
        index += 10 * variant;
    if (index >= 0 && index < list.size())
        out = list.at(index);
    // Capitalising comes before the blanks are added, as the first character would otherwise be a
    // blank.
    if ((flags & 0x1) && !out.isEmpty())
        out[0] = out.at(0).toUpper();
    if (flags & 0x2)
        out = QLatin1Char(' ') + out + QLatin1Char(' ');
    return out;
}

// The list holds four forms per group, so form 2 of group 3 is entry 14. "*" marks a form without
// a word, and at() also returns it for anything out of range; fallback is then used.
QString& GetRelationshipWord(QString& out, int form, int group, int langId, const QString& fallback,
                             bool capitalise)
{
    if (langId == 0)
        langId = ResolveOutputLanguage();
    const QStringList& list = wordList(GetWordTableStringId(WORD_TABLE_RELATIONSHIP, langId), 41574);
    auto at = [&](int f) -> QString {
        const int index = 4 * group + f;
        if (group < 0 || f < 0 || f > 3 || index >= list.size())
            return QStringLiteral("*");
        return list.at(index);
    };
    QString word = at(form);
    // "~" means the same word as the form before it, so the search steps back until it meets a
    // real word or form 0.
    while (word == QLatin1String("~") && form > 0)
        word = at(--form);
    if (word == QLatin1String("*") || word == QLatin1String("~") || word.isEmpty())
        word = fallback;
    if (capitalise && !word.isEmpty())
        word[0] = word.at(0).toUpper();
    // Assigned last, so a caller may pass the same string as out and fallback.
    out = word;
    return out;
}

namespace {

QString firstWord(const QString& text)
{
    // Stopping at the apostrophe as well lets "l'enfant" give "l", which AddDefiniteArticle knows
    // as an article.
    qsizetype end = 0;
    while (end < text.size() && text.at(end) != QLatin1Char(' ') && text.at(end) != QLatin1Char('\''))
        ++end;
    return text.left(end).toLower();
}

} // namespace

// Puts the definite article before text unless it already starts with one. False means that no
// article is known for this language or word, and text is unchanged.
bool AddDefiniteArticle(QString& text, int langId, unsigned flags)
{
    const int primary = PrimaryLanguage(resolveLanguage(langId));
    const QString word = firstWord(text);
    QString existing;
    QString article;
    if (primary == 7) {
        if (word == QLatin1String("der") || word == QLatin1String("die") || word == QLatin1String("das"))
            existing = word;
        else if (word.startsWith(QLatin1String("kind")))
            article = QStringLiteral("das ");
        else
            return false;
    } else if (primary == 9) {
        if (word == QLatin1String("the"))
            existing = word;
        else
            article = QStringLiteral("the ");
    } else if (primary == 12) {
        if (word == QLatin1String("le") || word == QLatin1String("la") || word == QLatin1String("les")
            || word == QLatin1String("l"))
            existing = word;
        else if (word == QLatin1String("enfants"))
            article = QStringLiteral("les ");
        else if (word == QLatin1String("enfant"))
            article = QStringLiteral("le ");
        else
            return false;
    } else {
        return false;
    }
    // With 0x2 the article alone replaces the text, whether it was found or chosen: "l'enfant"
    // gives "l'". Otherwise article is empty when one was already there, and the text is not
    // altered.
    if (flags & 0x2) {
        if (!existing.isEmpty())
            text = existing == QLatin1String("l") ? QStringLiteral("l'") : existing + QLatin1Char(' ');
        else
            text = article;
    } else {
        text = article + text;
    }
    if ((flags & 0x1) && !text.isEmpty())
        text[0] = text.at(0).toUpper();
    return true;
}

// Puts an indefinite article before text unless one is there. Genders are not known here, so
// German and French get the double forms "ein/e" and "un/e". Other languages except English return
// false with text unchanged.
bool AddIndefiniteArticle(QString& text, int langId)
{
    const int primary = PrimaryLanguage(resolveLanguage(langId));
    qsizetype end = text.indexOf(QLatin1Char(' '));
    const QString word = (end < 0 ? text : text.left(end)).toLower();
    if (primary == 7) {
        if (!word.startsWith(QLatin1String("ein")))
            text = QStringLiteral("ein/e ") + text;
        return true;
    }
    if (primary == 9) {
        if (word == QLatin1String("a") || word == QLatin1String("an"))
            return true;
        // The choice goes by the first letter alone: "uncle" becomes "an uncle" and "son" becomes
        // "a son". An empty text becomes "a ".
        const bool vowel = !text.isEmpty() && QStringLiteral("aeiouAEIOU").contains(text.at(0));
        text = (vowel ? QStringLiteral("an ") : QStringLiteral("a ")) + text;
        return true;
    }
    if (primary == 12) {
        if (word != QLatin1String("un") && word != QLatin1String("une") && word != QLatin1String("des"))
            text = QStringLiteral("un/e ") + text;
        return true;
    }
    return false;
}
