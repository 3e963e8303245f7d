/*
 * Stores the name rows of individuals, derives their search and phonetic columns, looks names up
 * and composes a person's summary name. Update, UpdateWithOptions and AddPrimaryName lead to
 * SaveName, which parses the typed text, fills the derived columns, saves, and then adds rows for
 * names embedded in the text. A lookup tries numbered stages in order; its progress lies partly in
 * one state shared by all name sets and partly in the index and position of the set, so LookupNext
 * must follow LookupName on the same set without another lookup or parsed save between them.
 * FindIndividual tries record numbers, summary names, name rows and phonetic matches before it
 * offers to add a person.
 */
#include "model/DataItems.h"
#include "foundation/CountStrings.h"
#include "model/IndNamesSet.h"
#include "model/FamilySchema.h"
#include "model/FieldCodesLinkSet.h"
#include "model/ResearchSet.h"
#include "model/CitationsSet.h"

#include "model/RecordsetOwner.h"
#include "foundation/NameText.h"
#include "foundation/NullValues.h"
#include "foundation/Phonetic.h"
#include "foundation/StringLoader.h"
#include "model/IndividualPicker.h"
#include "model/IndividualsSet.h"
#include "model/NameTypes.h"
#include "model/RecordTransaction.h"
#include "model/NotesSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"
#include "platform/db/Collation.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "platform/db/DbStatement.h"
#include "prefs/OptionsDoc.h"
#include "model/RecordTypes.h"


#include <algorithm>
#include <memory>
#include <vector>

// A prepared name split into its parts and keys.
struct NameSplit
{
    QString text; // prepared: capitals, no shown ID
    QString given;
    QString surname;
    // Given names, blank, slash, surname, without a closing slash: "MARY /SMITH". Without given
    // names it is "/SMITH".
    QString nameKey;
    QString phoneticSurname;
    QString phoneticGiven;
    QString phoneticFull;
    // The surname was set off by a slash or comma. The stages that read the text as unmarked are
    // then skipped.
    bool mark = false;
    // A mark was typed, but its surname is empty. FindByTextPrefix then searches for the given
    // names instead of the whole text.
    bool givenOnly = false;
    // Set for an empty surname after a slash, not for one before a comma. PassesFilter then
    // accepts only rows whose [Surname] is empty.
    bool emptySurname = false;
};

namespace {

// The mark category of names.
constexpr int kNameMarkKind = 3;

constexpr int kStrAskDeleteName = 2601;
constexpr int kStrUnknownId = 2360;
constexpr int kStrAskAddPerson = 2361;
constexpr int kStrPickIndividual = 1851;
constexpr int kStrRowsDeleted = 41835;
constexpr int kStrDeleteCaption = 41659;
constexpr int kMaxText = 255;

// The state of the last name lookup, shared by all name recordsets.
struct LookupState : NameSplit
{
    int excluded[3] = {0, 0, 0};
    // A row fitted in surname and type but belongs to an excluded person. FindIndividual uses this
    // to avoid offering to add someone who is already there.
    bool excludedSeen = false;
    int options = 0;
    int nameType = 0;
    // The stage of the last match, where LookupNext resumes; 0 when there is nothing to go on
    // from.
    int stage = 0;
    // Stage 3 read through the index of unmarked names: the rows of its
    // range in the order of the name index, and the next one to try.
    bool unmarkedByIndex = false;
    QList<qint64> unmarkedRows;
    qsizetype unmarkedNext = 0;
};

// A small table per thread of the results of a text function for short
// texts, one slot per hash of the text, so that a text that repeats (names
// and their words do, from name to name) costs a hash and a comparison.
template <qsizetype Slots>
QString MemoizedShortText(QStringView text, QString (*make)(QStringView))
{
    constexpr qsizetype kLongest = 32;
    if (text.size() > kLongest)
        return make(text);
    struct Slot
    {
        QString text;
        QString result;
        bool used = false;
    };
    // There is one table per slot count, not per function, and a slot does not record which
    // function made its result. Two callers with different functions must therefore use different
    // slot counts, as the sound keys (2048) and the folded words (1024) do.
    thread_local std::vector<Slot> table(size_t{Slots});
    quint32 hash = 2166136261u;
    for (const QChar c : text)
        hash = (hash ^ c.unicode()) * 16777619u;
    Slot& slot = table[size_t(hash % Slots)];
    // The text itself is compared, so two texts that share a slot cost a new computation but
    // cannot return each other's result.
    if (slot.used && QStringView(slot.text) == text)
        return slot.result;
    slot.result = make(text);
    slot.text = text.toString();
    slot.used = true;
    return slot.result;
}

// The sound key of one part of a name (the key PhoneticKey gives).
QString CachedNameSoundKey(QStringView part)
{
    return MemoizedShortText<2048>(part, [](QStringView text) { return PhoneticKey(text); });
}

// The words of a text separated by blanks (runs of blanks and blanks at the
// ends count as one separator), joined by one blank.
QString JoinedBlankWords(QStringView text)
{
    QString joined;
    joined.reserve(text.size());
    for (const QStringView word : text.tokenize(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (!joined.isEmpty())
            joined += QLatin1Char(' ');
        joined += word;
    }
    return joined;
}

// Splits a prepared (upper-case, blanks trimmed) name at its surname marks,
// else at a comma, else before its last word, and computes its keys (the
// name key only when asked: the derived columns do not need it).
NameSplit SplitPreparedName(const QString& t, bool withNameKey = true)
{
    // Both the stored columns and the lookup's typed text are split here. A change in how parts or
    // keys are formed must also reach the rows already saved, or the lookups will compare new keys
    // with old ones.
    NameSplit s;
    s.text = t;
    const QStringView text(t);
    const qsizetype slash = FindNameSlash(t);
    if (slash >= 0) {
        // "MARY /SMITH/ JR" gives MARY and SMITH. What follows the second slash enters neither
        // part, though it stays in text.
        s.given = text.left(slash).trimmed().toString();
        const qsizetype next = FindNameSlash(t, slash + 1);
        s.surname = (next < 0 ? text.mid(slash + 1) : text.mid(slash + 1, next - slash - 1)).trimmed().toString();
        s.mark = true;
        // "MARY //" ends here: the given names are known and the surname is expressly empty, so
        // the text counts as unmarked from now on.
        if (s.surname.isEmpty()) {
            s.emptySurname = true;
            s.mark = false;
            s.givenOnly = true;
        }
    } else if (const qsizetype comma = t.indexOf(QLatin1Char(',')); comma >= 0) {
        // "SMITH, MARY" gives the surname SMITH and the given name MARY; a text that begins with
        // the comma leaves given names alone.
        s.surname = text.left(comma).trimmed().toString();
        s.given = text.mid(comma + 1).trimmed().toString();
        s.mark = true;
        if (s.surname.isEmpty()) {
            s.mark = false;
            s.givenOnly = true;
        }
    } else {
        // The last word is the surname, the words before it the given names.
        qsizetype end = text.size();
        while (end > 0 && text.at(end - 1) == QLatin1Char(' '))
            --end;
        if (end > 0) {
            // In "MARY ANN SMITH" the last blank is at 8, which gives SMITH and MARY ANN. A single
            // word finds no blank (-1) and becomes the surname.
            const qsizetype blank = text.left(end).lastIndexOf(QLatin1Char(' '));
            s.surname = text.mid(blank + 1, end - blank - 1).toString();
            if (blank > 0)
                s.given = JoinedBlankWords(text.left(blank));
        }
    }
    // The open end lets the key serve as a prefix: "MARY /SMITH" also reaches "MARY /SMITHSON/".
    if (withNameKey)
        s.nameKey = s.given.isEmpty() ? QLatin1Char('/') + s.surname : s.given + QStringLiteral(" /") + s.surname;
    if (!s.surname.isEmpty())
        s.phoneticSurname = CachedNameSoundKey(s.surname);
    // The key of the first given name (without an opening bracket), then the
    // key of the other given names as one text.
    const QStringView given(s.given);
    qsizetype firstStart = 0;
    while (firstStart < given.size() && given.at(firstStart) == QLatin1Char(' '))
        ++firstStart;
    if (firstStart < given.size()) {
        qsizetype firstEnd = given.indexOf(QLatin1Char(' '), firstStart);
        if (firstEnd < 0)
            firstEnd = given.size();
        QStringView firstWord = given.mid(firstStart, firstEnd - firstStart);
        if (firstWord.startsWith(QLatin1Char('(')))
            firstWord = firstWord.mid(1);
        s.phoneticGiven = CachedNameSoundKey(firstWord);
        qsizetype restStart = firstEnd;
        while (restStart < given.size() && given.at(restStart) == QLatin1Char(' '))
            ++restStart;
        if (restStart < given.size()) {
            const QStringView rest = given.mid(restStart);
            qsizetype restEnd = rest.size();
            while (restEnd > 0 && rest.at(restEnd - 1) == QLatin1Char(' '))
                --restEnd;
            const QStringView words = rest.left(restEnd);
            // Doubled blanks are reduced first, so the same words give the same sound key and the
            // same table entry however they were spaced.
            if (words.contains(QLatin1String("  ")))
                s.phoneticGiven += CachedNameSoundKey(JoinedBlankWords(words));
            else
                s.phoneticGiven += CachedNameSoundKey(words);
        }
    }
    // The given part comes before the surname part. For an unmarked text with a single given name
    // just the first four characters of its key are used; with a mark, or with several given
    // names, the whole key is.
    if (s.given.isEmpty())
        s.phoneticFull = s.phoneticSurname;
    else if (s.mark || s.given.contains(QLatin1Char(' ')))
        s.phoneticFull = s.phoneticGiven + s.phoneticSurname;
    else
        s.phoneticFull = s.phoneticGiven.left(4) + s.phoneticSurname;
    return s;
}

LookupState& State()
{
    // One object serves every name set. A lookup on one set, or a parsed save on another, replaces
    // what a pending LookupNext would go on from.
    static LookupState state;
    return state;
}



// A new person's name from a text the lookup read surname first: "Oldroyd,
// Mary" is Mary of the Oldroyds, as the lookup and the pickers read it, and
// not the surname Oldroyd with a suffix name "Mary". Only one word before
// the comma is taken so: "John Smith, Jr" keeps its suffix.
QString MarkedFromSurnameFirst(const QString& typed)
{
    const qsizetype comma = typed.indexOf(QLatin1Char(','));
    if (FindNameSlash(typed) >= 0 || comma <= 0)
        return typed;
    const QString surname = typed.left(comma).trimmed();
    const QString given = typed.mid(comma + 1).trimmed();
    // "Smith, John, Jr" has a second comma and stays as typed, as do a surname of several words
    // and a bracketed one. "Oldroyd, Mary" passes and becomes "Mary /Oldroyd/".
    if (surname.isEmpty() || surname.contains(QLatin1Char(' ')) || given.isEmpty() || given.contains(QLatin1Char(','))
        || surname.startsWith(QLatin1Char('[')))
        return typed;
    return given + QStringLiteral(" /") + surname + QLatin1Char('/');
}

} // namespace

CIndNamesSet::CIndNamesSet(DbDatabase* database)
    : CIDNameSet(database)
{
}

CIndNamesSet::~CIndNamesSet() = default;

namespace {

bool IsPlainAscii(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

// FoldedUpper of one blank-free word that is not plain ASCII; accented
// names repeat as much as plain ones.
QString CachedFoldedWord(QStringView word)
{
    return MemoizedShortText<1024>(word, [](QStringView text) { return FoldedUpper(text.toString()); });
}

// FoldedUpper of the text from `start` on. Text in plain ASCII has no
// accent to fold: it is only put in capitals, without the folded copy.
// Other text is folded a word at a time: the folding and the capitals work
// on each character (a blank, which nothing combines with, stays a blank),
// so the words folded apart give the text folded whole.
QString SearchFormFrom(const QString& text, qsizetype start)
{
    const QStringView rest = QStringView(text).mid(start);
    if (IsPlainAscii(rest)) {
        // Only a to z change: a text without them is handed back shared.
        const auto small = std::find_if(
            rest.begin(), rest.end(), [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); });
        if (small == rest.end())
            return start == 0 ? text : rest.toString();
        QString capitals = rest.toString();
        for (QChar& c : capitals) {
            if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
                c = QChar(c.unicode() - 32);
        }
        return capitals;
    }
    QString folded;
    folded.reserve(rest.size());
    qsizetype from = 0;
    // A blank at the end of the text leads to one more pass with an empty word, so it is kept in
    // the result.
    for (;;) {
        qsizetype blank = rest.indexOf(QLatin1Char(' '), from);
        if (blank < 0)
            blank = rest.size();
        const QStringView word = rest.mid(from, blank - from);
        if (IsPlainAscii(word)) {
            for (const QChar c : word)
                folded += (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
        } else {
            folded += CachedFoldedWord(word);
        }
        if (blank == rest.size())
            break;
        folded += QLatin1Char(' ');
        from = blank + 1;
    }
    return folded;
}

} // namespace

QString CIndNamesSet::SearchForm(const QString& text)
{
    return SearchFormFrom(text, 0);
}

QString CIndNamesSet::GetDefaultSQL() const
{
    return QStringLiteral("[Individual Names]");
}

void CIndNamesSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[ID]"), m_ID);
    fx.Long(QStringLiteral("[Ind ID]"), m_IndID);
    fx.Long(QStringLiteral("[Sequence]"), m_Sequence);
    fx.Long(QStringLiteral("[Type]"), m_Type);
    fx.Text(QStringLiteral("[Name]"), m_Name);
    fx.Text(QStringLiteral("[Surname]"), m_Surname);
    fx.Text(QStringLiteral("[Search Name]"), m_SearchName);
    fx.Text(QStringLiteral("[Search Surname]"), m_SearchSurname);
    fx.Text(QStringLiteral("[Phonetic Surname]"), m_PhoneticSurname);
    fx.Text(QStringLiteral("[Phonetic Name]"), m_PhoneticName);
    fx.Bool(QStringLiteral("[Principal]"), m_Principal);
    fx.Long(QStringLiteral("[Flags]"), m_Flags);
    fx.Long(QStringLiteral("[Defining Event]"), m_DefiningEvent);
    fx.Long(QStringLiteral("[Researcher]"), m_Researcher);
    fx.Byte(QStringLiteral("[Surety]"), m_Surety);
    fx.Date(QStringLiteral("[Change Date]"), m_ChangeDate);
}

bool CIndNamesSet::FindByID(int id)
{
    if (id == 0 || !IsOpen())
        return false;
    // Seeks need a table-type set; other types are searched by the base.
    if (GetType() != dbOpenTable)
        return CIDNameSet::FindByID(id);
    // PrimaryKey stays current afterwards. A walk over another index cannot simply go on after
    // this call, which is why callers collect IDs first or put their index back.
    if (!SetIndex(QStringLiteral("PrimaryKey"), false))
        return false;
    return Seek(QStringLiteral("="), {id});
}

bool CIndNamesSet::SeekNames(const QString& index, const QVariantList& key)
{
    if (!SetIndex(index, false))
        return false;
    // True says only that some row lies at or after the key. The caller must test that the row
    // still belongs to the key.
    Seek(QStringLiteral(">="), key);
    return !IsEOF();
}

// ---- The parser -------------------------------------------------------------

CIndNamesSet::SaveSwitches CIndNamesSet::SwitchesOf(int options)
{
    // The report switch has no option bit; AddPrimaryName sets it itself.
    SaveSwitches switches;
    switches.embedded = (options & kParseEmbedded) != 0;
    switches.underscores = (options & kParseUnderscores) != 0;
    switches.forceSurname = (options & kParseForceSurname) != 0;
    return switches;
}

void CIndNamesSet::UpdateWithOptions(int options)
{
    SaveName(SwitchesOf(options));
}

bool CIndNamesSet::ParseNewRow(int options)
{
    // Fills the derived columns of a row being added without saving it. It answers false when the
    // text holds embedded names, since their extra rows are added by SaveName alone; the columns
    // have been replaced by then all the same.
    return GetEditMode() == dbEditAdd && ParseNameBeforeSave(SwitchesOf(options)).isEmpty();
}

void CIndNamesSet::Update()
{
    SaveName(SaveSwitches());
}

QString CIndNamesSet::SurnameFromText(const QString& stored, const QString& text, bool forceSurname)
{
    // Turns the text between the surname marks into the stored sort form, in which a leading
    // particle follows the proper surname. SurnamePart turns it back into natural order.
    const qsizetype slash = FindNameSlash(text);
    QString surname;
    if (slash < 0) {
        if (!forceSurname) {
            if (FindNameSlash(stored) > 0 && SurnamePart(stored, 0) == text)
                return stored; // the stored sort form with its particle stays
        }
        surname = text;
    } else if (slash == 0) {
        surname = text.mid(1);
    } else {
        // "van /Beethoven" becomes "Beethoven /van ", so the row sorts under B. The particle keeps
        // its blank, because SurnamePart joins the two halves without adding one.
        surname = text.mid(slash + 1) + QStringLiteral(" /") + text.left(slash);
        // In "van/ Beethoven" the blank stands behind the mark. It is put after the particle here
        // and removed from the front below, which again gives "Beethoven /van ".
        if (surname.startsWith(QLatin1Char(' ')))
            surname += QLatin1Char(' ');
    }
    return TrimLeadingBlanks(surname);
}

CIndNamesSet::NamePreferences CIndNamesSet::CurrentNamePreferences()
{
    // Read apart from the derivation, so that DeriveColumns can also be run with preferences the
    // caller already holds.
    const COptionsDoc& prefs = GetOptionsDoc();
    return {prefs.ProcessEmbedded != 0, prefs.IndsPropercase != 0};
}

CIndNamesSet::DerivedColumns CIndNamesSet::DeriveColumns(const QString& typed, const QString& storedSurname,
    int nameClass, const SaveSwitches& switches, const NamePreferences& preferences, QList<EmbeddedName>* embedded,
    NameSplit* prepared)
{
    // Class numbers from kNameClassPlain up are taken as typed. LookupName makes the same test,
    // and the two must agree for such names to be found.
    TypedNameForm form = TypedNameForm::Full;
    if (nameClass >= kNameClassPlain)
        form = TypedNameForm::Plain;
    else if (nameClass == kNameClassPrefix || nameClass == kNameClassNickname || nameClass == kNameClassSuffix)
        form = TypedNameForm::Single;
    TypedNameOptions options;
    options.embedded = switches.embedded;
    options.underscores = switches.underscores;
    options.processEmbedded = preferences.processEmbedded;
    options.properCase = preferences.properCase;

    TypedName parsed = ParseTypedName(typed, form, options);
    DerivedColumns columns;
    // The stored surname stays unless the parser asks for it to be cleared or set.
    columns.surname = storedSurname;
    if (parsed.surnameAction == TypedSurname::Clear)
        columns.surname.clear();
    else if (parsed.surnameAction == TypedSurname::Set)
        columns.surname = SurnameFromText(storedSurname, parsed.surname, switches.forceSurname);
    // Cut before the search columns are made, so that they describe the text that is really
    // stored.
    if (parsed.name.size() > kMaxText)
        parsed.name.truncate(kMaxText);
    columns.name = parsed.name;

    // The search form of the name without its leading blanks.
    qsizetype nameStart = 0;
    while (nameStart < columns.name.size() && columns.name.at(nameStart) == QLatin1Char(' '))
        ++nameStart;
    // Capitals without accents, the form the lookup gives the typed text under kLookupSearchForms.
    const QString folded = SearchFormFrom(columns.name, nameStart);
    const NameSplit split = SplitPreparedName(folded, prepared != nullptr);
    columns.searchName = folded.left(kMaxText);
    columns.searchSurname = split.surname.left(kMaxText);
    columns.phoneticSurname = split.phoneticSurname;
    columns.phoneticName = split.phoneticFull.left(kMaxText);
    if (embedded)
        *embedded = std::move(parsed.embedded);
    if (prepared)
        *prepared = split;
    return columns;
}

CIndNamesSet::DerivedColumns CIndNamesSet::DeriveColumns(
    const QString& typed, const QString& storedSurname, int nameClass, int options)
{
    return DeriveColumns(typed, storedSurname, nameClass, SwitchesOf(options), CurrentNamePreferences(), nullptr, nullptr);
}

CIndNamesSet::DerivedColumns CIndNamesSet::DeriveColumns(const QString& typed, const QString& storedSurname,
    int nameClass, int options, const NamePreferences& preferences)
{
    return DeriveColumns(typed, storedSurname, nameClass, SwitchesOf(options), preferences, nullptr, nullptr);
}

QList<EmbeddedName> CIndNamesSet::ParseNameBeforeSave(const SaveSwitches& switches)
{
    QList<EmbeddedName> embedded;
    NameSplit split;
    // Everything is worked out from the old m_Name and m_Surname before the first member is
    // assigned below. The type is read from m_Type, so a change of type must be in place before
    // the save.
    const DerivedColumns columns = DeriveColumns(
        m_Name, m_Surname, GetNameTypeClass(GetDatabase(), LongOrZero(m_Type)), switches, CurrentNamePreferences(),
        &embedded, &split);
    SetFieldText(m_Surname, columns.surname);
    SetFieldText(m_Name, columns.name);
    SetFieldText(m_SearchName, columns.searchName);
    SetFieldText(m_SearchSurname, columns.searchSurname);
    SetFieldText(m_PhoneticSurname, columns.phoneticSurname);
    SetFieldText(m_PhoneticName, columns.phoneticName);
    // A save leaves its name prepared in the shared lookup state, as the
    // lookup's own preparation does.
    static_cast<NameSplit&>(State()) = split;
    return embedded;
}

int CIndNamesSet::NameTypeOfEmbedded(EmbeddedNameKind kind)
{
    switch (kind) {
    case EmbeddedNameKind::Former: return GetNameTypeSlot(GetDatabase(), kNameSlotFormer);
    case EmbeddedNameKind::Alias: return GetNameTypeSlot(GetDatabase(), kNameSlotAlias);
    case EmbeddedNameKind::Other: return GetNameTypeSlot(GetDatabase(), kNameSlotOther);
    case EmbeddedNameKind::Nickname: return GetNameTypeSlot(GetDatabase(), kNameSlotNick);
    case EmbeddedNameKind::Suffix: return GetNameTypeSlot(GetDatabase(), kNameSlotSuffix);
    }
    return 0;
}

void CIndNamesSet::SaveName(const SaveSwitches& switches)
{
    // Without an open edit nothing is parsed, so the members of the current row stay as they are
    // and the base deals with the call.
    if (!CanUpdate() || GetEditMode() == dbEditNone) {
        CIDNameSet::Update();
        return;
    }
    const QList<EmbeddedName> embedded = ParseNameBeforeSave(switches);
    // Taken before the save, because the rows for the embedded names are built in these same bound
    // members.
    const int person = LongOrZero(m_IndID);
    const int sequence = LongOrZero(m_Sequence);
    const SharedNameFields shared{m_Researcher, m_Surety, m_DefiningEvent};
    CIDNameSet::Update();
    if (GetEditMode() != dbEditNone)
        return; // the save failed and said so
    const DbBookmark saved = GetLastModifiedBookmark();
    // Standing on the saved row brings its final ID into m_ID, which AddPrimaryName returns.
    SetBookmarkSafe(saved);
    if (switches.report) {
        if (CRecordsetOwner* document = GetRecordsetDocument(this))
            document->UpdateSelectionEntry(kItemName, person, 0, 0, m_ID);
    }
    // Embedded names need an owner. With person 0, FindByFullName would fall back to the current
    // row's person.
    if (embedded.isEmpty() || person == 0)
        return;
    AddEmbeddedNames(embedded, person, sequence, shared, saved, switches);
    // The embedded rows have moved the set, and the caller expects to stand on the name it saved.
    SetBookmarkSafe(saved);
}

void CIndNamesSet::AddEmbeddedNames(const QList<EmbeddedName>& embedded, int person, int sequence,
    const SharedNameFields& shared, DbBookmark saved, const SaveSwitches& switches)
{
    // The extra names are numbered on from the saved one: sequence 3 gives 4 and 5. An embedded
    // name that is skipped uses up no number.
    int next = sequence;
    for (const EmbeddedName& name : embedded) {
        // The row just parsed does not count as having the name: "Mary Ann
        // /Smith/" still gets its nickname "Mary Ann".
        const int has = FindByFullName(name.text, 0, person, 0);
        // An ID is compared with a bookmark here, which works because the rowid of a name row is
        // its ID. FindByFullName matches beginnings, so an existing "Mary Ann" counts as having
        // "Mary".
        if (has != 0 && has != saved)
            continue;
        AddNew();
        if (GetEditMode() != dbEditAdd)
            break;
        m_IndID = person;
        m_Name = name.text;
        m_Type = NameTypeOfEmbedded(name.kind);
        m_Sequence = ++next;
        m_Researcher = shared.researcher;
        m_Surety = shared.surety;
        m_DefiningEvent = shared.definingEvent;
        m_Principal = true;
        m_Flags = 0;
        // Leaves no earlier sort form for SurnameFromText to keep.
        SetFieldText(m_Surname, QString());
        // The embedded name takes the full path again: it gets its own derived columns, and names
        // embedded in it are split off in turn.
        SaveName(switches);
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
    }
}

// ---- Name rows of a person ---------------------------------------------------

int CIndNamesSet::AddPrimaryName(int individual, QString& name, int type, int options)
{
    if (!CanUpdate() || name.trimmed().isEmpty())
        return 0;
    AddNew();
    if (GetEditMode() != dbEditAdd)
        return 0;
    m_IndID = individual;
    m_Name = name;
    // A type below 1 stands for the database's default name type.
    m_Type = type < 1 ? GetNameTypeSlot(GetDatabase(), kNameSlotDefault) : type;
    // The other names of the person are not touched. Where one of them may already be primary,
    // SetPrimaryName is what leaves the bit on a single name.
    m_Flags = kNamePrimary;
    m_Principal = true;
    m_Sequence = 0;
    m_DefiningEvent = 0;
    SaveSwitches switches = SwitchesOf(options);
    switches.report = true;
    SaveName(switches);
    if (GetEditMode() != dbEditNone) {
        CancelUpdate();
        return 0;
    }
    // Hands back the text as it was stored, after parsing and cutting, in place of what was typed.
    name = m_Name;
    return m_ID;
}

int CIndNamesSet::SeekPrimaryName(int individual)
{
    if (individual == 0 || !IsOpen() || !SetIndex(QStringLiteral("Ind ID"), true))
        return 0;
    // A seek with >= may land on the next person's first row, so the owner is compared as well.
    if (!Seek(QStringLiteral(">="), {individual}) || LongOrZero(m_IndID) != individual)
        return 0;
    const DbBookmark first = GetBookmarkSafe();
    for (; !IsEOF() && LongOrZero(m_IndID) == individual; MoveNext()) {
        if (LongOrZero(m_Flags) & kNamePrimary)
            return m_ID;
    }
    // No name carries the bit: the first one in index order is made primary and saved. This lookup
    // can therefore write to the database.
    SetBookmarkSafe(first);
    Edit();
    SetFieldLong(m_Flags, LongOrZero(m_Flags) | kNamePrimary);
    // The base save is enough for a changed flag. SaveName would parse the name again and
    // overwrite the shared lookup state.
    CIDNameSet::Update();
    SetBookmarkSafe(first);
    return m_ID;
}

bool CIndNamesSet::SetPrimaryName(int individual, int nameId)
{
    if (individual == 0 || !SetIndex(QStringLiteral("Ind ID"), true))
        return false;
    CRecordTransaction transaction(GetDatabase());
    bool found = false;
    DbBookmark primary = 0;
    for (Seek(QStringLiteral(">="), {individual}); !IsEOF() && LongOrZero(m_IndID) == individual; MoveNext()) {
        const int flags = LongOrZero(m_Flags);
        // The wanted name gains the bit and the person's other names lose it in the same walk. The
        // edit leaves [Ind ID] and [Sequence], the key of the walked index, alone, so the order of
        // the walk does not change.
        const int wanted = m_ID == nameId ? (flags | kNamePrimary) : (flags & ~kNamePrimary);
        if (m_ID == nameId) {
            found = true;
            primary = GetBookmarkSafe();
        }
        // A null flag word is written too, although it reads as 0, so that the column holds a
        // number afterwards.
        if (wanted != flags || m_Flags == NO_VALUE) {
            Edit();
            SetFieldLong(m_Flags, wanted);
            CIDNameSet::Update();
        }
    }
    transaction.Commit();
    // When the name was not met, the bookmark is 0 and the position stays where the walk ended.
    SetBookmarkSafe(primary);
    return found;
}

int CIndNamesSet::GetNameOfType(int individual, QString& out, int type)
{
    out.clear();
    if (!IsOpen() || !SetIndex(QStringLiteral("Ind ID"), true))
        return -1;
    if (!Seek(QStringLiteral(">="), {individual}) || LongOrZero(m_IndID) != individual)
        return -1;
    // The fallback when no name has the wanted type. The type returned is then that of the first
    // name, so the caller can tell the difference; -1 means that the person has no name row or the
    // index could not be used.
    const QString firstName = m_Name;
    const int firstType = LongOrZero(m_Type);
    for (; !IsEOF() && LongOrZero(m_IndID) == individual; MoveNext()) {
        if (type == 0 || LongOrZero(m_Type) == type) {
            out = m_Name;
            return LongOrZero(m_Type);
        }
    }
    out = firstName;
    return firstType;
}

QString CIndNamesSet::GetSurnamePart(int mode)
{
    return SurnamePart(m_Surname, mode);
}

QString CIndNamesSet::SurnamePart(const QString& surname, int mode)
{
    // For a stored "Beethoven /van " mode 0 gives "van Beethoven", mode 1 "van" and other modes
    // "Beethoven". Without a slash there is no particle: mode 1 is empty and the others give the
    // whole surname.
    const qsizetype slash = FindNameSlash(surname);
    if (slash < 0)
        return mode == 1 ? QString() : TrimTrailingBlanks(surname);
    const QString before = surname.left(slash);
    const QString after = surname.mid(slash + 1);
    switch (mode) {
    case 0:
        return TrimTrailingBlanks(after + before);
    case 1:
        return TrimTrailingBlanks(after);
    default:
        return TrimTrailingBlanks(before);
    }
}

QString CIndNamesSet::GetNameWithSurnameMarks()
{
    const qsizetype slash = FindNameSlash(m_Surname);
    if (slash <= 0)
        return m_Name;
    const QString natural = GetSurnamePart(0);
    const QString particle = GetSurnamePart(1);
    // The mark can be placed only where the name holds the surname in natural order; otherwise the
    // name is returned as it is.
    const qsizetype at = m_Name.indexOf(natural);
    if (at < 0 || particle.isEmpty())
        return m_Name;
    QString out = m_Name;
    // In "Ludwig /van Beethoven/" the surname starts at 8 and the particle ends at 11. The blank
    // there is passed over and the slash goes in at 12, giving "Ludwig /van /Beethoven/".
    const qsizetype proper = at + particle.size();
    // "van Beethoven" -> "van /Beethoven": the mark goes after the particle's blanks.
    qsizetype insertAt = proper;
    while (insertAt < out.size() && out.at(insertAt) == QLatin1Char(' '))
        ++insertAt;
    out.insert(insertAt, QLatin1Char('/'));
    return out;
}

QString CIndNamesSet::GetSurnameFirstKey()
{
    return m_Surname + QStringLiteral("  ") + m_Name;
}

bool CIndNamesSet::MarkSurnameWord(const QString& word, QString& name)
{
    if (word.isEmpty())
        return false;
    qsizetype at = -1;
    for (qsizetype from = 0;;) {
        at = name.indexOf(word, from);
        if (at < 0)
            return false;
        const bool startOk = at == 0 || name.at(at - 1) == QLatin1Char(' ') || name.at(at - 1) == QLatin1Char('/');
        const qsizetype end = at + word.size();
        // A blank must follow, since the word is a particle and needs a surname after it. A word
        // at the very end of the name does not count.
        const bool endOk = end < name.size() && name.at(end) == QLatin1Char(' ');
        if (startOk && endOk)
            break;
        // Goes on behind a hit inside another word: "van" in "Evan van Dyke" is refused at 1 and
        // accepted at 5.
        from = at + 1;
    }
    qsizetype next = at + word.size();
    while (next < name.size() && name.at(next) == QLatin1Char(' '))
        ++next;
    if (next >= name.size())
        return false;
    // The later slash goes in first, so that the position of the word stays valid for the second
    // insertion. "Ludwig van Beethoven" becomes "Ludwig van /Beethoven" and then "Ludwig /van
    // /Beethoven".
    if (name.at(next) != QLatin1Char('/'))
        name.insert(next, QLatin1Char('/'));
    if (at == 0 || name.at(at - 1) != QLatin1Char('/'))
        name.insert(at, QLatin1Char('/'));
    return true;
}

// ---- Renaming and retyping ---------------------------------------------------

bool CIndNamesSet::RenameName(QString& text, int options)
{
    // Compared with the marked form, the one handed back below, so a text returned unchanged
    // causes no save and no new change date.
    if (!IsOpen() || IsEOF() || IsBOF() || text == GetNameWithSurnameMarks())
        return false;
    Edit();
    SetFieldText(m_Name, text);
    UpdateWithOptions(options);
    text = GetNameWithSurnameMarks();
    return true;
}

void CIndNamesSet::ChangeNameType(int newType, int flagBits)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return;
    DbDatabase* db = GetDatabase();
    const int oldClass = GetNameTypeClass(db, LongOrZero(m_Type));
    const int newClass = GetNameTypeClass(db, newType);
    Edit();
    if (oldClass != newClass) {
        QString name = m_Name;
        // Removing a slash moves the next character to the same position, so the search goes on
        // from there without stepping. The surname is emptied as well, since nothing in the name
        // marks it any longer.
        if (oldClass == 2) {
            // Only the surname marks go; an escaped "\/" is part of the name.
            for (qsizetype at = FindNameSlash(name); at >= 0; at = FindNameSlash(name, at))
                name.remove(at, 1);
            CollapseBlanks(name);
            name = name.trimmed();
            SetFieldText(m_Surname, QString());
        }
        // Brackets come off for class 6 and quotes for class 3, and only as a pair at both ends:
        // "[123]" becomes "123", while "[123" stays.
        if (newClass == 6 && name.size() >= 2 && name.startsWith(QLatin1Char('['))
            && name.endsWith(QLatin1Char(']')))
            name = name.mid(1, name.size() - 2);
        if (newClass == 3 && name.size() >= 2 && name.startsWith(QLatin1Char('"'))
            && name.endsWith(QLatin1Char('"')))
            name = name.mid(1, name.size() - 2);
        if (name != m_Name)
            SetFieldText(m_Name, name);
    }
    // Must precede the save, because the parser picks the form of the name from the class of
    // m_Type.
    SetFieldLong(m_Type, newType);
    // The bits are added to those already set; none is taken away.
    SetFieldLong(m_Flags, LongOrZero(m_Flags) | flagBits);
    UpdateWithOptions(0);
}

int CIndNamesSet::ChangeTypeOfAll(int oldType, int newType, int flag)
{
    if (!IsOpen() || !CanUpdate())
        return 0;
    // The IDs are gathered before the first change, since a changed row no longer belongs to the
    // old type.
    QList<int> ids;
    for (const QVariantList& row : GetDatabase()->Query(
             QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Type] = ? ORDER BY [ID]"), {oldType}))
        ids.append(row.value(0).toInt());
    CRecordTransaction transaction(GetDatabase());
    int count = 0;
    for (int id : std::as_const(ids)) {
        if (!FindByID(id))
            continue;
        ChangeNameType(newType, (flag & 0x01) ? kNamePrimary : 0);
        ++count;
    }
    transaction.Commit();
    return count;
}

int CIndNamesSet::SetPrincipalForType(int type, bool value)
{
    if (!IsOpen() || !CanUpdate())
        return 0;
    CWaitCursor wait;
    DbDatabase* db = GetDatabase();
    // A type below 1 takes the names of all types.
    const QList<QVariantList> rows = type < 1
        ? db->Query(QStringLiteral("SELECT [ID], [Ind ID], [Principal] FROM [Individual Names] ORDER BY [ID]"))
        : db->Query(QStringLiteral("SELECT [ID], [Ind ID], [Principal] FROM [Individual Names] WHERE [Type] = ? "
                                   "ORDER BY [ID]"),
              {type});
    QList<int> ids;
    QList<int> people;
    for (const QVariantList& row : rows) {
        // A null [Principal] counts as false. Rows that already have the wanted value are left
        // out, so they are neither saved nor counted.
        const bool principal = !row.value(2).isNull() && row.value(2).toInt() != 0;
        if (principal == value)
            continue;
        ids.append(row.value(0).toInt());
        people.append(row.value(1).toInt());
    }
    if (ids.isEmpty())
        return 0;
    // Sorted so that unique can drop repeats: the people 7, 3, 7 become 3, 7, and each summary is
    // composed once.
    std::sort(people.begin(), people.end());
    people.erase(std::unique(people.begin(), people.end()), people.end());

    CRecordTransaction transaction(db);
    int count = 0;
    for (int id : std::as_const(ids)) {
        if (!FindByID(id))
            continue;
        Edit();
        m_Principal = value;
        // The flag is assigned directly, so the column has to be marked as changed by hand for the
        // save to write it.
        SetFieldDirty(&m_Principal);
        Update();
        ++count;
    }
    // The summary names are composed from the principal names.
    CRecordsetOwner* document = GetRecordsetDocument(this);
    std::unique_ptr<CIndividualsSet> own;
    CIndividualsSet* individuals = document ? document->GetIndividualsSet() : nullptr;
    // The document's set serves only when it is open on this same database. Otherwise a set of our
    // own is opened and held by the pointer until the end of the method.
    if (!individuals || !individuals->IsOpen() || individuals->GetDatabase() != db) {
        own = std::make_unique<CIndividualsSet>(db);
        own->Open();
        individuals = own.get();
    }
    for (int person : std::as_const(people)) {
        // Done before the commit, so that the names and the summaries made from them are saved
        // together.
        if (person != 0 && individuals->FindByID(person))
            individuals->UpdateSearchFields();
    }
    transaction.Commit();
    return count;
}

// ---- Copying to another database ------------------------------------------------

int CIndNamesSet::CopyFrom(CIndNamesSet& source, int individual, const QHash<qint32, qint32>& typeMap,
    const QHash<qint32, qint32>& researcherMap, const QHash<qint32, qint32>& eventMap, int mode)
{
    if (!CanUpdate())
        return 0;
    // In modes 3 and 4 the shared lookup state is emptied, which ends a lookup still in progress.
    if (mode == 3 || mode == 4)
        ResetLookup();
    try {
        AddNew();
        if (GetEditMode() != dbEditAdd)
            return 0;
        m_IndID = individual;
        m_Sequence = source.m_Sequence;
        m_Principal = source.m_Principal;
        m_Flags = source.m_Flags;
        m_Surety = source.m_Surety;
        m_ChangeDate = source.m_ChangeDate;
        // References without an entry in their map are treated differently: the type keeps its
        // number, the researcher is not taken over, and the event becomes 0 so that it cannot
        // point to an unrelated event of this database.
        m_Type = typeMap.value(source.m_Type, source.m_Type);
        const auto researcher = researcherMap.constFind(source.m_Researcher);
        if (researcher != researcherMap.constEnd())
            m_Researcher = researcher.value();
        const auto event = eventMap.constFind(source.m_DefiningEvent);
        m_DefiningEvent = event != eventMap.constEnd() ? event.value() : 0;
        m_Name = source.m_Name;
        m_Surname = source.m_Surname;
        m_SearchName = source.m_SearchName;
        m_SearchSurname = source.m_SearchSurname;
        m_PhoneticSurname = source.m_PhoneticSurname;
        m_PhoneticName = source.m_PhoneticName;
        // Goes past both SaveName and the stamping save: the derived columns and the change date
        // arrive as the source has them.
        DbRecordset::Update();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        if (GetEditMode() != dbEditNone)
            CancelUpdate();
        return 0;
    }
    // The source's ID is not copied; moving to the saved row brings in the ID it has here.
    SetBookmarkSafe(GetLastModifiedBookmark());
    return m_ID;
}

// ---- Deleting ---------------------------------------------------------------

int CIndNamesSet::DeleteNameRows(const QList<int>& ids)
{
    DbDatabase* db = GetDatabase();
    // Counts the removed rows of the dependent tables together with the names. References that are
    // merely cleared, in citations and events, are not counted. The callers provide the
    // transaction.
    int count = 0;
    for (int id : ids) {
        count += db->Execute(QStringLiteral("DELETE FROM [Notes] WHERE [Ref Type] = 'N' AND [Ref] = ?"), {id});
        count += db->Execute(QStringLiteral("DELETE FROM [List Links] WHERE [Ref Type] = 'N' AND [Ref] = ?"), {id});
        count += CCitationsSet(db).DeleteCitations(kNameItems.first, kNameItems.last, id);
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Name Ref] = NULL WHERE [Name Ref] = ?"), {id});
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Name Ref2] = NULL WHERE [Name Ref2] = ?"), {id});
        db->Execute(QStringLiteral("UPDATE [Citations] SET [Name Ref3] = NULL WHERE [Name Ref3] = ?"), {id});
        count += CFieldCodesLinkSet(db).RepointFieldCodes(QStringLiteral("N"), id, -1);
        // Research targets of a name: an individual as main record, the
        // name as sub record (type 0x100).
        count += CResearchSet(db).DeleteTargetsWhere(QStringLiteral("[Type] = 256 AND [Sub ID] = ?1 AND [Main ID] = "
                                                                   "(SELECT [Ind ID] FROM [Individual Names] WHERE [ID] = ?1)"),
            {id});
        db->Execute(QStringLiteral("UPDATE [Events] SET [Name Var] = 0 WHERE [Name Var] = ?"), {id});
        if (FindByID(id)) {
            Delete();
            ++count;
        }
        // A mark of the name would name nothing.
        if (CRecordsetOwner* document = GetRecordsetDocument(this))
            document->SetRecordMark(id, kNameMarkKind, CRecordsetOwner::kMarkRemove);
    }
    return count;
}

int CIndNamesSet::DeleteName(int options)
{
    if (!IsOpen() || IsEOF() || IsBOF() || !CanUpdate())
        return 0;
    const int id = m_ID;
    // Bit 0x01 makes the deletion talk to the user: this question first and the count at the end.
    // The name is escaped so that its characters are not read as message markup.
    if ((options & 0x01)
        && !ConfirmBox(ResString(kStrAskDeleteName, kResBoldQuoted),
            MarkedText{QString::number(id) + QStringLiteral(": {||b ") + EscapeMessageText(m_Name) + u'}'}))
        return 0;
    int count = 0;
    // Read before the deletion, for the summary name and the later refresh of the life dates.
    const int person = LongOrZero(m_IndID);
    if (!RunAllOrNothing(GetDatabase(), [&] {
            count = DeleteNameRows({id});
            // The person's summary name may have come from this name.
            CIndividualsSet::RecomposeNames(GetDatabase(), {person});
            return true;
        }))
        return 0;
    // The life dates are refreshed at idle.
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        if (person > 0)
            document->QueueSummaryRefresh(person);
    }
    if (options & 0x01)
        MessageBoxRes(0, kStrDeleteCaption, FormatText(ResCountString(kStrRowsDeleted, {count}), count));
    return count;
}

int CIndNamesSet::DeleteNamesOfIndividual(int individual)
{
    if (individual == 0 || !IsOpen() || !SetIndex(QStringLiteral("Ind ID"), true))
        return 0;
    // Collected first, because DeleteNameRows finds each row by ID and so switches away from this
    // index. Unlike DeleteName, this method neither asks nor composes the person's summary name
    // again.
    QList<int> ids;
    for (Seek(QStringLiteral(">="), {individual}); !IsEOF() && LongOrZero(m_IndID) == individual; MoveNext())
        ids.append(m_ID);
    CRecordTransaction transaction(GetDatabase());
    const int count = DeleteNameRows(ids);
    transaction.Commit();
    return count;
}

int CIndNamesSet::MoveNamesTo(int fromIndividual, int toIndividual, bool checkMarks)
{
    CRecordsetOwner* document = GetRecordsetDocument(this);
    // With checkMarks only marked names move, and the marks are kept by the document.
    if (checkMarks && !document)
        return 0;
    if (fromIndividual == 0 || !IsOpen() || !SetIndex(QStringLiteral("Ind ID"), true))
        return 0;
    // Collected before the first move: an edit of [Ind ID] changes the very key this walk runs on.
    QList<int> ids;
    for (Seek(QStringLiteral(">="), {fromIndividual}); !IsEOF() && LongOrZero(m_IndID) == fromIndividual; MoveNext())
        ids.append(m_ID);
    int moved = 0;
    QList<int> empty;
    const bool done = RunAllOrNothing(GetDatabase(), [&] {
        for (int id : std::as_const(ids)) {
            if (!FindByID(id))
                continue;
            const QString name = m_Name.trimmed();
            // A name without text is not worth moving. It is deleted after the loop and is not
            // part of the result.
            if (name.isEmpty() || name == QLatin1String("//")) {
                empty.append(id);
                continue;
            }
            if (checkMarks && document->SetRecordMark(id, kTypeName, CRecordsetOwner::kMarkQuery) != 1)
                continue;
            Edit();
            SetFieldLong(m_IndID, toIndividual);
            // A moved name stays out of the new person's summary, which is composed from principal
            // names.
            m_Principal = false;
            SetFieldDirty(&m_Principal);
            // The base save suffices, as the text and the columns derived from it are unchanged.
            CIDNameSet::Update();
            ++moved;
        }
        DeleteNameRows(empty);
        if (moved > 0) {
            // What describes a moved name as the old person's follows it:
            // its citations and the research targets about it.
            CCitationsSet(GetDatabase())
                .FollowItemOwner(kNameItems, QStringLiteral("Individual Names"), QStringLiteral("Ind ID"), toIndividual);
            // By now the moved names belong to the new person, so the inner query finds them by
            // that owner. Targets that already name the person are skipped.
            GetDatabase()->Execute(QStringLiteral("UPDATE [Research] SET [Main ID] = ?1 WHERE [Type] = ?2 AND [Main ID] <> ?1 "
                                                  "AND [Sub ID] IN (SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?1)"),
                {toIndividual, int(kTargetIndividual | kTargetName)});
            // Both people's summary names follow the names they now have.
            CIndividualsSet::RecomposeNames(GetDatabase(), {fromIndividual, toIndividual});
        }
        return true;
    });
    if (!done)
        return 0;
    // Both people's life dates may come from other rows now.
    if (document) {
        document->QueueSummaryRefresh(fromIndividual);
        document->QueueSummaryRefresh(toIndividual);
    }
    return moved;
}

int CIndNamesSet::GetItemSurety(int item, int subItem)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return 0;
    if (item == kItemNameNoteG || item == kItemNameNoteR) {
        CNotesSet notes(GetDatabase());
        return notes.GetCitationMarkerSurety(
            QStringLiteral("N"), m_ID, item == kItemNameNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem);
    }
    if (item != kItemName)
        return 0;
    return CCitationsSet::CitedSurety(*GetDatabase(), kItemName, m_ID, m_Surety);
}

bool CIndNamesSet::SetItemSurety(int item, int subItem, int value)
{
    if (!IsOpen() || IsEOF() || IsBOF())
        return item == kItemName ? false : true;
    if (item == kItemNameNoteG || item == kItemNameNoteR) {
        CNotesSet notes(GetDatabase());
        return notes.SetCitationMarkerSuffix(
            QStringLiteral("N"), m_ID, item == kItemNameNoteG ? QStringLiteral("G") : QStringLiteral("R"), subItem, value);
    }
    if (item != kItemName)
        return true;
    Edit();
    // Three bits are kept, so the stored value lies between 0 and 7; 9 would be stored as 1.
    SetFieldByte(m_Surety, quint8(value & 0x07));
    Update();
    return true;
}

// ---- The composed name ------------------------------------------------------

// A principal name of a person as the summary name composes it.
struct PrincipalName
{
    QString name;
    bool primary = false;
    int nameClass = -1;
    QString label; // the name type's label, put before secondary names
};

namespace {

// The parts of the summary name, each in the order met.
struct SummaryParts
{
    QStringList primaryGiven, secondaryGiven, primarySurnames, secondarySurnames, suffixes, labelled, nicknames,
        additions, brackets;
    QString prefix;

    void AppendPrefix(const QString& text)
    {
        if (text.isEmpty())
            return;
        if (!prefix.isEmpty())
            prefix += QLatin1Char(' ');
        prefix += text;
    }
    bool HasSurname(const QString& surname) const
    {
        return primarySurnames.contains(surname) || secondarySurnames.contains(surname);
    }
};

QString FinishedPart(QString part)
{
    // Slashes are unescaped only after the text has been divided at its marks, so a literal slash
    // cannot be taken for one.
    UnescapeNameSlashes(part);
    return part.trimmed();
}

// The name with a leading "{prefix}" moved to the parts' prefix, its literal
// slashes escaped and the blanks beside its surname marks removed.
QString PreparePrincipalName(const QString& name, SummaryParts& parts)
{
    QString text = name;
    // "{Dr} John /Smith/" adds "Dr" to the prefix and goes on with the rest. Without a closing
    // brace only the opening one is dropped.
    if (text.startsWith(QLatin1Char('{'))) {
        text.remove(0, 1);
        const qsizetype close = text.indexOf(QLatin1Char('}'));
        if (close >= 0) {
            parts.AppendPrefix(text.left(close).trimmed());
            text = text.mid(close + 1);
        }
    }
    // Comes before the marks are searched for: SortFullName divides at the first plain slashes it
    // meets.
    EscapeNameSlashes(text);
    // With the next line this turns "John /Smith/ Jr" into "John/Smith/Jr", so the parts need no
    // further care for blanks beside the marks.
    text.replace(QLatin1String(" /"), QLatin1String("/"));
    text.replace(QLatin1String("/ "), QLatin1String("/"));
    return text;
}

// A full name: its given names, surname and suffix go to the primary or
// secondary lists; a secondary name with a label, or with a surname of its
// own, is kept whole as a labelled name or a suffix.
void SortFullName(const PrincipalName& principal, const QString& text, SummaryParts& parts)
{
    // "John/Smith/Jr" gives John, Smith and the suffix Jr. With one slash everything behind it is
    // the surname, and with none the whole text is given names.
    const qsizetype s1 = text.indexOf(QLatin1Char('/'));
    QString given = FinishedPart(s1 < 0 ? text : text.left(s1));
    QString surname;
    QString suffix;
    if (s1 >= 0) {
        const qsizetype s2 = text.indexOf(QLatin1Char('/'), s1 + 1);
        surname = FinishedPart(s2 < 0 ? text.mid(s1 + 1) : text.mid(s1 + 1, s2 - s1 - 1));
        if (s2 >= 0)
            suffix = FinishedPart(text.mid(s2 + 1));
    }
    const QString& label = principal.label;
    bool surnameDone = false;
    // Given names already listed are not listed again, but their surname is still looked at below:
    // after "John/Smith/", a secondary "John/Smyth/" adds Smyth alone, which ends as "John /Smith
    // (Smyth)/".
    if (!given.isEmpty() && !parts.primaryGiven.contains(given) && !parts.secondaryGiven.contains(given)) {
        if (principal.primary) {
            parts.primaryGiven << given;
        } else {
            if (!label.isEmpty() && !given.startsWith(label))
                given = label + QLatin1Char(' ') + given;
            // A secondary name that shares a known surname adds just its given names. One with a
            // surname of its own is kept whole: "Jack/Jones/" beside the primary "John/Smith/"
            // becomes the suffix "Jack Jones", and the result is "John /Smith/ (Jack Jones)".
            if (surname.isEmpty() || parts.HasSurname(surname)) {
                if (!surname.isEmpty())
                    surnameDone = true;
                parts.secondaryGiven << given;
            } else {
                QString whole = given + QLatin1Char(' ') + surname;
                if (!suffix.isEmpty())
                    whole += QLatin1Char(' ') + suffix;
                if (!label.isEmpty()) {
                    parts.labelled << whole;
                    // The suffix is already part of the whole name and would otherwise be shown a
                    // second time.
                    suffix.clear();
                } else {
                    suffix = whole;
                }
                // Keeps the surname from being added to a surname list as well.
                surnameDone = true;
            }
        }
    }
    if (!surname.isEmpty() && !surnameDone && !parts.HasSurname(surname)) {
        if (principal.primary)
            parts.primarySurnames << surname;
        else if (!label.isEmpty())
            parts.labelled << (surname.startsWith(label) ? surname : label + QLatin1Char(' ') + surname);
        else
            parts.secondarySurnames << surname;
    }
    if (!suffix.isEmpty() && !parts.suffixes.contains(suffix))
        parts.suffixes << suffix;
}

void SortPrincipalName(const PrincipalName& principal, SummaryParts& parts)
{
    QString text = PreparePrincipalName(principal.name, parts);
    switch (principal.nameClass) {
    case kNameClassPrefix:
        // Prefixes and nicknames are shown as one text, so surname marks in them turn into blanks.
        text.replace(QLatin1Char('/'), QLatin1Char(' '));
        parts.AppendPrefix(FinishedPart(text));
        return;
    case kNameClassNickname:
        text.replace(QLatin1Char('/'), QLatin1Char(' '));
        parts.nicknames << FinishedPart(text);
        return;
    case kNameClassBracket:
        parts.brackets << FinishedPart(text);
        return;
    case kNameClassFull:
        SortFullName(principal, text, parts);
        return;
    default:
        parts.additions << FinishedPart(text);
        return;
    }
}

// "John or Jack (Johnny) ": primary given names joined by "or", secondary
// ones in parentheses after them.
QString JoinGivenNames(const SummaryParts& parts)
{
    QString out;
    for (const QString& given : parts.primaryGiven) {
        // Skips what the text already shows as its last words: after "Mary Ann " a further "Ann"
        // adds nothing.
        if (out.contains(given + QLatin1Char(' ')))
            continue;
        if (!out.isEmpty())
            out += QStringLiteral("or ");
        out += given + QLatin1Char(' ');
    }
    for (const QString& given : parts.secondaryGiven) {
        if (out.contains(given + QLatin1Char(' ')) || out.contains(given + QLatin1Char(')')))
            continue;
        // Gives "John  (Jack) " with two blanks for the moment; CollapseDoubledBlanks reduces them
        // at the end.
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        // The parentheses set secondary names apart from primary ones. Without primary given names
        // there is nothing to set them apart from.
        out += parts.primaryGiven.isEmpty() ? given + QLatin1Char(' ') : QLatin1Char('(') + given + QStringLiteral(") ");
    }
    return out;
}

// Nicknames in quotes, except one already shown as a word or as a surname;
// a lone nickname without given names stands unquoted.
void AppendNicknames(QString& out, const SummaryParts& parts)
{
    for (const QString& nickname : parts.nicknames) {
        // The nickname has to stand at the start or behind a blank to count as shown, so "Ann" is
        // not taken for shown because of "Joann ".
        const qsizetype at = out.indexOf(nickname + QLatin1Char(' '));
        if (at == 0 || (at > 0 && out.at(at - 1) == QLatin1Char(' ')))
            continue;
        auto sameIgnoringCase = [&nickname](const QString& s) { return s.compare(nickname, Qt::CaseInsensitive) == 0; };
        if (std::any_of(parts.primarySurnames.cbegin(), parts.primarySurnames.cend(), sameIgnoringCase)
            || std::any_of(parts.secondarySurnames.cbegin(), parts.secondarySurnames.cend(), sameIgnoringCase))
            continue;
        if (out.isEmpty() && parts.nicknames.size() == 1)
            out = nickname;
        else
            out += QLatin1Char('"') + nickname + QStringLiteral("\" ");
    }
}

// "Smith or Smyth (Schmidt)": the text between the surname marks.
QString JoinSurnames(const SummaryParts& parts)
{
    QString out;
    for (const QString& surname : parts.primarySurnames) {
        if (out.contains(surname + QLatin1Char(' ')))
            continue;
        if (!out.isEmpty())
            out += QStringLiteral("or ");
        out += surname + QLatin1Char(' ');
    }
    for (const QString& surname : parts.secondarySurnames) {
        if (out.contains(surname + QLatin1Char(' ')) || out.contains(surname + QLatin1Char(')')))
            continue;
        out += parts.primarySurnames.isEmpty() ? surname + QLatin1Char(' ')
                                               : QLatin1Char('(') + surname + QStringLiteral(") ");
    }
    // Trimmed so that the closing surname mark stands directly behind the last surname.
    return TrimTrailingBlanks(out);
}

// Suffixes in parentheses and labelled names after two blanks, each unless
// the name already shows it; additions after a comma ("of ..." after a
// blank), bracketed names in brackets.
void AppendTrailingParts(QString& out, const SummaryParts& parts)
{
    for (const QString& suffix : parts.suffixes) {
        if (out.contains(suffix))
            continue;
        out = TrimTrailingBlanks(out);
        if (!out.isEmpty())
            out += QStringLiteral("  (") + suffix + QLatin1Char(')');
        else
            out = suffix;
    }
    for (const QString& labelled : parts.labelled) {
        if (out.contains(labelled))
            continue;
        out = TrimTrailingBlanks(out);
        if (!out.isEmpty())
            out += QStringLiteral("  ");
        out += labelled;
    }
    for (const QString& addition : parts.additions) {
        out = TrimTrailingBlanks(out);
        // "of York" follows after a blank, another addition such as "Baker" after a comma and a
        // blank.
        if (!out.isEmpty())
            out += addition.startsWith(QLatin1String("of ")) ? QStringLiteral(" ") : QStringLiteral(", ");
        out += addition;
    }
    for (const QString& bracket : parts.brackets) {
        out = TrimTrailingBlanks(out);
        if (!out.isEmpty())
            out += QLatin1Char(' ');
        out += QLatin1Char('[') + bracket + QLatin1Char(']');
    }
}

// One pass from the left: two blanks become one, three leave two.
QString CollapseDoubledBlanks(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        collapsed += text.at(i);
        if (text.at(i) == QLatin1Char(' ') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char(' '))
            ++i;
    }
    return collapsed;
}

// The summary name of several principal names; empty when nothing shows.
QString ComposeSummaryName(const QList<PrincipalName>& principals)
{
    SummaryParts parts;
    // All names are sorted into their parts before the first part is written, because a later name
    // may add to a part that comes early in the text.
    for (const PrincipalName& principal : principals)
        SortPrincipalName(principal, parts);
    QString out = JoinGivenNames(parts);
    AppendNicknames(out, parts);
    // The marks are written even around an empty surname, so given names alone come out as "John
    // //".
    out += QLatin1Char('/') + JoinSurnames(parts) + QLatin1Char('/');
    out = TrimTrailingBlanks(out);
    AppendTrailingParts(out, parts);
    // Put in front at the very end, so that the tests for parts already shown do not look into the
    // prefix.
    if (!parts.prefix.isEmpty()) {
        out = TrimLeadingBlanks(out);
        out = out.isEmpty() ? parts.prefix : parts.prefix + QLatin1Char(' ') + out;
    }
    return out.isEmpty() ? QString() : CollapseDoubledBlanks(out);
}

} // namespace

bool CIndNamesSet::ComposeIndividualName(
    const QList<NameOfPerson>& rows, QString& name, QString& surname, int mode, int& hiddenSeen)
{
    hiddenSeen = 0;
    name.clear();
    surname.clear();
    QList<PrincipalName> principals;
    bool firstRow = true;
    for (const NameOfPerson& row : rows) {
        // Reported to the caller in both modes; bit 0x01 decides whether the hidden name is left
        // out as well.
        if (row.flags & kNameHidden) {
            hiddenSeen = 1;
            if (mode & 0x01)
                continue;
        }
        // The first row that is not left out is the fallback while no principal name has been met.
        if (firstRow) {
            name = row.name;
            surname = row.surname;
            firstRow = false;
        }
        if (!row.principal)
            continue;
        PrincipalName principal;
        principal.name = row.name;
        principal.primary = (row.flags & kNamePrimary) != 0;
        principal.nameClass = row.nameClass;
        principal.label = row.label;
        // The first principal name replaces the fallback. Later ones can only supply a surname
        // that is still missing.
        if (principals.isEmpty()) {
            name = row.name;
            surname = row.surname;
        } else if (surname.isEmpty()) {
            surname = row.surname;
        }
        principals.append(principal);
    }
    // False here, although name and surname may hold the fallback row: the caller learns that no
    // principal name exists.
    if (principals.isEmpty())
        return false;
    // A single principal name is used exactly as stored, with its marks. A bracketed one still
    // goes through the composition, which puts its brackets on.
    if (principals.size() == 1 && principals.first().nameClass != kNameClassBracket)
        return !name.isEmpty();
    name = ComposeSummaryName(principals);
    return !name.isEmpty();
}

bool CIndNamesSet::BuildIndividualName(int individual, QString& name, QString& surname, int mode, int& hiddenSeen)
{
    hiddenSeen = 0;
    name.clear();
    surname.clear();
    if (!IsOpen())
        return false;
    DbDatabase* db = GetDatabase();
    // The rows in the order of the [Ind ID] index (its key, then the row),
    // read through one prepared statement: every saved name of a person
    // composes the person's name again.
    DbStatement& read = db->CachedStatement(QStringLiteral(
        "SELECT [Name], [Surname], [Flags], [Principal], [Type] FROM [Individual Names] WHERE [Ind ID] = ? "
        "ORDER BY [Sequence], rowid"));
    read.BindInt64(1, individual);
    QList<NameOfPerson> rows;
    QList<int> types;
    while (read.Step()) {
        rows.append(NameOfPerson{read.Text(0), read.Text(1), int(read.Int64(2)), read.Int64(3) != 0, 0, QString()});
        types.append(int(read.Int64(4)));
    }
    // The statement is kept by the database for the next call, so it is reset as soon as its rows
    // have been copied.
    read.Reset();
    // The condition in this loop repeats the rows that ComposeIndividualName passes over and has
    // to change together with it. A row skipped here keeps class 0 and an empty label.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        NameOfPerson& row = rows[i];
        // The type is read only for the rows that are composed.
        if (row.principal && !((mode & 0x01) && (row.flags & kNameHidden))) {
            NameTypeClassAndLabel type = GetNameTypeClassAndLabel(db, types[i]);
            row.nameClass = type.typeClass;
            row.label = std::move(type.label);
        }
    }
    return ComposeIndividualName(rows, name, surname, mode, hiddenSeen);
}

// ---- The lookup -------------------------------------------------------------

void CIndNamesSet::ResetLookup()
{
    State() = LookupState();
}

int CIndNamesSet::GetLookupStage()
{
    return State().stage;
}

bool CIndNamesSet::WasExcludedSeen()
{
    return State().excludedSeen;
}

void CIndNamesSet::ClearMatch()
{
    m_MatchedSurname.clear();
    m_MatchedGiven.clear();
}

void CIndNamesSet::SplitLookupText()
{
    LookupState& s = State();
    QString t = s.text;
    // Clears the split alone; the exclusions, options and name type of the lookup stay. The typed
    // text is part of the split, hence the copy above.
    static_cast<NameSplit&>(s) = NameSplit();

    const QString lead = TrimLeadingBlanks(t);
    qsizetype digits = 0;
    while (digits < lead.size() && lead.at(digits).isDigit())
        ++digits;
    // A text such as "12 Smith" is not divided. With no keys and no parts, only the unmarked text
    // and text prefix stages can match it. Digits that give 0, or a number too large for an int,
    // are treated as ordinary text.
    if (digits > 0 && lead.left(digits).toInt() >= 1) {
        s.text = lead.toUpper();
        return;
    }
    // "John Smith (12)" is searched as "John Smith".
    ExtractIdFromDisplayName(t);
    t = TrimLeadingBlanks(t);
    // The same form as the column NameForm compares with; otherwise no comparison would succeed.
    t = (s.options & kLookupSearchForms) ? FoldedUpper(t) : t.toUpper();
    static_cast<NameSplit&>(s) = SplitPreparedName(t);
}

QString CIndNamesSet::NameForm() const
{
    // Has to agree with NameIndex. The walks stop at the first row whose form no longer begins
    // with the key, which is right only while the index sorts by that same text.
    return (State().options & kLookupSearchForms) ? m_SearchName : m_Name.toUpper();
}

bool CIndNamesSet::PassesFilter()
{
    LookupState& s = State();
    // After "MARY //" only names without a surname are wanted.
    if (s.emptySurname && !m_Surname.isEmpty())
        return false;
    if (s.nameType >= 1 && LongOrZero(m_Type) != s.nameType)
        return false;
    const int person = LongOrZero(m_IndID);
    // Tested last, so that excludedSeen speaks of rows that would have passed otherwise.
    for (int excluded : s.excluded) {
        if (excluded != 0 && excluded == person) {
            s.excludedSeen = true;
            return false;
        }
    }
    return true;
}

bool CIndNamesSet::StartStage(bool resume, const QString& index, const QVariantList& key)
{
    // Goes on behind the last match; the key is not used then. The set must still stand on that
    // match with the stage's index current.
    if (resume) {
        MoveNext();
        return !IsEOF();
    }
    return SeekNames(index, key);
}

QString CIndNamesSet::NameIndex() const
{
    return (State().options & kLookupSearchForms) ? QStringLiteral("Search Name") : QStringLiteral("Name");
}

bool CIndNamesSet::IsNicknameOrPrefix()
{
    const int nameClass = GetNameTypeClass(GetDatabase(), LongOrZero(m_Type));
    return nameClass == kNameClassNickname || nameClass == kNameClassPrefix;
}

bool CIndNamesSet::FindAnyPrincipalName(bool resume)
{
    // An empty text lists the principal names. The later stages find no key in it.
    if (!State().text.isEmpty())
        return false;
    if (!resume) {
        if (!SetIndex(NameIndex(), true))
            return false;
        MoveFirst();
    } else {
        MoveNext();
    }
    for (; !IsEOF(); MoveNext()) {
        if (m_Principal)
            return true;
    }
    return false;
}

bool CIndNamesSet::FindByNameKey(bool resume)
{
    const LookupState& s = State();
    if (!(s.options & kLookupNames) || s.nameKey.isEmpty())
        return false;
    for (bool ok = StartStage(resume, NameIndex(), {s.nameKey}); ok && !IsEOF(); MoveNext()) {
        // The index is sorted by this form, so the first row without the key ends the whole range.
        if (!NameForm().startsWith(s.nameKey))
            break;
        if (PassesFilter())
            return true;
    }
    return false;
}

bool CIndNamesSet::IsUnmarkedMatch(const QString& key)
{
    const LookupState& s = State();
    // The added blank lets a name of one word match the key, which is the first typed word with a
    // blank: "MARY" matches "MARY ", while "MARYANN" does not.
    const QString form = TrimTrailingBlanks(WithoutSlashes(NameForm()));
    return (form + QLatin1Char(' ')).startsWith(key) && form.startsWith(s.text);
}

bool CIndNamesSet::FindByUnmarkedText(bool resume)
{
    LookupState& s = State();
    if (!(s.options & kLookupNames) || s.mark || s.text.isEmpty())
        return false;
    // "MARY SMI" gives the key "MARY ": the walk covers names whose first word is exactly MARY and
    // then tests the rest of the text.
    const QString key = s.text.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty) + QLatin1Char(' ');
    // A text of several words: the walk below would read every name that
    // begins with the first word (a common given name: thousands) to find
    // the few that go on as typed; the index of unmarked names holds just
    // those. A text of one word matches every row of the walk, so the walk
    // is as short as the index read.
    if (!resume) {
        // The range is read once, when the stage starts. LookupNext continues in the same list
        // through the shared state.
        s.unmarkedRows.clear();
        s.unmarkedNext = 0;
        s.unmarkedByIndex = s.text.contains(QLatin1Char(' ')) && ReadUnmarkedRange(s.unmarkedRows);
    }
    if (s.unmarkedByIndex) {
        if (!SetIndex(NameIndex(), false))
            return false;
        while (s.unmarkedNext < s.unmarkedRows.size()) {
            // A row deleted since the range was read is passed over.
            if (!MoveToRow(s.unmarkedRows.at(s.unmarkedNext++)))
                continue;
            if (IsUnmarkedMatch(key) && PassesFilter())
                return true;
        }
        return false;
    }
    for (bool ok = StartStage(resume, NameIndex(), {key}); ok && !IsEOF(); MoveNext()) {
        const QString form = TrimTrailingBlanks(WithoutSlashes(NameForm()));
        if (!(form + QLatin1Char(' ')).startsWith(key))
            break;
        if (form.startsWith(s.text) && PassesFilter())
            return true;
    }
    return false;
}

bool CIndNamesSet::ReadUnmarkedRange(QList<qint64>& rows)
{
    DbDatabase* db = GetDatabase();
    // A file opened only for reading may be of an earlier version, without
    // the index: the walk serves it.
    if (!CFamilySchema::HasExpressionIndex(*db, kUnmarkedNameIndex))
        return false;
    // The range holds every name whose unmarked form begins with the text
    // in letters without case or accents, so every name the exact
    // comparison accepts: from the text itself to the text followed by
    // letters of the highest weight (names are at most 255 characters).
    const QString& text = State().text;
    const QString upper = TextPrefixEnd(text);
    // Inserted just as the index declares it, since SQLite uses an expression index only for the
    // same expression. INDEXED BY makes the statement fail instead of reading the whole table when
    // the index cannot serve, and the failure leads back to the walk.
    const QString expression = QString::fromLatin1(kUnmarkedNameIndex.expression);
    const QString sql = QStringLiteral("SELECT [ID] FROM [Individual Names] INDEXED BY %1 WHERE %2 >= ?1 AND %2 < ?2 "
                                       "ORDER BY [%3], [ID]")
                            .arg(DbQuoteName(DbIndexSqliteName(QString::fromLatin1(kUnmarkedNameIndex.table),
                                     QString::fromLatin1(kUnmarkedNameIndex.name))),
                                expression, NameIndex());
    try {
        DbStatement& statement = db->CachedStatement(sql);
        statement.BindAll({text, upper});
        while (statement.Step())
            rows << statement.Int64(0);
        statement.Reset();
    } catch (const DbException&) {
        // A partly read range is dropped, so that the walk starts from nothing.
        rows.clear();
        return false;
    }
    return true;
}

bool CIndNamesSet::MoveToRow(qint64 id)
{
    try {
        SetBookmark(id); // the rowid of a name row is its ID
        return true;
    } catch (const DbException&) {
        return false;
    }
}

bool CIndNamesSet::FindByNicknameAndSurname(bool resume)
{
    const LookupState& s = State();
    // Finds a person whose nickname or prefix and whose surname stand in different name rows:
    // "JACK SMITH" matches the nickname row "Jack" of someone who has another row with the surname
    // Smith.
    if (!(s.options & kLookupNames) || s.emptySurname || s.given.isEmpty() || s.surname.isEmpty())
        return false;
    for (bool ok = StartStage(resume, NameIndex(), {s.given}); ok && !IsEOF(); MoveNext()) {
        if (!WithoutSlashes(NameForm()).startsWith(s.given))
            break;
        if (!PassesFilter() || !IsNicknameOrPrefix())
            continue;
        const QString given = s.given;
        // Reads the person's other rows on this same set and then puts index and position back,
        // which is what allows this walk to go on.
        if (MatchIndividualSurname(s.surname, LongOrZero(m_IndID)) != 0) {
            m_MatchedGiven = given;
            return true;
        }
    }
    return false;
}

bool CIndNamesSet::FindBySurnameThenGiven(bool resume)
{
    const LookupState& s = State();
    if (!(s.options & kLookupNames) || s.surname.isEmpty())
        return false;
    const bool searchForms = s.options & kLookupSearchForms;
    const QString index = searchForms ? QStringLiteral("Search LastFirst") : QStringLiteral("LastFirst");
    for (bool ok = StartStage(resume, index, {s.surname}); ok && !IsEOF(); MoveNext()) {
        const QString surnameForm = searchForms ? m_SearchSurname : m_Surname.toUpper();
        if (!surnameForm.startsWith(s.surname))
            break;
        // A row with other given names is passed over without ending the walk, since the next
        // surname of the range, SMITHSON after SMITH, may have the wanted ones. Empty given names
        // accept every row of the range.
        if (NameForm().startsWith(s.given) && PassesFilter())
            return true;
    }
    return false;
}

bool CIndNamesSet::FindByTextPrefix(bool resume)
{
    const LookupState& s = State();
    if (!(s.options & kLookupNames) || s.mark || s.text.isEmpty())
        return false;
    // For "MARY //" the key is MARY, because no stored text is expected to begin with the empty
    // marks.
    const QString key = s.givenOnly ? s.given : s.text;
    for (bool ok = StartStage(resume, NameIndex(), {key}); ok && !IsEOF(); MoveNext()) {
        if (!NameForm().startsWith(key))
            break;
        if (!PassesFilter())
            continue;
        if (IsNicknameOrPrefix())
            m_MatchedGiven = s.given;
        return true;
    }
    return false;
}

bool CIndNamesSet::FindByPhoneticSurnameAndGiven(bool resume)
{
    const LookupState& s = State();
    if (!(s.options & kLookupPhonetic) || s.surname.isEmpty())
        return false;
    const QString surnameKey = TrimTrailingBlanks(s.phoneticSurname);
    const QString givenKey = TrimTrailingBlanks(s.phoneticGiven);
    if (surnameKey.isEmpty())
        return false;
    // Every phonetic surname that begins with the surname key has its own
    // run of rows; within a run the names that begin with the given key
    // lie together from the given key on. So each run is read only from
    // the given key to the end of those names, and the walk then goes on
    // at the next surname instead of reading the rest of the run.
    bool ok = StartStage(resume, QStringLiteral("Phonetic LastFirst"), {surnameKey, givenKey});
    while (ok && !IsEOF()) {
        if (!m_PhoneticSurname.startsWith(surnameKey))
            break;
        if (m_PhoneticName.startsWith(givenKey)) {
            if (PassesFilter())
                return true;
            MoveNext();
            continue;
        }
        const QString surname = m_PhoneticSurname;
        // Before the given key the walk jumps forward within this surname, behind it to the next
        // surname. The comparison has to order texts as the index does; that is what makes each
        // seek move forward and the loop end.
        if (CompareTextIgnoringCase(m_PhoneticName, givenKey) < 0)
            Seek(QStringLiteral(">="), {surname, givenKey});
        else
            Seek(QStringLiteral(">"), {surname});
    }
    return false;
}

bool CIndNamesSet::FindByPhoneticName(bool resume)
{
    const LookupState& s = State();
    // A marked text has a certain surname, which the previous stage has already searched. This
    // stage compares the joined key, in which the border between given names and surname does not
    // matter.
    if (!(s.options & kLookupPhonetic) || s.surname.isEmpty() || s.mark)
        return false;
    const QString key = TrimTrailingBlanks(s.phoneticFull);
    if (key.isEmpty())
        return false;
    for (bool ok = StartStage(resume, QStringLiteral("Phonetic Name"), {key}); ok && !IsEOF(); MoveNext()) {
        if (!m_PhoneticName.startsWith(key))
            break;
        if (PassesFilter())
            return true;
    }
    return false;
}

bool CIndNamesSet::RunStage(int stage, bool resume)
{
    // The numbers are the order of the attempts and are kept in the shared state, so renumbering
    // changes which matches come first. Stages 2 to 6 run only under kLookupNames, 7 and 8 only
    // under kLookupPhonetic, and 1 depends on neither.
    switch (stage) {
    case 1: return FindAnyPrincipalName(resume);
    case 2: return FindByNameKey(resume);
    case 3: return FindByUnmarkedText(resume);
    case 4: return FindByNicknameAndSurname(resume);
    case 5: return FindBySurnameThenGiven(resume);
    case 6: return FindByTextPrefix(resume);
    case 7: return FindByPhoneticSurnameAndGiven(resume);
    case 8: return FindByPhoneticName(resume);
    default: return false;
    }
}

int CIndNamesSet::LookupName(const QString& text, int excluded1, int excluded2, int excluded3, int options,
    int nameType)
{
    // Also clears excludedSeen, so a caller who needs it must read it before the next lookup.
    ResetLookup();
    LookupState& s = State();
    s.text = text;
    s.excluded[0] = excluded1;
    s.excluded[1] = excluded2;
    s.excluded[2] = excluded3;
    s.options = options;
    s.nameType = nameType;
    if (!IsOpen())
        Open(kDbOpenDefault);
    ClearMatch();
    const int nameClass = nameType >= 1 ? GetNameTypeClass(GetDatabase(), nameType) : kNameClassUnknown;
    if (nameClass >= kNameClassPlain) {
        // Stored as typed: the whole text is the key.
        s.text = (options & kLookupSearchForms) ? FoldedUpper(text.trimmed()) : text.trimmed().toUpper();
        // The key is the whole text and the parts stay empty. With the mark set below,
        // FindByNameKey is the one stage that can match a text that is not empty.
        s.nameKey = s.text;
        s.mark = true;
    } else {
        SplitLookupText();
    }
    for (int stage = 1; stage <= 8; ++stage) {
        if (RunStage(stage, false)) {
            s.stage = stage;
            return m_ID;
        }
    }
    s.stage = 0;
    return 0;
}

int CIndNamesSet::LookupNext()
{
    LookupState& s = State();
    if (s.options == 4 || s.stage == 0 || !IsOpen())
        return 0;
    // At the end of the set the current stage is used up, and the next one is started from its
    // beginning.
    if (!IsEOF() && RunStage(s.stage, true))
        return m_ID;
    // Later stages know nothing of earlier matches, so the same row can come up again. A caller
    // has to compare the people, as AcceptUnlessAnotherMatches does.
    for (int stage = s.stage + 1; stage <= 8; ++stage) {
        if (RunStage(stage, false)) {
            s.stage = stage;
            return m_ID;
        }
    }
    s.stage = 0;
    return 0;
}

int CIndNamesSet::MatchIndividualSurname(const QString& prefix, int individual)
{
    if (individual == 0)
        individual = LongOrZero(m_IndID);
    // Index and row are both noted, because this is called in the middle of a stage's walk.
    const QString index = GetIndexName();
    const DbBookmark position = GetBookmarkSafe();
    const QString currentGiven = m_Name.section(QLatin1Char('/'), 0, 0).trimmed();
    int result = 0;
    QString matched;
    if (SetIndex(QStringLiteral("Ind ID"), true)) {
        for (Seek(QStringLiteral(">="), {individual}); !IsEOF() && LongOrZero(m_IndID) == individual; MoveNext()) {
            const QString natural = GetSurnamePart(0);
            // The prefix must be in capitals. The walk does not stop at a hit, so the last
            // matching name of the person decides.
            if (natural.toUpper().startsWith(prefix)) {
                result = m_ID;
                matched = natural;
            }
        }
    }
    // First the index, then the row, so that the caller's walk goes on from the same place in the
    // same order.
    SetIndex(index, true);
    SetBookmarkSafe(position);
    // Not remembered when the surname equals the given part of the row at hand; GetMatchedName
    // would then show the same word twice.
    if (result != 0 && matched != currentGiven)
        m_MatchedSurname = matched;
    return result;
}

QString CIndNamesSet::GetMatchedName()
{
    if (m_MatchedSurname.isEmpty())
        return m_Name;
    if (!m_MatchedGiven.isEmpty())
        return m_MatchedGiven + QStringLiteral(" /") + m_MatchedSurname + QLatin1Char('/');
    const qsizetype first = FindNameSlash(m_Name);
    const qsizetype second = first >= 0 ? FindNameSlash(m_Name, first + 1) : -1;
    // In "Mary /Jones/" the slashes are at 5 and 11, and the matched surname Smith replaces what
    // lies between them: "Mary /Smith/". A name without two slashes gets the marked surname
    // appended.
    if (second > first)
        return m_Name.left(first + 1) + m_MatchedSurname + m_Name.mid(second);
    return m_Name + QStringLiteral(" /") + m_MatchedSurname + QLatin1Char('/');
}

int CIndNamesSet::FindByFullName(const QString& text, int type, int individual, int options)
{
    // Read before the set is moved. The individual 0 stands for the owner of the current row.
    if (individual == 0)
        individual = LongOrZero(m_IndID);
    if (!IsOpen())
        Open(kDbOpenDefault);
    const QString oldIndex = GetIndexName();
    if (!SetIndex(QStringLiteral("Ind ID"), true))
        return 0;
    // Names are brought to the shape of the text. Without a slash in the text their slashes are
    // dropped; with one, a name that has none gets " //" added, so that "Mary //" finds a stored
    // "Mary".
    const bool textHasSlash = text.contains(QLatin1Char('/'));
    int result = 0;
    QString prefixName;
    DbDatabase* db = GetDatabase();
    for (Seek(QStringLiteral(">="), {individual}); !IsEOF() && LongOrZero(m_IndID) == individual; MoveNext()) {
        if ((options & 0x01) && (LongOrZero(m_Flags) & kNameHidden))
            continue;
        // Remembered for the last attempt below, where the text may begin with the person's
        // prefix.
        if (GetNameTypeClass(db, LongOrZero(m_Type)) == kNameClassPrefix)
            prefixName = m_Name;
        QString name = m_Name;
        if (!textHasSlash)
            name.remove(QLatin1Char('/'));
        else if (!name.contains(QLatin1Char('/')))
            name += QStringLiteral(" //");
        // The name need only begin with the text: "Mary" finds "Mary Ann /Smith/". An empty text
        // takes the first name of the type.
        if ((text.isEmpty() || name.startsWith(text)) && (type < 1 || LongOrZero(m_Type) == type)) {
            result = m_ID;
            break;
        }
    }
    // A composed text is taken apart only when no type was asked for, because its parts may come
    // from names of different types.
    if (result == 0 && type < 1) {
        if (text.contains(QLatin1Char('('))) {
            // "John (Jack, Johnny) Smith" leaves "John Smith" as the rest and Jack and Johnny as
            // parts. Each part must be a name of the same person, and the result is the row found
            // for the rest.
            QString rest = text;
            QStringList parts;
            for (;;) {
                const qsizetype open = rest.indexOf(QLatin1Char('('));
                const qsizetype close = open >= 0 ? rest.indexOf(QLatin1Char(')'), open) : -1;
                if (close < 0)
                    break;
                for (const QString& p : rest.mid(open + 1, close - open - 1).split(QLatin1Char(',')))
                    parts << TrimLeadingBlanks(p);
                rest.remove(open, close - open + 1);
            }
            CollapseBlanks(rest);
            bool all = true;
            for (const QString& p : std::as_const(parts)) {
                if (!p.isEmpty() && FindByFullName(p, 0, individual, options) == 0) {
                    all = false;
                    break;
                }
            }
            // The test against the text ends the recursion: an opening parenthesis without a
            // closing one leaves the text as it was and is not searched again.
            if (all && rest.trimmed() != text)
                result = FindByFullName(rest.trimmed(), 0, individual, options);
        } else if (text.indexOf(QLatin1Char(','), 1) > 0) {
            // In "Smith, Jr" what follows the comma must be a name of the person, and then the
            // part before it gives the result. Looking from position 1 on leaves a non-empty part
            // in front.
            const qsizetype comma = text.indexOf(QLatin1Char(','), 1);
            if (FindByFullName(TrimLeadingBlanks(text.mid(comma + 1)), 0, individual, options) != 0)
                result = FindByFullName(text.left(comma), 0, individual, options);
        } else if (!prefixName.isEmpty() && text.startsWith(prefixName, Qt::CaseInsensitive)) {
            // With the prefix name "Dr", the text "Dr John /Smith/" is searched as "John /Smith/".
            // When just empty marks remain, the prefix itself is the name meant.
            QString rest = TrimLeadingBlanks(text.mid(prefixName.size()));
            if (rest == QLatin1String("//"))
                rest = prefixName;
            if (rest != text)
                result = FindByFullName(rest, 0, individual, options);
        }
    }
    // The index is put back before the row is chosen. When nothing was found, the row stays
    // wherever the walk ended, so callers must not rely on the position.
    SetIndex(oldIndex.isEmpty() ? QStringLiteral("PrimaryKey") : oldIndex, true);
    if (result != 0)
        SetBookmarkSafe(result); // the rowid of a name row is its ID
    return result;
}

// What FindIndividual was asked for, passed to its steps.
struct CIndNamesSet::FindRequest
{
    QString typed;
    int excluded[3] = {0, 0, 0};
    QString caption;
    CIndividualsSet* individuals = nullptr; // the caller's set: adding is allowed
    QString sex;
    int options = 0;

    bool IsExcluded(int id) const
    {
        // The exclusion slots are 0 when unused, so the ID 0 must not count as excluded.
        return id != 0 && (id == excluded[0] || id == excluded[1] || id == excluded[2]);
    }
};

int CIndNamesSet::PickIndividual(const FindRequest& request, int preselected)
{
    // With this option the picker opens only when there is someone to preselect.
    if ((request.options & kFindNoPickerIfNone) && preselected == 0)
        return 0;
    IndividualPickRequest pick;
    pick.title = request.caption.isEmpty() ? ResString(kStrPickIndividual, kResColon) : request.caption;
    pick.filter = request.typed;
    pick.mayAdd = request.individuals != nullptr && !(request.options & kFindNeverAdd);
    pick.sex = request.sex;
    pick.excluded = {request.excluded[0], request.excluded[1], request.excluded[2]};
    pick.preselected = preselected;
    pick.option = request.options & kFindPickerOption;
    int chosen = 0;
    // -1 tells a cancelled search from 0, where nobody was chosen.
    if (GetIndividualPicker().Pick(pick, chosen) == IDCANCEL)
        return -1;
    return chosen;
}

int CIndNamesSet::AcceptOrPick(const FindRequest& request, int found)
{
    if (!(request.options & kFindAlwaysPick))
        return found;
    return PickIndividual(request, found);
}

bool CIndNamesSet::FindByShownNumber(const FindRequest& request, CIndividualsSet& people, int& result)
{
    // A record number shown behind a name: "John Smith (12)".
    QString withoutId = request.typed;
    const int shown = ExtractIdFromDisplayName(withoutId);
    // A shown number that is unknown or excluded is no error; the search goes on with the whole
    // text.
    if (shown > 0 && !request.IsExcluded(shown) && people.FindByID(shown)) {
        result = AcceptOrPick(request, shown);
        return true;
    }
    // A number alone; a negative one finds the person without a complaint.
    bool isNumber = false;
    const int number = request.typed.toInt(&isNumber);
    // Converting back and comparing accepts the plain spelling alone: "012" and "+5" are not
    // record numbers and go on as names.
    if (!isNumber || QString::number(number) != request.typed || number == 0)
        return false;
    const int id = number < 0 ? -number : number;
    if (!request.IsExcluded(id) && people.FindByID(id)) {
        result = AcceptOrPick(request, id);
        return true;
    }
    // A positive number that finds nobody ends the search with a message and 0. A negative one
    // falls through to the text searches.
    if (number > 0) {
        ErrorBox(ResString(kStrUnknownId), number);
        result = 0;
        return true;
    }
    return false;
}

bool CIndNamesSet::FindBySummaryName(const FindRequest& request, CIndividualsSet& people, int& result)
{
    const int found = people.FindByTypedText(request.typed, true, true, false);
    // A negative answer leads to the picker, with the first match of the text preselected. An
    // excluded person is not accepted below, and the name rows are tried next.
    if (found < 0) {
        result = PickIndividual(request, people.GetFirstTypedMatch());
        return true;
    }
    if (found > 0 && !request.IsExcluded(found)) {
        result = AcceptOrPick(request, found);
        return true;
    }
    return false;
}

int CIndNamesSet::AcceptUnlessAnotherMatches(const FindRequest& request)
{
    const int person = LongOrZero(m_IndID);
    if (request.options & kFindAlwaysPick)
        return PickIndividual(request, person);
    // LookupNext moves the set, and its caller expects to find it on the first match.
    const DbBookmark position = GetBookmarkSafe();
    const QString index = GetIndexName();
    int other = 0;
    for (int next = LookupNext(); next != 0; next = LookupNext()) {
        // Further names of the same person do not make the match ambiguous. If two names of person
        // 12 match, 12 is taken at once; if a name of person 30 matches too, the picker opens with
        // 12 preselected.
        if (LongOrZero(m_IndID) != person) {
            other = LongOrZero(m_IndID);
            break;
        }
    }
    SetIndex(index, true);
    SetBookmarkSafe(position);
    if (other == 0)
        return person;
    return PickIndividual(request, person);
}

int CIndNamesSet::AskAndAddIndividual(const FindRequest& request, const QString& lookupText, int nameType)
{
    // Under a source focus the user is entering what the source says: no question.
    CRecordsetOwner* focusDocument = GetRecordsetDocument(this);
    const bool focused = focusDocument && focusDocument->GetSelectionMode() > 0;
    if (!focused && (GetOptionsDoc().ConfirmNewInds || (request.options & kFindAskBeforeAdd))) {
        // Cancel ends the search with -1, No opens the picker without a preselection, and Yes goes
        // on to add the person.
        const int answer = YesNoCancelBox(ResString(kStrAskAddPerson), request.caption, request.typed);
        if (answer == IDCANCEL)
            return -1;
        if (answer == IDNO)
            return PickIndividual(request, 0);
    }
    const int added = AddTypedIndividual(request, lookupText, nameType);
    if (added == 0)
        return 0;
    if (CRecordsetOwner* document = GetRecordsetDocument(this)) {
        if (document->GetSelectionMode() > 0)
            document->UpdateSelectionEntry(kItemIndividual, added, 0, 0, added);
        document->InvalidateCaches(CRecordsetOwner::kInvalidateListCounts);
    }
    return added;
}

int CIndNamesSet::AddTypedIndividual(const FindRequest& request, const QString& lookupText, int nameType)
{
    CIndividualsSet* individuals = request.individuals;
    try {
        // Person, name row and search fields belong together, so the returns ahead of Commit leave
        // none of them committed.
        CRecordTransaction transaction(GetDatabase());
        individuals->AddNew();
        if (individuals->GetEditMode() != dbEditAdd)
            return 0;
        const QString typedName = MarkedFromSurnameFirst(request.typed);
        individuals->m_Name = typedName;
        individuals->m_Sex = request.sex;
        individuals->Update();
        if (individuals->GetEditMode() != dbEditNone) {
            individuals->CancelUpdate();
            return 0;
        }
        // Stands on the saved row, so that m_ID is the ID the name row must refer to.
        individuals->SetBookmarkSafe(individuals->GetLastModifiedBookmark());
        const int added = individuals->m_ID;
        // Differs from the typed name for a reference number: "[123]" was typed, but the name row
        // gets "123" with the reference type. It is a variable because AddPrimaryName writes the
        // stored form back into it.
        QString name = MarkedFromSurnameFirst(lookupText);
        if (!IsOpen())
            Open(kDbOpenDefault);
        AddPrimaryName(added, name, nameType, kParseEmbedded);
        // Follows the name row, since the summary is composed from the person's names.
        individuals->UpdateSearchFields();
        transaction.Commit();
        return added;
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
}

int CIndNamesSet::FindIndividual(const QString& text, int excluded1, int excluded2, int excluded3,
    const QString& caption, CIndividualsSet* individuals, const QString& sex, int options)
{
    FindRequest request;
    request.typed = TrimTrailingBlanks(text);
    request.excluded[0] = excluded1;
    request.excluded[1] = excluded2;
    request.excluded[2] = excluded3;
    request.caption = caption;
    request.individuals = individuals;
    request.sex = sex;
    request.options = options;

    DbDatabase* db = GetDatabase();
    // Made only when the caller passed no set, and kept for later calls. Without a set from the
    // caller, nobody can be added.
    if (!individuals && !m_findPeople)
        m_findPeople = std::make_unique<CIndividualsSet>(db);
    CIndividualsSet* people = individuals ? individuals : m_findPeople.get();
    if (!people->IsOpen())
        people->Open(kDbOpenDefault);
    int result = 0;
    // Numbers come first, so that "12" is read as a record number and not searched as a name. A
    // result of 0 or -1 also ends the search when the step reports the case as settled.
    if (FindByShownNumber(request, *people, result) || FindBySummaryName(request, *people, result))
        return result;

    // The name rows; "[...]" is a reference number.
    QString lookupText = request.typed;
    int nameType = -1;
    if (lookupText.size() >= 2 && lookupText.startsWith(QLatin1Char('[')) && lookupText.endsWith(QLatin1Char(']'))) {
        // The brackets are not part of the stored number, and the type limits the lookup to
        // reference numbers. Without brackets the type stays -1, which means any type here and the
        // default type when a name is added.
        lookupText = lookupText.mid(1, lookupText.size() - 2);
        nameType = GetNameTypeSlot(db, kNameSlotRefn);
    }
    if (LookupName(lookupText, excluded1, excluded2, excluded3, kLookupNames, nameType) != 0)
        return AcceptUnlessAnotherMatches(request);
    // Saved now, because the next lookup resets the shared state.
    const bool excludedSeen = WasExcludedSeen();
    // A phonetic match is just a suggestion: it goes to the picker and is not accepted without
    // being shown.
    if (LookupName(lookupText, excluded1, excluded2, excluded3, kLookupPhonetic, nameType) != 0)
        return PickIndividual(request, LongOrZero(m_IndID));
    // Adding is offered only when neither lookup met an excluded person, since the typed text may
    // mean that person. In that case the picker opens instead.
    if (individuals && !(options & kFindNeverAdd) && !excludedSeen && !WasExcludedSeen() && !request.typed.isEmpty())
        return AskAndAddIndividual(request, lookupText, nameType);
    return PickIndividual(request, 0);
}
