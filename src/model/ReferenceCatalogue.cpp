#include "model/ReferenceCatalogue.h"

#include "model/DataItems.h"
#include "platform/db/DbDatabase.h"

#include <QHash>

namespace {

constexpr auto kOwned = ReferenceOwnership::kOwned;
constexpr auto kCleared = ReferenceOwnership::kCleared;

// A condition on [Data Item Code], written at compile time from the named
// codes. The catalogue keeps its conditions as text that lives as long as
// the program; these do.
struct ItemCondition {
    char text[64] = {};
    int length = 0;

    constexpr ItemCondition& operator<<(const char* words)
    {
        while (*words)
            text[length++] = *words++;
        return *this;
    }
    constexpr ItemCondition& operator<<(int code)
    {
        char digits[12] = {};
        int count = 0;
        do {
            digits[count++] = char('0' + code % 10);
            code /= 10;
        } while (code > 0);
        while (count > 0)
            text[length++] = digits[--count];
        return *this;
    }
};

constexpr ItemCondition ItemsIn(DataItemRange run)
{
    ItemCondition condition;
    condition << "[Data Item Code] BETWEEN " << run.first << " AND " << run.last;
    return condition;
}

constexpr ItemCondition ItemIs(int code)
{
    ItemCondition condition;
    condition << "[Data Item Code] = " << code;
    return condition;
}

// A place's own items, with the older code of its general note.
constexpr ItemCondition PlaceItemsOrOldNote()
{
    ItemCondition condition;
    condition << "[Data Item Code] IN (" << kItemPlaceRecord << ", " << kItemPlaceRecordLast << ", "
              << kItemPlaceNoteOld << ")";
    return condition;
}
static_assert(kPlaceItems.first == kItemPlaceRecord && kPlaceItems.last == kItemPlaceRecordLast,
    "a place has two items of its own");

// The citations of a place's names and of the place itself; they keep the
// place in [Ind Ref].
constexpr DataItemRange kPlaceAndNameItems{kPlaceNameItems.first, kPlaceItems.last};

constexpr ItemCondition kIndividualCited = ItemsIn(kIndividualItems);
constexpr ItemCondition kPersonCited = ItemsIn(kPersonItems);
constexpr ItemCondition kFamilyCited = ItemsIn(kFamilyItems);
constexpr ItemCondition kEventCited = ItemsIn(kEventItems);
constexpr ItemCondition kNameCited = ItemsIn(kNameItems);
constexpr ItemCondition kChildLinkCited = ItemsIn(kChildLinkItems);
constexpr ItemCondition kWitnessCited = ItemsIn(kWitnessItems);
constexpr ItemCondition kPlaceNameCited = ItemsIn(kPlaceNameItems);
constexpr ItemCondition kPlaceCited = PlaceItemsOrOldNote();
constexpr ItemCondition kPlaceOrNameCited = ItemsIn(kPlaceAndNameItems);
constexpr ItemCondition kMediaCited = ItemIs(kItemMedia);

// The record a reference-type letter names, in [Ref Type] columns of the
// link tables: the letters of the record kinds and the three sub-records
// that carry notes, citations and list entries of their own.
struct LetterTarget {
    const char* condition; // "[Ref Type] = 'X'"
    const char* table;
};

const LetterTarget kLetterTargets[] = {
    {"[Ref Type] = 'I'", "Individuals"},
    {"[Ref Type] = 'F'", "Families"},
    {"[Ref Type] = 'P'", "Places"},
    {"[Ref Type] = 'T'", "Citations"},
    {"[Ref Type] = 'S'", "Sources"},
    {"[Ref Type] = 'M'", "Multimedia"},
    {"[Ref Type] = 'Z'", "Correspondence"},
    {"[Ref Type] = 'R'", "Researchers"},
    {"[Ref Type] = 'K'", "Research"},
    {"[Ref Type] = 'J'", "Project Objectives"},
    {"[Ref Type] = 'O'", "Notes"},
    {"[Ref Type] = 'E'", "Events"},
    {"[Ref Type] = 'Y'", "Event Tags"},
    {"[Ref Type] = 'L'", "Lists"},
    {"[Ref Type] = 'A'", "Place Names"},
    {"[Ref Type] = 'N'", "Individual Names"},
    {"[Ref Type] = 'C'", "Child to Family Links"},
    // Contacts carry notes and list entries of their own.
    {"[Ref Type] = 'X'", "Contacts"},
};

// The tables whose rows name a record by [Ref Type] and [Ref].
const char* const kLetterLinkTables[] = {"Multimedia Link", "List Links", "Contact Links"};

// Notes name their owner by letters of their own: K is correspondence and H
// research, V, Y and Z are event tags, templates and roles (a template's or
// role's negative owner, an event tag, is never a reference), and they add
// searches and source templates.
const LetterTarget kNoteOwners[] = {
    {"[Ref Type] = 'I'", "Individuals"}, {"[Ref Type] = 'N'", "Individual Names"},
    {"[Ref Type] = 'C'", "Child to Family Links"}, {"[Ref Type] = 'F'", "Families"}, {"[Ref Type] = 'E'", "Events"},
    {"[Ref Type] = 'A'", "Place Names"}, {"[Ref Type] = 'P'", "Places"}, {"[Ref Type] = 'X'", "Contacts"},
    {"[Ref Type] = 'T'", "Citations"}, {"[Ref Type] = 'S'", "Sources"}, {"[Ref Type] = 'M'", "Multimedia"},
    {"[Ref Type] = 'R'", "Researchers"}, {"[Ref Type] = 'K'", "Correspondence"}, {"[Ref Type] = 'H'", "Research"},
    {"[Ref Type] = 'Q'", "Searches"}, {"[Ref Type] = 'J'", "Project Objectives"},
    {"[Ref Type] = 'U'", "Source Templates"}, {"[Ref Type] = 'V'", "Event Tags"},
    {"[Ref Type] = 'Y'", "Event Templates"}, {"[Ref Type] = 'Z'", "Event Roles"},
};

} // namespace

QString NoteOwnerTable(QChar letter)
{
    const QString condition = QStringLiteral("[Ref Type] = '%1'").arg(letter);
    for (const LetterTarget& owner : kNoteOwners) {
        if (condition == QLatin1String(owner.condition))
            return QLatin1String(owner.table);
    }
    return QString();
}

namespace {

// A field-code link has letters of its own: [Ref Type] names the record a
// code points at (the letters of kFieldCodeRefLetters), [Note Ref Type] the
// kind of text that holds the code.
const LetterTarget kFieldCodeRecords[] = {
    {"[Ref Type] = 'L'", "Places"}, {"[Ref Type] = 'I'", "Individuals"}, {"[Ref Type] = 'N'", "Individual Names"},
    {"[Ref Type] = 'E'", "Events"}, {"[Ref Type] = 'S'", "Citations"}, {"[Ref Type] = 'A'", "Place Names"},
};
const LetterTarget kFieldCodeTexts[] = {
    {"[Note Ref Type] = 'N'", "Notes"},
    {"[Note Ref Type] IN ('E1', 'E2')", "Events"},
    {"[Note Ref Type] IN ('MD', 'MC')", "Multimedia"},
    {"[Note Ref Type] = 'J'", "Project Objectives"},
    {"[Note Ref Type] IN ('TL', 'TR')", "Citations"},
};

QList<RecordReference> BuildCatalogue()
{
    QList<RecordReference> c = {
        // Individuals.
        {"Child to Family Links", "Child Ref", "Individuals", "ID", "", kOwned},
        {"Citations", "Data Item Ref", "Individuals", "ID", kIndividualCited.text, kOwned},
        {"Citations", "Ind Ref", "Individuals", "ID", kPersonCited.text, kOwned},
        {"Citations", "Ind Ref2", "Individuals", "ID", kPersonCited.text, kCleared},
        {"Citations", "Ind Ref3", "Individuals", "ID", kPersonCited.text, kCleared},
        {"Correspondence", "Correspondent", "Individuals", "ID", "[Correspondent Type] = 0", kCleared},
        {"Events", "Primary", "Individuals", "ID", "", kCleared},
        {"Events", "Spouse", "Individuals", "ID", "", kCleared},
        {"Events", "Other", "Individuals", "ID", "", kCleared},
        {"Families", "Father", "Individuals", "ID", "", kCleared},
        {"Families", "Mother", "Individuals", "ID", "", kCleared},
        {"Individual Flags", "Ind ID", "Individuals", "ID", "", kOwned},
        {"Individual Names", "Ind ID", "Individuals", "ID", "", kOwned},
        {"Research", "Main ID", "Individuals", "ID", "([Type] & 255) = 0", kOwned},
        {"Researchers", "Ind ID", "Individuals", "ID", "", kCleared},
        {"Spouse to Family Links", "Spouse Ref", "Individuals", "ID", "", kOwned},
        {"Tamrix", "Home Individual", "Individuals", "ID", "", kCleared},
        {"Tamrix", "Last Individual", "Individuals", "ID", "", kCleared},
        {"Witnesses", "Ind ID", "Individuals", "ID", "", kOwned},
        // Families.
        {"Child to Family Links", "Family Ref", "Families", "ID", "", kOwned},
        {"Citations", "Data Item Ref", "Families", "ID", kFamilyCited.text, kOwned},
        {"Research", "Main ID", "Families", "ID", "([Type] & 255) = 1", kOwned},
        // A person's parent family: the person is the main record.
        {"Research", "Sub ID", "Families", "ID", "[Type] = 512", kOwned},
        {"Spouse to Family Links", "Family Ref", "Families", "ID", "", kOwned},
        // Events.
        {"Child to Family Links", "Defining Event", "Events", "ID", "", kCleared},
        {"Citations", "Data Item Ref", "Events", "ID", kEventCited.text, kOwned},
        {"Citations", "Event Ref", "Events", "ID", kEventCited.text, kCleared},
        {"Events", "Alternate ID", "Events", "ID", "", kCleared},
        {"Individual Names", "Defining Event", "Events", "ID", "", kCleared},
        {"Research", "Sub ID", "Events", "ID", "[Type] = 768", kOwned},
        {"Witnesses", "Event ID", "Events", "ID", "", kOwned},
        // Names of individuals.
        {"Citations", "Data Item Ref", "Individual Names", "ID", kNameCited.text, kOwned},
        {"Citations", "Name Ref", "Individual Names", "ID", "", kCleared},
        {"Citations", "Name Ref2", "Individual Names", "ID", "", kCleared},
        {"Citations", "Name Ref3", "Individual Names", "ID", "", kCleared},
        {"Events", "Name Var", "Individual Names", "ID", "", kCleared},
        {"Research", "Sub ID", "Individual Names", "ID", "[Type] = 256", kOwned},
        // Child links and witnesses.
        {"Citations", "Data Item Ref", "Child to Family Links", "ID", kChildLinkCited.text, kOwned},
        {"Citations", "Data Item Ref", "Witnesses", "ID", kWitnessCited.text, kOwned},
        // Place names.
        {"Citations", "Data Item Ref", "Place Names", "ID", kPlaceNameCited.text, kOwned},
        {"Contacts", "Place", "Place Names", "ID", "", kCleared},
        {"Contacts", "Local Site", "Place Names", "ID", "", kCleared},
        {"Events", "Place", "Place Names", "ID", "", kCleared},
        {"Place Names", "Parent ID", "Place Names", "ID", "", kCleared},
        {"Place Names", "Full ID", "Place Names", "ID", "", kCleared},
        {"Research", "Sub ID", "Place Names", "ID", "[Type] = 258", kOwned},
        {"Searches", "Repository ID", "Place Names", "ID", "", kCleared},
        {"Source Contents", "Jurisdiction", "Place Names", "ID", "", kCleared},
        {"Sources", "Place", "Place Names", "ID", "", kCleared},
        {"Sources", "Repository Ref", "Place Names", "ID", "[Repository Type] = 34", kCleared},
        // Places.
        {"Citations", "Data Item Ref", "Places", "ID", kPlaceCited.text, kOwned},
        {"Citations", "Ind Ref", "Places", "ID", kPlaceOrNameCited.text, kCleared},
        {"Place Flags", "Place ID", "Places", "ID", "", kOwned},
        {"Place Names", "Place ID", "Places", "ID", "", kOwned},
        {"Research", "Main ID", "Places", "ID", "([Type] & 255) = 2", kOwned},
        // Sources and citations.
        {"Citations", "Source Ref", "Sources", "ID", "", kOwned},
        {"Excerpts", "Ref", "Sources", "ID", "[Ref Type] = 'S'", kOwned},
        {"Source Contents", "Source Ref", "Sources", "ID", "", kOwned},
        {"Research", "Main ID", "Sources", "ID", "([Type] & 255) = 3", kOwned},
        {"Searches", "Source ID", "Sources", "ID", "", kCleared},
        {"Sources", "Source Ref", "Sources", "ID", "", kCleared},
        {"Excerpts", "Citation Ref", "Citations", "ID", "", kOwned},
        {"Sources", "Repository Ref", "Individuals", "ID", "[Repository Type] = 0", kCleared},
        {"Sources", "Repository Ref", "Researchers", "ID", "[Repository Type] = 60", kCleared},
        // Source templates.
        {"Sources", "Type", "Source Templates", "ID", "", kCleared},
        {"Source Templates", "Higher Source Default", "Source Templates", "ID", "", kCleared},
        {"Event Tags", "Default Source Template", "Source Templates", "ID", "", kCleared},
        {"Tamrix", "Last Source Template", "Source Templates", "ID", "", kCleared},
        // Media.
        {"Citations", "Data Item Ref", "Multimedia", "ID", kMediaCited.text, kOwned},
        {"Media Flags", "Media ID", "Multimedia", "ID", "", kOwned},
        {"Multimedia Link", "Multimedia Ref", "Multimedia", "ID", "", kOwned},
        // Contacts, correspondence, researchers, research, projects, lists.
        {"Contact Links", "Contact Ref", "Contacts", "ID", "", kOwned},
        {"Events", "Contact Ref", "Contacts", "ID", "", kCleared},
        {"Project to Correspondence Links", "Correspondence Ref", "Correspondence", "ID", "", kOwned},
        {"Correspondence", "Corresponding Researcher", "Researchers", "ID", "", kCleared},
        {"Correspondence", "Correspondent", "Researchers", "ID", "[Correspondent Type] = 60", kCleared},
        {"Project to Research Links", "Research Ref", "Research", "ID", "", kOwned},
        {"Searches", "Research ID", "Research", "ID", "", kOwned},
        {"Project Objectives", "Parent ID", "Project Objectives", "ID", "", kOwned},
        {"Project to Correspondence Links", "Project Ref", "Project Objectives", "ID", "", kOwned},
        {"Project to Research Links", "Project Ref", "Project Objectives", "ID", "", kOwned},
        {"List Links", "List Ref", "Lists", "ID", "", kOwned},
        // Flags name their flag by the number that the flag's rows of all
        // languages share.
        {"Individual Flags", "Flag ID", "Flag Names", "Flag ID", "", kOwned},
        {"Media Flags", "Flag ID", "Media Flag Names", "Flag ID", "", kOwned},
        {"Place Flags", "Flag ID", "Place Flag Names", "Flag ID", "", kOwned},
        // The settings row remembers the current researcher and the record
        // each view showed last.
        {"Tamrix", "Researcher ID", "Researchers", "ID", "", kCleared},
        {"Tamrix", "Last Place", "Places", "ID", "", kCleared},
        {"Tamrix", "Last Citation", "Citations", "ID", "", kCleared},
        {"Tamrix", "Last Source", "Sources", "ID", "", kCleared},
        {"Tamrix", "Last Media", "Multimedia", "ID", "", kCleared},
        {"Tamrix", "Last Researcher", "Researchers", "ID", "", kCleared},
        {"Tamrix", "Last Correspondence", "Correspondence", "ID", "", kCleared},
        {"Tamrix", "Last Research Target", "Research", "ID", "", kCleared},
        {"Tamrix", "Last Project", "Project Objectives", "ID", "", kCleared},
        {"Tamrix", "Last List", "Lists", "ID", "", kCleared},
        // Events name their type by its tag text.
        {"Events", "Tag", "Event Tags", "Tag", "", kCleared},
        // Not references: a witness's [Role] and an event's [Type] are texts
        // the user typed, which a role or template row only gives sentences.
        // Deleting a role, or a tag with its roles and templates, leaves the
        // texts standing and their sentences fall back to the tag's own (a
        // template deleted on its own takes its name out of the events).

    };
    for (const LetterTarget& owner : kNoteOwners)
        c.append({"Notes", "Ref", owner.table, "ID", owner.condition, kOwned});
    for (const char* table : kLetterLinkTables) {
        for (const LetterTarget& letter : kLetterTargets)
            c.append({table, "Ref", letter.table, "ID", letter.condition, kOwned});
    }
    // A field-code link belongs to the record a code points at and to the
    // record whose text holds the code.
    for (const LetterTarget& record : kFieldCodeRecords)
        c.append({"Field Codes Link", "Ref", record.table, "ID", record.condition, kOwned});
    for (const LetterTarget& text : kFieldCodeTexts)
        c.append({"Field Codes Link", "Note Ref", text.table, "ID", text.condition, kOwned});
    return c;
}

QString BracketedName(const char* name)
{
    return QLatin1Char('[') + QLatin1String(name) + QLatin1Char(']');
}

// The rows of the entry's table that hold a reference at all.
QString ReferenceFilter(const RecordReference& entry, const QString& alias)
{
    const QString column = alias + BracketedName(entry.column);
    QString where = IsTextReference(entry) ? column + QStringLiteral(" IS NOT NULL AND ") + column + QStringLiteral(" <> ''")
                                           : column + QStringLiteral(" > 0");
    if (entry.condition && *entry.condition)
        where += QStringLiteral(" AND (") + QLatin1String(entry.condition) + QLatin1Char(')');
    return where;
}

} // namespace

bool IsTextReference(const RecordReference& entry)
{
    return qstrcmp(entry.targetColumn, "Tag") == 0;
}

QString DanglingReference::Describe() const
{
    return QStringLiteral("[%1].[%2] = %3 (row %4) names no [%5]")
        .arg(QLatin1String(reference->table), QLatin1String(reference->column))
        .arg(id.toString())
        .arg(rowid)
        .arg(QLatin1String(reference->targetTable))
        + (reference->condition && *reference->condition
                ? QStringLiteral(" where ") + QLatin1String(reference->condition)
                : QString());
}

const QList<RecordReference>& ReferenceCatalogue()
{
    static const QList<RecordReference> catalogue = BuildCatalogue();
    return catalogue;
}

QList<const RecordReference*> ReferencesTo(const QString& targetTable)
{
    QList<const RecordReference*> found;
    for (const RecordReference& entry : ReferenceCatalogue()) {
        if (targetTable == QLatin1String(entry.targetTable))
            found.append(&entry);
    }
    return found;
}

QString ReferringRowsSql(const RecordReference& entry)
{
    return QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %1 = ?1 AND %3")
        .arg(BracketedName(entry.column), BracketedName(entry.table), ReferenceFilter(entry, QString()));
}

QString RepointSql(const RecordReference& entry)
{
    return QStringLiteral("UPDATE %2 SET %1 = ?1 WHERE %1 = ?2 AND %3")
        .arg(BracketedName(entry.column), BracketedName(entry.table), ReferenceFilter(entry, QString()));
}

int RepointReferences(DbDatabase& db, const QString& targetTable, int keptId, int mergedId)
{
    if (keptId <= 0 || mergedId <= 0 || keptId == mergedId)
        return 0;
    int changed = 0;
    for (const RecordReference* entry : ReferencesTo(targetTable)) {
        if (!db.HasTable(QLatin1String(entry->table)))
            continue;
        changed += db.Execute(RepointSql(*entry), {keptId, mergedId});
        if (qstrcmp(entry->table, "List Links") == 0 && qstrcmp(entry->column, "Ref") == 0)
            changed += db.Execute(QStringLiteral("UPDATE [List Links] SET [Ref] = -?1 WHERE [Ref] = -?2 AND (%1)")
                                      .arg(QLatin1String(entry->condition)),
                {keptId, mergedId});
    }
    return changed;
}

QList<DanglingReference> FindDanglingReferences(DbDatabase& db)
{
    QHash<QString, bool> present;
    const auto has = [&](const char* table) {
        const QString name = QLatin1String(table);
        auto it = present.constFind(name);
        if (it == present.cend())
            it = present.insert(name, db.HasTable(name));
        return it.value();
    };
    QList<DanglingReference> dangling;
    for (const RecordReference& entry : ReferenceCatalogue()) {
        if (!has(entry.table))
            continue;
        const QString sql = QStringLiteral("SELECT r.rowid, r.%1 FROM %2 AS r WHERE %3 AND NOT EXISTS "
                                           "(SELECT 1 FROM %4 AS t WHERE t.%5 = r.%1)")
                                .arg(BracketedName(entry.column), BracketedName(entry.table),
                                    ReferenceFilter(entry, QStringLiteral("r.")),
                                    has(entry.targetTable) ? BracketedName(entry.targetTable) : QStringLiteral("(SELECT NULL AS x)"),
                                    has(entry.targetTable) ? BracketedName(entry.targetColumn) : QStringLiteral("x"));
        for (const QVariantList& row : db.Query(sql))
            dangling.append({&entry, row.value(0).toLongLong(), row.value(1)});
    }
    return dangling;
}
