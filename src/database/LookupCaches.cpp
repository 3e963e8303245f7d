// The lookup caches of the database document.
#include "database/LookupCaches.h"

#include "foundation/Languages.h"
#include "foundation/NameText.h"
#include "foundation/StringLoader.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/FirstRow.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/LanguageRows.h"
#include "model/RecordsetOwner.h"
#include "model/MemorySet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/RecordKinds.h"
#include "platform/ComboBoxItems.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <algorithm>
#include <type_traits>

namespace {

constexpr int kStrSpouseLabel = 41459;
constexpr int kStrNoneEntry = 41578;
constexpr int kStrPreferredEntry = 41579;
// The loads of tags, flag names and identifier types walk this index, because RowSelector compares
// a row only with the code it kept last.
const QString kTagIndex = QStringLiteral("TagLanguage");

// Chooses the rows of a cache by the selection bits, one code at a time.
// Rows must come ordered by code: with kCacheBestLanguage a later row of
// the same code replaces the kept one only when its language matches
// strictly better.
class RowSelector
{
public:
    // The output and table bits are masked away, so that a selection of 0 really means that no row
    // rule was asked for.
    RowSelector(int language, int flags)
        : m_language(language)
        , m_selection(flags & (kCacheAllRows | kCacheLanguageOnly | kCacheBestLanguage))
    {
    }

    enum Verdict { Skip, Append, Replace };

    // Remembers the kept code and its score, so it must be called once per row and in index order.
    // If three rows of one code score 1, 3 and 3, the verdicts are Append, Replace and Skip.
    Verdict Judge(const QString& code, int rowLanguage)
    {
        // No selection bit means the same as kCacheAllRows, and kCacheAllRows wins when it is
        // combined with one of the other two.
        if (m_selection == 0 || (m_selection & kCacheAllRows))
            return Append;
        if (m_selection & kCacheLanguageOnly)
            return rowLanguage == m_language ? Append : Skip;
        const int score = MatchLanguage(m_language, rowLanguage);
        if (m_haveCode && SameCode(code, m_code)) {
            // On an equal score the row read first stays.
            if (score <= m_score)
                return Skip;
            m_score = score;
            return Replace;
        }
        m_haveCode = true;
        m_code = code;
        m_score = score;
        return Append;
    }

    // Appends the entry to the list, puts it in place of the list's last
    // entry or leaves it out, as Judge rules for its code and language.
    template <typename Entry>
    void Keep(QList<Entry>& list, const Entry& entry, const QString& code)
    {
        switch (Judge(code, entry.language)) {
        case Skip:
            break;
        case Append:
            list.append(entry);
            break;
        case Replace:
            // Replace comes only after an Append for the same code, so the last entry is the one
            // to overwrite. This holds while each row yields one entry; event tags can yield two
            // and are handled in LoadEventTags instead.
            list.back() = entry;
            break;
        }
    }

private:
    int m_language;
    int m_selection;
    bool m_haveCode = false;
    QString m_code;
    int m_score = -1;
};

QString WordBeforeCapital(const QString& text)
{
    QString word = text;
    CutBeforeFirstCapital(word);
    return word;
}

QString SecondaryLabelOf(QString label, int secondary)
{
    // Secondary 2 without a label of its own takes the spouse label from the resources; other
    // kinds stay empty.
    if (label.isEmpty() && secondary == 2)
        label = ResString(kStrSpouseLabel);
    // An absent label stays absent rather than becoming a lone colon.
    if (!label.isEmpty())
        label += QLatin1Char(':');
    return label;
}

// The entries of one tag row: the forward form and, for a directional tag,
// the reverse form.
void AppendTagEntries(QList<CEventTagEntry>& entries, const CEventTagsSet& row, bool output, int loadNumber)
{
    const qint32 flags = LongOrZero(row.m_Flags);
    const qint32 flagsReverse = LongOrZero(row.m_FlagsReverse);
    // The hidden bit is worked out from the row once and goes into the flags of both directions,
    // whose stored flags are otherwise independent.
    const int hidden = (row.IsGlobalTag() || row.IsInitialTag()) ? kTagHidden : 0;
    // The reverse form takes this value as it is and the forward form one less: a stored 3 gives 2
    // forward and 3 reverse, an absent one gives -2 and -1.
    const int localSiteType = row.m_DefaultLocalSiteType == NO_VALUE ? -1 : row.m_DefaultLocalSiteType;

    CEventTagEntry forward;
    forward.tag = row.m_Tag;
    forward.name = row.m_Name;
    forward.language = LongOrZero(row.m_Language);
    forward.unique = flags & kTagUnique;
    forward.directional = row.m_Directional;
    forward.eventClass = row.m_Class;
    forward.secondary = row.m_Secondary;
    forward.secType = LongOrZero(row.m_SecType);
    forward.flags = flags | hidden;
    forward.loadNumber = loadNumber;
    forward.localSiteType = localSiteType - 1;
    forward.sentence = row.m_Sentence;
    forward.brief = row.m_BriefForward;
    forward.chartLabel = row.m_ChartLabel;
    forward.witnessed = row.m_Witnessed;
    forward.witnessEvent = row.m_WitnessEvent;
    forward.secondaryLabel = SecondaryLabelOf(row.m_SecondaryLabel, row.m_Secondary);
    forward.placeWord = WordBeforeCapital(row.m_Place);
    forward.localWord = WordBeforeCapital(row.m_Local);
    forward.detail = row.m_Detail;
    forward.local = row.m_Local;
    forward.id = row.m_ID;
    entries.append(forward);
    // A row therefore yields one or two entries, next to each other, which the replacing step in
    // LoadEventTags has to allow for.
    if (!row.m_Directional)
        return;

    // Starting from a copy lets both forms share the row's ID, load number, witness fields and
    // place words; what differs by direction is set below.
    CEventTagEntry reverse = forward;
    // The exclamation mark keeps the two forms apart in the position table. LoadEventTags strips
    // it again to pair the reverse entry with its forward one.
    reverse.tag = QLatin1Char('!') + row.m_Tag;
    reverse.name = row.m_NameReverse.isEmpty() ? row.m_Name + QLatin1Char('*') : row.m_NameReverse;
    reverse.reverse = true;
    reverse.secondaryReverse = row.m_Secondary == 1;
    reverse.eventClass = row.m_ClassReverse;
    reverse.flags = flagsReverse | hidden;
    reverse.localSiteType = localSiteType;
    // The output cache falls back to the forward sentence when the reverse one is empty, and
    // likewise for the label below; the other cache keeps the empty sentence.
    reverse.sentence = (output && row.m_Reverse.isEmpty()) ? row.m_Sentence : row.m_Reverse;
    reverse.brief = row.m_BriefReverse;
    reverse.chartLabel = row.m_ChartLabelReverse;
    reverse.secondaryLabel = SecondaryLabelOf(
        (output && row.m_ReverseLabel.isEmpty()) ? row.m_SecondaryLabel : row.m_ReverseLabel, row.m_Secondary);
    // Only the full text is cleared; localWord keeps the word copied from the forward form.
    reverse.local.clear();
    entries.append(reverse);
}

// The BASIC tags: BIRT first, then the others by class 1 to 8 (a class of 0
// or above 8 counts as 6), each class in cache order.
QStringList BasicTagList(const QList<CEventTagEntry>& entries)
{
    QStringList list;
    const auto add = [&list](const QString& tag) {
        // The check ignores case, so a tag held in several languages is listed once, and BIRT is
        // not listed again when its class comes round.
        if (!list.contains(tag, Qt::CaseInsensitive))
            list.append(tag);
    };
    for (const CEventTagEntry& entry : entries) {
        if (!entry.reverse && (entry.flags & kTagBasic) && SameCode(entry.tag, u"BIRT"))
            add(entry.tag);
    }
    for (int eventClass = 1; eventClass <= 8; ++eventClass) {
        for (const CEventTagEntry& entry : entries) {
            if (entry.reverse || !(entry.flags & kTagBasic))
                continue;
            const int entryClass = (entry.eventClass == 0 || entry.eventClass > 8) ? 6 : entry.eventClass;
            if (entryClass == eventClass)
                add(entry.tag);
        }
    }
    return list;
}

int ResolveLanguage(int language, int flags)
{
    // An explicit language wins. With 0 the output bit chooses between the output and the
    // interface language, which is how LoadLookupCaches fills both kinds of cache with the same
    // call.
    if (LongOrZero(language) != 0)
        return language;
    return (flags & kCacheOutput) ? ResolveOutputLanguage() : ResolveUiLanguage();
}

bool CanWrite(const DbDatabase* database, const DbRecordset& set)
{
    return !database->IsReadOnly() && set.CanUpdate();
}

// One flag-name table: tags written where missing, then the rows chosen.
template <typename Set>
bool LoadFlagTable(DbDatabase* database, int language, int flags, QList<CFlagNameEntry>& target)
{
    Set set(database);
    try {
        // Works in two passes over one open set: the first gives rows without a tag one, the
        // second collects the entries. The tag index is chosen between them, so that writing a tag
        // does not shift rows in the order being walked.
        set.Open();
        // A flag without a tag gets one: its name in capitals without
        // blanks, or FLAG and its ID. In a read-only database the tag is
        // made for the cache only.
        QHash<int, QString> madeTags;
        const bool writable = CanWrite(database, set);
        MoveToFirstRow(set);
        for (; !set.IsEOF(); set.MoveNext()) {
            if (!set.m_Tag.isEmpty())
                continue;
            // A flag named "Eye Color" becomes EYECOLOR; one with a blank name and ID 7 becomes
            // FLAG7.
            QString tag = set.m_Name.toUpper();
            tag.remove(QLatin1Char(' '));
            if (tag.isEmpty())
                tag = QStringLiteral("FLAG%1").arg(set.m_ID);
            if (writable) {
                set.Edit();
                set.m_Tag = tag;
                // A row that could not be saved still gets its tag in the cache, by the same path
                // as in a read-only database.
                if (!SaveEditedRow(set))
                    madeTags.insert(set.m_ID, tag);
            } else {
                madeTags.insert(set.m_ID, tag);
            }
        }
        set.SetCurrentIndex(kTagIndex);
        QList<CFlagNameEntry> entries;
        RowSelector selector(language, flags);
        MoveToFirstRow(set);
        for (; !set.IsEOF(); set.MoveNext()) {
            CFlagNameEntry entry;
            entry.id = set.m_ID;
            entry.tag = set.m_Tag.isEmpty() ? madeTags.value(set.m_ID) : set.m_Tag;
            entry.flagId = LongOrZero(set.m_FlagID);
            entry.language = LongOrZero(set.m_Language);
            entry.definition = set.m_Definition;
            // Decided at compile time, so the media and place sets need no m_Private member; their
            // entries keep the default.
            if constexpr (std::is_same_v<Set, CFlagNamesSet>)
                entry.isPrivate = set.m_Private;
            entry.flags = LongOrZero(set.m_Flags);
            entry.name = set.m_Name;
            selector.Keep(entries, entry, entry.tag);
        }
        // Sorting by name breaks up the order by code that the selector depends on, so it has to
        // wait until the rows have been chosen.
        if (entries.size() > 1) {
            std::stable_sort(entries.begin(), entries.end(), [](const CFlagNameEntry& a, const CFlagNameEntry& b) {
                if (a.name != b.name)
                    return a.name < b.name;
                return a.tag < b.tag;
            });
        }
        // The caller's list is replaced only once the whole table has been read, which is what
        // keeps the old cache after an error.
        target = std::move(entries);
        return true;
    } catch (const DbException&) {
        return false; // the cache stays as it was
    }
}

} // namespace

// ---- Loading --------------------------------------------------------------------

bool CLookupCaches::LoadEventTags(int language, int flags)
{
    DbDatabase* database = m_owner.GetDatabase();
    if (!database)
        return false;
    const bool output = flags & kCacheOutput;
    language = ResolveLanguage(language, flags);
    // Everything is collected in a local cache and moved into place at the end, so an error in the
    // tag or the template table leaves the former tag cache in use.
    CEventTagCache cache;
    try {
        // A database whose tags carry no BASIC flag gets it on the four
        // built-in tags, and the load starts once more; never a second time,
        // so tags that the selection leaves out cannot make it loop.
        for (int pass = 0;; ++pass) {
            // Opened anew in each pass, so that the second one reads the BASIC flags the first one
            // wrote.
            CEventTagsSet tags(database);
            tags.Open();
            tags.SetCurrentIndex(kTagIndex);
            // Drops what the first pass collected; otherwise the second pass would double the
            // entries.
            cache = CEventTagCache();
            // Room for two entries a row, as a directional tag has a forward and a reverse form.
            cache.entries.reserve(int(2 * tags.GetRecordCount()));
            RowSelector selector(language, flags);
            int loadNumber = 0;
            int keptFirst = 0; // first entry of the code kept last
            MoveToFirstRow(tags);
            for (; !tags.IsEOF(); tags.MoveNext()) {
                if (tags.m_Tag.isEmpty())
                    continue;
                switch (selector.Judge(tags.m_Tag, LongOrZero(tags.m_Language))) {
                case RowSelector::Skip:
                    // This continue belongs to the row loop, so the set still moves on and no load
                    // number is used up.
                    continue;
                case RowSelector::Replace:
                    // Cuts off all entries of the row being replaced. If its forward and reverse
                    // forms sit at 10 and 11, keptFirst is 10 and both go; removing just the last
                    // would leave a forward entry in the wrong language.
                    cache.entries.resize(keptFirst);
                    break;
                case RowSelector::Append:
                    keptFirst = int(cache.entries.size());
                    break;
                }
                // The number rises in reading order, but a replaced row has used one up, so gaps
                // are possible.
                AppendTagEntries(cache.entries, tags, output, loadNumber++);
            }
            // Only forward entries count: the reverse flags are a separate field, and BasicTagList
            // does not look at them either.
            const bool anyBasic = std::any_of(cache.entries.cbegin(), cache.entries.cend(),
                [](const CEventTagEntry& entry) { return !entry.reverse && (entry.flags & kTagBasic); });
            if (anyBasic || pass > 0 || !CanWrite(database, tags))
                break;
            bool written = false;
            for (const QString& tag : {QStringLiteral("BIRT"), QStringLiteral("DEAT"), QStringLiteral("MARR"),
                     QStringLiteral("BURI")}) {
                // Looks for the tag near the wanted language; a built-in tag that the table lacks
                // is passed over.
                if (!tags.SeekTag(tag, language, kSeekNearest))
                    continue;
                tags.Edit();
                tags.m_Flags = LongOrZero(tags.m_Flags) | kTagBasic;
                if (SaveEditedRow(tags))
                    written = true;
            }
            // With nothing written, another pass would read the same rows again.
            if (!written)
                break;
        }

        // Templates belong to the output load alone; a load for the interface leaves the list and
        // its positions as they are.
        if (output) {
            CEventTemplatesSet templates(database);
            templates.Open();
            templates.SetCurrentIndex(QStringLiteral("TagNameLanguage"));
            QList<CEventTemplateEntry> list;
            RowSelector selector(language, flags);
            int loadNumber = 0;
            MoveToFirstRow(templates);
            for (; !templates.IsEOF(); templates.MoveNext()) {
                if (templates.m_Tag.isEmpty() || templates.m_Name.isEmpty())
                    continue;
                CEventTemplateEntry entry;
                entry.tag = templates.m_Tag;
                entry.name = templates.m_Name;
                entry.language = LongOrZero(templates.m_Language);
                entry.prompt = templates.m_Prompt;
                entry.promptReverse = templates.m_PromptReverse;
                entry.forward = templates.m_Forward;
                entry.reverse = templates.m_Reverse;
                entry.briefForward = templates.m_BriefForward;
                entry.briefReverse = templates.m_BriefReverse;
                entry.abbreviationForward = templates.m_AbbreviationForward;
                entry.abbreviationReverse = templates.m_AbbreviationReverse;
                entry.loadNumber = loadNumber++;
                // The code of a template is its tag and name together.
                const QString code = entry.tag + QChar(0) + entry.name;
                // The zero character keeps the parts apart: without it, tag AB with name C and tag
                // A with name BC would count as one code.
                selector.Keep(list, entry, code);
            }
            m_EventTemplates = std::move(list);
            // The old positions point into the list just replaced, so they are rebuilt from
            // nothing. FindEventTemplate forms its key in the same way, capitals joined by a plus
            // sign, and the two must stay alike.
            m_EventTemplatePositions.clear();
            for (int i = 0; i < m_EventTemplates.size(); ++i) {
                const QString key = m_EventTemplates[i].tag.toUpper() + QLatin1Char('+') + m_EventTemplates[i].name.toUpper();
                // When several languages of a template were kept, the first one loaded answers the
                // lookup.
                if (!m_EventTemplatePositions.contains(key))
                    m_EventTemplatePositions.insert(key, i);
            }
        }
    } catch (const DbException&) {
        return false; // the cache stays as it was
    }

    // Must come before positions and reverseIndex are filled, since both hold places in the sorted
    // list; reordering the entries later would break them. The stable sort keeps rows of the same
    // tag in the order they were loaded.
    std::stable_sort(cache.entries.begin(), cache.entries.end(),
        [](const CEventTagEntry& a, const CEventTagEntry& b) { return a.tag < b.tag; });
    for (int i = 0; i < cache.entries.size(); ++i) {
        const QString key = cache.entries[i].tag.toUpper();
        // Of several entries with the same tag, the first in sorted order is the one found.
        if (!cache.positions.contains(key))
            cache.positions.insert(key, i);
    }
    for (int i = 0; i < cache.entries.size(); ++i) {
        if (!cache.entries[i].reverse)
            continue;
        // Cuts the leading exclamation mark to find the forward entry. The first reverse entry
        // found is linked and later ones do not replace it; a forward entry without a partner
        // keeps its negative index, which the role functions test.
        const int forward = cache.Find(cache.entries[i].tag.mid(1));
        if (forward >= 0 && cache.entries[forward].reverseIndex < 0)
            cache.entries[forward].reverseIndex = i;
    }
    if (output)
        cache.basicTags = BasicTagList(cache.entries);
    // Slot 0 serves the interface and slot 1 the output. ResolveEventRole reads the first and
    // ResolveFamilyRole the second, so their indexes are not interchangeable.
    m_EventTagCaches[output ? 1 : 0] = std::move(cache);
    return true;
}

bool CLookupCaches::LoadIdentifierTypes(int language, int flags, QList<CIdentTypeEntry>* target)
{
    DbDatabase* database = m_owner.GetDatabase();
    if (!database)
        return false;
    language = ResolveLanguage(language, flags);
    QList<CIdentTypeEntry> entries;
    try {
        CIdentTypesSet types(database);
        types.Open();
        types.SetCurrentIndex(kTagIndex);
        RowSelector selector(language, flags);
        MoveToFirstRow(types);
        for (; !types.IsEOF(); types.MoveNext()) {
            CIdentTypeEntry entry;
            entry.id = types.m_ID;
            entry.tag = types.m_Tag;
            entry.label = types.m_Label;
            entry.typeId = LongOrZero(types.m_TypeID);
            entry.typeClass = LongOrZero(types.m_Class);
            entry.language = LongOrZero(types.m_Language);
            entry.flags = LongOrZero(types.m_Flags);
            entry.definition = types.m_Definition;
            entry.sequence = LongOrZero(types.m_Sequence);
            entry.name = types.m_Name;
            selector.Keep(entries, entry, entry.tag);
        }
    } catch (const DbException&) {
        return false;
    }
    // This order is what users of the cache see: FillEventTagCombo lists the types in it, and the
    // searches by number or tag return the first match in it.
    std::stable_sort(entries.begin(), entries.end(), [](const CIdentTypeEntry& a, const CIdentTypeEntry& b) {
        if (a.sequence != b.sequence)
            return a.sequence < b.sequence;
        if (a.tag != b.tag)
            return a.tag < b.tag;
        return a.name < b.name;
    });
    // A caller's own list receives the result instead of the document's cache, which then stays
    // unchanged.
    if (!target)
        target = &m_IdentTypes[(flags & kCacheOutput) ? 1 : 0];
    *target = std::move(entries);
    return true;
}

bool CLookupCaches::LoadFlagNames(int language, int flags, QList<CFlagNameEntry>* target)
{
    DbDatabase* database = m_owner.GetDatabase();
    if (!database)
        return false;
    language = ResolveLanguage(language, flags);
    // The media bit is tested first, so it wins if both table bits are set; with neither, the
    // individual flags are loaded.
    const int table = (flags & kCacheMediaFlags) ? 1 : (flags & kCachePlaceFlags) ? 2 : 0;
    if (!target)
        target = &m_FlagNames[table][(flags & kCacheOutput) ? 1 : 0];
    if (table == 1)
        return LoadFlagTable<CMediaFlagNamesSet>(database, language, flags, *target);
    if (table == 2)
        return LoadFlagTable<CPlaceFlagNamesSet>(database, language, flags, *target);
    return LoadFlagTable<CFlagNamesSet>(database, language, flags, *target);
}

void CLookupCaches::LoadNameTypeSlots()
{
    DbDatabase* database = m_owner.GetDatabase();
    // Fills the slots in three steps: types compete by class and by tag, empty slots then borrow
    // from related ones, and the result is copied to the member. Slot 0 is never assigned and
    // stays 0.
    int slotIds[kNameTypeSlotCount] = {};
    int scores[kNameTypeSlotCount] = {};
    // A strictly higher score is needed, so on a tie the type that comes first by sequence keeps
    // the slot. Scores start at 1, which lets any candidate beat an empty slot.
    const auto compete = [&](int slot, int typeId, int score) {
        if (slot > 0 && slot < kNameTypeSlotCount && score > scores[slot]) {
            scores[slot] = score;
            slotIds[slot] = typeId;
        }
    };
    // Pairs of tag and slot number, each part closed by a semicolon. REFN and _UID share slot 12
    // and so compete with each other.
    static const QString kTagSlots =
        QStringLiteral(";NICK;1;NPFX;2;NAME_CHNG;3;NAME_VAR;4;ALIAS;5;NSFX;6;OTHER;7;AFN;8;RFN;9;SSN;10;IDNO;11;"
                       "REFN;12;_UID;12;BIRTH;14;");
    if (database) {
        try {
            CIdentTypesSet types(database);
            types.Open();
            types.SetCurrentIndex(QStringLiteral("Sequence"));
            MoveToFirstRow(types);
            for (; !types.IsEOF(); types.MoveNext()) {
                const int typeId = LongOrZero(types.m_TypeID);
                const int typeFlags = LongOrZero(types.m_Flags);
                const int typeClass = LongOrZero(types.m_Class);
                // Slots 15 and 16 are not competed for: the first type in sequence order that
                // carries the bit takes the slot.
                if ((typeFlags & 0x10) && slotIds[15] == 0)
                    slotIds[15] = typeId;
                if ((typeFlags & 0x20) && slotIds[16] == 0)
                    slotIds[16] = typeId;
                // Classes 1-4 compete for the slot of their kind. Class 6
                // (names in brackets) does not: a bracketed name is no
                // candidate for the birth name.
                static const int kClassSlot[] = {0, 2, 14, 1, 6};
                static const char* const kClassTag[] = {"", "NPFX", "NAME", "NICK", "NSFX"};
                if (typeClass >= 1 && typeClass <= 4) {
                    // Gives 1 to 3. A class 1 type tagged NPFX without bit 0x2 scores 1 + 1 + 1 =
                    // 3 for slot 2; with the bit set and another tag it scores 1.
                    const int score = 1 + ((typeFlags & 0x2) ? 0 : 1)
                        + (SameCode(types.m_Tag, QString::fromLatin1(kClassTag[typeClass])) ? 1 : 0);
                    compete(kClassSlot[typeClass], typeId, score);
                }
                // A semicolon inside a tag could match across the parts of the table: NICK;1 would
                // be found, and the text after it is no number.
                if (!types.m_Tag.isEmpty() && !types.m_Tag.contains(QLatin1Char(';'))) {
                    const QString key = QLatin1Char(';') + types.m_Tag.toUpper() + QLatin1Char(';');
                    const qsizetype at = kTagSlots.indexOf(key);
                    if (at >= 0) {
                        const qsizetype numberStart = at + key.size();
                        // For SSN the key is ;SSN; with five characters, so the number starts
                        // right behind it and runs to the next semicolon: 10.
                        const int slot = kTagSlots.mid(numberStart, kTagSlots.indexOf(QLatin1Char(';'), numberStart) - numberStart).toInt();
                        // Here bit 0x2 raises the score, while in the contest by class above it
                        // lowers it. Both contests share one score table, so a slot such as 2 can
                        // be won by either.
                        const int score = 1 + ((typeFlags & 0x2) ? 1 : 0) + ((typeClass == 2 || typeClass == 5) ? 1 : 0);
                        compete(slot, typeId, score);
                    }
                }
            }
        } catch (const DbException&) {
            // A type table that cannot be read leaves its slots to the built-in choices.
        }
    }
    // The order of these fallbacks matters: 15 borrows from 14, 16 from 4 or else from 15, and the
    // loop then fills the other empty slots from 16. If no type was found at all, everything stays
    // 0.
    if (slotIds[15] == 0)
        slotIds[15] = slotIds[14];
    if (slotIds[16] == 0)
        slotIds[16] = slotIds[4] != 0 ? slotIds[4] : slotIds[15];
    for (int slot = 1; slot < kNameTypeSlotCount; ++slot) {
        if (slotIds[slot] == 0)
            slotIds[slot] = slotIds[16];
    }
    std::copy(std::begin(slotIds), std::end(slotIds), std::begin(m_NameTypeSlots));
}

void CLookupCaches::LoadLookupCaches()
{
    // Results are not checked: a tag, type or flag table that cannot be read keeps its former
    // cache, and the remaining ones are still loaded.
    LoadEventTags(0, kCacheBestLanguage);
    LoadEventTags(0, kCacheBestLanguage | kCacheOutput);
    LoadNameTypeSlots();
    LoadIdentifierTypes(0, kCacheBestLanguage);
    LoadIdentifierTypes(0, kCacheBestLanguage | kCacheOutput);
    // The values are the table bits of LoadFlagNames, with 0 for the individual flags.
    for (int table : {0, int(kCacheMediaFlags), int(kCachePlaceFlags)}) {
        LoadFlagNames(0, table | kCacheBestLanguage);
        LoadFlagNames(0, table | kCacheBestLanguage | kCacheOutput);
    }
    m_bEventTagsStale = false;
}

// ---- Identifier types -----------------------------------------------------------

int CLookupCaches::FindIdentTypeIndex(int typeId) const
{
    // Searches the interface cache, so the index returned is valid for m_IdentTypes[0] only; the
    // output cache may be ordered differently.
    const QList<CIdentTypeEntry>& types = m_IdentTypes[0];
    for (int i = 0; i < types.size(); ++i) {
        if (types[i].typeId == typeId)
            return i;
    }
    return -1;
}

int CLookupCaches::GetEventTagType(int typeId) const
{
    const int index = FindIdentTypeIndex(typeId);
    return index < 0 ? -1 : m_IdentTypes[0][index].typeClass;
}

QString CLookupCaches::GetEventTagAbbrev(int typeId) const
{
    const int index = FindIdentTypeIndex(typeId);
    return index < 0 ? QString() : m_IdentTypes[0][index].tag;
}

int CLookupCaches::FindEventTagByName(const QString& tag) const
{
    for (const CIdentTypeEntry& type : m_IdentTypes[0]) {
        // Returns the type number, not the list index; 0 means that no type has the tag.
        if (type.tag.compare(tag, Qt::CaseInsensitive) == 0)
            return type.typeId;
    }
    return 0;
}

QString CLookupCaches::GetEventTagName(int typeId, int flags) const
{
    const int index = FindIdentTypeIndex(typeId);
    if (index < 0)
        return QStringLiteral("?");
    const CIdentTypeEntry* type = &m_IdentTypes[0][index];
    if (flags & 1) {
        // With bit 1, a type lacking its own flag 0x1 gives an empty name, which callers can tell
        // from the question mark of an unknown type. The flag is read from the interface entry
        // even when bit 2 asks for the output name.
        if (!(type->flags & 0x1))
            return QString();
    }
    if (flags & 2) {
        // The same type in the output language, found by its number: the two
        // caches need not hold the same types in the same places.
        const auto it = std::find_if(m_IdentTypes[1].cbegin(), m_IdentTypes[1].cend(),
            [typeId](const CIdentTypeEntry& entry) { return entry.typeId == typeId; });
        if (it == m_IdentTypes[1].cend())
            return QStringLiteral("?");
        type = &*it;
    }
    return type->name;
}

void CLookupCaches::FillEventTagCombo(CComboBoxItems& combo, int flags) const
{
    combo.ResetContent();
    // The two special entries carry 0 and -1 as data where the others carry their type number, and
    // they stand above the types.
    if (flags & 1)
        combo.SetItemData(combo.AddString(ResString(kStrNoneEntry)), 0);
    if (flags & 2)
        combo.SetItemData(combo.AddString(ResString(kStrPreferredEntry)), -1);
    for (const CIdentTypeEntry& type : m_IdentTypes[0]) {
        // Types with flag 0x2 are left out unless the caller asks for them with bit 4.
        if ((type.flags & 0x2) && !(flags & 4))
            continue;
        combo.SetItemData(combo.AddString(type.name), type.typeId);
    }
}

// ---- Flags ----------------------------------------------------------------------

const QList<CFlagNameEntry>& CLookupCaches::GetFlagNameCache(int table, bool output) const
{
    // Clamping turns a table number out of range into the nearest valid one, so the reference
    // returned always has a list behind it.
    return m_FlagNames[std::clamp(table, 0, 2)][output ? 1 : 0];
}

QString CLookupCaches::GetFlagName(int flagId, int flags) const
{
    // Same precedence as in LoadFlagNames, media before place, but with the bit values 4 and 8 of
    // this call.
    const int table = (flags & 4) ? 1 : (flags & 8) ? 2 : 0;
    // Reads the interface cache whatever the flags say and returns the tag; GetFlagNames returns
    // the name and can take it from the output cache.
    for (const CFlagNameEntry& entry : m_FlagNames[table][0]) {
        if (entry.flagId == flagId)
            return entry.tag;
    }
    return QString();
}

QString CLookupCaches::GetFlagNames(int flagId, int flags) const
{
    const int table = (flags & 4) ? 1 : (flags & 8) ? 2 : 0;
    for (const CFlagNameEntry& entry : m_FlagNames[table][(flags & 2) ? 1 : 0]) {
        if (entry.flagId == flagId)
            return entry.name;
    }
    return QStringLiteral("?");
}

int CLookupCaches::GetNameTypeSlot(int slot) const
{
    // An invalid slot gives 0, the same as a slot for which no type was found.
    return slot >= 0 && slot < kNameTypeSlotCount ? m_NameTypeSlots[slot] : 0;
}

// ---- Event tags -----------------------------------------------------------------

int CLookupCaches::FindEventTemplate(const QString& tag, const QString& name) const
{
    // Gives -1 when no such template is loaded, which also holds until the first output load.
    return m_EventTemplatePositions.value(tag.toUpper() + QLatin1Char('+') + name.toUpper(), -1);
}

bool CLookupCaches::ResolveEventRole(int individualId, const CEventsSet& events, int* index) const
{
    const CEventTagCache& cache = m_EventTagCaches[0];
    const int position = cache.Find(events.m_Tag);
    // An unknown tag leaves the caller's index untouched, so it may be read only after a true
    // result.
    if (position < 0)
        return false;
    int result = position;
    const CEventTagEntry& entry = cache.entries[position];
    if (entry.directional && individualId != 0 && entry.reverseIndex >= 0) {
        // The tag's secondary kind says who reads the event in reverse: for 1 the primary or the
        // spouse, for 2 the spouse, for 3 the other person. With kind 2 and spouse 7, individual 7
        // gets the reverse entry and the primary the forward one.
        const bool reversed = (entry.secondary == 1 && (individualId == events.m_Primary || individualId == events.m_Spouse))
            || (entry.secondary == 2 && individualId == events.m_Spouse)
            || (entry.secondary == 3 && individualId == events.m_Other);
        if (reversed)
            result = entry.reverseIndex;
    }
    // A null pointer is allowed, for callers that only ask whether the tag is known.
    if (index)
        *index = result;
    return true;
}

bool CLookupCaches::ResolveFamilyRole(int individualId, const CEventsSet& events, int* index) const
{
    // Applies the rule of ResolveEventRole to the output cache; a change to the role conditions
    // has to be made in both.
    const CEventTagCache& cache = m_EventTagCaches[1];
    const int position = cache.Find(events.m_Tag);
    if (position < 0)
        return false;
    int result = position;
    const CEventTagEntry& entry = cache.entries[position];
    // Numbers of 0 and below take the forward form here, while ResolveEventRole excludes only 0.
    if (entry.directional && individualId > 0 && entry.reverseIndex >= 0) {
        const bool reversed = (entry.secondary == 1 && (individualId == events.m_Primary || individualId == events.m_Spouse))
            || (entry.secondary == 2 && individualId == events.m_Spouse)
            || (entry.secondary == 3 && individualId == events.m_Other);
        if (reversed)
            result = entry.reverseIndex;
    }
    if (index)
        *index = result;
    return true;
}

void CLookupCaches::MarkUsedEventTags(int individualId, CEventsSet& events)
{
    // Old marks are cleared before the set is tested, so a closed set leaves no tag marked as
    // used.
    for (CEventTagEntry& entry : m_EventTagCaches[0].entries)
        entry.used = false;
    if (!events.IsOpen())
        return;
    // The walk moves the caller's own set, so its place is kept here and put back at the end, also
    // after an error in the walk.
    const DbBookmark here = events.GetBookmarkSafe();
    try {
        events.MoveFirst();
        for (; !events.IsEOF(); events.MoveNext()) {
            int index = -1;
            // Forward and reverse forms are marked separately, depending on the part the
            // individual has in the event.
            if (ResolveEventRole(individualId, events, &index))
                m_EventTagCaches[0].entries[index].used = true;
        }
    } catch (const DbException&) {
        // No rows
    }
    events.SetBookmarkSafe(here);
}

void CLookupCaches::PropagateEventTagValues(const CEventTagsSet& tagRecord)
{
    DbDatabase* database = m_owner.GetDatabase();
    if (!database)
        return;
    try {
        CEventTagsSet tags(database);
        tags.Open();
        if (!tags.SetIndex(kTagIndex, false))
            return;
        const QString tag = tagRecord.m_Tag;
        const int language = LongOrZero(tagRecord.m_Language);
        // Starts at the first row of the tag and stops at the first row of another one, which
        // finds all its languages only because the index keeps them together.
        for (bool found = tags.Seek(QStringLiteral(">="), {tag}); found && !tags.IsEOF() && SameCode(tags.m_Tag, tag);
             tags.MoveNext()) {
            // The row in the record's own language is skipped, as it is the source of the values.
            if (LongOrZero(tags.m_Language) != language)
                tags.SyncProperties(tagRecord);
        }
    } catch (const DbException&) {
        // The other languages' rows keep their own values; the tag itself was saved.
    }
}

void CLookupCaches::FillRoleSet(CMemorySet& set, int flag) const
{
    const DbBookmark current = set.GetBookmarkSafe();
    // A bookmark of this set is a row number, which means nothing once the rows are refilled, so
    // the current row is remembered by its ID.
    const int currentId = current != 0 ? set.GetRow(int(current)).id : 0;
    set.m_RecordKind = kKindEventTag;
    // Sized for the case that every entry is taken; the count is cut down to the rows filled after
    // the loop.
    set.SetRowCount(int(m_EventTagCaches[0].entries.size()));
    int row = 0;
    for (const CEventTagEntry& entry : m_EventTagCaches[0].entries) {
        bool take = false;
        // 256 and 2048 are compared as whole values and must be tested before the general case,
        // which would take them for bits of the tag flags.
        if (flag == 256)
            take = !entry.reverse && !(entry.flags & (kTagBasic | kTagHidden));
        else if (flag == 2048)
            take = entry.reverse;
        else if (flag != 0)
            take = !entry.reverse && (entry.flags & flag);
        else
            take = !entry.reverse;
        if (!take)
            continue;
        QString code;
        GetLanguageAbbrev(code, entry.language);
        // Rows count from 1, so the counter is raised before use and ends as the number of rows
        // filled.
        set.SetRow(++row, entry.id, entry.name, entry.tag, code);
    }
    set.SetRowCount(row);
    // The names are the tags' own: nothing to look up again.
    set.m_UpdateOptions |= CMemorySet::kNamesLoaded;
    // The rows come in cache order: the order the list was shown in holds again.
    if (!set.GetSortOrder().isEmpty())
        set.SetIndex(set.GetSortOrder());
    // Without a former row, or when the filter has dropped it, the set goes to its first row.
    if (currentId == 0 || !set.FindID(currentId))
        set.MoveFirst();
}

void CLookupCaches::ResetLookupRunCounters()
{
    // Only the output cache and the templates are reset; entries, order and positions stay, so a
    // new run can start without loading again.
    for (CEventTagEntry& entry : m_EventTagCaches[1].entries) {
        entry.runCounter = 0;
        entry.runList.clear();
    }
    for (CEventTemplateEntry& entry : m_EventTemplates) {
        entry.runCounters[0] = 0;
        entry.runCounters[1] = 0;
    }
}
