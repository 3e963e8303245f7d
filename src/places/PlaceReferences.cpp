/*
 * Lists the records that refer to a place or to its names, and finds the page that a listed row
 * opens. ListPlaceReferences takes the place's names in turn and lets one ReferenceWalk query the
 * kinds asked for; every hit passes through Add, which counts it and, when a list is wanted,
 * appends a row. The walk holds the count shared by all its queries and so decides when a search
 * for the first hit may stop. TargetOfReference later reads a row's kind, id, itemData and code,
 * so these must be filled in the way it expects.
 */
#include "places/PlaceReferences.h"

#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/ViewKind.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

#include <QSet>

namespace {

// Kind texts of the rows.
constexpr int kStrPlaceBelow = 570;
constexpr int kStrNameBelow = 620;
constexpr int kStrEvent = 41648;
constexpr int kStrRepository = 539;
constexpr int kStrSource = 538;
constexpr int kStrSourcePlace = 41612;
constexpr int kStrResearch = 470;
constexpr int kStrTargetName = 41523;
constexpr int kStrTarget = 41752;
constexpr int kStrSearch = 33145;
constexpr int kStrContact = 41643;
constexpr int kStrContactSite = 2641;
constexpr int kStrFieldCode = 698;
constexpr int kStrLevelWords = 41566;
// Check log texts.
// The full name of a name below, as the links page shows it.
constexpr int kFullNameFlags = 32;
constexpr int kRepositoryIsPlace = 34;
constexpr int kPlaceTargetType = 2;
constexpr int kPlaceNameTargetType = 0x102;

// The pages the rows open.
constexpr int kEventPage = 6;
constexpr int kIndividualContactPage = 7;
constexpr int kSearchPage = 1;
constexpr int kResearcherContactPage = 1;
constexpr int kPlaceContactPage = 2;
constexpr int kMediaCaptionPage = 0;
constexpr int kMediaDescriptionPage = 1;

// The names of the place the filter selects, in sequence order.
QList<int> NamesOfPlace(DbDatabase& db, int placeId, int nameFilter)
{
    QList<int> names;
    for (const QVariantList& row : db.Query(
             QStringLiteral("SELECT [ID], COALESCE([Flags], 0) FROM [Place Names] WHERE [Place ID] = ? ORDER BY [Sequence], [ID]"),
             {placeId})) {
        const int id = row.value(0).toInt();
        if (nameFilter > 0 && id != nameFilter)
            continue;
        if (nameFilter < 0 && (row.value(1).toInt() & 1))
            continue;
        names.append(id);
    }
    return names;
}

// Slashes are removed and runs of white space closed up, so "John /Smith/" becomes "John Smith".
QString PersonName(DbDatabase& db, int individual)
{
    if (individual <= 0)
        return QString();
    QString name = db.QueryValue(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {individual}).toString();
    name.remove(QLatin1Char('/'));
    return name.simplified();
}

QString LevelWord(int level)
{
    return ResString(kStrLevelWords).section(QLatin1Char(';'), level - 1, level - 1);
}

// Collects the references of one place; stops when told to.
class ReferenceWalk
{
public:
    // rows may be null; hits are then only counted. The list and the database must outlive the
    // walk, which holds them by pointer and reference.
    ReferenceWalk(DbDatabase& db, int mode, QList<PlaceReferenceRow>* rows)
        : m_db(db), m_mode(mode), m_rows(rows)
    {
    }

    // Add does not check this, so each loop must ask before it adds a row; the count then stays at
    // 1 in stop-at-first mode.
    bool Done() const { return (m_mode & kPlaceRefStopAtFirst) && m_count > 0; }
    int Count() const { return m_count; }

    // Counts the hit in every mode, so the total is right without a list too. An itemData of 0 is
    // replaced by the id in AddReferenceRow.
    void Add(PlaceRefKind kind, int id, const std::array<QString, 4>& texts, int itemData = 0,
        const QString& code = QString())
    {
        ++m_count;
        if (m_rows && !(m_mode & kPlaceRefCountOnly))
            AddReferenceRow(*m_rows, -1, id, texts, itemData, kind, code);
    }
    // Lets the loops leave out dates, names and further queries when no row will hold their texts.
    bool Listing() const { return m_rows && !(m_mode & kPlaceRefCountOnly); }

    // The subquery picks the tag's name with the lowest id, so several [Event Tags] rows for one
    // tag do not repeat the event.
    void Events(int name)
    {
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT e.[ID], e.[Tag], COALESCE(e.[Sort Date], 0), COALESCE(e.[Date], ''), e.[Primary], "
                                "(SELECT t.[Name] FROM [Event Tags] t WHERE t.[Tag] = e.[Tag] ORDER BY t.[ID] LIMIT 1) "
                                "FROM [Events] e WHERE e.[Place] = ? ORDER BY e.[ID]"),
                 {name})) {
            if (Done())
                return;
            // kPlaceRefImportTags shows the tag itself even when it has a name; a tag without a
            // name shows itself in any mode.
            QString type = row.value(5).toString();
            if (type.isEmpty() || (m_mode & kPlaceRefImportTags))
                type = row.value(1).toString();
            Add(PlaceRefKind::Event, row.value(0).toInt(),
                {ResString(kStrEvent), type,
                    Listing() ? FormatDate(row.value(2).toInt(), row.value(3).toString()) : QString(),
                    Listing() ? PersonName(m_db, row.value(4).toInt()) : QString()});
        }
    }

    // Asked for names, this gives one row per child name. Asked only for places, it gives one per
    // child place: with names 20 and 21 of place 9 and name 22 of place 7, the place being listed,
    // only 20 makes a row. placesSeen is shared by the calls for all names of the place, so a
    // place below two of them is still listed once.
    void Below(int name, bool places, bool names, QSet<int>& placesSeen)
    {
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [ID], [Place ID], COALESCE([Level], 0), COALESCE([Name Sort Date], 0), "
                                "COALESCE([Name Date], '') FROM [Place Names] WHERE [Parent ID] = ? ORDER BY [ID]"),
                 {name})) {
            if (Done())
                return;
            const int below = row.value(0).toInt();
            const int place = row.value(1).toInt();
            const bool newPlace = places && !placesSeen.contains(place);
            if (!names && !newPlace)
                continue;
            placesSeen.insert(place);
            std::array<QString, 4> texts {ResString(names ? kStrNameBelow : kStrPlaceBelow), LevelWord(row.value(2).toInt()),
                QString(), QString()};
            if (Listing()) {
                texts[2] = FormatDate(row.value(3).toInt(), row.value(4).toString());
                CPlacesNamesSet fullNames(&m_db);
                texts[3] = fullNames.GetFullName(below, -1, kFullNameFlags);
            }
            // The id is the child name and itemData its place, which is what the row opens.
            Add(names ? PlaceRefKind::NameBelow : PlaceRefKind::PlaceBelow, below, texts, place);
        }
    }

    // Runs the same row layout over two conditions; a source that has the name both as repository
    // and as place gives two rows.
    void Sources(int name)
    {
        const auto walk = [&](const QString& sql, int kind, int second) {
            for (const QVariantList& row : m_db.Query(sql, {name})) {
                if (Done())
                    return;
                Add(PlaceRefKind::Source, row.value(0).toInt(),
                    {ResString(kind), row.value(1).toString(),
                        FormatDate(row.value(2).toInt(), row.value(3).toString()), ResString(second)});
            }
        };
        walk(QStringLiteral("SELECT [ID], [Name], COALESCE([Sort Date], 0), COALESCE([Date], '') FROM [Sources] "
                            "WHERE [Repository Ref] = ? AND [Repository Type] = %1 ORDER BY [ID]")
                 .arg(kRepositoryIsPlace),
            kStrRepository, kStrSource);
        walk(QStringLiteral("SELECT [ID], [Name], COALESCE([Sort Date], 0), COALESCE([Date], '') FROM [Sources] "
                            "WHERE [Place] = ? ORDER BY [ID]"),
            kStrSourcePlace, kStrSource);
    }

    // Targets about a name need both [Main ID] for the place and [Sub ID] for the name. Searches
    // refer to the name row itself, through [Repository ID].
    void Research(int placeId, int name, bool placeTargetsListed)
    {
        // Targets about the whole place once, targets about the name per name.
        if (!placeTargetsListed) {
            for (const QVariantList& row : m_db.Query(
                     QStringLiteral("SELECT [ID], COALESCE([Name], '') FROM [Research] WHERE [Type] = ? AND [Main ID] = ? "
                                    "ORDER BY [ID]"),
                     {kPlaceTargetType, placeId})) {
                if (Done())
                    return;
                Add(PlaceRefKind::Target, row.value(0).toInt(),
                    {ResString(kStrResearch), row.value(1).toString(), QString(), ResString(kStrTarget)});
            }
        }
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [ID], COALESCE([Name], '') FROM [Research] WHERE [Type] = ? AND [Main ID] = ? "
                                "AND [Sub ID] = ? ORDER BY [ID]"),
                 {kPlaceNameTargetType, placeId, name})) {
            if (Done())
                return;
            Add(PlaceRefKind::Target, row.value(0).toInt(),
                {ResString(kStrResearch), row.value(1).toString(), QString(), ResString(kStrTargetName)});
        }
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [ID], COALESCE([Name], ''), COALESCE([Start Date], 0) FROM [Searches] "
                                "WHERE [Repository ID] = ? ORDER BY [ID]"),
                 {name})) {
            if (Done())
                return;
            Add(PlaceRefKind::Search, row.value(0).toInt(),
                {ResString(kStrResearch) + QLatin1Char(' ') + ResString(kStrSearch), row.value(1).toString(),
                    FormatDate(row.value(2).toInt(), QString()), ResString(kStrRepository)});
        }
    }

    // The numbered parameter lets one bound value serve all three comparisons. A contact that
    // matches by both columns gives one row, and only one that matches by [Local Site] alone
    // carries the site text.
    void Contacts(int name)
    {
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [ID], COALESCE([Name], ''), [Place] = ?1 FROM [Contacts] "
                                "WHERE [Place] = ?1 OR [Local Site] = ?1 ORDER BY [ID]"),
                 {name})) {
            if (Done())
                return;
            Add(PlaceRefKind::Contact, row.value(0).toInt(),
                {ResString(kStrContact), row.value(1).toString(), QString(),
                    row.value(2).toBool() ? QString() : ResString(kStrContactSite)});
        }
    }

    // The letter says whose id is given: L goes with the place, A with a name. [Note Ref Type] is
    // kept as the row's code, since TargetOfReference cannot tell from the id alone which table it
    // belongs to.
    void FieldCodes(const QString& letter, int id)
    {
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [Note Ref], [Note Ref Type] FROM [Field Codes Link] WHERE [Ref Type] = ? AND [Ref] = ? "
                                "ORDER BY [Note Ref Type], [Note Ref]"),
                 {letter, id})) {
            if (Done())
                return;
            Add(PlaceRefKind::FieldCode, row.value(0).toInt(),
                {ResString(kStrFieldCode), row.value(1).toString(), QString(), letter}, 0, row.value(1).toString());
        }
    }

private:
    DbDatabase& m_db;
    int m_mode;
    QList<PlaceReferenceRow>* m_rows;
    int m_count = 0;
};

} // namespace

// An index below 0 or past the last row appends, so -1 means the end.
void AddReferenceRow(QList<PlaceReferenceRow>& rows, int index, int id, const std::array<QString, 4>& texts, int itemData,
    PlaceRefKind kind, const QString& code)
{
    PlaceReferenceRow row;
    row.id = id;
    row.texts = texts;
    row.itemData = itemData == 0 ? id : itemData;
    row.kind = kind;
    row.code = code;
    if (index < 0 || index >= rows.size())
        rows.append(row);
    else
        rows.insert(index, row);
}

int ListPlaceReferences(DbDatabase& db, int placeId, int nameFilter, int kinds, int mode, QList<PlaceReferenceRow>* rows)
{
    // Cleared before the checks, so that an early return leaves no rows of an earlier call.
    if (rows)
        rows->clear();
    if (!db.IsOpen() || placeId <= 0)
        return 0;
    if (kinds & kPlaceRefAll)
        kinds = ~0;
    ReferenceWalk walk(db, mode, rows);
    // Starts with the place itself, so that its own names hanging from each other do not make it a
    // place below itself.
    QSet<int> placesSeen {placeId};
    // Targets about the whole place, like field codes about it, belong to
    // no one name.
    bool placeTargetsListed = nameFilter != 0;
    if ((kinds & kPlaceRefFieldCodes) && nameFilter == 0)
        walk.FieldCodes(QStringLiteral("L"), placeId);
    for (const int name : NamesOfPlace(db, placeId, nameFilter)) {
        // Within one round the later steps still run their queries after a hit, but return at the
        // first row; this check saves the remaining names.
        if (walk.Done())
            break;
        if (kinds & kPlaceRefEvents)
            walk.Events(name);
        if (kinds & (kPlaceRefPlacesBelow | kPlaceRefNamesBelow))
            walk.Below(name, kinds & kPlaceRefPlacesBelow, kinds & kPlaceRefNamesBelow, placesSeen);
        if (kinds & kPlaceRefSources)
            walk.Sources(name);
        if (kinds & kPlaceRefResearch) {
            walk.Research(placeId, name, placeTargetsListed);
            placeTargetsListed = true;
        }
        if (kinds & kPlaceRefContacts)
            walk.Contacts(name);
        if (kinds & kPlaceRefFieldCodes)
            walk.FieldCodes(QStringLiteral("A"), name);
    }
    return walk.Count();
}

// Fills the target only when there is a record to open. Rows for places below, sources and
// research targets already hold the id to open; events, searches, contacts and notes need a query
// for their owner first.
PlaceRefTarget TargetOfReference(DbDatabase& db, const PlaceReferenceRow& row)
{
    PlaceRefTarget target;
    const auto first = [&db](const QString& sql, int id) { return db.Query(sql, {id}); };
    // For an event with primary 12, spouse 15 and no other person, the plain text opens 12 and the
    // reverse sentence 15. A missing event, or one with no person, leaves the target unset.
    const auto eventOwner = [&](int eventId, bool sentenceOfSpouse) {
        const QList<QVariantList> found =
            first(QStringLiteral("SELECT COALESCE([Primary], 0), COALESCE([Spouse], 0), COALESCE([Other], 0) "
                                 "FROM [Events] WHERE [ID] = ?"), eventId);
        if (found.isEmpty())
            return;
        const int primary = found.first().value(0).toInt();
        const int spouse = found.first().value(1).toInt();
        const int other = found.first().value(2).toInt();
        // The person whose page shows the event: the reverse sentence is the
        // spouse's, every other text the other person's, else the primary's.
        const int person = sentenceOfSpouse ? (spouse > 0 ? spouse : primary > 0 ? primary : other)
                                            : (other > 0 ? other : primary);
        if (person > 0)
            target = {kViewIndividuals, person, kEventPage, eventId};
    };
    switch (row.kind) {
    case PlaceRefKind::PlaceBelow:
    case PlaceRefKind::NameBelow:
        target = {kViewPlaces, row.itemData, -1, -1};
        break;
    case PlaceRefKind::Event:
        eventOwner(row.id, false);
        break;
    case PlaceRefKind::Source:
        target = {kViewSources, row.id, 0, -1};
        break;
    case PlaceRefKind::Target:
        target = {kViewResearch, row.id, 0, -1};
        break;
    // The research record opens at its search page, with the search itself as the last value of
    // the target.
    case PlaceRefKind::Search: {
        const QList<QVariantList> found =
            first(QStringLiteral("SELECT COALESCE([Research ID], 0) FROM [Searches] WHERE [ID] = ?"), row.id);
        if (!found.isEmpty() && found.first().value(0).toInt() > 0)
            target = {kViewResearch, found.first().value(0).toInt(), kSearchPage, row.id};
        break;
    }
    case PlaceRefKind::Contact: {
        // The contact is shown on the page of the first record it is the
        // address of.
        const QList<QVariantList> owners =
            first(QStringLiteral("SELECT [Ref Type], [Ref] FROM [Contact Links] WHERE [Contact Ref] = ? AND [Ref] > 0 "
                                 "ORDER BY [Ref Type] = 'P' DESC, [Sequence], rowid LIMIT 1"), row.id);
        if (owners.isEmpty())
            break;
        const QString type = owners.first().value(0).toString();
        const int owner = owners.first().value(1).toInt();
        if (type == QLatin1String("P"))
            target = {kViewPlaces, owner, kPlaceContactPage, row.id};
        else if (type == QLatin1String("I"))
            target = {kViewIndividuals, owner, kIndividualContactPage, row.id};
        else if (type == QLatin1String("R"))
            target = {kViewResearchers, owner, kResearcherContactPage, row.id};
        break;
    }
    case PlaceRefKind::FieldCode:
        // The code tells what row.id is: an event for E1 and E2, a media record for MD and MC, a
        // project for J, a citation for TL and TR, and otherwise a note whose owner has to be
        // located.
        if (row.code == QLatin1String("E1") || row.code == QLatin1String("E2")) {
            eventOwner(row.id, row.code == QLatin1String("E2"));
        } else if (row.code == QLatin1String("MD") || row.code == QLatin1String("MC")) {
            target = {kViewMedia, row.id, row.code == QLatin1String("MD") ? kMediaDescriptionPage : kMediaCaptionPage, -1};
        } else if (row.code == QLatin1String("J")) {
            target = {kViewProjects, row.id, 0, -1};
        } else if (row.code == QLatin1String("TL") || row.code == QLatin1String("TR")) {
            target = {kViewCitations, row.id, -1, -1};
        } else {
            CNotesSet notes(&db);
            // LocateOwner writes straight into the target, so whatever a failed call left there is
            // wiped; when the note is not found the target is still untouched.
            if (notes.OpenChecked() && notes.FindByID(row.id)
                && !notes.LocateOwner(&target.viewKind, &target.recordId, &target.page, &target.subId)) {
                target = PlaceRefTarget();
            }
        }
        break;
    case PlaceRefKind::Unknown:
        break;
    }
    // A record that is gone opens nothing.
    if (target.viewKind >= 0 && target.recordId <= 0)
        target = PlaceRefTarget();
    return target;
}
