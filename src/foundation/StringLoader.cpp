#include "foundation/StringLoader.h"
#include "foundation/CountStrings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <memory>

#include "foundation/StringTable.h"
#include "foundation/WordLists.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"

namespace {

// The loaded tables. The output table stays empty until a language is loaded
// for it, so that output never silently borrows user-interface words.
std::shared_ptr<const CStringTable>& uiTable()
{
    static std::shared_ptr<const CStringTable> table;
    return table;
}

std::shared_ptr<const CStringTable>& outputTable()
{
    static std::shared_ptr<const CStringTable> table;
    return table;
}

QString lookup(int id, bool output)
{
    const std::shared_ptr<const CStringTable>& table = output ? outputTable() : uiTable();
    return table ? table->Lookup(id) : QString();
}

bool isPath(const QString& codeOrPath)
{
    return codeOrPath.contains(QLatin1Char('/')) || codeOrPath.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive);
}

// The table last read from a file, with the bytes it was read from: the
// user-interface and the output language are most often the same file,
// read at start-up by both (and again by a later load of either). The file
// is looked at each time; only a file whose bytes changed is parsed again.
struct LastStringFile {
    QString path;
    QByteArray bytes;
    std::shared_ptr<const CStringTable> table;
};

LastStringFile& lastStringFile()
{
    static LastStringFile last;
    return last;
}

bool loadInto(std::shared_ptr<const CStringTable>& slot, const QString& codeOrPath)
{
    if (codeOrPath.isEmpty())
        return false;
    const QString path = isPath(codeOrPath) ? codeOrPath : LanguageFilePath(codeOrPath);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The bytes are looked at where the file lies when it can be mapped:
    // a file read again unchanged is compared, not copied.
    const qint64 size = file.size();
    const uchar* mapped = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray bytes = mapped ? QByteArray::fromRawData(reinterpret_cast<const char*>(mapped), size) : file.readAll();
    LastStringFile& last = lastStringFile();
    if (last.table && last.path == path && last.bytes == bytes) {
        slot = last.table;
        return true;
    }
    // Kept past the file's closing, which ends the mapping.
    const QByteArray kept = mapped ? QByteArray(bytes.constData(), bytes.size()) : bytes;
    auto table = std::make_shared<CStringTable>();
    if (!table->LoadText(path, kept))
        return false;
    last = {path, kept, table};
    slot = std::move(table);
    return true;
}

struct LanguageCode
{
    int id;
    const char* locale;   // QLocale name of the same language
    const char* code;
};

// The languages that may have a string file. Further languages need only a
// line here and a folder of fragments.
constexpr LanguageCode kLanguageCodes[] = {
    {1033, "en_US", "ENU"}, {2057, "en_GB", "ENG"}, {3081, "en_AU", "ENA"}, {4105, "en_CA", "ENC"},
    {5129, "en_NZ", "ENZ"}, {1031, "de_DE", "DEU"}, {2055, "de_CH", "DES"}, {3079, "de_AT", "DEA"},
    {1036, "fr_FR", "FRA"}, {3084, "fr_CA", "FRC"}, {2060, "fr_BE", "FRB"}, {1043, "nl_NL", "NLD"},
    {2067, "nl_BE", "NLB"}, {1030, "da_DK", "DAN"}, {1044, "nb_NO", "NOR"}, {1053, "sv_SE", "SVE"},
    {1035, "fi_FI", "FIN"}, {1040, "it_IT", "ITA"}, {3082, "es_ES", "ESN"}, {1046, "pt_BR", "PTB"},
    {2070, "pt_PT", "PTG"}, {1045, "pl_PL", "PLK"}, {1029, "cs_CZ", "CSY"}, {1038, "hu_HU", "HUN"},
};

int defaultLanguageId()
{
    const QString name = QLocale::system().name();
    for (const LanguageCode& l : kLanguageCodes)
        if (name == QLatin1String(l.locale))
            return l.id;
    return 1033;
}

constexpr int kEnglishUs = 1033;

} // namespace

// --- Loading and shaping -----------------------------------------------------

namespace {

// Shapes a loaded text in place by the options of LoadResString.
QString& ShapeLoadedResText(QString& out, unsigned options)
{
    if (!out.isEmpty()) {
        if (options & kResUpper)
            out = out.toUpper();
        else if (options & kResLower)
            out = out.toLower();
        if (options & kResCapital)
            out[0] = out[0].toUpper();
        if (options & kResFirstWord) {
            const qsizetype blank = out.indexOf(QLatin1Char(' '));
            if (blank >= 0)
                out.truncate(blank);
        }
        if (options & kResBoldQuoted)
            out.replace(QLatin1String("\"%s\""), QLatin1String("{||b %s}"));
        if (options & kResCutAtTab) {
            const qsizetype tab = out.indexOf(QLatin1Char('\t'));
            if (tab >= 0)
                out.truncate(tab);
        }
        if (options & kResNoAmpersand)
            out.remove(QLatin1Char('&'));
    }

    if (options & kResEllipsis)
        out += QLatin1String("...");
    if (options & kResParens)
        out = QLatin1Char('(') + out + QLatin1Char(')');
    if (options & kResBrackets)
        out = QLatin1Char('[') + out + QLatin1Char(']');
    if ((options & kResColon) && !out.endsWith(QLatin1Char(':')))
        out += QLatin1Char(':');
    if (options & kResBlankBefore)
        out.prepend(QLatin1Char(' '));
    if (options & kResBlankAfter)
        out += QLatin1Char(' ');
    return out;
}

} // namespace

QString& LoadResString(QString& out, int id, unsigned options, int part)
{
    out = lookup(id, (options & kResOutput) != 0);
    if (part >= 0) {
        QString item;
        out = GetStringPart(item, out, part);
    }
    return ShapeLoadedResText(out, options);
}

QString ResString(int id, unsigned options, int part)
{
    QString text;
    return LoadResString(text, id, options, part);
}

QString ResCountString(int id, std::initializer_list<long long> counts, unsigned options)
{
    // The choice is made before the shaping: "&" removal and case work on
    // the words chosen, and a first word is the count's own.
    QString text = ChooseCountWords(lookup(id, (options & kResOutput) != 0), counts);
    return ShapeLoadedResText(text, options);
}

QString ResMessageWord(int id)
{
    QString text = ResString(id, kResUpper);
    while (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    return text;
}

QString& LoadResStringPart(QString& out, int id, int part)
{
    return GetStringPart(out, lookup(id, false), part);
}

QString& GetStringPart(QString& out, const QString& text, int part)
{
    out.clear();
    if (part < 0)
        return out;
    qsizetype start = 0;
    for (int i = 0; i < part; ++i) {
        const qsizetype sep = text.indexOf(QLatin1Char(';'), start);
        if (sep < 0)
            return out;
        start = sep + 1;
    }
    const qsizetype end = text.indexOf(QLatin1Char(';'), start);
    out = text.mid(start, end < 0 ? -1 : end - start);
    return out;
}

int LoadResStringList(QStringList& out, int id, unsigned options)
{
    out.clear();
    QString text = lookup(id, false);
    if (options & kListUpper)
        text = text.toUpper();
    else if (options & kListLower)
        text = text.toLower();
    const QString pad = (options & kListPadBlanks) ? QStringLiteral(" ") : QString();
    return SplitToArray(out, text, QStringLiteral(";"), pad, pad, (options & kListKeepEmpty) != 0);
}

namespace {

// The format with its "%s" replaced by the item and "%%" by "%". Stored and
// translated formats are never handed to printf, so a stray "%d" in one is
// only text.
QString applyFormat(const QString& format, const QString& item)
{
    QString out;
    out.reserve(format.size() + item.size());
    bool itemUsed = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format[i];
        if (c == QLatin1Char('%') && i + 1 < format.size()) {
            const QChar next = format[i + 1];
            if (next == QLatin1Char('%')) {
                out += QLatin1Char('%');
                ++i;
                continue;
            }
            if (next == QLatin1Char('s') && !itemUsed) {
                out += item;
                itemUsed = true;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

} // namespace

QString& FormatEachListItem(QString& out, int id, const QString& format)
{
    out.clear();
    QString list = lookup(id, false);
    if (!list.endsWith(QLatin1Char(';')))
        list += QLatin1Char(';');
    qsizetype start = 0;
    for (;;) {
        const qsizetype sep = list.indexOf(QLatin1Char(';'), start);
        if (sep < 0 || sep == start)
            break;
        out += applyFormat(format, list.mid(start, sep - start));
        start = sep + 1;
    }
    return out;
}

QString& LoadKindCaption(QString& out, int kind)
{
    struct KindCaption { int kind; int id; };
    static constexpr KindCaption kCaptions[] = {
        {0, 483}, {3, 41523}, {6, 433}, {12, 41639}, {16, 41648}, {34, 41523}, {42, 41643}, {43, 41495},
        {44, 468}, {47, 41756}, {51, 467}, {54, 570}, {56, 571}, {59, 41498}, {60, 547}, {62, 538},
    };
    out.clear();
    for (const KindCaption& k : kCaptions)
        if (k.kind == kind)
            return LoadResString(out, k.id);
    return out;
}

int BeginsWithResourceWord(const QString& text)
{
    if (text.isEmpty())
        return 0;
    for (int id : {41500, 41705}) {
        const QString word = lookup(id, false);
        if (!word.isEmpty() && text.startsWith(word, Qt::CaseInsensitive))
            return 1;
    }
    return 0;
}

// --- The language tables -------------------------------------------------------

namespace {

QString& folderOverride()
{
    static QString folder;
    return folder;
}

} // namespace

QString LanguageFileFolder()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/lang/");
}

void SetLanguageFileFolder(const QString& folder)
{
    folderOverride() = folder;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folderOverride() += QLatin1Char('/');
}

QString LanguageFilePath(const QString& code)
{
    return LanguageFileFolder() + QStringLiteral("Tamrix") + code.toUpper() + QStringLiteral(".txt");
}

bool LoadUiLanguageFile(const QString& codeOrPath)
{
    return loadInto(uiTable(), codeOrPath);
}

bool LoadOutputLanguageFile(const QString& codeOrPath)
{
    return loadInto(outputTable(), codeOrPath);
}

void UnloadOutputLanguageFile()
{
    outputTable().reset();
}

void UnloadUiLanguageFile()
{
    uiTable().reset();
}

QString UiLanguageCode()
{
    return uiTable() ? uiTable()->LanguageCode() : QString();
}

QString OutputLanguageCode()
{
    return outputTable() ? outputTable()->LanguageCode() : QString();
}

QString LanguageFileCode(int languageId)
{
    if (languageId == 0)
        languageId = defaultLanguageId();
    for (const LanguageCode& l : kLanguageCodes)
        if (l.id == languageId)
            return QLatin1String(l.code);
    return QString();
}

namespace {

bool loadFromProfile(std::shared_ptr<const CStringTable>& slot, const char* entry)
{
    const int id = Profile::GetProfileInt(QStringLiteral("Operation"), QLatin1String(entry), 0);
    const QString code = LanguageFileCode(id);
    if (!code.isEmpty() && loadInto(slot, code))
        return true;
    return loadInto(slot, LanguageFileCode(kEnglishUs));
}

} // namespace

bool LoadUiLanguageLibrary()
{
    return loadFromProfile(uiTable(), "Language");
}

bool LoadDataLanguageLibrary()
{
    return loadFromProfile(outputTable(), "LanguageOutput");
}

void InstallStringLoader()
{
    LoadUiLanguageLibrary();
    LoadDataLanguageLibrary();
    SetStringLoaderHook([](int id) { return ResString(id); });
}
