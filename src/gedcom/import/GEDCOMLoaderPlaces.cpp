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
        const int id = m_placeParser->ParsePlaceText(repository.name, 0, 6, 1, -1, QString());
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

bool CGEDCOMLoader::PreAllocatePlaces()
{
    if (!m_options.m_bPlaces)
        return true;
    // The names of one place follow each other: the first makes the place,
    // the others are further names of it.
    QString previousPlace;
    for (const GedcomRecordLists::PlaceName& entry : m_doc.m_lists.placeNames) {
        int nameId = 0;
        if (entry.place != previousPlace) {
            previousPlace = entry.place;
            nameId = entry.text.isEmpty() ? 0 : m_placeParser->ParsePlaceText(entry.text, 0, 6, 1, -1, QString());
            const int place = nameId > 0
                ? m_db->QueryValue(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {nameId}).toInt()
                : 0;
            if (m_placeIds.contains(entry.place))
                LogWarning(FormatText(ResString(kMsgDuplicateXref), entry.place + QLatin1Char('@')));
            else if (place > 0)
                m_placeIds.insert(entry.place, place);
        } else if (const int place = m_placeIds.value(entry.place, 0); place > 0 && !entry.text.isEmpty()) {
            const int level
                = m_db->QueryValue(QStringLiteral("SELECT [Level] FROM [Places] WHERE [ID] = ?"), {place}).toInt();
            nameId = m_placeParser->AddNameToPlace(entry.text, place, level);
        }
        if (nameId > 0 && !entry.key.isEmpty() && !m_placeNameIds.contains(entry.key))
            m_placeNameIds.insert(entry.key, nameId);
        if (!StepPreAllocation())
            return false;
    }
    return true;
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
    // key is not that place.
    if (place <= 0 || !m_places->FindByID(place)) {
        ReportNotImported(0);
        return;
    }
    m_placeIds.remove(key);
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
