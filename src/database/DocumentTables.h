#pragma once

#include <cstddef>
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
class DbDatabase;

class CDocumentTables;

// One table recordset of the document, made and opened at its first use
// while the document's tables are ready (CDocumentTables::IsReady); empty
// before, and again once the document closes its recordsets. Used as the
// pointer it stands for: get(), ->, * and the test for one.
//
// A first use that cannot open the set (the file damaged since its open)
// throws DbException, which the operation's caller reports as any other
// engine error.
template <class Set>
class CDocumentTable
{
public:
    explicit CDocumentTable(CDocumentTables& tables)
        : m_tables(tables)
    {
    }
    CDocumentTable(const CDocumentTable&) = delete;
    CDocumentTable& operator=(const CDocumentTable&) = delete;

    Set* get() const;
    Set* operator->() const { return get(); }
    Set& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    friend bool operator==(const CDocumentTable& table, std::nullptr_t) { return table.get() == nullptr; }
    // The set as it is, without making it.
    Set* made() const { return m_set.get(); }
    // Makes the set, unopened, on the connection (the document's opening step).
    Set* make(DbDatabase* database)
    {
        if (!m_set)
            m_set = Owned(new Set(database), [](Set* set) { delete set; });
        return m_set.get();
    }
    void reset() { m_set.reset(); }

private:
    // Deleted by the function make gives it, so that the holder is used
    // where the set's class is only declared.
    using Owned = std::unique_ptr<Set, void (*)(Set*)>;

    CDocumentTables& m_tables;
    Owned m_set{nullptr, nullptr};
};

// The table recordsets of a database document, one per table (two for
// families and sources, the second a spare cursor for nested walks). The
// document makes each at its first use once the database is ready (or all
// at once, in its own order, where the open checks them: OpenRecordsets),
// and closes them with the connection; its Tables() hands them out.
//
// Code that walks a table on its own opens a recordset of its own on the
// document's connection instead: these share their position with every
// other user of the document.
//
// Guarantees:
// - Each is empty while the database is closed and usable while it is ready.
// - Destroyed before the connection they read (the document's private part
//   holds the connection longer).
class CDocumentTables
{
public:
    // Opens one table's set at its first use: the document.
    class Opener
    {
    public:
        virtual ~Opener() = default;
        // Makes and opens the set the holder holds; throws DbException when
        // it cannot.
        virtual void OpenOnFirstUse(const void* holder) = 0;
    };

    CDocumentTables();
    ~CDocumentTables();
    CDocumentTables(const CDocumentTables&) = delete;
    CDocumentTables& operator=(const CDocumentTables&) = delete;

    // While ready (and an opener is set), a set is made at its first use.
    void SetOpener(Opener* opener) { m_opener = opener; }
    void SetReady(bool ready) { m_ready = ready; }
    bool IsReady() const { return m_ready && m_opener; }
    void OpenOnFirstUse(const void* holder) const
    {
        if (IsReady())
            m_opener->OpenOnFirstUse(holder);
    }

private:
    Opener* m_opener = nullptr;
    bool m_ready = false;

public:
    CDocumentTable<CIndividualsSet> m_pIndividualsSet{*this};
    CDocumentTable<CIndNamesSet> m_pIndNamesSet{*this};
    CDocumentTable<CIdentTypesSet> m_pIdentTypesSet{*this};
    CDocumentTable<CFamSet> m_pFamSet{*this};
    CDocumentTable<CFamSet> m_pFamSet2{*this};
    CDocumentTable<CEventsSet> m_pEventsSet{*this};
    CDocumentTable<CEventTagsSet> m_pEventTagsSet{*this};
    CDocumentTable<CEventTemplatesSet> m_pEventTemplatesSet{*this};
    CDocumentTable<CEventRoleSet> m_pEventRoleSet{*this};
    CDocumentTable<CPlacesSet> m_pPlacesSet{*this};
    CDocumentTable<CPlacesNamesSet> m_pPlacesNamesSet{*this};
    CDocumentTable<CPlaceFlagsSet> m_pPlaceFlagsSet{*this};
    CDocumentTable<CPlaceFlagNamesSet> m_pPlaceFlagNamesSet{*this};
    CDocumentTable<CChildtoFamSet> m_pChildtoFamSet{*this};
    CDocumentTable<CSpousetoFamSet> m_pSpousetoFamSet{*this};
    CDocumentTable<CResearchSet> m_pResearchSet{*this};
    CDocumentTable<CNotesSet> m_pNotesSet{*this};
    CDocumentTable<CSourcesSet> m_pSourcesSet{*this};
    CDocumentTable<CSourcesSet> m_pSourcesSet2{*this};
    CDocumentTable<CSrcContentsSet> m_pSrcContentsSet{*this};
    CDocumentTable<CSourceTemplateSet> m_pSourceTemplateSet{*this};
    CDocumentTable<CProjectSet> m_pProjectSet{*this};
    CDocumentTable<CFlagNamesSet> m_pFlagNamesSet{*this};
    CDocumentTable<CIndFlagsSet> m_pIndFlagsSet{*this};
    CDocumentTable<CMediaFlagsSet> m_pMediaFlagsSet{*this};
    CDocumentTable<CMediaFlagNamesSet> m_pMediaFlagNamesSet{*this};
    CDocumentTable<CMediaSet> m_pMediaSet{*this};
    CDocumentTable<CMediaLinkSet> m_pMediaLinkSet{*this};
    CDocumentTable<CContactsSet> m_pContactsSet{*this};
    CDocumentTable<CContactLinksSet> m_pContactLinksSet{*this};
    CDocumentTable<CCorrespondenceSet> m_pCorrespondenceSet{*this};
    CDocumentTable<CSearchesSet> m_pSearchesSet{*this};
    CDocumentTable<CExcerptsSet> m_pExcerptsSet{*this};
    CDocumentTable<CResearchersSet> m_pResearchersSet{*this};
    CDocumentTable<CListsSet> m_pListsSet{*this};
    CDocumentTable<CListLinksSet> m_pListLinksSet{*this};
    CDocumentTable<CWitnessesSet> m_pWitnessesSet{*this};
    CDocumentTable<CCitationsSet> m_pCitationsSet{*this};
    CDocumentTable<CFieldCodesLinkSet> m_pFieldCodesLinkSet{*this};
    CDocumentTable<CProjecttoResearchSet> m_pProjecttoResearchSet{*this};
    CDocumentTable<CProjecttoCorrespondenceSet> m_pProjecttoCorrespondenceSet{*this};
};

template <class Set>
Set* CDocumentTable<Set>::get() const
{
    if (!m_set)
        m_tables.OpenOnFirstUse(this);
    return m_set.get();
}
