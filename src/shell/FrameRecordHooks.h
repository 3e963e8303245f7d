// What the record views and the data controls ask of the main window: open
// a linked record in its view, hand a report list to the notes window, open
// the citations, sources, research and query windows, and record the jumps
// between them in the navigation history. Installed once; each hook works
// on the main window of the moment and does nothing once it is gone.
#pragma once

void InstallFrameRecordHooks();
// Takes back what InstallFrameRecordHooks gave the record views, so that a
// view made after the main window has gone works on its own again.
void RemoveFrameRecordHooks();

// Installs the record pickers of the running program: the pickers of the
// linked fields and browse lists, and the place details dialog for F5 on a
// place field.
void InstallProgramPickers();
