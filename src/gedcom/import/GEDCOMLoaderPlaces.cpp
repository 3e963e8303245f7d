// The loading pass's places: the place values of events and sources, the
// local sites that agencies and temples add, and repositories, which the
// database keeps as places.
#include "gedcom/import/GEDCOMLoader.h"

#include "foundation/StringLoader.h"
#include "gedcom/import/GEDCOMImportMessages.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "gedcom/import/GEDCOMImportTags.h"
#include "model/EventsSet.h"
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
    if (m_continuation != 0 || !(tag == t.plac || tag == t.agnc || tag == t.agncExt || tag == t.temp))
        return false;
    const int level = m_level;
    const QString value = m_reader.GetValue();
    if (tag == t.plac) {
        const QString text = PlaceValue(value);
        if (text.compare(QLatin1String("unknown"), Qt::CaseInsensitive) == 0 || text.isEmpty())
            return true;
        if (!m_options.m_bPlaces)
            return true;
        int nameId = 0;
        int siteId = 0;
        QString modifier;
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
