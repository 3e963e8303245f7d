// The links page of the template view: the sources of the template, each
// opening the source view (the shared links tab).
#pragma once

#include "ui/tabs/LinksTab.h"

class CTemplatesView;

class CTemplatesLinksPage : public CLinksTab
{
    Q_OBJECT

public:
    explicit CTemplatesLinksPage(CTemplatesView* view);

    CMyListCtrl* sourcesList = nullptr;
};
