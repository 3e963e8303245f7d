/*
 * Turns the media links of a record into placements appended to one growing list. A call picks the
 * media setting and the reference to query, tests each linked medium, and applies the number rule
 * while appending. For a person or spouse with an entry it then goes through the entry's events,
 * and each event whose tag passes the filter comes back through the same collecting step as an
 * event. The list also serves as the memory for showing a picture once, so one collector has to be
 * kept for as long as that rule should hold.
 */
#include "reports/ReportMediaCollector.h"

#include "database/LookupCaches.h"
#include "model/EventsSet.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reports/NarrativeTagFilter.h"
#include "reports/RepIndividualEntry.h"

#include <QFileInfo>

namespace {

// The media setting that holds the media of events.
constexpr int kEventMediaSet = 6;

// Reference type of a kind's record and the id it reads.
QString MediaReferenceType(int kind)
{
    // Persons, spouses and children share "I", since each is looked up as an individual.
    switch (kind) {
    case kMediaOfFamily: return QStringLiteral("F");
    case kMediaOfEvent: return QStringLiteral("E");
    case kMediaOfPlace: return QStringLiteral("P");
    case kMediaOfSource: return QStringLiteral("S");
    case kMediaOfResearch: return QStringLiteral("R");
    case kMediaOfMedia: return QStringLiteral("M");
    default: return QStringLiteral("I");
    }
}

} // namespace

bool MediaTypeMatchesChoice(int mediaType, int choice)
{
    const bool type1 = mediaType == 1 || mediaType > 6;
    switch (choice) {
    case 1: return type1;
    case 2: return mediaType == 2;
    case 3: return mediaType == 3;
    case 4: return type1 || mediaType == 2;
    case 5: return type1 || mediaType == 3;
    case 6: return mediaType == 2 || mediaType == 3;
    default: return false;
    }
}

CRepMediaCollector::CRepMediaCollector(DbDatabase& db, const CRepOptionsDoc& options)
    : m_db(db)
    , m_options(options)
{
}

// Tests one medium against a setting, the database checks coming before the file system. It reads
// the placements made so far, so a medium has to be tested before it is appended.
bool CRepMediaCollector::MediaPasses(int mediaId, int kindSet) const
{
    const CRepMediaSet& set = m_options.m_MediaSets.at(kindSet);
    const QList<QVariantList> rows =
        m_db.Query(QStringLiteral("SELECT [Media Type], [File Name] FROM [Multimedia] WHERE [ID] = ?"), {mediaId});
    if (rows.isEmpty())
        return false;
    if (!MediaTypeMatchesChoice(rows.first().at(0).toInt(), set.m_MediaChoiceA))
        return false;
    // A selected flag of 0 or less asks for no flag, and the query is skipped.
    if (set.m_MediaSelect > 0
        && m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [Media Flags] WHERE [Media ID] = ? AND [Flag ID] = ?"),
                           {mediaId, set.m_MediaSelect})
                   .toInt()
            == 0)
        return false;
    // This looks through the whole list, so a picture already placed for another record is refused
    // here too.
    if (m_options.m_PicturesOnce) {
        for (const CMediaPlacement& placement : placements) {
            if (placement.mediaId == mediaId)
                return false;
        }
    }
    // Without a resolver the stored name is tested as it stands. A folder or an empty path does
    // not count as a file.
    const QString stored = rows.first().at(1).toString();
    const QString path = resolveFile ? resolveFile(stored) : stored;
    const QFileInfo file(path);
    return !path.isEmpty() && file.exists() && !file.isDir();
}

void CRepMediaCollector::CollectMedia(const CMediaRecord& record, int eventId, int kind)
{
    if (record.id == 0 && record.entry == nullptr)
        return;
    const bool listReport = m_options.IsTypeGroupB();
    // In a list report these kinds use setting 0, so a source (kind 10) reads setting 0 there and
    // setting 10 elsewhere. The reference type below still follows the kind, not the setting.
    int setIndex = kind;
    if (listReport
        && (kind == kMediaOfEvent || kind == kMediaOfPlace || kind == kMediaOfSource || kind == kMediaOfResearch
            || kind == kMediaOfMedia))
        setIndex = 0;
    if (setIndex < 0 || setIndex >= m_options.m_MediaSets.size())
        return;
    const CRepMediaSet& set = m_options.m_MediaSets.at(setIndex);

    // Which id the links are searched by depends on the kind. A place outside a list report gets
    // 0, which the test below treats as nothing to collect.
    int referenceId = record.id;
    if (kind == kMediaOfFamily)
        referenceId = record.familyId;
    else if (kind == kMediaOfEvent)
        referenceId = listReport ? record.id : eventId;
    else if (kind == kMediaOfPlace && !listReport)
        referenceId = 0;
    const QString referenceType = MediaReferenceType(kind);

    if (set.m_MediaOn != 0 && referenceId != 0) {
        const auto append = [&](int mediaId) {
            CMediaPlacement placement;
            placement.mediaId = mediaId;
            placement.entryId = headPersonId;
            placement.ownerId = record.id;
            // The setting's index is stored, not the kind: an event in a list report is recorded
            // as 0.
            placement.recordKind = setIndex;
            placement.eventId = eventId;
            placement.placementKind = set.m_MediaPosition;
            placement.section = currentSection;
            placements.append(placement);
        };
        // A media record is its own picture, so no links are read and neither the number nor the
        // primary rule applies.
        if (referenceType == QLatin1String("M")) {
            if (MediaPasses(referenceId, setIndex))
                append(referenceId);
        } else {
            QList<MediaLink> links;
            const QList<QVariantList> rows = m_db.Query(
                QStringLiteral("SELECT [Multimedia Ref], [Primary] FROM [Multimedia Link] WHERE [Ref Type] = ? AND "
                               "[Ref] = ? ORDER BY [Multimedia Ref]"),
                {referenceType, referenceId});
            for (const QVariantList& row : rows)
                links.append({row.at(0).toInt(), row.at(1).toBool()});
            // Whether the asked number of pictures is reached.
            const auto full = [&set](int made) { return set.m_MediaOn == 1 || (set.m_MediaOn == 2 && made == 2); };
            int made = 0;
            bool primaryMade = false;
            for (const MediaLink& link : links) {
                if (set.m_MediaFlag == 1 && !link.primary)
                    continue;
                if (!MediaPasses(link.mediaId, setIndex))
                    continue;
                // Links come in order of media id. With one picture asked for, plain link 4 is
                // placed first and primary link 9 then replaces it; with two, plain links 4 and 7
                // followed by primary 9 end as 4 and 9.
                if (made > 0 && !primaryMade && full(made)) {
                    // The number is reached without a primary picture: a
                    // primary link takes the last picture's place.
                    if (link.primary) {
                        // The last placement is from this call because made is above 0. Only the
                        // media id needs changing, as the other values are the same for each
                        // picture of the call.
                        placements.last().mediaId = link.mediaId;
                        break;
                    }
                    continue;
                }
                append(link.mediaId);
                ++made;
                if (link.primary) {
                    primaryMade = true;
                    if (full(made))
                        break;
                }
            }
        }
    }

    // This stands outside the test of the record's own setting, so event media are collected even
    // when the person's own pictures are turned off.
    if ((kind == kMediaOfPerson || kind == kMediaOfChosenSpouse || kind == kMediaOfOtherSpouse) && record.entry)
        CollectPersonEventMedia(record, kind);
}

void CRepMediaCollector::CollectPersonEventMedia(const CMediaRecord& record, int kind)
{
    if (kind >= m_options.m_ContentSets.size() || kEventMediaSet >= m_options.m_MediaSets.size())
        return;
    // The bits 0x180 alone do not count as a choice of events: 0x180 ends here, 0x181 goes on.
    // Both tests come before the events are loaded, to spare that work.
    if ((m_options.m_ContentSets.at(kind).m_EventBits & ~0x180) == 0
        || m_options.m_MediaSets.at(kEventMediaSet).m_MediaOn == 0)
        return;
    auto* entry = const_cast<CRepIndividual*>(record.entry);
    CEventsSet events(&m_db);
    if (entry->LoadRelatedIds(&events, 1, -1) <= 0)
        return;
    // The entry may hold its ids from an earlier run: the set is then
    // still closed.
    if (!events.IsOpen())
        events.Open();
    struct TaggedEvent {
        int id;
        QString tag;
    };
    QList<TaggedEvent> births, deaths, marriages, others;
    // For events stored as marriage, death, birth, order 1 gives birth, marriage, death; order 2
    // keeps them as stored; any other value gives birth, death, marriage. Remaining tags follow
    // last.
    const int order = m_options.m_NarrativeChoice[4];
    for (const qint32 id : entry->eventIds) {
        if (!events.FindByID(id))
            continue;
        // The tag is copied because the set moves to another event on the next pass.
        const TaggedEvent event{id, events.m_Tag};
        if (order == 2)
            others.append(event);
        else if (event.tag == QLatin1String("BIRT"))
            births.append(event);
        else if (event.tag == QLatin1String("DEAT"))
            deaths.append(event);
        else if (event.tag == QLatin1String("MARR"))
            marriages.append(event);
        else
            others.append(event);
    }
    const QList<TaggedEvent>* lists[4] = {&births, &deaths, &marriages, &others};
    if (order == 1) {
        lists[1] = &marriages;
        lists[2] = &deaths;
    }
    for (const QList<TaggedEvent>* list : lists) {
        for (const TaggedEvent& event : *list)
            CollectEventMedia(record, event.id, event.tag, kind);
    }
}

// relKind selects the tag filter of the person's role, while the media setting is the one for
// events. An unknown tag yields nothing.
void CRepMediaCollector::CollectEventMedia(const CMediaRecord& record, int eventId, const QString& tag, int relKind)
{
    if (!tagCache || relKind < 0 || relKind >= m_options.m_ContentSets.size() || eventId == 0)
        return;
    const int at = tagCache->Find(tag);
    if (at < 0)
        return;
    const CRepContentSet& content = m_options.m_ContentSets.at(relKind);
    if (!IsTagIncluded(&tagCache->entries.at(at), unsigned(content.m_EventBits), content.m_EventList, relKind,
                       m_options.m_ReportType))
        return;
    // The event kind does not meet the person test at the end of CollectMedia, so this call cannot
    // start another round of events.
    CollectMedia(record, eventId, kMediaOfEvent);
}
