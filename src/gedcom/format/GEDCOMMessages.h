#pragma once

// The string ids of the GEDCOM exchange's messages (language resources).
enum GedcomMessage : int {
    kMsgExportCharSets = 568,      // "ANSI;ANSEL;UNICODE;UTF-8"
    kMsgOptionsWrongKind = 633,
    kMsgCharNotUnicode = 1998,     // a UTF-16 file whose CHAR says otherwise
    kMsgCharNotUtf8 = 1999,        // a UTF-8 file whose CHAR says otherwise
    kMsgNoLevel = 2219,
    kMsgNoTag = 2221,
    kMsgNoClosingAt = 2222,
    kMsgOptionsVersion = 2236,
    kMsgOptionsNoDatabase = 2322,
    kMsgOptionsOpenDatabase = 47929, // "%s": the database the options name
    kMsgCharUnicodeIn8Bit = 2332,
    kMsgCharUtf8In8Bit = 2333,
    kMsgCharUnknown = 2334,        // "%s": the CHAR value
    kMsgLineTooLong = 2889,
    kMsgOptionsNotOptions = 41803, // "%s": the file
    kMsgWarningWord = 41664,
    kMsgErrorWord = 47647,
    kMsgLevelJump = 47901,         // "%1": levels skipped
    kMsgCodePageUnsupported = 47902, // "%1": the code page
    kMsgCharactersReplaced = 47903,  // "%1": count, "%2": character set
    kMsgNulBytes = 47960,            // "%1": count
};
