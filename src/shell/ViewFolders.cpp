/*
 * Makes the windows of fifteen views folders known to the program in one pass. The pickers go in
 * first, then the folders' registrations run one after another in a fixed order. No call passes or
 * returns anything, so a failure inside a folder is not reported here.
 */
#include "shell/ViewFolders.h"

#include "views/RecordPickers.h"
#include "views/charts/RegisterViews.h"
#include "views/database/RegisterViews.h"
#include "views/eventtags/RegisterViews.h"
#include "views/foundation/RegisterViews.h"
#include "views/gedcom/RegisterViews.h"
#include "views/individuals/RegisterViews.h"
#include "views/layout/RegisterViews.h"
#include "views/media/RegisterViews.h"
#include "views/queries/RegisterViews.h"
#include "views/sources/RegisterViews.h"
#include "views/research/RegisterViews.h"
#include "views/notes/RegisterViews.h"
#include "views/places/RegisterViews.h"
#include "views/prefs/RegisterViews.h"
#include "views/reports/RegisterViews.h"

void RegisterViewFolders()
{
    // Linked fields and browse lists choose their records in the pickers.
    InstallProgramPickers();
    // The folders share one function name and differ only by namespace. Deleting one of these
    // calls still compiles, and that folder's registration is then silently skipped.
    FoundationViews::RegisterViews();
    IndividualViews::RegisterViews();
    DatabaseViews::RegisterViews();
    EventTagViews::RegisterViews();
    MediaViews::RegisterViews();
    QueryViews::RegisterViews();
    SourceViews::RegisterViews();
    ResearchViews::RegisterViews();
    PlaceViews::RegisterViews();
    NoteViews::RegisterViews();
    PrefsViews::RegisterViews();
    GedcomViews::RegisterViews();
    LayoutViews::RegisterViews();
    ChartViews::RegisterViews();
    ReportViews::RegisterViews();
}
