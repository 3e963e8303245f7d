#pragma once

// The string ids of the GEDCOM export's texts (language resources).
enum GedcomExportMessage : int {
    kMsgExportIndividuals = 462,
    kMsgExportFamilies = 463,
    kMsgExportPlaces = 464,
    kMsgExportSources = 466,
    kMsgExportMedia = 467,
    kMsgExportResearchers = 469,
    kMsgExportLists = 496,
    kMsgExportCorrespondence = 690,
    kMsgExportFlagDefinitions = 691,
    kMsgExportIdentifierTypes = 729,
    kMsgExportRepositories = 2005,
    kMsgExportProjects = 2009,
    kMsgExportEventTags = 41748,
    kMsgExportSourceTemplates = 41749,
    kMsgExportResearch = 41750,
    kMsgExportCaption = 42600,       // the progress caption
    kMsgExportPreparing = 42601,     // the progress message while the selection and data are read
    kMsgExportCannotCreate = 42602,  // "%s": the file
    kMsgExportCancelledHead = 42603,
    kMsgExportCancelled = 42604,     // "%d": individual records written
    kMsgExportDoneHead = 42605,
    kMsgExportDone = 42606,          // "%d": individual records written
    kMsgExportSelectionFailed = 42607,
    kMsgExportReplace = 42608,       // "%s": the file
    kMsgExportWriteFailed = 42609,   // "%s": the file
    kMsgExportViewGedcom = 42610,    // caption suffix of the GEDCOM export
    kMsgExportViewDatabase = 42611,  // caption suffix of the database export
    kMsgExportFileTitle = 42612,     // the title of the output-file dialog
    kMsgExportSaveOptions = 42613,   // the Save button's label
    kMsgExportButton = 42614,
    kMsgExportRevert = 42615,
    kMsgExportDefaults = 42616,
    kMsgExportClose = 42617,
    kMsgExportCharsetQuestion = 42618,    // "%d": characters, "%s": the character set
    kMsgExportCharactersReplaced = 42619, // "%d": characters, "%s": the character set
    kMsgExportNoSubmitter = 42620,        // the name of the stand-in submitter
};
