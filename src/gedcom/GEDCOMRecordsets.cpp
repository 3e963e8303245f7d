#include "gedcom/GEDCOMRecordsets.h"

#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/ContactLinksSet.h"
#include "model/ContactsSet.h"
#include "model/CorrespondenceSet.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/FlagNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ListLinksSet.h"
#include "model/ListsSet.h"
#include "model/MediaFlagNamesSet.h"
#include "model/MediaFlagsSet.h"
#include "model/MediaLinkSet.h"
#include "model/MediaSet.h"
#include "model/NotesSet.h"
#include "model/PlaceFlagNamesSet.h"
#include "model/PlaceFlagsSet.h"
#include "model/PlacesNamesSet.h"
#include "model/PlacesSet.h"
#include "model/ProjectSet.h"
#include "model/ProjecttoResearchSet.h"
#include "model/ResearchSet.h"
#include "model/ResearchersSet.h"
#include "model/SearchesSet.h"
#include "model/SourceTemplateSet.h"
#include "model/SourcesSet.h"
#include "model/SpousetoFamSet.h"
#include "model/SrcContentsSet.h"
#include "model/WitnessesSet.h"
#include "platform/db/DbException.h"

namespace {

const QString kPrimaryKey = QStringLiteral("PrimaryKey");

// A set of the base recordset: its own open, and its guarded index switch,
// which reports a missing index and keeps the previous one.
template <class Set>
void OpenGuarded(std::unique_ptr<Set>& member, DbDatabase* database, const QString& index)
{
    member = std::make_unique<Set>(database);
    member->Open();
    if (!index.isEmpty())
        member->SetIndex(index, false);
}

// A set whose index is chosen through the engine's switch; its error passes
// to the caller.
template <class Set>
void OpenDirect(std::unique_ptr<Set>& member, DbDatabase* database, const QString& index)
{
    member = std::make_unique<Set>(database);
    member->Open();
    member->SetCurrentIndex(index);
}

} // namespace

CGEDCOMRecordsets::CGEDCOMRecordsets() = default;

CGEDCOMRecordsets::~CGEDCOMRecordsets()
{
    Close();
}

void CGEDCOMRecordsets::Open(DbDatabase* database, bool importMode)
{
    Close();
    // The import has dropped the secondary indexes of the four tables that
    // take most link rows; it reads them in their natural order.
    const QString none;
    OpenGuarded(m_pIndividuals, database, kPrimaryKey);
    OpenGuarded(m_pIndNames, database, importMode ? kPrimaryKey : QStringLiteral("Ind ID"));
    OpenGuarded(m_pFamilies, database, kPrimaryKey);
    OpenGuarded(m_pChildLinks, database, importMode ? none : QStringLiteral("ChildKey"));
    OpenGuarded(m_pSpouseLinks, database, importMode ? none : QStringLiteral("SpouseKey"));
    OpenGuarded(m_pEvents, database, importMode ? none : QStringLiteral("PrincipalKey"));
    OpenGuarded(m_pEventTags, database, none);
    OpenGuarded(m_pEventTemplates, database, none);
    OpenGuarded(m_pPlaces, database, none);
    OpenGuarded(m_pPlaceNames, database, kPrimaryKey);
    OpenGuarded(m_pContacts, database, kPrimaryKey);
    OpenDirect(m_pContactLinks, database, kPrimaryKey);
    OpenGuarded(m_pCitations, database, kPrimaryKey);
    OpenGuarded(m_pNotes, database, kPrimaryKey);
    OpenGuarded(m_pMedia, database, kPrimaryKey);
    m_pMediaLinks = std::make_unique<CMediaLinkSet>(database);
    m_pMediaLinks->Open();
    try {
        m_pMediaLinks->SetCurrentIndex(kPrimaryKey);
    } catch (const DbException&) {
        // The media links are read in their natural order then.
    }
    OpenDirect(m_pMediaFlags, database, kPrimaryKey);
    OpenGuarded(m_pMediaFlagNames, database, kPrimaryKey);
    OpenGuarded(m_pIdentTypes, database, kPrimaryKey);
    OpenGuarded(m_pFlagNames, database, kPrimaryKey);
    OpenDirect(m_pPlaceFlags, database, kPrimaryKey);
    OpenGuarded(m_pPlaceFlagNames, database, kPrimaryKey);
    OpenGuarded(m_pResearchers, database, kPrimaryKey);
    OpenGuarded(m_pSources, database, kPrimaryKey);
    OpenGuarded(m_pSourceContents, database, kPrimaryKey);
    OpenGuarded(m_pSourceTemplates, database, kPrimaryKey);
    OpenGuarded(m_pCorrespondence, database, kPrimaryKey);
    OpenGuarded(m_pResearch, database, kPrimaryKey);
    OpenGuarded(m_pProjects, database, kPrimaryKey);
    OpenDirect(m_pProjectLinks, database, QStringLiteral("ProjectKey"));
    OpenGuarded(m_pLists, database, kPrimaryKey);
    OpenDirect(m_pListLinks, database, kPrimaryKey);
    OpenGuarded(m_pSearches, database, QStringLiteral("ResearchKey"));
    OpenGuarded(m_pEventRoles, database, kPrimaryKey);
    OpenGuarded(m_pWitnesses, database, QStringLiteral("Event"));
}

void CGEDCOMRecordsets::Close()
{
    // Reverse order of opening; a set is closed by its destructor.
    m_pWitnesses.reset();
    m_pEventRoles.reset();
    m_pSearches.reset();
    m_pListLinks.reset();
    m_pLists.reset();
    m_pProjectLinks.reset();
    m_pProjects.reset();
    m_pResearch.reset();
    m_pCorrespondence.reset();
    m_pSourceTemplates.reset();
    m_pSourceContents.reset();
    m_pSources.reset();
    m_pResearchers.reset();
    m_pPlaceFlagNames.reset();
    m_pPlaceFlags.reset();
    m_pFlagNames.reset();
    m_pIdentTypes.reset();
    m_pMediaFlagNames.reset();
    m_pMediaFlags.reset();
    m_pMediaLinks.reset();
    m_pMedia.reset();
    m_pNotes.reset();
    m_pCitations.reset();
    m_pContactLinks.reset();
    m_pContacts.reset();
    m_pPlaceNames.reset();
    m_pPlaces.reset();
    m_pEventTemplates.reset();
    m_pEventTags.reset();
    m_pEvents.reset();
    m_pSpouseLinks.reset();
    m_pChildLinks.reset();
    m_pFamilies.reset();
    m_pIndNames.reset();
    m_pIndividuals.reset();
}
