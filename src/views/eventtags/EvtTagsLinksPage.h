// The links page of the event tag view: every event of the shown tag code
// with its date, place and participants; opening one shows its person in
// the individuals window (the shared links tab). The page changes no data.
#pragma once

#include "ui/tabs/LinksTab.h"

class CEvtTagsView;

class CEvtTagsLinksPage : public CLinksTab
{
    Q_OBJECT

public:
    explicit CEvtTagsLinksPage(CEvtTagsView* view);

    // The person an event's row opens: the child of a parental tag, else
    // the principal, else the spouse; 0 when none.
    int PersonOfRow(int row);

    CMyListCtrl* eventList = nullptr;

private:
    CEvtTagsView* m_view;
};
