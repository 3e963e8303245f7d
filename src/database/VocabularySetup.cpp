/*
 * Lets setup pages edit the definitions of identifier types and flags, and look after the
 * languages, settings row and media file names of the same database. A CVocabularySetup loads one
 * kind's table into m_entries, where callers change the list; deletions are only queued by record
 * id, and nothing reaches the database before Save. Save runs SaveWith for the kind's recordset in
 * one transaction and puts the list back when a write fails. The free functions further down keep
 * no state between calls: those that write report failure by their return value and an optional
 * error text, while the readers let a DbException pass to the caller.
 */
#include "database/VocabularySetup.h"

#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "foundation/NullValues.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/LanguageRows.h"
#include "model/MediaFlagNamesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/RecordTransaction.h"
#include "model/TamrixSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace {

// Text shown when a write is refused without a DbException, which would have brought a description
// of its own.
constexpr int kStrVocabularyNotSaved = 1842;

// Table and column names of one kind. They are spliced into the SQL between square brackets, which
// the blanks in the names make necessary, so they must stay constants and never come from input.
struct VocabularyTables
{
    const char* table;
    const char* numberColumn;
    // The table whose rows point at a definition by its number, held in usesColumn. Load counts
    // these rows, and deleting a flag removes them.
    const char* usesTable;
    const char* usesColumn;
};

VocabularyTables TablesOf(VocabularyKind kind)
{
    switch (kind) {
    case VocabularyKind::IdentifierTypes: return {"Identifier Types", "Type ID", "Individual Names", "Type"};
    case VocabularyKind::IndividualFlags: return {"Flag Names", "Flag ID", "Individual Flags", "Flag ID"};
    case VocabularyKind::MediaFlags: return {"Media Flag Names", "Flag ID", "Media Flags", "Flag ID"};
    case VocabularyKind::PlaceFlags: return {"Place Flag Names", "Flag ID", "Place Flags", "Flag ID"};
    }
    // Reached only by a value that is none of the cases above; it is then treated as individual
    // flags.
    return {"Flag Names", "Flag ID", "Individual Flags", "Flag ID"};
}

// Cuts white space at the end only, so leading blanks stay: "  ab " has size 5, end stops at 4 and
// "  ab" remains. A text of blanks alone becomes empty.
QString TrimmedRight(const QString& text)
{
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).isSpace())
        --end;
    return text.left(end);
}

// The shared bits of an identifier type that the list edits; the others
// are kept as stored.
constexpr int kVocabularyEditedIdentBits = kIdentLabel | kIdentHidden | kIdentDefault1 | kIdentDefault2;
// The bits that hold for every version once any version of the tag has them
// (when every language is shown, each version is a row of its own).
constexpr int kVocabularySharedIdentBits = kIdentHidden | kIdentDefault1 | kIdentDefault2;

// Deletes a flag in every language and every record's use of it. The
// engine's errors pass on to the save's transaction.
int DeleteFlagEverywhere(CIDNameSet& set, VocabularyKind kind, qint32 number, const QString& tag)
{
    const VocabularyTables t = TablesOf(kind);
    DbDatabase& db = *set.GetDatabase();
    // The uses go by number alone, because they do not hold the tag.
    int deleted = db.Execute(QStringLiteral("DELETE FROM [%1] WHERE [Flag ID] = ?").arg(QLatin1String(t.usesTable)), {number});
    // Matching the tag as well also takes language versions that are stored under another number.
    deleted += db.Execute(QStringLiteral("DELETE FROM [%1] WHERE [Flag ID] = ? OR [Tag] = ?").arg(QLatin1String(t.table)),
        {number, tag});
    // The sum of uses and definitions removed: 3 uses and 2 language versions give 5. SaveWith
    // takes a result of 0 or less as a refused write.
    return deleted;
}

// What the save needs of each recordset beyond CIDNameSet.
struct IdentTypesAccess
{
    CIdentTypesSet& set;
    // These accessors return references, so an assignment such as access.Number() = e.number lands
    // in the recordset's own field. They give SaveWith one spelling for fields and methods that
    // are named differently in each recordset.
    qint32& Number() { return set.m_TypeID; }
    QString& Tag() { return set.m_Tag; }
    qint32& Language() { return set.m_Language; }
    QString& Definition() { return set.m_Definition; }
    void Sync(const QString& oldTag) { set.SyncLanguageVersions(oldTag); }
    int DeleteWhole() { return set.DeleteTypeWithRefs(false); }
};
struct IndividualFlagsAccess
{
    CFlagNamesSet& set;
    qint32& Number() { return set.m_FlagID; }
    QString& Tag() { return set.m_Tag; }
    qint32& Language() { return set.m_Language; }
    QString& Definition() { return set.m_Definition; }
    void Sync(const QString& oldTag) { set.SyncLanguageVersions(oldTag); }
    int DeleteWhole() { return DeleteFlagEverywhere(set, VocabularyKind::IndividualFlags, set.m_FlagID, set.m_Tag); }
};
struct MediaFlagsAccess
{
    CMediaFlagNamesSet& set;
    qint32& Number() { return set.m_FlagID; }
    QString& Tag() { return set.m_Tag; }
    qint32& Language() { return set.m_Language; }
    QString& Definition() { return set.m_Definition; }
    void Sync(const QString& oldTag) { set.SyncLanguageRows(oldTag); }
    int DeleteWhole() { return DeleteFlagEverywhere(set, VocabularyKind::MediaFlags, set.m_FlagID, set.m_Tag); }
};
struct PlaceFlagsAccess
{
    CPlaceFlagNamesSet& set;
    qint32& Number() { return set.m_FlagID; }
    QString& Tag() { return set.m_Tag; }
    qint32& Language() { return set.m_Language; }
    QString& Definition() { return set.m_Definition; }
    void Sync(const QString& oldTag) { set.SyncFlagRows(oldTag); }
    int DeleteWhole() { return DeleteFlagEverywhere(set, VocabularyKind::PlaceFlags, set.m_FlagID, set.m_Tag); }
};

// Picks the adapter for a recordset class at compile time. The general template is declared but
// not defined, so SaveWith does not compile for a recordset that has no line here.
template <class Set> struct AccessFor;
template <> struct AccessFor<CIdentTypesSet> { using Type = IdentTypesAccess; };
template <> struct AccessFor<CFlagNamesSet> { using Type = IndividualFlagsAccess; };
template <> struct AccessFor<CMediaFlagNamesSet> { using Type = MediaFlagsAccess; };
template <> struct AccessFor<CPlaceFlagNamesSet> { using Type = PlaceFlagsAccess; };

// Thrown out of the save's transaction when a write did not go through
// without an engine error of its own.
struct VocabularyWriteRefused
{
};

} // namespace

// Only the pointer is kept, so the database must outlive this object.
CVocabularySetup::CVocabularySetup(DbDatabase& database, VocabularyKind kind) : m_database(&database), m_kind(kind) {}

QString CVocabularySetup::table() const
{
    return QString::fromLatin1(TablesOf(m_kind).table);
}

QString CVocabularySetup::LanguageAbbrev(int language)
{
    QString abbrev;
    GetLanguageAbbrev(abbrev, language);
    return abbrev;
}

// The locked bit marks a standard entry. MeaningOfDelete refuses to delete such an identifier type
// as a whole.
bool CVocabularySetup::IsStandard(const VocabularyEntry& entry)
{
    return (entry.flags & kIdentLocked) != 0;
}

// Replaces the list with what is stored, so edits in m_entries that were not saved are lost.
void CVocabularySetup::Load(int language)
{
    // Zero stands for every language, with one row per stored version; a negative value is taken
    // as zero.
    m_language = std::max(0, language);
    m_entries.clear();
    m_loaded.clear();
    const VocabularyTables t = TablesOf(m_kind);
    const bool ident = m_kind == VocabularyKind::IdentifierTypes;

    // One grouped query gives the use counts by number; a number that is missing here gets 0 from
    // uses.value below.
    QHash<int, int> uses;
    for (const QVariantList& row : m_database->Query(
             QStringLiteral("SELECT [%1], count(*) FROM [%2] GROUP BY [%1]")
                 .arg(QLatin1String(t.usesColumn), QLatin1String(t.usesTable))))
        uses.insert(row.at(0).toInt(), row.at(1).toInt());

    // The order of the columns matters, as the rows are read by position. Positions 0 to 6 mean
    // the same for every kind; position 7 is the class of an identifier type but the private mark
    // of an individual flag.
    const QString columns = ident ? QStringLiteral("[ID], [Tag], [Language], [Name], [Definition], [Flags], [Type ID], "
                                                   "[Class], [Label], [Sequence]")
        : m_kind == VocabularyKind::IndividualFlags
        ? QStringLiteral("[ID], [Tag], [Language], [Name], [Definition], [Flags], [Flag ID], [Private]")
        : QStringLiteral("[ID], [Tag], [Language], [Name], [Definition], [Flags], [Flag ID]");
    // Identifier types come in the order of the list, which SaveWith stores as the sequence; flags
    // are sorted by name.
    const QString order = ident ? QStringLiteral("[Sequence], [Tag], [Name], [ID]") : QStringLiteral("[Name], [Tag], [ID]");
    QList<VocabularyEntry> all;
    for (const QVariantList& row :
        m_database->Query(QStringLiteral("SELECT %1 FROM [%2] ORDER BY %3").arg(columns, QLatin1String(t.table), order))) {
        VocabularyEntry e;
        e.recordId = row.at(0).toInt();
        e.tag = row.at(1).toString();
        e.language = LongOrZero(row.at(2).toInt());
        e.name = row.at(3).toString();
        e.definition = row.at(4).toString();
        e.flags = row.at(5).toInt();
        e.number = row.at(6).toInt();
        if (ident) {
            e.typeClass = row.at(7).toInt();
            e.label = row.at(8).toString();
        } else if (m_kind == VocabularyKind::IndividualFlags) {
            e.isPrivate = row.at(7).toInt() != 0;
        }
        // Uses are counted by number, so all versions that share a number show the same count.
        e.uses = uses.value(e.number);
        all.append(e);
    }
    if (m_language == 0) {
        m_entries = all;
    } else {
        // One version per tag: the one that suits the chosen language best,
        // in the place of the tag's first row.
        QHash<QString, int> bestOfTag;
        for (const VocabularyEntry& e : std::as_const(all)) {
            // Case folding makes tags that differ only in letter case count as one.
            const QString key = e.tag.toCaseFolded();
            auto found = bestOfTag.find(key);
            if (found == bestOfTag.end()) {
                bestOfTag.insert(key, int(m_entries.size()));
                m_entries.append(e);
            } else if (MatchLanguage(m_language, e.language) > MatchLanguage(m_language, m_entries.at(*found).language)) {
                // Only a strictly better match replaces the earlier one, so on a tie the row met
                // first stays.
                m_entries[*found] = e;
            }
        }
        // Marks entries shown in a fallback language. Dialects share their primary language, so a
        // version in another dialect of the chosen language is not marked.
        for (VocabularyEntry& e : m_entries)
            e.marked = PrimaryLanguage(e.language) != PrimaryLanguage(m_language);
    }
    // Keeps the stored state by record id. CarryEditsToOtherVersions and the place flag case in
    // SaveWith compare against it to tell what was edited.
    for (const VocabularyEntry& e : std::as_const(m_entries))
        m_loaded.insert(e.recordId, e);
}

// Asks the table and not m_entries, so a tag that was typed but not yet written is not found here.
// During a save it does find the rows already written.
bool CVocabularySetup::TagExists(const QString& tag) const
{
    const VocabularyTables t = TablesOf(m_kind);
    // The table's own text order ignores letter case, as its tag index does.
    for (const QVariantList& row :
        m_database->Query(QStringLiteral("SELECT [Tag] FROM [%1] WHERE [Tag] IS NOT NULL").arg(QLatin1String(t.table)))) {
        if (SameCode(row.at(0).toString(), tag))
            return true;
    }
    return false;
}

// Empty text and an unchanged tag do not clash; anything else is looked up among the stored tags.
bool CVocabularySetup::RenameClashes(const QString& text, const QString& currentTag) const
{
    if (text.isEmpty() || text == currentTag)
        return false;
    return TagExists(text);
}

// Builds a tag from a name: "Eye  colour" becomes "EYE_COLOUR", since a run of blanks turns into
// one underscore. If that is taken, EYE_COLOUR1, EYE_COLOUR2 and so on are tried until one is
// free. A blank name gives an empty tag.
QString CVocabularySetup::FreeTagFor(const QString& name) const
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    const QString base = name.trimmed().toUpper().replace(blanks, QStringLiteral("_"));
    if (base.isEmpty())
        return base;
    // The table alone is not enough: an entry renamed in the list but not yet written holds a tag
    // that TagExists cannot see, so listed entries with a record id count too.
    const auto taken = [this](const QString& tag) {
        if (TagExists(tag))
            return true;
        return std::any_of(m_entries.begin(), m_entries.end(), [&](const VocabularyEntry& e) {
            return e.recordId != 0 && SameCode(e.tag, tag);
        });
    };
    if (!taken(base))
        return base;
    for (int n = 1;; ++n) {
        const QString candidate = QString::asprintf("%s%d", qUtf8Printable(base), n);
        if (!taken(candidate))
            return candidate;
    }
}

// Tells whether another entry already has this name in the same primary language, ignoring letter
// case and blanks at both ends. A blank name or a row outside the list does not clash.
bool CVocabularySetup::NameClashes(int row, const QString& name) const
{
    const QString wanted = name.trimmed();
    if (wanted.isEmpty() || row < 0 || row >= m_entries.size())
        return false;
    const VocabularyEntry& e = m_entries.at(row);
    // One primary language (its dialects alike); a row without a language
    // is read in every one.
    const auto sameLanguage = [](int a, int b) { return a == 0 || b == 0 || (a & 0x3FF) == (b & 0x3FF); };
    for (int i = 0; i < m_entries.size(); ++i) {
        const VocabularyEntry& other = m_entries.at(i);
        // Other versions of the same tag may share the name. An entry that has no tag yet is
        // compared with all the other rows.
        if (i == row || (!e.tag.isEmpty() && SameCode(other.tag, e.tag)))
            continue;
        // The language test looks at the low ten bits only: 0x0409 and 0x0809 both give 0x009, so
        // a name used in one clashes with the same name in the other.
        if (sameLanguage(other.language, e.language) && other.name.trimmed().compare(wanted, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Turns a listed row into a new version in the chosen language, in memory only. It returns false
// and changes nothing when every language is shown, the row is out of range or the row already has
// that language.
bool CVocabularySetup::MakeLanguageVersion(int row)
{
    if (m_language <= 0 || row < 0 || row >= m_entries.size())
        return false;
    VocabularyEntry& e = m_entries[row];
    // A stored row is compared by its exact language id, so a version in another dialect may still
    // be added. An unsaved row, tested next, is compared by abbreviation instead.
    if (e.recordId != 0 && e.language == m_language)
        return false;
    if (e.recordId == 0 && LanguageAbbrev(e.language) == LanguageAbbrev(m_language))
        return false;
    // Without a record id SaveWith adds a record instead of editing one, so the version shown
    // until now stays stored as it was. The number, tag and flags are kept and tie the new version
    // to the others.
    e.recordId = 0;
    e.language = m_language;
    e.marked = false;
    // Remembered for later: SaveWith gives this language to new rows that have none.
    m_newRowLanguage = m_language;
    return true;
}

// Decides what deleting a row would do, without doing it. Rows out of range or not yet stored mean
// Nothing. A single version can be deleted only while every language is shown and another version
// is still listed.
CVocabularySetup::DeleteMeaning CVocabularySetup::MeaningOfDelete(int row) const
{
    if (row < 0 || row >= m_entries.size() || m_entries.at(row).recordId == 0)
        return DeleteMeaning::Nothing;
    const VocabularyEntry& e = m_entries.at(row);
    if (m_language == 0) {
        // Another version: a row of the same tag, or (once stored) of the
        // same number whatever its tag was renamed to.
        for (int i = 0; i < m_entries.size(); ++i) {
            const VocabularyEntry& other = m_entries.at(i);
            if (i != row && (other.tag == e.tag || (e.number != 0 && other.recordId != 0 && other.number == e.number)))
                return DeleteMeaning::OneVersion;
        }
    }
    // Comes after the search for other versions, so with every language shown a standard type can
    // lose versions one at a time, but the last one is refused.
    if (m_kind == VocabularyKind::IdentifierTypes && IsStandard(e))
        return DeleteMeaning::Refused;
    return DeleteMeaning::WholeEntry;
}

// Queues the deletion for Save and takes the row off the list. Nothing and Refused leave both the
// list and the queues as they are.
CVocabularySetup::DeleteMeaning CVocabularySetup::DeleteRow(int row)
{
    const DeleteMeaning meaning = MeaningOfDelete(row);
    // The record id is queued, not the row, because positions shift as soon as a row is removed.
    // For the same reason the id is read before removeAt.
    if (meaning == DeleteMeaning::OneVersion)
        m_versionDeletes.append(m_entries.at(row).recordId);
    else if (meaning == DeleteMeaning::WholeEntry)
        m_wholeDeletes.append(m_entries.at(row).recordId);
    else
        return meaning;
    m_entries.removeAt(row);
    return meaning;
}

void CVocabularySetup::CarryEditsToOtherVersions()
{
    // With every language shown, each version is a row of its own and the
    // rows are written in turn: a tag or class edited on one version is
    // given to the unedited versions first, so that writing them does not
    // put the old values back.
    for (const VocabularyEntry& edited : std::as_const(m_entries)) {
        // New entries have no stored state to compare with, so they pass nothing on.
        const auto loaded = m_loaded.constFind(edited.recordId);
        if (edited.recordId == 0 || loaded == m_loaded.constEnd())
            continue;
        const bool tagEdited = edited.tag != loaded->tag;
        const bool classEdited = edited.typeClass != loaded->typeClass;
        if (!tagEdited && !classEdited)
            continue;
        // Versions are matched by the tag they were loaded with, because the current tags may
        // already differ through the edit itself.
        for (VocabularyEntry& other : m_entries) {
            const auto otherLoaded = m_loaded.constFind(other.recordId);
            if (&other == &edited || other.recordId == 0 || otherLoaded == m_loaded.constEnd()
                || !SameCode(otherLoaded->tag, loaded->tag))
                continue;
            // Only a value still as loaded is replaced. If EYES is renamed to EYE on one version,
            // the untouched versions become EYE as well, but a version that was given a tag of its
            // own keeps it. The class is judged separately in the same way.
            if (tagEdited && other.tag == otherLoaded->tag)
                other.tag = edited.tag;
            if (classEdited && other.typeClass == otherLoaded->typeClass)
                other.typeClass = edited.typeClass;
        }
    }
}

// Writes the whole list in order, then carries out the queued deletions. It must run inside the
// transaction opened by Save, which also catches what is thrown here. Ids, numbers, tags and
// languages are written back into m_entries on the way, so a failure halfway needs the list
// restored by Save.
template <class Set>
bool CVocabularySetup::SaveWith(Set& set)
{
    typename AccessFor<Set>::Type access{set};
    set.Open();
    // The tags already given to the new entries of this save.
    for (int i = 0; i < m_entries.size(); ++i) {
        VocabularyEntry& e = m_entries[i];
        QString tag = TrimmedRight(e.tag);
        const QString name = TrimmedRight(e.name);
        bool adding = e.recordId == 0;
        // A place flag shown in a fallback language and edited there gets a
        // version of its own in the chosen language: the fallback's text in
        // its own language stays as it was.
        if (!adding && e.marked && m_language > 0 && m_kind == VocabularyKind::PlaceFlags) {
            // Only a changed name or definition starts a new version; with other changes alone the
            // stored row is edited. The record id stays that of the fallback row until the new
            // record is written.
            const VocabularyEntry before = m_loaded.value(e.recordId);
            if (before.name != e.name || before.definition != e.definition) {
                adding = true;
                e.language = m_language;
            }
        }
        if (!adding) {
            // An entry whose record can no longer be found is passed over, and the rest is still
            // saved.
            if (!set.FindByID(e.recordId))
                continue;
            set.Edit();
        } else {
            // A row with neither tag nor name holds nothing to store and is skipped; with a name
            // alone it gets a tag made from that name.
            if (tag.isEmpty()) {
                if (name.isEmpty())
                    continue;
                tag = FreeTagFor(name);
            }
            set.AddNew();
            int language = e.language;
            // Only a new row without a language gets a default: first the language of the last
            // MakeLanguageVersion, else the chosen one, which is 0 when every language is shown.
            if (e.recordId == 0 && !e.marked && language == 0)
                language = m_newRowLanguage > 0 ? m_newRowLanguage : m_language;
            access.Language() = language;
            // A further version takes over the number of its tag. For a wholly new entry this is
            // 0, and the number is filled in after the first Update.
            access.Number() = e.number;
            set.m_Name.clear();
            // A new version keeps what the versions of its tag share.
            set.m_Flags = e.flags;
        }
        // Has to be read before the tag is overwritten below, since Sync is told the tag the
        // record had until now. It is empty for an added record.
        const QString oldTag = adding ? QString() : access.Tag();
        if constexpr (std::is_same_v<Set, CIdentTypesSet>) {
            // A stored standard type keeps its tag and class, whatever the list says; its name,
            // label and editable bits can still change. An added version needs both values even
            // when its flags include the locked bit.
            if (adding || !(set.m_Flags & kIdentLocked)) {
                access.Tag() = tag;
                // Holds the class within 0 to 6: a 9 is stored as 6 and a -1 as 0.
                set.m_Class = std::clamp(e.typeClass, 0, 6);
            }
            // Clears the editable bits and takes them from the entry. A record stored as locked
            // and hidden, edited to be label only, ends up as locked and label.
            int flags = set.m_Flags & ~kVocabularyEditedIdentBits;
            flags |= e.flags & kVocabularyEditedIdentBits;
            // With every language shown, a shared bit goes away only once it is cleared on every
            // version of the tag; a single version that still has it sets it again.
            if (m_language == 0) {
                for (const VocabularyEntry& other : std::as_const(m_entries)) {
                    if (other.tag == e.tag)
                        flags |= other.flags & kVocabularySharedIdentBits;
                }
            }
            set.m_Flags = flags;
            set.m_Label = e.label;
            // The position in the list becomes the sort order that Load reads back. Skipped rows
            // merely leave gaps.
            set.m_Sequence = i;
        } else {
            access.Tag() = tag;
            if constexpr (std::is_same_v<Set, CFlagNamesSet>) {
                bool isPrivate = e.isPrivate;
                // As with the shared bits above, one private version makes every version of the
                // tag private while all languages are shown.
                if (m_language == 0 && !isPrivate) {
                    for (const VocabularyEntry& other : std::as_const(m_entries))
                        isPrivate = isPrivate || (other.tag == e.tag && other.isPrivate);
                }
                set.m_Private = isPrivate;
            }
        }
        set.m_Name = name;
        access.Definition() = e.definition;
        set.Update();
        // A recordset still in edit mode after Update has not stored the record. Throwing here
        // keeps Save from reaching its commit.
        if (set.GetEditMode() != dbEditNone)
            throw VocabularyWriteRefused();
        // Moves to the record just written, so that the id read next and the second Edit belong to
        // it and not to the record that was current before.
        set.SetBookmarkSafe(set.GetLastModifiedBookmark());
        e.recordId = set.m_ID;
        // A new definition takes its own record id as its number, and that id is known only once
        // the record exists, hence the second write. Stored as record 57, it gets number 57, and
        // versions made from it later carry 57 too.
        if (access.Number() == 0) {
            set.Edit();
            access.Number() = set.m_ID;
            set.Update();
            if (set.GetEditMode() != dbEditNone)
                throw VocabularyWriteRefused();
        }
        // Takes back what the recordset really holds; an edited tag on a standard type thus
        // returns to the stored one in the list.
        e.number = access.Number();
        e.tag = access.Tag();
        e.marked = false;
        if (adding)
            e.language = access.Language();
        // Comes last, when number, tag and shared fields are final in this record.
        access.Sync(oldTag);
    }
    // A record that is already gone is passed over, but one that is found and yields no deleted
    // rows fails the whole save.
    for (int id : std::as_const(m_wholeDeletes)) {
        if (set.FindByID(id) && access.DeleteWhole() <= 0)
            throw VocabularyWriteRefused();
    }
    // Removes the one record and leaves the uses alone, as they belong to the definition and not
    // to one language.
    for (int id : std::as_const(m_versionDeletes)) {
        if (set.FindByID(id))
            set.Delete();
    }
    return true;
}

// Returns true without writing when the database is read-only. Otherwise either everything is
// committed, or the list returns to its state before the call and the reason goes to error, if
// given.
bool CVocabularySetup::Save(QString* error)
{
    if (m_database->IsReadOnly())
        return true;
    // Taken before CarryEditsToOtherVersions, because that step changes the entries as well as
    // SaveWith does.
    const QList<VocabularyEntry> before = m_entries;
    try {
        CarryEditsToOtherVersions();
        CRecordTransaction transaction(m_database);
        switch (m_kind) {
        case VocabularyKind::IdentifierTypes: {
            // Each recordset lives in the block of its case, so it is destroyed before the commit
            // below.
            CIdentTypesSet set(m_database);
            SaveWith(set);
            break;
        }
        case VocabularyKind::IndividualFlags: {
            CFlagNamesSet set(m_database);
            SaveWith(set);
            break;
        }
        case VocabularyKind::MediaFlags: {
            CMediaFlagNamesSet set(m_database);
            SaveWith(set);
            break;
        }
        case VocabularyKind::PlaceFlags: {
            CPlaceFlagNamesSet set(m_database);
            SaveWith(set);
            break;
        }
        }
        transaction.Commit();
    } catch (const DbException& e) {
        // Puts back the old ids too, so that a new entry is added again on the next try. The
        // queued deletions are not cleared and remain for that try.
        m_entries = before;
        if (error)
            *error = e.GetDescription();
        return false;
    } catch (const VocabularyWriteRefused&) {
        m_entries = before;
        if (error)
            *error = ResString(kStrVocabularyNotSaved);
        return false;
    }
    m_versionDeletes.clear();
    m_wholeDeletes.clear();
    // The saved list becomes the state that later edits are compared with, so a second Save does
    // not take old edits for new ones.
    m_loaded.clear();
    for (const VocabularyEntry& e : std::as_const(m_entries))
        m_loaded.insert(e.recordId, e);
    return true;
}

// --- The database's languages ----------------------------------------------------

namespace {

struct LanguageTable
{
    const char* table;
    // Chooses the counter in VocabularyLanguageUsage: true adds the rows to events, false to
    // namesAndFlags.
    bool events;
};
// The tables whose rows are counted by language and from which DeleteVocabularyLanguages deletes.
constexpr LanguageTable kVocabularyLanguageTables[] = {
    {"Event Tags", true},
    {"Event Templates", true},
    {"Event Roles", true},
    {"Identifier Types", false},
    {"Flag Names", false},
    {"Place Flag Names", false},
    {"Media Flag Names", false},
};

// What refers to the definitions of a table that keeps them by tag, and how.
struct DefinitionUse
{
    const char* table;
    const char* numberColumn; // null: the uses name the tag itself
    const char* usesTable;
    const char* usesColumn;
};
constexpr DefinitionUse kVocabularyDefinitionUses[] = {
    {"Identifier Types", "Type ID", "Individual Names", "Type"},
    {"Flag Names", "Flag ID", "Individual Flags", "Flag ID"},
    {"Place Flag Names", "Flag ID", "Place Flags", "Flag ID"},
    {"Media Flag Names", "Flag ID", "Media Flags", "Flag ID"},
    {"Event Tags", nullptr, "Events", "Tag"},
};

// Joins ids for an SQL IN list: 1033 and 1031 give "1033,1031". An empty list would leave the
// brackets empty, so DeleteVocabularyLanguages returns before it gets here with one.
QString LanguageList(const QList<int>& languages)
{
    QStringList parts;
    for (int language : languages)
        parts << QString::number(language);
    return parts.join(QLatin1Char(','));
}

// The first definition of the languages whose tag keeps no version in
// another language while something uses it; empty when there is none.
QString LastUsedDefinition(DbDatabase& database, const QList<int>& languages)
{
    // Language ids are numbers of ours, never typed text.
    const QString inSet = LanguageList(languages);
    for (const DefinitionUse& use : kVocabularyDefinitionUses) {
        // A database may lack one of these tables, and without both there is nothing to compare.
        if (!database.HasTable(QLatin1String(use.table)) || !database.HasTable(QLatin1String(use.usesTable)))
            continue;
        // Here d is a version about to go, o a version that would remain and u a use. A missing
        // language needs its own test, because NULL NOT IN (...) is not true in SQL, and such a
        // version does remain. With versions in 1033 and 1031, deleting 1031 alone passes;
        // deleting both finds the tag if it is used.
        const QString sql = use.numberColumn
            ? QStringLiteral("SELECT d.[Tag] FROM [%1] d WHERE d.[Language] IN (%2) "
                             "AND NOT EXISTS (SELECT 1 FROM [%1] o WHERE o.[%3] = d.[%3] "
                             "AND (o.[Language] IS NULL OR o.[Language] NOT IN (%2))) "
                             "AND EXISTS (SELECT 1 FROM [%4] u WHERE u.[%5] = d.[%3]) ORDER BY d.[ID] LIMIT 1")
                  .arg(QLatin1String(use.table), inSet, QLatin1String(use.numberColumn), QLatin1String(use.usesTable),
                      QLatin1String(use.usesColumn))
            : QStringLiteral("SELECT d.[Tag] FROM [%1] d WHERE d.[Language] IN (%2) "
                             "AND NOT EXISTS (SELECT 1 FROM [%1] o WHERE o.[Tag] = d.[Tag] "
                             "AND (o.[Language] IS NULL OR o.[Language] NOT IN (%2))) "
                             "AND EXISTS (SELECT 1 FROM [%3] u WHERE u.[%4] = d.[Tag]) ORDER BY d.[ID] LIMIT 1")
                  .arg(QLatin1String(use.table), inSet, QLatin1String(use.usesTable), QLatin1String(use.usesColumn));
        const QVariant tag = database.QueryValue(sql);
        if (tag.isValid())
            return tag.toString();
    }
    return QString();
}

} // namespace

// Adds up the rows of all the language tables for each language. The result comes out of a hash,
// so its order is not defined and callers that show it must sort it.
QList<LanguageUsage> VocabularyLanguageUsage(DbDatabase& database)
{
    QHash<int, LanguageUsage> usage;
    for (const LanguageTable& t : kVocabularyLanguageTables) {
        const QHash<int, int> rows = RowsPerLanguage(database, QLatin1String(t.table));
        for (auto it = rows.begin(); it != rows.end(); ++it) {
            LanguageUsage& u = usage[it.key()];
            u.language = it.key();
            u.total += it.value();
            (t.events ? u.events : u.namesAndFlags) += it.value();
        }
    }
    return usage.values();
}

// Covers the interface and output languages and the primary language of each, but not their other
// dialects.
bool IsProtectedLanguage(int language, int uiLanguage, int outputLanguage)
{
    return language == uiLanguage || language == outputLanguage || language == PrimaryLanguage(uiLanguage)
        || language == PrimaryLanguage(outputLanguage);
}

// Returns the number of rows deleted, or 0 for an empty list or a read-only database. The result
// is -1 when a definition in use would lose its last version, with its tag in blocker, and -2 on
// an engine error, with the text in error.
int DeleteVocabularyLanguages(DbDatabase& database, const QList<int>& languages, QString* blocker, QString* error)
{
    if (languages.isEmpty() || database.IsReadOnly())
        return 0;
    // Checked for all the languages together and before any deletion, so one blocked definition
    // stops the whole request.
    const QString last = LastUsedDefinition(database, languages);
    if (!last.isEmpty()) {
        if (blocker)
            *blocker = last;
        return -1;
    }
    const QString inSet = LanguageList(languages);
    int deleted = 0;
    try {
        CRecordTransaction transaction(&database);
        for (const LanguageTable& t : kVocabularyLanguageTables) {
            if (database.HasTable(QLatin1String(t.table)))
                deleted += database.Execute(QStringLiteral("DELETE FROM [%1] WHERE [Language] IN (%2)")
                                                .arg(QLatin1String(t.table), inSet));
        }
        transaction.Commit();
    } catch (const DbException& e) {
        if (error)
            *error = e.GetDescription();
        return -2;
    }
    return deleted;
}

// --- The settings row --------------------------------------------------------------

namespace {

// Limits the recordset to the columns this database really has, so a settings table that lacks
// some of them can still be opened. The limit is set before Open.
void OpenSettingsRow(DbDatabase& database, CTamrixSet& settings)
{
    QStringList columns;
    for (const DbFieldInfo& field : database.GetFields(QStringLiteral("Tamrix")))
        columns << field.name;
    settings.RestrictToColumns(columns);
    settings.Open();
}

// Writes the settings row through change, adding the row when there is
// none; one transaction.
template <class Change>
bool WriteSettingsRow(DbDatabase& database, QString* error, Change change)
{
    if (database.IsReadOnly())
        return true;
    try {
        CRecordTransaction transaction(&database);
        CTamrixSet settings(&database);
        OpenSettingsRow(database, settings);
        // The table may still be empty; the first write then creates the row.
        if (settings.IsEOF())
            settings.AddNew();
        else
            settings.Edit();
        // The callback sets just its own fields, which lets the description and the defaults be
        // saved separately through the same row.
        change(settings);
        settings.Update();
        transaction.Commit();
    } catch (const DbException& e) {
        if (error)
            *error = e.GetDescription();
        return false;
    }
    return true;
}

QString SuretyLabel(const QString& typed)
{
    // Kept as typed: the labels are the user's own words ("Certain").
    return typed.trimmed();
}

} // namespace

DatabaseDescription ReadDatabaseDescription(DbDatabase& database)
{
    CTamrixSet settings(&database);
    OpenSettingsRow(database, settings);
    if (settings.IsEOF())
        return {};
    return {settings.m_Copyright, settings.m_Description};
}

DatabaseDefaults ReadDatabaseDefaults(DbDatabase& database)
{
    DatabaseDefaults values;
    // Three empty labels from the start, so callers can use positions 0 to 2 even when there is no
    // settings row.
    values.suretyLabels = QStringList{QString(), QString(), QString()};
    CTamrixSet settings(&database);
    OpenSettingsRow(database, settings);
    if (settings.IsEOF())
        return values;
    values.researcher = LongOrZero(settings.m_ResearcherID);
    settings.GetSuretyLabels(values.suretyLabels);
    // Restores the promise of at least three labels in case fewer came back.
    while (values.suretyLabels.size() < 3)
        values.suretyLabels.append(QString());
    values.dataFolder = settings.m_DataFolder;
    return values;
}

bool WriteDatabaseDescription(DbDatabase& database, const DatabaseDescription& values, QString* error)
{
    return WriteSettingsRow(database, error, [&](CTamrixSet& settings) {
        // The row stores empty texts as null.
        settings.m_Copyright = values.copyright;
        settings.m_Description = values.description;
    });
}

bool WriteDatabaseDefaults(DbDatabase& database, const DatabaseDefaults& values, QString* error)
{
    return WriteSettingsRow(database, error, [&](CTamrixSet& settings) {
        // value() gives an empty text for a position past the end, so a shorter list clears the
        // remaining labels.
        settings.m_Surety1 = SuretyLabel(values.suretyLabels.value(0));
        settings.m_Surety2 = SuretyLabel(values.suretyLabels.value(1));
        settings.m_Surety3 = SuretyLabel(values.suretyLabels.value(2));
        settings.m_DataFolder = values.dataFolder;
        settings.m_ResearcherID = values.researcher;
    });
}

// --- Media file names under the data folder -------------------------------------------

QString DataFolderPrefix(const QString& folder)
{
    // An empty folder stays empty and does not become a lone separator; MediaUnderFolder then
    // finds nothing.
    if (folder.isEmpty())
        return folder;
    // The closing separator keeps neighbours apart: with "C:\Media\" as prefix, a file in
    // "C:\MediaOld" does not match.
    if (folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/')))
        return folder;
    // The separator the folder itself uses, a backslash when it has none.
    return folder + (folder.contains(QLatin1Char('/')) ? QLatin1Char('/') : QLatin1Char('\\'));
}

// True only if the two texts differ by exactly one separator at the end, in either direction, as
// with "C:\Media" and "C:\Media\". Equal texts give false.
bool OnlyTrailingSeparatorChanged(const QString& before, const QString& after)
{
    const auto separator = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    // The size test comes first, so back() is not called on an empty text.
    if (after.size() == before.size() + 1 && after.startsWith(before) && separator(after.back()))
        return true;
    return before.size() == after.size() + 1 && before.startsWith(after) && separator(before.back());
}

namespace {

// Finds the media rows whose stored name begins with prefix. The prefix is compared literally;
// with LIKE, an underscore in a folder name would match any character.
QList<QPair<int, QString>> MediaUnderFolder(DbDatabase& database, const QString& prefix)
{
    QList<QPair<int, QString>> rows;
    // Without this, a prefix of length 0 would equal the empty start of every stored name and
    // select all of them.
    if (prefix.isEmpty())
        return rows;
    // substr compares byte for byte: letter case counts, as in the file system.
    for (const QVariantList& row : database.Query(
             QStringLiteral("SELECT [ID], [File Name] FROM [Multimedia] WHERE substr([File Name], 1, ?) = ? ORDER BY [ID]"),
             {int(prefix.size()), prefix}))
        rows.append({row.at(0).toInt(), row.at(1).toString()});
    return rows;
}

} // namespace

// Uses the same search as RebaseMediaToDataFolder, so it tells beforehand how many rows that call
// would pick.
int CountMediaUnderFolder(DbDatabase& database, const QString& folder)
{
    return int(MediaUnderFolder(database, DataFolderPrefix(folder)).size());
}

// Returns the number of rows rewritten, 0 for a read-only database and -1 after an engine error,
// when nothing was committed.
int RebaseMediaToDataFolder(DbDatabase& database, const QString& folder, QString* error)
{
    if (database.IsReadOnly())
        return 0;
    const QString prefix = DataFolderPrefix(folder);
    int rewritten = 0;
    try {
        // The list is complete before the first update, so changing the names cannot disturb the
        // search.
        const QList<QPair<int, QString>> rows = MediaUnderFolder(database, prefix);
        CRecordTransaction transaction(&database);
        for (const auto& [id, fileName] : rows) {
            const QString rest = fileName.mid(prefix.size());
            // With the folder C:\Media, the name C:\Media\1900\a.jpg loses its 9 leading
            // characters and is stored as "data"\1900\a.jpg, quotation marks included. Both parts
            // go in through one arg call, so a %1 inside a file name is not replaced.
            const QString stored = QStringLiteral("\"%1\"\\%2").arg(QStringLiteral("data"), rest);
            rewritten += database.Execute(QStringLiteral("UPDATE [Multimedia] SET [File Name] = ? WHERE [ID] = ?"), {stored, id});
        }
        transaction.Commit();
    } catch (const DbException& e) {
        if (error)
            *error = e.GetDescription();
        return -1;
    }
    return rewritten;
}

// --- Lists the setup pages offer --------------------------------------------------------

QList<int> LanguagesOfVocabulary(DbDatabase& database, const QString& table)
{
    QList<int> languages;
    const QHash<int, int> rows = RowsPerLanguage(database, table);
    for (auto it = rows.begin(); it != rows.end(); ++it) {
        // Keys of zero or below name no particular language and are left out.
        if (it.key() > 0)
            languages.append(it.key());
    }
    // The hash yields its keys in no fixed order, so the sort is what makes the list stable.
    std::sort(languages.begin(), languages.end());
    return languages;
}

// Sorted by name; the id settles the order of researchers with the same name.
QList<QPair<int, QString>> ResearcherChoices(DbDatabase& database)
{
    QList<QPair<int, QString>> choices;
    for (const QVariantList& row : database.Query(QStringLiteral("SELECT [ID], [Name] FROM [Researchers] ORDER BY [Name], [ID]")))
        choices.append({row.at(0).toInt(), row.at(1).toString()});
    return choices;
}
