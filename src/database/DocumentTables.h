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
class CExcerptsSet;
class CFamSet;
class CFieldCodesLinkSet;
class CFlagNamesSet;
class CIdentTypesSet;
class CIndFlagsSet;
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
class CProjecttoCorrespondenceSet;
class CProjecttoResearchSet;
class CResearchSet;
class CResearchersSet;
class CSearchesSet;
class CSourceTemplateSet;
class CSourcesSet;
class CSpousetoFamSet;
class CSrcContentsSet;
class CWitnessesSet;

// The table recordsets a database document keeps open, one per table (two
// for families and sources, the second a spare cursor for nested walks). The
// document opens them in OpenRecordsets, in its own order, and closes them
// with the connection; its Tables() hands them out.
//
// Code that walks a table on its own opens a recordset of its own on the
// document's connection instead: these share their position with every
// other user of the document.
//
// Guarantees:
// - Each is empty while the database is closed and open while it is ready.
// - Destroyed before the connection they read (the document's private part
//   holds the connection longer).
class CDocumentTables
{
public:
    CDocumentTables();
    ~CDocumentTables();
    CDocumentTables(const CDocumentTables&) = delete;
    CDocumentTables& operator=(const CDocumentTables&) = delete;

    std::unique_ptr<CIndividualsSet> m_pIndividualsSet;
    std::unique_ptr<CIndNamesSet> m_pIndNamesSet;
    std::unique_ptr<CIdentTypesSet> m_pIdentTypesSet;
    std::unique_ptr<CFamSet> m_pFamSet;
    std::unique_ptr<CFamSet> m_pFamSet2;
    std::unique_ptr<CEventsSet> m_pEventsSet;
    std::unique_ptr<CEventTagsSet> m_pEventTagsSet;
    std::unique_ptr<CEventTemplatesSet> m_pEventTemplatesSet;
    std::unique_ptr<CEventRoleSet> m_pEventRoleSet;
    std::unique_ptr<CPlacesSet> m_pPlacesSet;
    std::unique_ptr<CPlacesNamesSet> m_pPlacesNamesSet;
    std::unique_ptr<CPlaceFlagsSet> m_pPlaceFlagsSet;
    std::unique_ptr<CPlaceFlagNamesSet> m_pPlaceFlagNamesSet;
    std::unique_ptr<CChildtoFamSet> m_pChildtoFamSet;
    std::unique_ptr<CSpousetoFamSet> m_pSpousetoFamSet;
    std::unique_ptr<CResearchSet> m_pResearchSet;
    std::unique_ptr<CNotesSet> m_pNotesSet;
    std::unique_ptr<CSourcesSet> m_pSourcesSet;
    std::unique_ptr<CSourcesSet> m_pSourcesSet2;
    std::unique_ptr<CSrcContentsSet> m_pSrcContentsSet;
    std::unique_ptr<CSourceTemplateSet> m_pSourceTemplateSet;
    std::unique_ptr<CProjectSet> m_pProjectSet;
    std::unique_ptr<CFlagNamesSet> m_pFlagNamesSet;
    std::unique_ptr<CIndFlagsSet> m_pIndFlagsSet;
    std::unique_ptr<CMediaFlagsSet> m_pMediaFlagsSet;
    std::unique_ptr<CMediaFlagNamesSet> m_pMediaFlagNamesSet;
    std::unique_ptr<CMediaSet> m_pMediaSet;
    std::unique_ptr<CMediaLinkSet> m_pMediaLinkSet;
    std::unique_ptr<CContactsSet> m_pContactsSet;
    std::unique_ptr<CContactLinksSet> m_pContactLinksSet;
    std::unique_ptr<CCorrespondenceSet> m_pCorrespondenceSet;
    std::unique_ptr<CSearchesSet> m_pSearchesSet;
    std::unique_ptr<CExcerptsSet> m_pExcerptsSet;
    std::unique_ptr<CResearchersSet> m_pResearchersSet;
    std::unique_ptr<CListsSet> m_pListsSet;
    std::unique_ptr<CListLinksSet> m_pListLinksSet;
    std::unique_ptr<CWitnessesSet> m_pWitnessesSet;
    std::unique_ptr<CCitationsSet> m_pCitationsSet;
    std::unique_ptr<CFieldCodesLinkSet> m_pFieldCodesLinkSet;
    std::unique_ptr<CProjecttoResearchSet> m_pProjecttoResearchSet;
    std::unique_ptr<CProjecttoCorrespondenceSet> m_pProjecttoCorrespondenceSet;
};
