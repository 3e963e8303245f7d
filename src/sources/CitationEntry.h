#pragma once

#include "model/SourceTemplateSet.h"
#include "sources/CitationFormatter.h"

#include <memory>

class CContactsSet;
class CIndividualsSet;
class CNotesSet;
class CPlacesNamesSet;
class CResearchersSet;

// The entry point through which the whole program formats citations: it
// finds the cited source, its template, the higher source and the
// repository, picks the template text for the style and the Global
// Template's wrapper, and hands them to the one citation formatter.
//
// Guarantees:
// - A citation whose source or template is missing formats as its lead
//   text and general note (the fallback), never as an error.
// - The records it opens for the formatter are its own, one set per table
//   on the templates' database, reopened when the database changes.
// Used on the user-interface thread only.
class CCitationEntry : public CCitationService
{
public:
    CCitationEntry();
    ~CCitationEntry() override;

    int ScanUsage(unsigned flags, int level, const QString& text) override;
    QString FormatCitation(CSourceTemplateSet& templates, unsigned flags, CCitationsSet* citation,
        const QString& detail, CSourcesSet* document, CSourcesSet* source, const QString& templateText) override;

    CCitationFormatter& Formatter() { return m_formatter; }

private:
    void OpenAuxiliarySets(DbDatabase* db);
    CIDNameSet* FindRepository(int type, int id);
    QString Fallback(CCitationsSet& citation);

    CCitationFormatter m_formatter;
    DbDatabase* m_pDatabase = nullptr;
    std::unique_ptr<CSourcesSet> m_pHigherSources;
    std::unique_ptr<CSourcesSet> m_pCitedSources;
    std::unique_ptr<CPlacesNamesSet> m_pPlaces;
    std::unique_ptr<CPlacesNamesSet> m_pRepositoryPlaces;
    std::unique_ptr<CContactsSet> m_pContacts;
    std::unique_ptr<CIndividualsSet> m_pIndividuals;
    std::unique_ptr<CResearchersSet> m_pResearchers;
    std::unique_ptr<CNotesSet> m_pNotes;
};

// Installs one citation entry (and so one formatter) as the program's
// citation service; the GUI and the tests call it once at start.
CCitationEntry& InstallCitationFormatting();
