// The table recordsets one GEDCOM run reads and writes through: one per
// table, opened in a fixed order on the run's database with the index of the
// run's direction. The export selects the secondary indexes it walks by; the
// import, which has dropped those indexes for its duration, keeps the
// primary keys (or none) and switches off the cached-copy comparison of the
// six sets that take most rows.
//
// Guarantees:
//   - Outside Open and Close every member is empty; Close may be called any
//     number of times.
//   - A missing index of a set that picks its index through the guarded
//     switch is reported (message 2600) and leaves that set in its previous
//     order; the remaining sets are still opened. The media links ignore a
//     missing index. The sets that pick theirs directly pass the engine's
//     error to the caller.
#pragma once

#include <memory>

class CChildtoFamSet;
class CCitationsSet;
class CContactLinksSet;
class CContactsSet;
class CCorrespondenceSet;
class CEventRoleSet;
class CEventTagsSet;
class CEventTemplatesSet;
class CEventsSet;
class CFamSet;
class CFlagNamesSet;
class CIdentTypesSet;
class CIndNamesSet;
class CIndividualsSet;
class CListLinksSet;
class CListsSet;
class CMediaFlagNamesSet;
class CMediaFlagsSet;
class CMediaLinkSet;
class CMediaSet;
class CNotesSet;
class CPlaceFlagNamesSet;
class CPlaceFlagsSet;
class CPlacesNamesSet;
class CPlacesSet;
class CProjectSet;
class CProjecttoResearchSet;
class CResearchSet;
class CResearchersSet;
class CSearchesSet;
class CSourceTemplateSet;
class CSourcesSet;
class CSpousetoFamSet;
class CSrcContentsSet;
class CWitnessesSet;
class DbDatabase;

class CGEDCOMRecordsets
{
public:
    CGEDCOMRecordsets();
    ~CGEDCOMRecordsets();
    CGEDCOMRecordsets(const CGEDCOMRecordsets&) = delete;
    CGEDCOMRecordsets& operator=(const CGEDCOMRecordsets&) = delete;

    // Creates and opens every set on the database, in the order of the
    // members below, with the index of the mode.
    void Open(DbDatabase* database, bool importMode);
    void Close();
    bool IsOpen() const { return m_pIndividuals != nullptr; }

    std::unique_ptr<CIndividualsSet> m_pIndividuals;
    std::unique_ptr<CIndNamesSet> m_pIndNames;
    std::unique_ptr<CFamSet> m_pFamilies;
    std::unique_ptr<CChildtoFamSet> m_pChildLinks;
    std::unique_ptr<CSpousetoFamSet> m_pSpouseLinks;
    std::unique_ptr<CEventsSet> m_pEvents;
    std::unique_ptr<CEventTagsSet> m_pEventTags;
    std::unique_ptr<CEventTemplatesSet> m_pEventTemplates;
    std::unique_ptr<CPlacesSet> m_pPlaces;
    std::unique_ptr<CPlacesNamesSet> m_pPlaceNames;
    std::unique_ptr<CContactsSet> m_pContacts;
    std::unique_ptr<CContactLinksSet> m_pContactLinks;
    std::unique_ptr<CCitationsSet> m_pCitations;
    std::unique_ptr<CNotesSet> m_pNotes;
    std::unique_ptr<CMediaSet> m_pMedia;
    std::unique_ptr<CMediaLinkSet> m_pMediaLinks;
    std::unique_ptr<CMediaFlagsSet> m_pMediaFlags;
    std::unique_ptr<CMediaFlagNamesSet> m_pMediaFlagNames;
    std::unique_ptr<CIdentTypesSet> m_pIdentTypes;
    std::unique_ptr<CFlagNamesSet> m_pFlagNames;
    std::unique_ptr<CPlaceFlagsSet> m_pPlaceFlags;
    std::unique_ptr<CPlaceFlagNamesSet> m_pPlaceFlagNames;
    std::unique_ptr<CResearchersSet> m_pResearchers;
    std::unique_ptr<CSourcesSet> m_pSources;
    std::unique_ptr<CSrcContentsSet> m_pSourceContents;
    std::unique_ptr<CSourceTemplateSet> m_pSourceTemplates;
    std::unique_ptr<CCorrespondenceSet> m_pCorrespondence;
    std::unique_ptr<CResearchSet> m_pResearch;
    std::unique_ptr<CProjectSet> m_pProjects;
    std::unique_ptr<CProjecttoResearchSet> m_pProjectLinks;
    std::unique_ptr<CListsSet> m_pLists;
    std::unique_ptr<CListLinksSet> m_pListLinks;
    std::unique_ptr<CSearchesSet> m_pSearches;
    std::unique_ptr<CEventRoleSet> m_pEventRoles;
    std::unique_ptr<CWitnessesSet> m_pWitnesses;
};
