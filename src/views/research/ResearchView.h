// The record view of research targets: one target at a time under a sheet
// of three pages: what is researched (with the target's searches), one
// search at a time, and the project objectives the target serves. Other
// record views open the research of their record here (OpenTargetFor).
//
// Guarantees:
// - A new target exists only as an added row until it has a main record or
//   a main text; leaving it earlier drops it.
// - With the editing lock on nothing is added or deleted.
#pragma once

#include "research/ResearchPickFilter.h"
#include "views/research/ResearchRecordView.h"

class CResearchLinksPage;
class CResearchSearchPage;
class CResearchSet;
class CResearchTargetPage;

class CResearchView : public CResearchRecordView
{
    Q_OBJECT

public:
    explicit CResearchView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CResearchView() override;

    static void RegisterView();

    bool SaveRecord() override;
    bool DropsNewRecord() override;
    int DeleteRecordWithLinks(int id) override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;

    // The target of a record (type, main and sub id): gone to when there is
    // one, else made (unless editing is locked). Its id, 0 for none.
    int OpenTargetFor(int type, int mainId, int subId);
    // Shows one of the target's searches on the searches page, as a step of
    // the navigation history; false when it is not the shown target's.
    bool OpenSearch(int searchId);
    int EditBrowseListWithPicker() override;
    bool GoToTypedName(const QString& text) override;

    CResearchSet* research() const { return m_set; }
    CResearchTargetPage* targetPage() const { return m_target; }
    CResearchSearchPage* searchPage() const { return m_searches; }
    CResearchLinksPage* linksPage() const { return m_links; }
    ResearchPickFilter& pickFilter() { return m_pickFilter; }

private:
    CResearchSet* m_set = nullptr; // the view's table
    CResearchTargetPage* m_target = nullptr;
    CResearchSearchPage* m_searches = nullptr;
    CResearchLinksPage* m_links = nullptr;
    ResearchPickFilter m_pickFilter;
};
