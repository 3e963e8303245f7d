// The export's snapshot of the database: one ordered scan per table into
// the maps the writers look rows up in.
#include "gedcom/export/GEDCOMExporter.h"

#include "gedcom/export/GEDCOMExportKeys.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <algorithm>

namespace {

int Id(const DbStatement& row, int column)
{
    return row.IsNull(column) ? 0 : int(row.Int64(column));
}

double Days(const DbStatement& row, int column)
{
    return row.IsNull(column) ? 0.0 : row.Double(column);
}

QString Text(const DbStatement& row, int column)
{
    return row.IsNull(column) ? QString() : row.Text(column);
}

// Runs a query over the whole table and hands every row to the reader.
template <class Reader>
void Scan(DbDatabase& db, const char* sql, Reader&& read)
{
    DbStatement statement(db.Handle(), QString::fromLatin1(sql));
    while (statement.Step())
        read(statement);
}

} // namespace

void CGEDCOMExporter::LoadSnapshot()
{
    DbDatabase& db = *m_database.GetDatabase();
    // Sized once: a large database fills these with hundreds of thousands
    // of rows.
    const auto rows = [&db](const char* table) {
        return qsizetype(db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(table))).toLongLong());
    };
    m_events.reserve(size_t(rows("Events")));
    m_individuals.reserve(rows("Individuals"));
    m_names.reserve(rows("Individuals"));
    m_nameIndex.reserve(rows("Individual Names"));
    m_citations.reserve(rows("Citations"));
    m_notes.reserve(rows("Notes"));

    Scan(db, "SELECT [ID], [Sex], [Researcher], [Change Date] FROM [Individuals]", [&](const DbStatement& row) {
        Individual person;
        person.id = Id(row, 0);
        person.sex = Text(row, 1);
        person.researcher = Id(row, 2);
        person.changed = Days(row, 3);
        m_individuals.insert(person.id, person);
    });
    Scan(db,
        "SELECT [ID], [Ind ID], [Type], [Defining Event], [Flags], [Researcher], [Principal], [Name], [Surname] "
        "FROM [Individual Names] ORDER BY [Ind ID], [Sequence], [ID]",
        [&](const DbStatement& row) {
            Name name;
            name.id = Id(row, 0);
            name.individual = Id(row, 1);
            name.type = Id(row, 2);
            name.definingEvent = Id(row, 3);
            name.flags = Id(row, 4);
            name.researcher = Id(row, 5);
            name.principal = Id(row, 6) != 0;
            name.name = Text(row, 7);
            name.surname = Text(row, 8);
            m_nameIndex.insert(name.id, name.individual);
            m_names[name.individual].append(name);
        });
    Scan(db, "SELECT [ID], [Father], [Mother], [Number of Children], [Researcher], [Change Date] FROM [Families]",
        [&](const DbStatement& row) {
            Family family;
            family.id = Id(row, 0);
            family.father = Id(row, 1);
            family.mother = Id(row, 2);
            family.children = row.IsNull(3) ? -1 : int(row.Int64(3));
            family.researcher = Id(row, 4);
            family.changed = Days(row, 5);
            m_families.insert(family.id, family);
        });
    Scan(db,
        "SELECT [ID], [Child Ref], [Family Ref], [Flags], [Researcher], [Group] FROM [Child to Family Links] "
        "ORDER BY [Child Ref], [ID]",
        [&](const DbStatement& row) {
            ChildLink link;
            link.id = Id(row, 0);
            link.child = Id(row, 1);
            link.family = Id(row, 2);
            link.flags = Id(row, 3);
            link.researcher = Id(row, 4);
            link.group = Text(row, 5);
            m_childLinksByChild[link.child].append(link);
        });
    Scan(db, "SELECT [Family Ref], [Child Ref] FROM [Child to Family Links] ORDER BY [Family Ref], [ID]",
        [&](const DbStatement& row) { m_childrenByFamily[Id(row, 0)].append(Id(row, 1)); });
    Scan(db,
        "SELECT [Family Ref], [Spouse Ref], [Flags], [Researcher] FROM [Spouse to Family Links] "
        "ORDER BY [Spouse Ref], [ID]",
        [&](const DbStatement& row) {
            SpouseLink link;
            link.family = Id(row, 0);
            link.spouse = Id(row, 1);
            link.flags = Id(row, 2);
            link.researcher = Id(row, 3);
            m_spouseLinks[link.spouse].append(link);
        });

    Scan(db,
        "SELECT [ID], [Primary], [Spouse], [Other], [Name Var], [Sort Date], [Place], [Contact Ref], [Alternate ID], "
        "[Flags], [Estimate], [Sequence], [Researcher], [Tag], [Type], [Date], [Place Modifier], [Text], [Sentence], "
        "[Reverse], [Age Primary], [Age Spouse], [Age Other], [Surety] FROM [Events] ORDER BY [ID]",
        [&](const DbStatement& row) {
            Event event;
            int c = 0;
            for (int* field : {&event.id, &event.primary, &event.spouse, &event.other, &event.nameVar, &event.sortDate,
                     &event.place, &event.contact, &event.alternate, &event.flags, &event.estimate, &event.sequence,
                     &event.researcher})
                *field = Id(row, c++);
            for (QString* field : {&event.tag, &event.type, &event.date, &event.placeModifier, &event.text,
                     &event.sentence, &event.reverse, &event.agePrimary, &event.ageSpouse, &event.ageOther})
                *field = Text(row, c++);
            event.surety = Id(row, c);
            m_events.push_back(std::move(event));
        });
    for (int i = 0; i < int(m_events.size()); ++i) {
        const Event& event = m_events[size_t(i)];
        if (event.primary != 0 && event.spouse == 0)
            m_individualEvents[event.primary].append(i);
        if (event.other != 0 && event.other != event.primary)
            m_individualEvents[event.other].append(i);
        if (event.other == 0 && event.spouse != 0)
            m_coupleEvents[CoupleKey(event.primary, event.spouse)].append(i);
    }
    // An individual's events in the order his record shows them: estimate,
    // sequence, date; a couple's by date first, as a family shows them.
    const auto individualOrder = [this](int a, int b) {
        const Event& x = m_events[size_t(a)];
        const Event& y = m_events[size_t(b)];
        if (x.estimate != y.estimate)
            return x.estimate < y.estimate;
        if (x.sequence != y.sequence)
            return x.sequence < y.sequence;
        if (x.sortDate != y.sortDate)
            return x.sortDate < y.sortDate;
        if (x.date != y.date)
            return x.date < y.date;
        return x.id < y.id;
    };
    m_individualOrder = individualOrder;
    for (QList<int>& list : m_individualEvents)
        std::sort(list.begin(), list.end(), individualOrder);
    for (QList<int>& list : m_coupleEvents) {
        std::sort(list.begin(), list.end(), [this](int a, int b) {
            const Event& x = m_events[size_t(a)];
            const Event& y = m_events[size_t(b)];
            if (x.sortDate != y.sortDate)
                return x.sortDate < y.sortDate;
            if (x.sequence != y.sequence)
                return x.sequence < y.sequence;
            if (x.date != y.date)
                return x.date < y.date;
            if (x.alternate != y.alternate)
                return x.alternate < y.alternate;
            return x.id < y.id;
        });
    }

    // The event tags as the database's windows know them (the cache of the
    // user-interface language); a tag the cache lacks is read from its
    // first row.
    for (const CEventTagEntry& entry : m_database.Lookups().GetEventTagCache(false).entries) {
        if (!entry.reverse && !entry.tag.isEmpty() && !m_eventTags.contains(entry.tag))
            m_eventTags.insert(entry.tag, EventTag{entry.name, entry.secondary, entry.flags});
    }
    Scan(db, "SELECT [Tag], [Name], [Secondary], [Flags] FROM [Event Tags] ORDER BY [Language], [ID]",
        [&](const DbStatement& row) {
            const QString tag = Text(row, 0);
            if (tag.isEmpty() || m_eventTags.contains(tag))
                return;
            m_eventTags.insert(tag, EventTag{Text(row, 1), Id(row, 2), Id(row, 3)});
        });
    Scan(db, "SELECT [Type ID], [Class], [Tag] FROM [Identifier Types] ORDER BY [Language], [ID]",
        [&](const DbStatement& row) {
            if (!m_identTypes.contains(Id(row, 0)))
                m_identTypes.insert(Id(row, 0), qMakePair(Id(row, 1), Text(row, 2)));
        });
    // A flag is written by its tag, the key the reader finds it by (its
    // name travels with its definition record); a flag without a tag by its
    // name.
    const auto readFlags = [&db](const char* sql, QHash<int, QString>& names) {
        Scan(db, sql, [&names](const DbStatement& row) {
            if (names.contains(Id(row, 0)))
                return;
            const QString tag = Text(row, 1);
            names.insert(Id(row, 0), tag.isEmpty() ? Text(row, 2) : tag);
        });
    };
    readFlags("SELECT [Flag ID], [Tag], [Name] FROM [Flag Names] ORDER BY [Language], [ID]", m_flagNames);
    readFlags("SELECT [Flag ID], [Tag], [Name] FROM [Media Flag Names] ORDER BY [Language], [ID]", m_mediaFlagNames);
    readFlags("SELECT [Flag ID], [Tag], [Name] FROM [Place Flag Names] ORDER BY [Language], [ID]", m_placeFlagNames);
    Scan(db, "SELECT [Ind ID], [Flag ID] FROM [Individual Flags] ORDER BY [Ind ID], [Flag ID]",
        [&](const DbStatement& row) { m_individualFlags[Id(row, 0)].append(Id(row, 1)); });

    Scan(db,
        "SELECT [Data Item Code], [Data Item Ref], [ID], [Source Ref], [Sequence], [Name Ref], [Ind Ref2], "
        "[Ind Ref3], [Name Ref2], [Name Ref3], [Flags], [Researcher], [Support], [Credibility], [Exclude], "
        "[Where In Source], [Lead Text], [Excerpt Text], [Change Date] FROM [Citations] "
        "ORDER BY [Data Item Code], [Data Item Ref], [Sequence], [ID]",
        [&](const DbStatement& row) {
            Citation citation;
            int c = 2;
            for (int* field : {&citation.id, &citation.source, &citation.sequence, &citation.nameRef, &citation.ind2,
                     &citation.ind3, &citation.name2, &citation.name3, &citation.flags, &citation.researcher,
                     &citation.support, &citation.credibility})
                *field = Id(row, c++);
            citation.exclude = Id(row, c++) != 0;
            citation.where = Text(row, c++);
            citation.lead = Text(row, c++);
            citation.excerpt = Text(row, c++);
            citation.changed = Days(row, c);
            m_citations[ItemKey(Id(row, 0), Id(row, 1))].append(citation);
        });
    Scan(db, "SELECT [Ref Type], [Ref], [Note Type], [Note], [Researcher] FROM [Notes] ORDER BY [ID]",
        [&](const DbStatement& row) {
            const QString type = Text(row, 0);
            const QString noteType = Text(row, 2);
            if (type.isEmpty() || noteType.isEmpty())
                return;
            const quint64 key = NoteKey(type[0], Id(row, 1), noteType[0]);
            if (!m_notes.contains(key))
                m_notes.insert(key, Note{Text(row, 3), Id(row, 4)});
        });
    Scan(db,
        "SELECT [Ref Type], [Ref], [Contact Ref], [Address Type], [Preferred], [Historical], [Mailing Name] "
        "FROM [Contact Links] ORDER BY [Ref Type], [Ref], [Contact Ref]",
        [&](const DbStatement& row) {
            const QString type = Text(row, 0);
            if (type.isEmpty())
                return;
            ContactLink link;
            link.contact = Id(row, 2);
            link.addressType = Id(row, 3);
            link.preferred = Id(row, 4) != 0;
            link.historical = Id(row, 5) != 0;
            link.mailingName = Text(row, 6);
            m_contactLinks[RefKey(type[0], Id(row, 1))].append(link);
        });
    Scan(db,
        "SELECT [ID], [Local Site], [Place], [Researcher], [Group], [Name], [Address 1], [Address 2], "
        "[Zip/Postal Code], [Telephone], [Fax], [E-Mail], [Web Link] FROM [Contacts]",
        [&](const DbStatement& row) {
            Contact contact;
            contact.id = Id(row, 0);
            contact.localSite = Id(row, 1);
            contact.place = Id(row, 2);
            contact.researcher = Id(row, 3);
            contact.group = Id(row, 4) != 0;
            int c = 5;
            for (QString* field : {&contact.name, &contact.address1, &contact.address2, &contact.zip, &contact.phone,
                     &contact.fax, &contact.email, &contact.web})
                *field = Text(row, c++);
            m_contacts.insert(contact.id, contact);
        });
    Scan(db,
        "SELECT [Ref Type], [Ref], [Multimedia Ref], [Primary] FROM [Multimedia Link] "
        "ORDER BY [Ref Type], [Ref], [Multimedia Ref]",
        [&](const DbStatement& row) {
            const QString type = Text(row, 0);
            if (!type.isEmpty())
                m_mediaLinks[RefKey(type[0], Id(row, 1))].append(MediaLink{Id(row, 2), Id(row, 3) != 0});
        });
    Scan(db,
        "SELECT [ID], [Subject], [Setting], [Media Type], [Preferred Size], [Creation Sort Date], [Researcher], "
        "[PreviewPos], [StartPos], [StopPos], [Change Date], [Title], [File Name], [Name], [Location], [Condition], "
        "[Description], [Media Format], [Creation Date] FROM [Multimedia] ORDER BY [ID]",
        [&](const DbStatement& row) {
            Media media;
            media.id = Id(row, 0);
            media.subject = row.IsNull(1) ? -1 : Id(row, 1);
            media.setting = row.IsNull(2) ? -1 : Id(row, 2);
            media.mediaType = row.IsNull(3) ? -1 : Id(row, 3);
            media.preferredSize = Id(row, 4);
            media.creationSortDate = Id(row, 5);
            media.researcher = Id(row, 6);
            media.previewPos = Days(row, 7);
            media.startPos = Days(row, 8);
            media.stopPos = Days(row, 9);
            media.changed = Days(row, 10);
            int c = 11;
            for (QString* field : {&media.title, &media.fileName, &media.name, &media.location, &media.condition,
                     &media.description, &media.format, &media.creationDate})
                *field = Text(row, c++);
            m_mediaOrder.append(media.id);
            m_media.insert(media.id, media);
        });
    Scan(db, "SELECT [Media ID], [Flag ID] FROM [Media Flags] ORDER BY [Media ID], [Flag ID]",
        [&](const DbStatement& row) { m_mediaFlags[Id(row, 0)].append(Id(row, 1)); });
    Scan(db,
        "SELECT [Event ID], [ID], [Ind ID], [Role], [Template], [Surety] FROM [Witnesses] "
        "ORDER BY [Event ID], [Sequence], [ID]",
        [&](const DbStatement& row) {
            m_witnesses[Id(row, 0)].append(Witness{Id(row, 1), Id(row, 2), Text(row, 3), Text(row, 4), Id(row, 5)});
        });
    Scan(db, "SELECT [ID], [Place ID], [Level], [Parent ID], [Flags], [Name], [Change Date] FROM [Place Names]",
        [&](const DbStatement& row) {
            PlaceName name;
            name.placeId = Id(row, 1);
            name.level = Id(row, 2);
            name.parent = Id(row, 3);
            name.flags = Id(row, 4);
            name.name = Text(row, 5);
            name.changed = Days(row, 6);
            m_placeNames.insert(Id(row, 0), name);
        });
    Scan(db, "SELECT [ID], [Type] FROM [Places]", [&](const DbStatement& row) { m_placeTypes.insert(Id(row, 0), Id(row, 1)); });
    Scan(db, "SELECT [ID], [Source Ref] FROM [Sources] ORDER BY [ID]", [&](const DbStatement& row) {
        m_sourceOrder.append(Id(row, 0));
        m_sourceIds.insert(Id(row, 0));
        if (Id(row, 1) > 0)
            m_higherSources.insert(Id(row, 0), Id(row, 1));
    });
    Scan(db, "SELECT [ID], [Name], [Level] FROM [Source Templates] ORDER BY [ID]", [&](const DbStatement& row) {
        m_sourceTemplates.insert(Id(row, 0), qMakePair(Text(row, 1), Id(row, 2)));
    });
    Scan(db, "SELECT [ID] FROM [Researchers] ORDER BY [ID]", [&](const DbStatement& row) { m_researcherOrder.append(Id(row, 0)); });
}

QString CGEDCOMExporter::FullPlaceName(int placeNameId)
{
    if (placeNameId <= 0 || !m_placeNames.contains(placeNameId))
        return QString();
    auto found = m_fullNames.constFind(placeNameId);
    if (found != m_fullNames.cend())
        return *found;
    const QString name = m_sets.m_pPlaceNames->GetFullName(placeNameId, -1, m_placeFlags);
    m_fullNames.insert(placeNameId, name);
    return name;
}

QString CGEDCOMExporter::LevelName(int placeNameId, int level, int flags)
{
    if (placeNameId <= 0 || !m_placeNames.contains(placeNameId))
        return QString();
    return m_sets.m_pPlaceNames->GetLevelName(placeNameId, level, flags);
}
