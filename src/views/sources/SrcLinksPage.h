// The links page of the source view: the records that use the source (its
// citations, its parts, research about it), each opening its own window
// (the shared links tab). It lists; it never deletes.
#pragma once

#include "ui/tabs/LinksTab.h"

class CSourcesView;

class CSrcLinksPage : public CLinksTab
{
    Q_OBJECT

public:
    enum : int { kColId, kColKind, kColDetail, kColName };

    explicit CSrcLinksPage(CSourcesView* view);

    CMyListCtrl* linksList = nullptr;
    QComboBox* whatCombo = nullptr;
};
