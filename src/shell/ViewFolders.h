// The one list of the views folders whose windows the program offers: each
// folder registers its own windows, pickers and commands, so the main
// window names none of them. A new folder with windows to offer adds its
// RegisterViews here.
#pragma once

// Registers every folder's windows with the main window (made before).
void RegisterViewFolders();
