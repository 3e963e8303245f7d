// The loading pass's places: the place values of events and sources, the
// local sites that agencies and temples add, and repositories, which the
// database keeps as places.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/Coordinates.h"
#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/ObjectFlagNamesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/SourcesSet.h"
#include "places/PlaceText.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"

#include <algorithm>

namespace {

constexpr int kPlaceItem = 23;
constexpr int kSiteItem = 24;
constexpr int kTempleSiteType = CPlaceTextParser::kTempleType;

// A place value without its trailing blanks and commas.
QString PlaceValue(const QString& value)
{
    qsizetype end = value.size();
    while (end > 0 && (value.at(end - 1).isSpace() || value.at(end - 1) == u','))
        --end;
    return value.left(end);
}

// A place name by what makes it the same name: its text, parent and level.
QString NameKey(const QString& name, int parent, int level)
{
    return QStringLiteral("%1\x1f%2\x1f%3").arg(name).arg(parent).arg(level);
}

} // namespace

bool CGEDCOMLoader::ResolvePlaceValue(const QString& text, const QString& eventTag, int* nameId, int* siteId,
    QString* modifier)
{
    // Each distinct text is parsed once per import.
    auto it = m_placeCache.constFind(text);
    if (it == m_placeCache.constEnd()) {
        PlaceEntry entry;
        if (m_placeParser->ResolveImportPlace(text, &entry.nameId, &entry.siteId, QString(), eventTag))
            entry.modifier = m_placeParser->Detail();
        it = m_placeCache.insert(text, entry);
    }
    *nameId = it->nameId;
    *siteId = it->siteId;
    *modifier = it->modifier;
    return it->nameId > 0 || it->siteId > 0;
}

int CGEDCOMLoader::ResolveLocalSite(const QString& site, int parent, int siteType)
{
    const QString key = QStringLiteral("%1\x1f%2\x1f%3").arg(site).arg(parent).arg(siteType);
    auto it = m_placeCache.constFind(key);
    if (it == m_placeCache.constEnd()) {
        PlaceEntry entry;
        entry.nameId = parent;
        entry.siteId = m_placeParser->FindOrAddSiteName(site, parent, siteType);
        it = m_placeCache.insert(key, entry);
    }
    return it->siteId;
}

void CGEDCOMLoader::SettleEventSite()
{
    // An agency or temple without a place is a site of its own.
    if (!m_eventOpen || m_pendingSite.isEmpty())
        return;
    const int site = ResolveLocalSite(m_pendingSite, 0, m_pendingSiteType);
    if (site > 0)
        m_events->m_Place = site;
    m_pendingSite.clear();
    m_pendingSiteType = -1;
}

bool CGEDCOMLoader::HandlePlaceLine(int tag)
{
    const GedcomImportTags& t = m_tags;
    if (m_continuation != 0
        || !(tag == t.plac || tag == t.agnc || tag == t.agncExt || tag == t.temp || tag == t.pubPlace))
        return false;
    const int level = m_level;
    const QString value = m_reader.GetValue();
    if (tag == t.pubPlace) {
        // The place a source was published in, below its PUBL.
        if (level < 2 || m_reader.GetTagCodeAt(level - 1) != t.publ || m_reader.GetTagCodeAt(level - 2) != kTagSour
            || !m_sourceOpen)
            return false;
        const QString text = PlaceValue(value);
        if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0 || text.isEmpty() || !m_options.m_bPlaces)
            return true;
        int nameId = 0;
        int siteId = 0;
        QString modifier;
        ResolvePlaceValue(text, QString(), &nameId, &siteId, &modifier);
        m_sources->m_Place = siteId > 0 ? siteId : nameId;
        m_context[size_t(level)] = {Ref::Place, m_sources->m_Place, siteId > 0 ? kSiteItem : kPlaceItem};
        m_pendingSite.clear();
        m_pendingSiteType = -1;
        return true;
    }
    if (tag == t.plac) {
        const QString text = PlaceValue(value);
        if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0 || text.isEmpty())
            return true;
        if (!m_options.m_bPlaces)
            return true;
        int nameId = 0;
        int siteId = 0;
        QString modifier;
        if (m_eventOpen && level == 2 && TakePlaceAsEventText(text))
            return true;
        if (m_eventOpen && level == 2) {
            CEventsSet& event = *m_events;
            m_eventPlaceText = text;
            if (!m_pendingSite.isEmpty() && text.startsWith(m_pendingSite))
                m_pendingSite.clear();
            if (!m_pendingSite.isEmpty()) {
                ResolvePlaceValue(text, event.m_Tag, &nameId, &siteId, &modifier);
                siteId = ResolveLocalSite(m_pendingSite, siteId > 0 ? siteId : nameId, m_pendingSiteType);
                m_pendingSite.clear();
                m_pendingSiteType = -1;
            } else {
                ResolvePlaceValue(text, event.m_Tag, &nameId, &siteId, &modifier);
            }
            event.m_Place = siteId > 0 ? siteId : nameId;
            if (!modifier.isEmpty())
                event.m_PlaceModifier = modifier;
            m_context[2] = {Ref::Place, event.m_Place, siteId > 0 ? kSiteItem : kPlaceItem};
            return true;
        }
        if (m_recordTag == kTagSour && m_sourceOpen && (level == 1 || level == 3)) {
            ResolvePlaceValue(text, QString(), &nameId, &siteId, &modifier);
            const int place = siteId > 0 ? siteId : nameId;
            if (level == 1) {
                m_sources->m_Place = place;
            } else if (m_reader.GetTagCodeAt(2) == t.even && m_reader.GetTagCodeAt(1) == t.data
                && m_context[2].id > 0) {
                m_db->Execute(QStringLiteral("UPDATE [Source Contents] SET [Jurisdiction] = ? WHERE [ID] = ?"),
                    {place, m_context[2].id});
            } else {
                return false;
            }
            m_context[size_t(level)] = {Ref::Place, place, siteId > 0 ? kSiteItem : kPlaceItem};
            return true;
        }
        return false;
    }
    // Agencies and temples: a site of the event's place. _AGNC changes an
    // event only where it stands under one.
    if (!m_eventOpen || level != 2)
        return false;
    QString site = value.trimmed();
    if (site.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0 || site.isEmpty()) {
        m_pendingSite.clear();
        return true;
    }
    m_pendingSite = site;
    m_pendingSiteType = tag == t.temp ? kTempleSiteType : -1;
    if (!m_eventPlaceText.isEmpty() && m_events->m_Place > 0) {
        const int site = ResolveLocalSite(m_pendingSite, m_events->m_Place, m_pendingSiteType);
        if (site > 0)
            m_events->m_Place = site;
        m_pendingSite.clear();
        m_pendingSiteType = -1;
    }
    return true;
}

bool CGEDCOMLoader::TakePlaceAsEventText(const QString& text)
{
    // Family Tree Maker writes the value of some attributes as their place.
    if (m_doc.m_sourceProgram != kProgramFtw)
        return false;
    const int code = m_eventTagCode;
    const auto is = [code](const char* tag) { return code == LookupTagCode(std::string_view(tag)); };
    if (is("CAST") || is("DSCR") || is("NATI") || is("OCCU") || is("PROP") || is("RELI")) {
        m_events->m_Text = text;
        return true;
    }
    if (!is("IDNO") && !is("SSN"))
        return false;
    // An identifier's place is the identifier: its name row takes it. With
    // no row the text stays the event's, so nothing read is lost.
    if (m_events->m_NameVar > 0 && FindNameRow(m_events->m_NameVar)) {
        m_names->Edit();
        m_names->SetFieldText(m_names->m_Name, FittedName(text));
        SaveName(NameOptions());
    } else {
        m_events->m_Text = text;
        LogWarning(FormatText(ResString(kMsgPlaceKeptAsText), text));
    }
    return true;
}

// ---- Repositories ----------------------------------------------------------------

bool CGEDCOMLoader::PreAllocateRepositories()
{
    if (!m_options.m_bPlaces)
        return true;
    for (const GedcomRecordLists::Submitter& repository : m_doc.m_lists.repositories) {
        if (m_repositoryIds.contains(repository.key)) {
            LogWarning(FormatText(ResString(kMsgDuplicateXref), repository.key + QLatin1Char('@')));
            continue;
        }
        // A repository is a place: the file's own place of that name when
        // there is one.
        const int id = m_filePlaceNames.value(repository.name.trimmed(), 0) > 0
            ? m_filePlaceNames.value(repository.name.trimmed())
            : m_placeParser->ParsePlaceText(repository.name, 0, 6, 1, -1, QString());
        if (id > 0)
            m_repositoryIds.insert(repository.key, id);
        if (!StepPreAllocation())
            return false;
    }
    return true;
}

void CGEDCOMLoader::OpenRepository()
{
    const int name = m_repositoryIds.value(m_reader.GetXrefText(), 0);
    const int place = name > 0
        ? m_db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {name}).toInt()
        : 0;
    if (place <= 0) {
        ReportNotImported(0);
        return;
    }
    m_recordId = place;
    m_recordOpen = true;
    m_repositoryPlace = place;
    m_context[0] = {Ref::Repository, place, -1};
}

// ---- Place records ---------------------------------------------------------------

// The file's places are made as the file gives them: each name at its
// record's LEVEL, under the name whose full text follows its own after a
// comma ("Ashby" under "Kent, England"), so that nothing is parsed into
// levels of the import's own choosing. A place already in the database
// with the same name, parent and level is that place.
bool CGEDCOMLoader::PreAllocatePlaces()
{
    if (!m_options.m_bPlaces)
        return true;
    const QList<GedcomRecordLists::PlaceName>& entries = m_doc.m_lists.placeNames;
    const qsizetype count = entries.size();
    // The records in file order, the names of one following each other; a
    // second record with a key that came before is not read.
    struct Record
    {
        QString key;
        int level = -1;
        int type = -1;
        QList<qsizetype> names;
        int place = 0;
    };
    QList<Record> records;
    QList<qsizetype> recordOf(count, -1);
    QHash<QString, qsizetype> byText; // a full text -> the first entry with it
    QSet<QString> seen;
    bool skipping = false;
    for (qsizetype i = 0; i < count; ++i) {
        const GedcomRecordLists::PlaceName& entry = entries[i];
        if (i == 0 || entry.place != entries[i - 1].place) {
            skipping = seen.contains(entry.place);
            if (skipping) {
                LogWarning(FormatText(ResString(kMsgDuplicateXref), entry.place + QLatin1Char('@')));
                continue;
            }
            seen.insert(entry.place);
            const GedcomRecordLists::PlaceRecord given = m_doc.m_lists.placeRecords.value(entry.place);
            Record record;
            record.key = entry.place;
            record.level = given.level.isEmpty() ? -1 : LeadingNumber(given.level);
            record.type = given.type.isEmpty() ? -1 : WordIndex(kMsgPlaceTypes, given.type);
            records.append(record);
        } else if (skipping) {
            continue;
        }
        records.last().names.append(i);
        recordOf[i] = records.size() - 1;
        if (!entry.text.isEmpty() && !byText.contains(entry.text))
            byText.insert(entry.text, i);
    }
    // The names the database held before.
    QHash<QString, int> existing;
    for (const QVariantList& row :
        m_db->Query(QStringLiteral("SELECT [ID], [Name], [Parent ID], [Level] FROM [Place Names] ORDER BY [ID]"))) {
        const QString key = NameKey(row[1].toString(), row[2].toInt(), row[3].toInt());
        if (!existing.contains(key))
            existing.insert(key, row[0].toInt());
    }
    // The entry whose full text a name's text ends in after a comma: the
    // name's parent, its own text before that comma.
    const auto parentEntry = [&](qsizetype i, QString* own) -> qsizetype {
        const QString& text = entries[i].text;
        for (qsizetype comma = text.indexOf(u','); comma > 0; comma = text.indexOf(u',', comma + 1)) {
            const auto found = byText.constFind(text.mid(comma + 1).trimmed());
            if (found != byText.cend() && recordOf[*found] != recordOf[i]) {
                *own = text.left(comma).trimmed();
                return *found;
            }
        }
        return -1;
    };

    // The places in the order of the file, so that a new database numbers
    // them as the database the file came from did.
    for (Record& record : records) {
        CPlacesSet& place = *m_places;
        place.AddNew();
        place.m_Level = std::max(record.level, 0);
        place.m_Type = std::max(record.type, 0);
        place.Update();
        if (place.GetEditMode() != dbEditNone)
            return false;
        place.SetBookmark(place.GetLastModifiedBookmark());
        record.place = place.m_ID;
    }
    // Parents first, without recursion: a name waits on the stack for its
    // parent and for its place's first name. A name met again while it waits
    // (a loop of parents) is made without that parent.
    enum State : char { kNew, kWaiting, kMade, kLater };
    QList<char> state(count, kNew);
    QList<int> nameIds(count, 0);
    for (qsizetype start = 0; start < count; ++start) {
        if (recordOf[start] < 0 || state[start] == kMade)
            continue;
        state[start] = kNew;
        QList<qsizetype> stack{start};
        while (!stack.isEmpty()) {
            const qsizetype i = stack.last();
            Record& record = records[recordOf[i]];
            const qsizetype first = record.names.first();
            if (i != first && state[first] != kMade) {
                if (state[first] == kNew) {
                    state[i] = kWaiting;
                    stack.append(first);
                } else {
                    state[i] = kLater;
                    stack.removeLast();
                }
                continue;
            }
            QString own;
            const qsizetype parent = parentEntry(i, &own);
            if (parent >= 0 && state[parent] == kNew) {
                state[i] = kWaiting;
                stack.append(parent);
                continue;
            }
            // A parent of the file that could not be made first leaves the
            // name at the top.
            const int parentId = parent >= 0 && state[parent] == kMade ? nameIds[parent] : 0;
            int nameId = 0;
            if (i == first) {
                nameId = StoreFilePlace(entries[i].text, own, parentId, record.place, record.level, existing);
                // A place found stored already (or parsed) is the record's.
                const int place = nameId > 0
                    ? m_db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {nameId})
                          .toInt()
                    : 0;
                if (place != record.place) {
                    m_db->Execute(QStringLiteral("DELETE FROM [Place Flags] WHERE [Place ID] = ?"), {record.place});
                    m_db->Execute(QStringLiteral("DELETE FROM [Places] WHERE [ID] = ?"), {record.place});
                }
                record.place = place;
                if (place > 0)
                    m_placeIds.insert(record.key, place);
            } else if (record.place > 0 && !entries[i].text.isEmpty()) {
                nameId = StoreFilePlaceName(entries[i].text, own, parentId, record.place);
            }
            nameIds[i] = nameId;
            state[i] = kMade;
            stack.removeLast();
            if (nameId > 0 && !entries[i].key.isEmpty() && !m_placeNameIds.contains(entries[i].key))
                m_placeNameIds.insert(entries[i].key, nameId);
            if (!StepPreAllocation())
                return false;
        }
    }
    // A place value that is the full text of a name of the file is that
    // name; a site's is the site on the place above it.
    for (qsizetype i = 0; i < count; ++i) {
        const QString text = PlaceValue(entries[i].text);
        if (nameIds[i] <= 0 || text.isEmpty() || m_placeCache.contains(text))
            continue;
        PlaceEntry entry;
        entry.nameId = nameIds[i];
        if (records[recordOf[i]].level == kSiteLevel) {
            entry.siteId = nameIds[i];
            entry.nameId = m_placeNameRows->FindHigherLevel(nameIds[i]);
        }
        m_placeCache.insert(text, entry);
        const QString own = entries[i].text.section(u',', 0, 0).trimmed();
        if (!m_filePlaceNames.contains(own))
            m_filePlaceNames.insert(own, nameIds[i]);
    }
    return true;
}

int CGEDCOMLoader::StoreFilePlace(const QString& text, const QString& own, int parent, int place, int level,
    const QHash<QString, int>& existing)
{
    // Without a level the text is parsed into levels as a typed one is.
    if (level < 1)
        return text.isEmpty() ? 0 : m_placeParser->ParsePlaceText(text, 0, kSiteLevel, 1, -1, QString());
    QString name = own;
    if (own.isEmpty()) {
        // No name of the file is above it: the parts after the first are
        // found or made above its level.
        name = text;
        if (level > 1 && text.contains(u',')) {
            name = text.section(u',', 0, 0).trimmed();
            const int above = m_placeParser->ParsePlaceText(text.section(u',', 1), 0, level - 1, 1, -1, QString());
            parent = std::max(above, 0);
        }
    }
    if (name.isEmpty())
        return 0;
    if (const int found = existing.value(NameKey(name, parent, level), 0); found > 0)
        return found;
    return AddPlaceNameRow(name, parent, place, level, 0, kNameStandard);
}

int CGEDCOMLoader::StoreFilePlaceName(const QString& text, const QString& own, int parent, int place)
{
    const int level = m_db->QueryValue(QStringLiteral("SELECT [Level] FROM [Places] WHERE [ID] = ?"), {place}).toInt();
    if (own.isEmpty())
        return m_placeParser->AddNameToPlace(text, place, level);
    // The place's own name of that text and parent, else a new one after its
    // other names.
    const QList<QVariantList> names = m_db->Query(
        QStringLiteral("SELECT [ID], [Name], [Parent ID], [Sequence] FROM [Place Names] WHERE [Place ID] = ?"), {place});
    int sequence = 0;
    for (const QVariantList& row : names) {
        if (row[1].toString() == own && row[2].toInt() == parent)
            return row[0].toInt();
        sequence = std::max(sequence, row[3].toInt() + 1);
    }
    return AddPlaceNameRow(own, parent, place, level, sequence, 0);
}

int CGEDCOMLoader::AddPlaceNameRow(const QString& name, int parent, int place, int level, int sequence, int flags)
{
    CPlacesNamesSet& row = *m_placeNameRows;
    row.AddNew();
    row.m_PlaceID = place;
    row.m_Level = level;
    row.m_ParentID = parent;
    row.SetFieldText(row.m_Name, name);
    row.m_Sequence = sequence;
    row.m_Flags = flags;
    row.Update();
    // The parser keeps the names it has read; this one is not its own.
    m_placeParser->ForgetKeptNames();
    if (row.GetEditMode() != dbEditNone)
        return 0;
    row.SetBookmark(row.GetLastModifiedBookmark());
    return row.m_ID;
}

void CGEDCOMLoader::OpenPlaceRecord()
{
    if (!m_options.m_bPlaces) {
        SkipSubtree();
        return;
    }
    const QString& key = m_reader.GetXrefText();
    const int place = m_placeIds.value(key, 0);
    // A record without any name made no place; a second record with the
    // key is not that place. The key stays mapped: letters and research
    // targets after the record point to the place by it.
    if (place <= 0 || m_placesRead.contains(key) || !m_places->FindByID(place)) {
        ReportNotImported(0);
        return;
    }
    m_placesRead.insert(key);
    m_places->Edit();
    m_placeNameLevel = -1;
    m_recordId = place;
    m_recordOpen = true;
    m_context[0] = {Ref::Place, place, 54};
}

void CGEDCOMLoader::CompletePlaceRecord()
{
    if (m_placeNameLevel >= 0)
        CompletePlaceName();
    SaveWithRecordStamp(*m_places);
}

void CGEDCOMLoader::CompletePlaceName()
{
    m_placeNameLevel = -1;
    SaveWithRecordStamp(*m_placeNameRows);
    m_placeParser->ForgetKeptNames(); // the name's text, flags or standard form may have changed
}

bool CGEDCOMLoader::HandlePlaceRecordLine(int tag)
{
    CPlacesSet& place = *m_places;
    CPlacesNamesSet& name = *m_placeNameRows;
    const GedcomImportTags& t = m_tags;
    if (place.GetEditMode() == dbEditNone)
        return false;
    const int level = m_level;
    const QString& value = m_reader.GetValue();
    const bool underName = level == 2 && m_reader.GetTagCodeAt(1) == t.name && m_placeNameLevel == 1;
    if (level == 1 && tag == t.name) {
        if (m_continuation != 0)
            return m_placeNameLevel == 1; // the text is the line's own
        if (value.trimmed().isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        int id = 0;
        const QString& key = m_reader.GetXrefText();
        if (!key.isEmpty() && m_placeNameIds.contains(key)) {
            id = m_placeNameIds.value(key);
        } else {
            // A name the analysis did not list (a further one without key).
            id = m_placeParser->AddNameToPlace(value.trimmed(), m_recordId, place.m_Level);
        }
        if (id <= 0 || !name.FindByID(id))
            return false;
        name.Edit();
        m_placeNameLevel = 1;
        m_context[1] = {Ref::PlaceName, id, 34};
        return true;
    }
    if (m_continuation != 0)
        return false;
    QString text = WithoutTrailingBlanks(value);
    const bool unknownDate = text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0;
    if (underName) {
        if (tag == t.date) {
            int sortDate = 0;
            if (!unknownDate) {
                ConvertDate(text, sortDate);
                name.m_NameSortDate = sortDate;
                name.m_NameDate = text;
            }
            return true;
        }
        if (tag == t.flags) {
            name.ParseFlagWords(value);
            return true;
        }
        if (tag == LookupTagCode(std::string_view("OUTPUT"))) {
            if (!name.ParseOutputWord(value.trimmed())) {
                m_reason = kReasonBadValue;
                return false;
            }
            return true;
        }
        if (tag == LookupTagCode(std::string_view("WORDING"))) {
            name.m_Wording = value;
            return true;
        }
        return false;
    }
    if (level != 1)
        return false;
    if (tag == t.levelPlain || tag == t.level) {
        place.m_Level = LeadingNumber(value);
        return true;
    }
    if (tag == t.type) {
        const int index = WordIndex(kMsgPlaceTypes, value);
        if (index < 0) {
            m_reason = kReasonBadValue;
            return false;
        }
        place.m_Type = index;
        return true;
    }
    if (tag == LookupTagCode(std::string_view("ADM"))) {
        place.m_ADM = value;
        return true;
    }
    const bool latitude = tag == LookupTagCode(std::string_view("LAT"));
    if (latitude || tag == LookupTagCode(std::string_view("LONG"))) {
        // A coordinate that does not read is no coordinate at all, not a
        // half-kept one.
        int coordinate = 0;
        const bool read = ParseCoordinate(coordinate, value, !latitude, true);
        (latitude ? place.m_Latitude : place.m_Longitude) = read ? coordinate : 0;
        if (!read) {
            m_reason = kReasonBadValue;
            return false;
        }
        return true;
    }
    if (tag == t.flags) {
        place.ParseFlagWords(value);
        return true;
    }
    if (tag == t.flag) {
        if (!m_options.m_bRecordFlags)
            return true; // the user chose to leave the file's flags of records out
        if (value.trimmed().isEmpty()) {
            m_reason = kReasonEmptyValue;
            return false;
        }
        const int flag = m_placeFlagNames->FindOrAddFlag(value.trimmed(), 0, QString(), QString());
        if (flag > 0)
            AddObjectFlag(*m_db, "Place Flags", "Place ID", m_recordId, flag);
        return true;
    }
    if (tag == t.date) {
        if (!unknownDate) {
            int sortDate = 0;
            ConvertDate(text, sortDate);
            place.m_PlaceSortDate = sortDate;
            place.m_PlaceDate = text;
        }
        return true;
    }
    return false;
}

// ---- Map coordinates of a place value ----------------------------------------------

namespace {

// A map coordinate as GEDCOM writes it ("N48.8566", "W2.5", "-2.5"), or as
// degrees, minutes and seconds; 0 when it does not read.
int MapCoordinate(const QString& text, bool longitude)
{
    QString value = text.trimmed();
    if (value.isEmpty())
        return 0;
    QChar letter = value.at(0).toUpper();
    bool negative = false;
    if (letter == u'N' || letter == u'S' || letter == u'E' || letter == u'W') {
        value = value.mid(1).trimmed();
        negative = letter == u'S' || letter == u'W';
    } else if (letter == u'-' || letter == u'+') {
        negative = letter == u'-';
        value = value.mid(1).trimmed();
        letter = longitude ? (negative ? u'W' : u'E') : (negative ? u'S' : u'N');
    } else {
        int coordinate = 0;
        return ParseCoordinate(coordinate, text, longitude, true) ? coordinate : 0;
    }
    if ((letter == u'N' || letter == u'S') == longitude)
        return 0;
    bool read = false;
    const double degrees = value.toDouble(&read);
    if (!read || degrees < 0 || degrees > 180)
        return 0;
    const qint64 seconds = qRound64(degrees * 3600.0);
    const int d = int(seconds / 3600);
    const int m = int(seconds % 3600 / 60);
    const int s = int(seconds % 60);
    if (!CheckCoordinate(d, m, s, negative ? (longitude ? u'W' : u'S') : (longitude ? u'E' : u'N'), longitude, true))
        return 0;
    const int coordinate = d * 10000 + m * 100 + s;
    if (coordinate == 0)
        return kZeroCoordinate;
    return negative ? -coordinate : coordinate;
}

} // namespace

bool CGEDCOMLoader::HandlePlaceMap(int tag)
{
    // MAP below a place value, LATI and LONG below it: the coordinates of
    // the place, where it has none yet.
    const int level = m_level;
    if (m_continuation != 0 || level < 2)
        return false;
    const QString tagText = m_reader.GetTag().toString();
    const auto placeAt = [&](int lv) {
        return m_reader.GetTagCodeAt(lv) == m_tags.plac && m_context[size_t(lv)].ref == Ref::Place
            && m_context[size_t(lv)].id > 0;
    };
    if (tagText == QLatin1String("MAP") && placeAt(level - 1)) {
        m_context[size_t(level)] = m_context[size_t(level - 1)];
        return true;
    }
    const bool latitude = tagText == QLatin1String("LATI");
    if (!(latitude || tagText == QLatin1String("LONG")) || level < 3 || !placeAt(level - 2)
        || m_reader.GetTagAt(level - 1) != QLatin1String("MAP"))
        return false;
    const int coordinate = MapCoordinate(m_reader.GetValue(), !latitude);
    if (coordinate == 0) {
        m_reason = m_reader.GetValue().trimmed().isEmpty() ? kReasonEmptyValue : kReasonBadValue;
        return false;
    }
    (void)tag;
    const QString column = latitude ? QStringLiteral("Latitude") : QStringLiteral("Longitude");
    m_db->Execute(QStringLiteral("UPDATE [Places] SET [%1] = ? WHERE [ID] = (SELECT [Place ID] FROM [Place Names] "
                                 "WHERE [ID] = ?) AND coalesce([%1], 0) = 0")
                      .arg(column),
        {coordinate, m_context[size_t(level - 2)].id});
    return true;
}
