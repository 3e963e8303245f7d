#pragma once

#include "model/SourceTemplateSet.h"
#include "sources/CitationKeptRows.h"
#include "sources/CitationFormatter.h"

#include <QSet>

#include <memory>
#include <unordered_map>

class CContactsSet;
class CIndividualsSet;
class CNotesSet;
class CPlacesNamesSet;
class CResearchersSet;
class DbException;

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
// - What it keeps between citations (the Global Template's texts, the rows
//   its own sets stand on, notes) is let go at any write to the database
//   and never kept inside a transaction: a formatted text is always that of
//   the rows as they are.
// - A cited source without a template is formatted with the one its title
//   suggests, saved with the source when the database takes it. A save that
//   fails leaves the database as it was and is not tried again for that
//   source while the database stays open here; only the first such failure
//   is shown. The text is the same whether or not the save went through.
// - A database without the Global Template gets it added at the first text
//   formatted. When it cannot take it (opened read-only, or the engine
//   refuses) the texts are wrapped in those the template would have been
//   added with; the database is left as it was and the adding is not tried
//   again while the database stays open here. Of the refused saves of the
//   template and of guessed templates, only the first is shown.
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
    enum class KeptKind : int { Source, Template, Individual, PlaceName, Researcher };
    std::unique_ptr<CIDNameSet> MakeSet(KeptKind kind) const;
    // The record's row: on a set of its own while rows are kept (never the
    // set of other), else on the shared set; none when it is missing.
    CIDNameSet* KeptRow(KeptKind kind, int id, CIDNameSet& shared, const CIDNameSet* other);
    CSourcesSet* SourceRow(int id, CSourcesSet& shared, const CSourcesSet* other);
    // The repository's row; for a missing one, emptied (when given) names
    // the shared set of its kind, left without a row.
    CIDNameSet* FindRepository(int type, int id, CIDNameSet** emptied);
    QString Fallback(CCitationsSet& citation);
    // Gives the cited source the template its title suggests (see above).
    void GiveGuessedTemplate(CSourcesSet& cited);
    // Saves the guessed template with the source; false, the edit cancelled
    // and nothing written, when the engine refuses. A file opened read-only
    // takes nothing and refuses nothing: the guess stays on the row as read.
    bool SaveGuessedTemplate(CSourcesSet& cited);
    // The first refused save while the database is open here is shown.
    void ShowRefusedSave(const DbException& error);
    // The Global Template's texts, the template added when missing, else
    // those it would have been added with (see above).
    CCitationKeptRows::GlobalTexts ReadGlobalTemplate(CSourceTemplateSet& templates);
    // Adds the missing Global Template in a transaction of its own; false,
    // nothing written, when it cannot be added.
    bool AddGlobalTemplate(CSourceTemplateSet& templates);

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
    // The template set a citation is formatted on (the caller's keeps its row).
    std::unique_ptr<CSourceTemplateSet> m_pTemplates;
    // Rows read for one citation and kept for the next while the database
    // stays as it was.
    CCitationKeptRows m_kept;
    // The sets of the records met, by kind and id.
    std::unordered_map<qint64, std::unique_ptr<CIDNameSet>> m_keptRows;
    // Sources whose guessed template could not be saved, and whether that
    // has been shown: a report citing one source many times would otherwise
    // try, and say so, at each citation.
    QSet<int> m_unsavedGuesses;
    // The Global Template could not be added, and so is not tried again.
    bool m_globalNotAdded = false;
    // A refused save has been shown.
    bool m_refusedSaveShown = false;
};

// Installs one citation entry (and so one formatter) as the program's
// citation service; the GUI and the tests call it once at start.
CCitationEntry& InstallCitationFormatting();
