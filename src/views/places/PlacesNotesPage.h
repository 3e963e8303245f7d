// The notes page of the places view: the place's general and research
// notes, one above the other (the shared notes tab).
#pragma once

#include "ui/tabs/NotesTab.h"

class CPlacesView;

class CPlacesNotesPage : public CNotesTab
{
    Q_OBJECT

public:
    explicit CPlacesNotesPage(CPlacesView* view);
};
