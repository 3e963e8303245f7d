// Registers the notes view with the frame.
#pragma once

namespace NoteViews {

void RegisterViews();

} // namespace NoteViews
