// The export's snapshot of the database: one ordered scan per table into
// the maps the writers look rows up in.
#include "gedcom/export/GEDCOMExporter.h"

#include "gedcom/export/GEDCOMExportKeys.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMRecordsets.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/PlacesNamesSet.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbStatement.h"

#include <algorithm>
#include <limits>
#include <map>
#include <tuple>

namespace {

// The engine reads a null as 0 and as no text: one call per column, where
// asking first whether it is null would be a second.
int Id(const DbStatement& row, int column)
{
    return int(row.Int64(column));
}

QString Text(const DbStatement& row, int column)
{
    return row.Text(column);
}

// A row's columns read in the order of the query into the fields given: a
// null number is 0 (or the field's own mark for none), a null text empty.
class Columns
{
public:
    explicit Columns(const DbStatement& row)
        : m_row(row)
    {
    }
    Columns& operator>>(int& field)
    {
        field = Id(m_row, m_next++);
        return *this;
    }
    Columns& operator>>(bool& field)
    {
        field = Id(m_row, m_next++) != 0;
        return *this;
    }
    Columns& operator>>(double& field)
    {
        field = m_row.Double(m_next++);
        return *this;
    }
    Columns& operator>>(QString& field)
    {
        field = Text(m_row, m_next++);
        return *this;
    }
    // A number whose null means something else than 0.
    Columns& OrNone(int& field, int none)
    {
        field = m_row.IsNull(m_next) ? none : int(m_row.Int64(m_next));
        ++m_next;
        return *this;
    }

private:
    const DbStatement& m_row;
    int m_next = 0;
};

// Runs a query over the whole table and hands every row to the reader.
template <class Reader>
void Scan(DbDatabase& db, const char* sql, Reader&& read)
{
    DbStatement statement(db.Handle(), QString::fromLatin1(sql));
    while (statement.Step())
        read(statement);
}

// Every row of the query as a record of the fields the reader names.
template <class Record, class Fields, class Keep>
void Load(DbDatabase& db, const char* sql, Fields&& fields, Keep&& keep)
{
    Scan(db, sql, [&](const DbStatement& row) {
        Record record;
        Columns columns(row);
        fields(columns, record);
        keep(std::move(record));
    });
}

// An event's columns as the writers read them (ReadExportEvent).
constexpr const char* kExportEventColumns =
    "[ID], [Primary], [Spouse], [Other], [Name Var], [Sort Date], [Place], [Contact Ref], [Alternate ID], [Flags], "
    "[Estimate], [Sequence], [Researcher], [Tag], [Type], [Date], [Place Modifier], [Text], [Sentence], [Reverse], "
    "[Age Primary], [Age Spouse], [Age Other], [Surety]";

void ReadExportEvent(const DbStatement& row, CGEDCOMExporter::Event& r)
{
    Columns c(row);
    c >> r.id >> r.primary >> r.spouse >> r.other >> r.nameVar >> r.sortDate >> r.place >> r.contact >> r.alternate
        >> r.flags >> r.estimate >> r.sequence >> r.researcher >> r.tag >> r.type >> r.date >> r.placeModifier >> r.text
        >> r.sentence >> r.reverse >> r.agePrimary >> r.ageSpouse >> r.ageOther >> r.surety;
}

constexpr const char* kExportNameColumns =
    "[ID], [Ind ID], [Type], [Defining Event], [Flags], [Researcher], [Principal], [Name], [Surname], [Surety]";

void ReadExportName(const DbStatement& row, CGEDCOMExporter::Name& r)
{
    Columns c(row);
    c >> r.id >> r.individual >> r.type >> r.definingEvent >> r.flags >> r.researcher >> r.principal >> r.name >> r.surname
        >> r.surety;
}

} // namespace

// Rows read in step with the individuals pass, which asks for the owners
// in the order of their ids: the query gives its rows in owner order (the
// owner in the column named), through an index of that column, so that no
// more than one owner's rows are in memory at a time.
template <class Row>
class CGEDCOMExporter::RowsByOwner
{
public:
    using Reader = void (*)(const DbStatement&, Row&);
    RowsByOwner(DbDatabase& db, const QByteArray& sql, int ownerColumn, Reader read)
        : m_statement(db.Handle(), QString::fromLatin1(sql))
        , m_ownerColumn(ownerColumn)
        , m_read(read)
    {
    }
    // Adds the rows of the owner to out; owners asked for out of order
    // (below one asked before) find nothing.
    template <class Container>
    void Take(int owner, Container& out)
    {
        if (!m_started) {
            m_started = true;
            Next();
        }
        while (m_has && m_owner < owner)
            Next();
        while (m_has && m_owner == owner) {
            Row row;
            m_read(m_statement, row);
            out.push_back(std::move(row));
            Next();
        }
    }

private:
    void Next()
    {
        m_has = m_statement.Step();
        m_owner = m_has ? Id(m_statement, m_ownerColumn) : 0;
    }
    DbStatement m_statement;
    int m_ownerColumn = 0;
    Reader m_read = nullptr;
    bool m_started = false;
    bool m_has = false;
    int m_owner = 0;
};

// Here, where the event stream is a whole type.
CGEDCOMExporter::CGEDCOMExporter(CGEDCOMExportOptionsDoc& options, CTamrixDoc& database, CGEDCOMRecordsets& sets)
    : m_options(options)
    , m_database(database)
    , m_sets(sets)
{
}

CGEDCOMExporter::~CGEDCOMExporter() = default;

// The events of each individual as the individuals pass asks for them, in
// the order of their ids: those he is the principal of without a partner,
// and those he is the other person of. The table is read once in the order
// of its keys (most events sit beside the others of their individual, as an
// import or a user adds them), and the events of individuals not yet asked
// for are kept until they are. An individual whose last event lies far
// ahead has his events read through the indexes instead, so that no more
// than a stretch of the table is ever held.
class CGEDCOMExporter::OwnEventStream
{
public:
    explicit OwnEventStream(DbDatabase& db)
        : m_scan(db.Handle(), QStringLiteral("SELECT %1 FROM [Events] ORDER BY [ID]").arg(QLatin1String(kExportEventColumns)))
        , m_byPrimary(db.Handle(),
              QStringLiteral("SELECT %1 FROM [Events] WHERE [Primary] = ? AND ifnull([Spouse], 0) = 0")
                  .arg(QLatin1String(kExportEventColumns)))
        , m_byOther(db.Handle(),
              QStringLiteral("SELECT %1 FROM [Events] WHERE [Other] = ? AND [Other] <> ifnull([Primary], 0)")
                  .arg(QLatin1String(kExportEventColumns)))
    {
    }

    // Every event, in the order of the keys, before the first is taken:
    // the key of each individual's last event is noted.
    void Note(int id, int primary, int spouse, int other)
    {
        if (primary > 0 && spouse == 0)
            SetLastEvent(primary, id);
        if (other > 0 && other != primary)
            SetLastEvent(other, id);
    }

    // Adds the individual's events to out; individuals asked for out of
    // order (not above one asked before) find nothing.
    void Take(int owner, std::vector<Event>& out)
    {
        if (owner <= m_lastAsked)
            return;
        m_lastAsked = owner;
        // Those of individuals passed by are never asked for.
        m_kept.erase(m_kept.begin(), m_kept.lower_bound(owner));
        const int* last = LastEvent(owner);
        if (!last)
            return;
        if (*last > m_position && *last - m_position > kReadAhead) {
            m_kept.erase(owner);
            ReadThroughIndex(m_byPrimary, owner, out);
            ReadThroughIndex(m_byOther, owner, out);
            return;
        }
        // Those read ahead first, then his own as they come: the writer
        // puts them in his record's order.
        if (const auto kept = m_kept.find(owner); kept != m_kept.end()) {
            for (Event& event : kept->second)
                out.push_back(std::move(event));
            m_kept.erase(kept);
        }
        const auto keep = [this, owner, &out](int individual, Event&& event) {
            if (individual == owner)
                out.push_back(std::move(event));
            else
                m_kept[individual].push_back(std::move(event));
        };
        while (m_position < *last) {
            if (!m_scan.Step()) {
                m_position = std::numeric_limits<int>::max();
                break;
            }
            Event event;
            ReadExportEvent(m_scan, event);
            m_position = event.id;
            const bool ofPrimary = event.primary > 0 && event.spouse == 0 && event.primary >= owner;
            const bool ofOther = event.other > 0 && event.other != event.primary && event.other >= owner;
            if (ofPrimary && ofOther)
                keep(event.primary, Event(event));
            else if (ofPrimary)
                keep(event.primary, std::move(event));
            if (ofOther)
                keep(event.other, std::move(event));
        }
    }

private:
    static constexpr int kReadAhead = 20000; // keys of the table
    // Individuals up to this id have their last event in a table by id,
    // the others in a map.
    static constexpr int kTableIds = 1 << 24;
    static constexpr int kNoEvent = std::numeric_limits<int>::min();

    void SetLastEvent(int individual, int id)
    {
        if (individual >= kTableIds) {
            m_lastEvent[individual] = id;
            return;
        }
        if (size_t(individual) >= m_lastEventById.size())
            m_lastEventById.resize(size_t(individual) + 1, kNoEvent);
        m_lastEventById[size_t(individual)] = id;
    }
    const int* LastEvent(int individual) const
    {
        if (individual >= kTableIds) {
            const auto found = m_lastEvent.constFind(individual);
            return found == m_lastEvent.cend() ? nullptr : &*found;
        }
        if (individual < 0 || size_t(individual) >= m_lastEventById.size()
            || m_lastEventById[size_t(individual)] == kNoEvent)
            return nullptr;
        return &m_lastEventById[size_t(individual)];
    }

    static void ReadThroughIndex(DbStatement& statement, int owner, std::vector<Event>& out)
    {
        statement.Reset();
        statement.BindInt64(1, owner);
        while (statement.Step()) {
            Event event;
            ReadExportEvent(statement, event);
            out.push_back(std::move(event));
        }
    }

    DbStatement m_scan;
    DbStatement m_byPrimary;
    DbStatement m_byOther;
    std::vector<int> m_lastEventById; // individual -> key of his last event
    QHash<int, int> m_lastEvent;       // the same, of ids beyond the table
    std::map<int, std::vector<Event>> m_kept; // read ahead, by individual
    int m_position = 0;                       // key of the last event read
    int m_lastAsked = 0;
};

void CGEDCOMExporter::TakeOwnEvents(int individualId, std::vector<Event>& out)
{
    if (m_ownEvents)
        m_ownEvents->Take(individualId, out);
}

const QList<CGEDCOMExporter::Name>& CGEDCOMExporter::NamesOf(int individualId)
{
    if (m_currentNamesOwner != individualId) {
        m_currentNames.clear();
        m_currentNamesOwner = individualId;
        if (m_namesByOwner)
            m_namesByOwner->Take(individualId, m_currentNames);
    }
    return m_currentNames;
}

const CGEDCOMExporter::Name* CGEDCOMExporter::FindName(int nameId) const
{
    if (nameId <= 0)
        return nullptr;
    for (const Name& name : m_currentNames) {
        if (name.id == nameId)
            return &name;
    }
    // A name of someone else (a citation's, an event's): read once.
    auto found = m_otherNames.find(nameId);
    if (found == m_otherNames.end()) {
        Name name;
        DbStatement statement(m_database.GetDatabase()->Handle(),
            QStringLiteral("SELECT %1 FROM [Individual Names] WHERE [ID] = ?").arg(QLatin1String(kExportNameColumns)));
        statement.BindInt64(1, nameId);
        if (statement.Step())
            ReadExportName(statement, name);
        found = m_otherNames.emplace(nameId, std::move(name)).first;
    }
    return found->second.id == nameId ? &found->second : nullptr;
}

void CGEDCOMExporter::LoadSnapshot()
{
    DbDatabase& db = *m_database.GetDatabase();
    // Sized once: a large database fills these with hundreds of thousands
    // of rows.
    const auto rows = [&db](const char* table) {
        return qsizetype(db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(QLatin1String(table))).toLongLong());
    };
    m_eventLevels.reserve(size_t(rows("Events")));
    m_individuals.reserve(rows("Individuals"));
    m_citations.reserve(rows("Citations"));
    m_notes.reserve(rows("Notes"));

    // The [Surety] words that are not 0, by the first code of their kind:
    // the level of a cited item is read from them (most rows keep none).
    const auto keepSurety = [this](int kind, int id, int surety) {
        if (surety != 0)
            m_storedSureties.insert(ItemKey(kind, id), surety);
    };
    Load<Individual>(db, "SELECT [ID], [Sex], [Researcher], [Change Date], [Surety] FROM [Individuals]",
        [](Columns& c, Individual& r) { c >> r.id >> r.sex >> r.researcher >> r.changed >> r.surety; },
        [&](Individual&& r) {
            keepSurety(kItemIndividual, r.id, r.surety);
            m_individuals.insert(r.id, std::move(r));
        });
    // An individual's names are read as his record is written; of every
    // name only a level that is not 0 is kept.
    m_namesByOwner = std::make_unique<RowsByOwner<Name>>(db,
        QByteArray("SELECT ") + kExportNameColumns + " FROM [Individual Names] ORDER BY [Ind ID], [Sequence], [ID]", 1,
        ReadExportName);
    m_currentNames.clear();
    m_currentNamesOwner = 0;
    m_otherNames.clear();
    Scan(db, "SELECT [ID], [Surety] FROM [Individual Names] WHERE ifnull([Surety], 0) <> 0",
        [&](const DbStatement& row) { keepSurety(kItemName, Id(row, 0), Id(row, 1)); });
    Load<Family>(db,
        "SELECT [ID], [Father], [Mother], [Number of Children], [Researcher], [Change Date], [Surety] FROM [Families]",
        [](Columns& c, Family& r) {
            c >> r.id >> r.father >> r.mother;
            c.OrNone(r.children, -1) >> r.researcher >> r.changed >> r.surety;
        },
        [&](Family&& r) {
            keepSurety(kItemFamily, r.id, r.surety);
            m_families.insert(r.id, std::move(r));
        });
    Load<ChildLink>(db,
        "SELECT [ID], [Child Ref], [Family Ref], [Flags], [Researcher], [Group], [Surety] FROM [Child to Family Links] "
        "ORDER BY [Child Ref], [ID]",
        [](Columns& c, ChildLink& r) { c >> r.id >> r.child >> r.family >> r.flags >> r.researcher >> r.group >> r.surety; },
        [&](ChildLink&& r) {
            keepSurety(kItemChildLink, r.id, r.surety);
            m_childLinksByChild[r.child].append(std::move(r));
        });
    Scan(db, "SELECT [Family Ref], [Child Ref] FROM [Child to Family Links] ORDER BY [Family Ref], [ID]",
        [&](const DbStatement& row) { m_childrenByFamily[Id(row, 0)].append(Id(row, 1)); });
    Load<SpouseLink>(db,
        "SELECT [Family Ref], [Spouse Ref], [Flags], [Researcher] FROM [Spouse to Family Links] "
        "ORDER BY [Spouse Ref], [ID]",
        [](Columns& c, SpouseLink& r) { c >> r.family >> r.spouse >> r.flags >> r.researcher; },
        [this](SpouseLink&& r) { m_spouseLinks[r.spouse].append(r); });

    // Only the couple events are held: the family records are written
    // after every individual, and which family carries each is known only
    // then. An individual's own events are read in step with his record
    // (OwnEventStream); of every event only what the level of a cited item
    // needs is kept.
    m_ownEvents = std::make_unique<OwnEventStream>(db);
    Scan(db, "SELECT [ID], [Surety], [Flags], [Primary], [Spouse], [Other] FROM [Events] ORDER BY [ID]",
        [&](const DbStatement& row) {
            m_eventLevels.push_back(EventLevel{Id(row, 0), Id(row, 1), Id(row, 2)});
            m_ownEvents->Note(Id(row, 0), Id(row, 3), Id(row, 4), Id(row, 5));
        });
    Scan(db,
        (QByteArray("SELECT ") + kExportEventColumns
            + " FROM [Events] WHERE ifnull([Other], 0) = 0 AND ifnull([Spouse], 0) <> 0 ORDER BY [ID]")
            .constData(),
        [this](const DbStatement& row) {
            Event event;
            ReadExportEvent(row, event);
            m_events.push_back(std::move(event));
        });
    for (int i = 0; i < int(m_events.size()); ++i) {
        const Event& event = m_events[size_t(i)];
        m_coupleEvents[CoupleKey(event.primary, event.spouse)].append(i);
        // The partner known, the other not (a placeholder, or none at
        // all as in a family of one partner): the family it goes in is
        // chosen when the run knows which families are written.
        if (event.primary > 0 && event.spouse < 0)
            m_unknownPartnerEvents[event.primary].append(i);
        else if (event.spouse > 0 && event.primary <= 0)
            m_unknownPartnerEvents[event.spouse].append(i);
    }
    for (QList<int>& list : m_coupleEvents) {
        std::sort(list.begin(), list.end(), [this](int a, int b) {
            const Event& x = m_events[size_t(a)];
            const Event& y = m_events[size_t(b)];
            return std::tie(x.sortDate, x.sequence, x.date, x.alternate, x.id)
                < std::tie(y.sortDate, y.sequence, y.date, y.alternate, y.id);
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

    // A citation is kept under the data item it cites.
    struct ItemCitation
    {
        int code = 0, item = 0;
        Citation citation;
    };
    Load<ItemCitation>(db,
        "SELECT [Data Item Code], [Data Item Ref], [ID], [Source Ref], [Sequence], [Name Ref], [Ind Ref2], "
        "[Ind Ref3], [Name Ref2], [Name Ref3], [Flags], [Researcher], [Support], [Credibility], [Exclude], "
        "[Where In Source], [Lead Text], [Excerpt Text], [Change Date] FROM [Citations] "
        "ORDER BY [Data Item Code], [Data Item Ref], [Sequence], [ID]",
        [](Columns& c, ItemCitation& r) {
            Citation& x = r.citation;
            c >> r.code >> r.item >> x.id >> x.source >> x.sequence >> x.nameRef >> x.ind2 >> x.ind3 >> x.name2
                >> x.name3 >> x.flags >> x.researcher >> x.support >> x.credibility >> x.exclude >> x.where >> x.lead
                >> x.excerpt >> x.changed;
        },
        [this](ItemCitation&& r) {
            m_citedCodes |= r.code >= 0 && r.code < 64 ? quint64(1) << r.code : 0;
            m_citedItems.Mark(unsigned(r.code), r.item);
            m_citations[ItemKey(r.code, r.item)].append(std::move(r.citation));
        });
    Scan(db, "SELECT [Ref Type], [Ref], [Note Type], [Note], [Researcher] FROM [Notes] ORDER BY [ID]",
        [&](const DbStatement& row) {
            const QString type = Text(row, 0);
            const QString noteType = Text(row, 2);
            if (type.isEmpty() || noteType.isEmpty())
                return;
            const quint64 key = NoteKey(type[0], Id(row, 1), noteType[0]);
            if (!m_notes.contains(key)) {
                m_notedItems.Mark(NoteMarkKind(type[0], noteType[0]), Id(row, 1));
                m_notes.insert(key, Note{Text(row, 3), Id(row, 4)});
            }
        });
    // A contact link is kept under the record it belongs to.
    struct OwnedLink
    {
        QString type;
        int owner = 0;
        ContactLink link;
    };
    Load<OwnedLink>(db,
        "SELECT [Ref Type], [Ref], [Contact Ref], [Address Type], [Preferred], [Historical], [Mailing Name] "
        "FROM [Contact Links] ORDER BY [Ref Type], [Ref], [Contact Ref]",
        [](Columns& c, OwnedLink& r) {
            ContactLink& x = r.link;
            c >> r.type >> r.owner >> x.contact >> x.addressType >> x.preferred >> x.historical >> x.mailingName;
        },
        [this](OwnedLink&& r) {
            if (!r.type.isEmpty())
                m_contactLinks[RefKey(r.type[0], r.owner)].append(std::move(r.link));
        });
    Load<Contact>(db,
        "SELECT [ID], [Local Site], [Place], [Researcher], [Group], [Name], [Address 1], [Address 2], "
        "[Zip/Postal Code], [Telephone], [Fax], [E-Mail], [Web Link] FROM [Contacts]",
        [](Columns& c, Contact& r) {
            c >> r.id >> r.localSite >> r.place >> r.researcher >> r.group >> r.name >> r.address1 >> r.address2 >> r.zip
                >> r.phone >> r.fax >> r.email >> r.web;
        },
        [this](Contact&& r) { m_contacts.insert(r.id, std::move(r)); });
    Scan(db,
        "SELECT [Ref Type], [Ref], [Multimedia Ref], [Primary] FROM [Multimedia Link] "
        "ORDER BY [Ref Type], [Ref], [Multimedia Ref]",
        [&](const DbStatement& row) {
            const QString type = Text(row, 0);
            if (!type.isEmpty())
                m_mediaLinks[RefKey(type[0], Id(row, 1))].append(MediaLink{Id(row, 2), Id(row, 3) != 0});
        });
    Load<Media>(db,
        "SELECT [ID], [Subject], [Setting], [Media Type], [Preferred Size], [Creation Sort Date], [Researcher], "
        "[PreviewPos], [StartPos], [StopPos], [Change Date], [Title], [File Name], [Name], [Location], [Condition], "
        "[Description], [Media Format], [Creation Date] FROM [Multimedia] ORDER BY [ID]",
        [](Columns& c, Media& r) {
            c >> r.id;
            c.OrNone(r.subject, -1).OrNone(r.setting, -1).OrNone(r.mediaType, -1) >> r.preferredSize
                >> r.creationSortDate >> r.researcher >> r.previewPos >> r.startPos >> r.stopPos >> r.changed >> r.title
                >> r.fileName >> r.name >> r.location >> r.condition >> r.description >> r.format >> r.creationDate;
        },
        [this](Media&& r) {
            m_mediaOrder.append(r.id);
            m_media.insert(r.id, std::move(r));
        });
    Scan(db, "SELECT [Media ID], [Flag ID] FROM [Media Flags] ORDER BY [Media ID], [Flag ID]",
        [&](const DbStatement& row) { m_mediaFlags[Id(row, 0)].append(Id(row, 1)); });
    // A witness is kept under its event, a place name under its id.
    struct EventWitness
    {
        int event = 0;
        Witness witness;
    };
    Load<EventWitness>(db,
        "SELECT [Event ID], [ID], [Ind ID], [Role], [Template], [Surety] FROM [Witnesses] "
        "ORDER BY [Event ID], [Sequence], [ID]",
        [](Columns& c, EventWitness& r) {
            Witness& x = r.witness;
            c >> r.event >> x.id >> x.individual >> x.role >> x.templateText >> x.surety;
        },
        [&](EventWitness&& r) {
            keepSurety(kItemWitness, r.witness.id, r.witness.surety);
            m_witnesses[r.event].append(std::move(r.witness));
        });
    struct IdPlaceName
    {
        int id = 0, surety = 0;
        PlaceName name;
    };
    Load<IdPlaceName>(db,
        "SELECT [ID], [Place ID], [Level], [Parent ID], [Flags], [Name], [Change Date], [Surety] FROM [Place Names]",
        [](Columns& c, IdPlaceName& r) {
            PlaceName& x = r.name;
            c >> r.id >> x.placeId >> x.level >> x.parent >> x.flags >> x.name >> x.changed >> r.surety;
        },
        [&](IdPlaceName&& r) {
            keepSurety(kItemPlaceName, r.id, r.surety);
            m_placeNames.insert(r.id, std::move(r.name));
        });
    Scan(db, "SELECT [ID], [Type], coalesce([Latitude], 0), coalesce([Longitude], 0) FROM [Places]",
        [&](const DbStatement& row) {
            m_placeTypes.insert(Id(row, 0), Id(row, 1));
            const int latitude = int(row.Int64(2));
            const int longitude = int(row.Int64(3));
            if (latitude != 0 && longitude != 0)
                m_placeCoordinates.insert(Id(row, 0), {latitude, longitude});
        });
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
    // Only names of the snapshot are kept: a kept one is looked up once.
    if (const auto found = m_fullNames.constFind(placeNameId); found != m_fullNames.cend())
        return *found;
    if (placeNameId <= 0 || !m_placeNames.contains(placeNameId))
        return QString();
    QString name = m_sets.m_pPlaceNames->GetFullName(placeNameId, -1, m_placeFlags);
    // The full name of a display stops climbing at a higher name of the
    // same level as the one below it (two jurisdictions on one level); a
    // file must carry every level, so such a chain is walked name by name.
    QList<int> chain;
    bool sharedLevel = false;
    for (int at = placeNameId; at > 0 && m_placeNames.contains(at) && !chain.contains(at) && chain.size() < 64;) {
        chain << at;
        const PlaceName& row = m_placeNames[at];
        const auto parent = m_placeNames.constFind(row.parent);
        if (parent == m_placeNames.cend() || row.parent == at)
            break;
        const bool known = row.level >= 1 && row.level <= kSiteLevel && parent->level >= 1 && parent->level <= kSiteLevel;
        if (known && parent->level > (row.level == kSiteLevel ? kSiteLevel : row.level - 1))
            sharedLevel = true;
        at = row.parent;
    }
    if (sharedLevel) {
        QStringList parts;
        for (int i = 0; i < chain.size(); ++i) {
            const PlaceName& row = m_placeNames[chain[i]];
            parts << m_sets.m_pPlaceNames->GetFullName(chain[i], -1, m_placeFlags | kPlaceThisNameOnly);
            // Skipped levels as the display writes them, when asked for.
            if ((m_placeFlags & kPlaceEmptyLevels) && i + 1 < chain.size()) {
                const int parentLevel = m_placeNames[chain[i + 1]].level;
                for (int skipped = std::min(row.level == kSiteLevel ? kSiteLevel : row.level - 1, 5); skipped > parentLevel
                     && parentLevel >= 1;
                     --skipped)
                    parts << QString();
            }
        }
        while (!parts.isEmpty() && parts.back().isEmpty())
            parts.removeLast();
        name = parts.join(QStringLiteral(", "));
    }
    m_fullNames.insert(placeNameId, name);
    return name;
}

QString CGEDCOMExporter::LevelName(int placeNameId, int level, int flags)
{
    if (placeNameId <= 0 || !m_placeNames.contains(placeNameId))
        return QString();
    return m_sets.m_pPlaceNames->GetLevelName(placeNameId, level, flags);
}

int CGEDCOMExporter::DataItemLevel(int code, int ref) const
{
    // The rules of the records' own level readers, over the snapshot: a
    // stored level above 5 reads 0, except in a child link's nibbles and
    // an event's slots (read as 5); the item is cited, as it is asked for.
    const auto stored = [&](int kind) { return m_storedSureties.value(ItemKey(kind, ref), 0); };
    const auto upToFive = [](int value) { return value >= 1 && value <= 5 ? value : 0; };
    switch (code) {
    case kItemIndividual: return upToFive(stored(kItemIndividual) & 0x07);
    case kItemName: return upToFive(stored(kItemName) & 0xFF);
    case kItemChildLink: return stored(kItemChildLink) & 0x0F;
    case kItemChildFather: return (stored(kItemChildLink) >> 4) & 0x0F;
    case kItemChildMother: return (stored(kItemChildLink) >> 8) & 0x0F;
    case kItemChildLinkLast: return (stored(kItemChildLink) >> 12) & 0x0F;
    case kItemFamily: return upToFive(stored(kItemFamily) & 0x0F);
    case kItemFamilyChildren: return upToFive((stored(kItemFamily) >> 4) & 0x0F);
    case kItemWitness:
    case kItemWitnessLast: return upToFive(stored(kItemWitness) & 0x07);
    case kItemPlaceName: return upToFive(stored(kItemPlaceName));
    default: break;
    }
    if (!kEventItems.Contains(code))
        return 0;
    const auto event = std::lower_bound(
        m_eventLevels.cbegin(), m_eventLevels.cend(), ref, [](const EventLevel& row, int id) { return row.id < id; });
    if (event == m_eventLevels.cend() || event->id != ref)
        return 0;
    return CEventsSet::StoredSurety(code, event->surety, event->flags);
}
