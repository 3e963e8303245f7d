// The notes page of the individual view: the individual's general note and
// research note, one above the other across a splitter (the shared notes
// tab), kept in [Notes] under the individual.
//
// Guarantees (besides the tab's):
// - Notes typed for a new individual are kept for him, page left or not,
//   and written with him once he has his id.
// - The delete command empties the note that has the focus (both without
//   one), after asking.
#pragma once

#include "ui/tabs/NotesTab.h"

class CIndividualsView;

class CIndNotesPage : public CNotesTab
{
    Q_OBJECT

public:
    explicit CIndNotesPage(CIndividualsView* view);

    // Empties the note that has the focus (both without one), after asking;
    // the note goes from the database on the next save.
    void DeleteItem() { ClearNotes(); }

    CMyRichEditCtrl* generalEditor() const { return generalNote; }
    CMyRichEditCtrl* researchEditor() const { return researchNote; }
};
