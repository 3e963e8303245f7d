#pragma once

// View-kind codes: the kinds of window the program opens. A window is opened,
// found again, remembered in the layout and re-created by its code; the
// record kinds name theirs in the record-kind registry (RecordKindRegistry.h).
//
// Guarantees:
// - The values are stored in the profile (open windows, last pages) and in
//   the settings row's last-record ids; they never change.
// - For the record kinds that have a record type, the window's code is that
//   record type (RecordTypes.h).
enum ViewKind : int {
    kViewNone = -1,
    kViewIndividuals = 0,
    kViewChart = 40,
    kViewChartOptions = 41,
    kViewCitations = 43,
    kViewCorrespondence = 44,
    kViewDatabaseSetup = 45,
    kViewExportOptions = 46,
    kViewEventTags = 47,
    kViewImportOptions = 48,
    kViewGedcomImportOptions = 49,
    kViewDatabaseBrowser = 50,
    kViewMedia = 51,
    kViewNotes = 52,
    kViewPlaces = 54,
    kViewPreferences = 55,
    kViewProjects = 56,
    kViewReportOptions = 57,
    kViewReport = 58,
    kViewResearch = 59,
    kViewResearchers = 60,
    kViewReportSecond = 61,
    kViewSources = 62,
    kViewSourceTemplates = 63,
    kViewReportThird = 64,
    kViewQuery = 65,
    kViewWebPage = 66,
    kViewOtherImportOptions = 67,
    kViewWebPageSecond = 68,
    kViewWebPageThird = 69,
    kViewWebPageFourth = 70,
    kViewDatabaseWindow = 71,
};
