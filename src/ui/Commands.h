#pragma once

// The ids of the program's commands: menus, toolbars, keys and the
// commands views answer. Each id has one name here; the frame, the
// framework and the views name commands by these names only.
//
// Guarantees: the values are the ids the language files give prompts for
// (id=text) and the profile stores with the toolbars; they never change.
enum Command : int {
    kCmdFileNew = 57600,    // a new family database
    kCmdFileOpen = 57601,    // open a family database
    kCmdFileSaveAs = 57603,    // save the database under another name
    kCmdPrint = 57607,
    kCmdPrintPreview = 57609,    // the page views' print preview (File menu)
    kCmdExit = 57665,
    kCmdFirstRecentDatabase = 34159,    // the recent databases follow in order
    kCmdFirstUiLanguage = 42200,    // the user-interface languages follow in order
    kCmdCopy = 57634,
    kCmdCut = 57635,
    kCmdPaste = 57637,
    kCmdUndo = 57643,
    kCmdReplace = 57641,
    kCmdDelete = 32876,    // the Del key: the selection, a row, a list
    kCmdSelectAll = 32852,
    kCmdFind = 33107,
    kCmdFindNext = 33106,
    kCmdFindPrevious = 33108,
    kCmdBold = 32860,
    kCmdItalic = 32861,
    kCmdUnderline = 32862,
    kCmdAlignLeft = 32863,
    kCmdAlignCentre = 32864,
    kCmdAlignRight = 32865,
    kCmdMergedView = 34175,
    kCmdInsertFieldCode = 34177,
    kCmdCiteSource = 33180,
    kCmdCancel = 32853,    // the Esc key
    kCmdFirstRecord = 59648,
    kCmdLastRecord = 59649,
    kCmdNextRecord = 59650,
    kCmdPreviousRecord = 59651,
    kCmdNewRecord = 32771,    // also a new list in the browser
    kCmdCancelRecord = 32773,    // drops the changes of the shown record
    kCmdDeleteRecord = 32774,    // also the browser's list or tool
    kCmdBrowseList = 34144,    // the picker over a record window's browse list
    kCmdOpen = 32878,    // opens the record a row or a field names
    kCmdToggleMark = 34113,
    kCmdMarkAll = 34114,
    kCmdUnmarkAll = 34115,
    kCmdMark = 34116,    // marks the record a field names
    kCmdClearMarks = 34111,
    kCmdClearKindMarks = 34112,    // a record view's: clears the marks of all its kind's records
    kCmdMoveMarkedItems = 34110,    // the individual's marked items go to a new individual
    kCmdPrincipalByNameType = 34139,    // the principal mark of every name of a type
    kCmdDeleteRecords = 34237,    // deletes the selected records from the database
    kCmdRemoveDuplicates = 33171,
    kCmdAddItem = 34084,    // a page's own list: a new item
    kCmdDeleteItem = 34085,    // a page's own list: the selected item
    kCmdDatabaseSetup = 34089,    // the database setup window of the active database (Tools menu)
    // The active window's own command on its item: a copy of the record (event
    // tags, sources, templates), or research targets about the selected item
    // of an individual's page.
    kCmdDuplicateItem = 34094,
    kCmdMergeRecord = 32809,    // another record folded into the shown one (event tags)
    // The current source: the sources window switches its mode; an
    // individual's window browses only what that source cites.
    kCmdCurrentSource = 34106,
    kCmdSetBlankLanguages = 34154,    // rows without a language take the interface language
    kCmdNotes = 34150,
    kCmdNotesNewWindow = 34152,
    kCmdResetColumnWidths = 34149,
    kCmdReportCtrlG = 34143,    // handled by the report window
    kCmdNewList = 33165,
    kCmdRename = 33167,
    kCmdProperties = 32854,
    kCmdResetTreeWidth = 34148,
    kCmdCloseActive = 33176,
    kCmdCloseAll = 33177,
    kCmdCloseAllOfDatabase = 34137,
    kCmdNewWindow = 57648,
    kCmdArrangeIcons = 57649,
    kCmdCascade = 57650,
    kCmdTileColumns = 57651,
    kCmdTileRows = 57652,
    kCmdNextWindow = 32850,
    kCmdPreviousWindow = 34079,
    kCmdRestoreLayout = 32827,
    kCmdSaveLayout = 34141,
    kCmdPicture = 34136,    // a picture of the active window
    kCmdOpenIndividuals = 32826,
    kCmdDatabaseBrowser = 32859,
    kCmdExportGedcom = 34075,    // the export view on the application's GEDCOM export options
    kCmdExportDatabase = 34076,    // the export view on the application's database export options
    kCmdImportGedcom = 34189,    // a GEDCOM file analysed into the import view
    kCmdImportDatabase = 34190,    // another family database opened into the import view
    kCmdQuery = 32858,
    kCmdZoomBox = 34087,
    // The page tools of the chart and report toolbar (the page views answer them).
    kCmdPointerTool = 32838,
    kCmdZoomTool = 32835,
    kCmdTextTool = 32837,
    kCmdMediaTool = 32846,
    kCmdFreehandTool = 32842,
    kCmdHome = 34155,
    kCmdChooseHome = 34156,
    kCmdBack = 32869,
    kCmdForward = 32870,
    kCmdAddFavorite = 32821,
    kCmdOrganizeFavorites = 32822,
    kCmdDateConverter = 34120,
    kCmdDateCalculator = 32811,
    kCmdPhoneticCodes = 34045,
    kCmdRelationship = 32812,
    kCmdClearCheckMarks = 34138,
    kCmdBackup = 34042,
    kCmdRestore = 34043,
    kCmdDatabaseInfo = 32815,
    kCmdCheckDatabase = 34091,
    kCmdVerifyLinks = 34121,
    kCmdRebuildDerivedFields = 34122,
    kCmdCheckFields = 34192,
    kCmdDataProblems = 34046,
    kCmdPossibleDuplicates = 34048,
    kCmdCharacterMap = 34153,
    kCmdTipOfTheDay = 34086,
    kCmdHelp = 57670,
    kCmdHelpContents = 32814,
    kCmdHelpIndex = 57666,
    kCmdHelpStart = 34146,
    kCmdHelpNews = 34147,
    kCmdAbout = 57664,
    kCmdVersion = 34145,
    kCmdSystemInfo = 32816,
    kCmdWebSite = 34135,
    kCmdStampRecords = 34191,    // unstamped records take the shown researcher
    kCmdResetPageLayout = 34142,
    kCmdPreferences = 34193,    // the preferences window (Tools menu)    // the researcher page's splitters back to their default split
};
