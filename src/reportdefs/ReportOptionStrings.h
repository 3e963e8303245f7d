// The string ids of the report options windows and their rules.
#pragma once

namespace RepStr {
enum : int {
    kAncestorWord = 494,
    kDescendantWord = 495,
    kCalendarWord = 563,
    kFamilyWord = 41639,
    kIndividualWord = 483,
    kPedigreeWord = 49100,
    kOutlineWord = 49101,
    kListWord = 49102,
    kReplaceAskPrefix = 49103, // count, prefix, folder
    kReplaceKeep = 49105,      // prefix, folder
    kFolderCaption = 49106,
    kPrefixCaption = 49107,
    kSaveNames = 49108,        // ";"-separated, by report type - 1
    kRunNotReady = 49109,
    kSectionsNumber = 49110,
    kSectionsNewPage = 49111,
    kSectionsTitle = 49112,
    kSectionsFile = 49113,
    kSectionsNoStart = 49114,
    kSectionsNewRow = 49115,
    kSectionsOddPages = 49116,
    kSectionsPerPerson = 49117,
    kSectionsFileTitle = 49118,
    kSectionsFileHint = 49119,
    kColumnCommand = 49120,
    kAllGroups = 49121,
    kOptionsOf = 49125,
    kOptionsPlain = 49126,
    kDefaultChoice = 49127,
    kNotEditable = 49128,
    kColumnsOf = 49129,
    kPageSelection = 49170,
    kPageSections = 49171,
    kPageColumns = 49172,
    kSelectionLabel = 49173,
    kSelectionHeader = 49174,
    kSelectionNewRow = 49175,
    kAllGenerations = 49176,
    kLimitedGenerations = 49177,
    kWebOutput = 49178,
    kButtonRun = 49179,
    kButtonSave = 49180,
    kButtonRevert = 49181,
    kButtonReset = 49182,
    kButtonClose = 49183,
    kSubtypesFirst = 49184,   // ";"-separated subtype names by report type: + type
    kTypeNamesList = 49204,   // ";"-separated window words by report type
    kLabelsAcross = 49205,
    kLabelsDown = 49206,
    kLabelWidth = 49207,
    kLabelHeight = 49208,
    kReturnAddress = 49209,
    kFirstGeneration = 49210,
    kLastGeneration = 49211,
    kSelectionBits = 49212,   // the three option bits' texts
    kSubtype = 49213,
    kColumnButtons = 49214,   // the list columns page's buttons
    kColumnDialogTexts = 49215,
    kColumnDialogTitle = 49216,
    kClearSelection = 49218,
    kPick = 49219,
    kReportsMenu = 49221,
};
} // namespace RepStr
