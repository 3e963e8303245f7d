/*
 * Forwards the namespace's one entry point to CNotesView's static RegisterView.
 */
#include "views/notes/RegisterViews.h"

#include "views/notes/NotesView.h"

namespace NoteViews {

void RegisterViews()
{
    CNotesView::RegisterView();
}

} // namespace NoteViews
