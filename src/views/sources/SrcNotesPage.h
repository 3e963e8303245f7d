// The notes page of the source view: the source's general note and its
// research note, side by side (the shared notes tab), written with the
// source in its one change.
#pragma once

#include "ui/tabs/NotesTab.h"

class CSourcesView;

class CSrcNotesPage : public CNotesTab
{
    Q_OBJECT

public:
    explicit CSrcNotesPage(CSourcesView* view);
};
