// The links page of the event tag view: every event of the shown tag code
// with its date, place and participants; opening one shows its person in
// the individuals window. The page changes no data.
#pragma once

#include "ui/MyPage.h"

#include <memory>

class CEventsSet;
class CEvtTagsView;
class CMyListCtrl;

class CEvtTagsLinksPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CEvtTagsLinksPage(CEvtTagsView* view);
    ~CEvtTagsLinksPage() override;

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    // Lists the events (unless counting only); their number.
    int FillEvents(bool countOnly, bool stopAtFirst);
    // The person an event's row opens: the child of a parental tag, else
    // the principal, else the spouse; 0 when none.
    int PersonOfRow(int row);
    bool OpenRow(int row);

    CMyListCtrl* eventList = nullptr;

private:
    CEvtTagsView* m_view;
    std::unique_ptr<CEventsSet> m_events;
    int m_count = 0;
};
