// The links page of the media view: every record that links to the shown
// media record, with its kind and description, narrowed by a kind filter
// (the shared links tab). A row opens its record or, after asking, loses
// its link.
#pragma once

#include "ui/tabs/LinksTab.h"

class CMediaView;

class CMediaLinksPage : public CLinksTab
{
    Q_OBJECT

public:
    // Filter entries: every kind, then one kind each.
    enum : int { kAll, kIndividuals, kFamilies, kEvents, kPlaces, kSources, kResearchers };

    explicit CMediaLinksPage(CMediaView* view);

    CMyListCtrl* linkList = nullptr;
};
