/*
 * Checks words against accepted words, the user dictionary, a correction list and the main
 * dictionary, and manages the life of the one shared checker. CreateSpellChecker makes it and runs
 * Initialize, which loads the corrections, brings the language copies up to date and then loads
 * both dictionaries. DestroySpellChecker saves modified dictionaries before it frees them. The
 * spelling options are read from the options document at each use, so changes to them take effect
 * without a new checker.
 */
#include "prefs/SpellChecker.h"

#include "platform/Profile.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellWordMatching.h"
#include "prefs/SpellingOptions.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

// Does not own the checker; it is null before CreateSpellChecker and after DestroySpellChecker.
CSpellChecker* g_pSpellChecker = nullptr;

namespace {

std::unique_ptr<CSpellChecker>& CheckerOwner()
{
    static std::unique_ptr<CSpellChecker> checker;
    return checker;
}

const QString kSpelling = QStringLiteral("SpellingChecker");

CSpellChecker::OptionsSheetRunner& SheetRunner()
{
    static CSpellChecker::OptionsSheetRunner runner;
    return runner;
}

// What identifies one shipped dictionary: a reinstall changes it.
QString ShippedStamp(const QFileInfo& shipped)
{
    // Size and modification time in seconds, as in "52000:1700000000". The contents are not
    // compared.
    return QStringLiteral("%1:%2").arg(shipped.size()).arg(shipped.lastModified().toSecsSinceEpoch());
}

// Copies through a temporary file so that a half-copied dictionary never
// takes the copy's name.
bool CopyWhole(const QString& from, const QString& to)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return false;
    QSaveFile target(to);
    if (!target.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = source.readAll();
    // readAll has no failure result of its own, so the error state is checked to tell a short read
    // from a short file.
    if (source.error() != QFileDevice::NoError || target.write(bytes) != bytes.size()) {
        target.cancelWriting();
        return false;
    }
    return target.commit();
}

} // namespace

// Splits at the first "=", so "teh = the" gives "teh" and "the". A line without "=" or with
// nothing before it is refused and leaves the outputs untouched; an empty replacement is accepted.
bool ParseCorrectionLine(const QString& line, QString& misspelling, QString& replacement)
{
    const QString trimmed = line.trimmed();
    const qsizetype equals = trimmed.indexOf(QLatin1Char('='));
    if (equals <= 0)
        return false;
    misspelling = trimmed.left(equals).trimmed();
    replacement = trimmed.mid(equals + 1).trimmed();
    return true;
}

CSpellChecker::CSpellChecker() = default;
CSpellChecker::~CSpellChecker() = default;

void CSpellChecker::SetOptionsSheetRunner(OptionsSheetRunner runner)
{
    SheetRunner() = std::move(runner);
}

bool CSpellChecker::HasOptionsSheet()
{
    return static_cast<bool>(SheetRunner());
}

bool CSpellChecker::ShowOptions()
{
    // The options are saved only when a runner is set and it reports success.
    if (!SheetRunner() || !SheetRunner()(*this))
        return false;
    GetOptionsDoc().SaveSpellingOptions();
    return true;
}

void CSpellChecker::AcceptWord(const QString& word)
{
    m_accepted.insert(word.trimmed(), word);
}

bool CSpellChecker::IsIgnorable(const QString& word) const
{
    // A letter from a to z is what clears allCapitals, so "USA-1" still counts as all capitals.
    bool allCapitals = true, hasDigit = false, hasAddress = false;
    for (QChar ch : word) {
        const ushort code = ch.unicode();
        if (code >= 'a' && code <= 'z')
            allCapitals = false;
        else if (code >= '0' && code <= '9')
            hasDigit = true;
        else if (code == ':' || code == '/' || code == '\\' || code == '@')
            hasAddress = true;
    }
    const bool capitalised = !word.isEmpty() && word.at(0).unicode() >= 'A' && word.at(0).unicode() <= 'Z';
    const COptionsDoc& options = GetOptionsDoc();
    if (options.IgnoreAddresses && hasAddress)
        return true;
    if (options.IgnoreNumbers && hasDigit)
        return true;
    if (options.IgnoreUpperCase && allCapitals)
        return true;
    // Returning here skips the name lookups without losing a match, because they would be asked
    // only about capitalised words anyway.
    if (options.IgnoreCaps)
        return capitalised;
    if (!capitalised)
        return false;
    if (options.IgnorePlaces && m_placeLookup && m_placeLookup(word))
        return true;
    return options.IgnoreIndNames && m_nameLookup && m_nameLookup(word);
}

// Looks up the phrase as a whole and, unlike IsIgnorable, does not require a capital at the start.
bool CSpellChecker::IsKnownNamePhrase(const QString& phrase) const
{
    const COptionsDoc& options = GetOptionsDoc();
    if (options.IgnorePlaces && m_placeLookup && m_placeLookup(phrase))
        return true;
    return options.IgnoreIndNames && m_nameLookup && m_nameLookup(phrase);
}

// Returns true when the word needs no correction. On false, the list holds the known replacement,
// or suggestions if they were asked for, or nothing. The order of the tests matters: accepted
// words and the user dictionary win over the correction list, which in turn wins over the main
// dictionary.
bool CSpellChecker::CheckWord(const QString& word, QStringList& list, int flags)
{
    list.clear();
    if (IsIgnorable(word))
        return true;
    const QString cut = SpellTruncateAtSpace(word);
    const QString upper = cut.toUpper();
    if (m_accepted.contains(cut))
        return true;
    if (m_user && m_user->Find(cut))
        return true;
    // Lets an abbreviation stored with its period match: "etc" passes through "etc." when the
    // caller says a period follows.
    const QString withPeriod = cut + QLatin1Char('.');
    if ((flags & kPeriodFollows) && m_user && m_user->Find(withPeriod))
        return true;
    if (const auto correction = m_autoCorrect.constFind(upper); correction != m_autoCorrect.constEnd()) {
        // The replacement is offered even without kCollectSuggestions.
        list.append(correction.value());
        return false;
    }
    if (m_main && (m_main->Find(cut) || ((flags & kPeriodFollows) && m_main->Find(withPeriod)))) {
        // Remembers the word, so that its next check ends before the dictionaries are searched.
        m_accepted.insert(cut, word);
        return true;
    }
    if ((flags & kCollectSuggestions) && m_main)
        m_main->Suggest(cut, list);
    return false;
}

void CSpellChecker::LoadAutoCorrect()
{
    QStringList lines;
    if (!ReadSpellTextLines(GetOptionsDoc().CommonDic, lines))
        return;
    for (const QString& line : lines) {
        QString misspelling, replacement;
        // The key is in upper case because CheckWord looks it up that way, which makes corrections
        // independent of case.
        if (ParseCorrectionLine(line, misspelling, replacement))
            m_autoCorrect.insert(misspelling.toUpper(), replacement);
    }
}

void CSpellChecker::ReloadAutoCorrect()
{
    // Loading only adds entries, so without this step corrections removed from the file would stay
    // in force.
    m_autoCorrect.clear();
    LoadAutoCorrect();
}

int CSpellChecker::ReloadMainDictionary()
{
    if (!m_main)
        return kSpellNoArray;
    // Unsaved words go to the file they were loaded from before Clear drops them, since the option
    // may by now name another file.
    if (m_main->m_bModified)
        m_main->Save(m_main->GetFileName());
    m_main->Clear();
    return m_main->Load(GetOptionsDoc().MainDic);
}

int CSpellChecker::ReloadUserDictionary()
{
    if (!m_user)
        return kSpellNoArray;
    // As with the main dictionary, changes are saved under the old file name before the one in the
    // options is loaded.
    if (m_user->m_bModified)
        m_user->Save(m_user->GetFileName());
    m_user->Clear();
    return m_user->Load(GetOptionsDoc().UserDic);
}

// The language copies are prepared before the main dictionary is loaded, so a copy named by
// MainDic is read with its new words. An early failure leaves m_user null, which CheckWord allows
// for.
int CSpellChecker::Initialize()
{
    LoadAutoCorrect();
    m_main = std::make_unique<CSpellDictionary>();
    if (const int prepared = PrepareLanguageDictionaries(); prepared != kSpellOk)
        return prepared;
    if (const int loaded = m_main->Load(GetOptionsDoc().MainDic); loaded != kSpellOk)
        return loaded;
    m_user = std::make_unique<CSpellDictionary>();
    return m_user->Load(GetOptionsDoc().UserDic);
}

int CSpellChecker::PrepareLanguageDictionaries()
{
    int result = kSpellOk;
    // A failure in one language does not stop the other from being prepared; the last failure is
    // the one returned.
    for (const char* code : {"ENU", "ENG"})
        if (const int prepared = PrepareLanguageCopy(QString::fromLatin1(code)); prepared != kSpellOk)
            result = prepared;
    return result;
}

// Creates the user's copy of a shipped dictionary or merges new words into it. The stamp is
// written last, so a failure on the way leaves the old one and the work is tried again next time.
// A language that is not shipped counts as success.
int CSpellChecker::PrepareLanguageCopy(const QString& code)
{
    const QString name = QStringLiteral("Main") + code + QStringLiteral(".tdt");
    const QFileInfo shipped(SpellingProgramFolder() + name);
    if (!shipped.isFile())
        return kSpellOk;
    const QString copy = SpellingDataFolder() + name;
    const QString stampEntry = QStringLiteral("Shipped") + code;
    const QString stamp = ShippedStamp(shipped);
    if (!QFileInfo::exists(copy)) {
        if (!CopyWhole(shipped.filePath(), copy))
            return kSpellCannotCreate;
        Profile::WriteProfileString(kSpelling, stampEntry, stamp);
        return kSpellOk;
    }
    // An equal stamp means that this shipped dictionary was already copied or merged.
    if (Profile::GetProfileString(kSpelling, stampEntry) == stamp)
        return kSpellOk;

    // A new dictionary was installed: add its words to the user's copy, which
    // keeps the words the user put there.
    CSpellDictionary userCopy, fresh;
    if (const int loaded = userCopy.Load(copy); loaded != kSpellOk)
        return loaded;
    if (const int loaded = fresh.Load(shipped.filePath()); loaded != kSpellOk)
        return loaded;
    for (int i = 0; i < fresh.ArrayCount(); ++i) {
        const QString word = fresh.GetWordAt(i);
        // Words already in the copy are skipped, so merging again adds no duplicates.
        if (!word.isEmpty() && !userCopy.Find(word))
            userCopy.AddWord(word);
    }
    if (userCopy.m_bModified)
        if (const int saved = userCopy.Save(copy); saved != kSpellOk)
            return saved;
    Profile::WriteProfileString(kSpelling, stampEntry, stamp);
    return kSpellOk;
}

int CreateSpellChecker()
{
    CheckerOwner() = std::make_unique<CSpellChecker>();
    // Set before Initialize and kept even if that fails, so a non-null pointer does not prove that
    // the dictionaries were loaded; the returned code tells.
    g_pSpellChecker = CheckerOwner().get();
    return g_pSpellChecker->Initialize();
}

void DestroySpellChecker()
{
    if (!g_pSpellChecker)
        return;
    const COptionsDoc& options = GetOptionsDoc();
    // Saving has to come before the reset, which destroys the dictionaries along with the checker.
    if (CSpellDictionary* user = g_pSpellChecker->GetUserDictionary(); user && user->m_bModified)
        user->Save(options.UserDic);
    if (CSpellDictionary* main = g_pSpellChecker->GetMainDictionary(); main && main->m_bModified)
        main->Save(options.MainDic);
    CheckerOwner().reset();
    // Cleared so that no one follows a dangling pointer and a second call returns at once.
    g_pSpellChecker = nullptr;
}
