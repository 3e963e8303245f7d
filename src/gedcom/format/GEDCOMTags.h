#pragma once

#include <QString>
#include <QStringView>

#include <string_view>

// The GEDCOM tag table: one constant list of 303 strings in which a tag's
// position is its tag code. The reader turns every tag into its code and the
// import dispatches on codes, so no entry may ever move. The tail of the list
// holds the address-kind words and the identifiers of the programs whose
// files the import knows (the source-program table).
//
// Guarantees:
//   - Lookup is exact and case-sensitive over the codes 0 to 287; the first
//     match wins; an unknown tag gives 0 ("NONE"). The words from 288 on are
//     never found as tags.
//   - Lookup allocates nothing and takes constant time (a hash of the bytes).

// Tag codes named in code. The numbers are the positions in the table.
enum GedcomTag : int {
    kTagNone = 0,
    kTagFirstEvent = 1,
    kTagLastEvent = 50,
    kTagAddr = 52,
    kTagChar = 67,
    kTagConc = 71,
    kTagCont = 72,
    kTagGedc = 87,
    kTagHead = 89,
    kTagIndi = 91,
    kTagName = 95,
    kTagNote = 97,
    kTagPhon = 104,
    kTagSour = 116,
    kTagTrlr = 127,
    kTagCode = 149, // "_CODE"
    kTagEmailExt = 160, // "_EMAIL"
    kTagEmail = 161,
    kTagEmal = 162,
    kTagFaxExt = 169, // "_FAX"
    kTagFax = 170,
    kTagTypeExt = 257, // "_TYPE"
    kTagUrlExt = 259,  // "_URL"
    kTagUrl = 260,
    kTagValu = 261, // "_VALU"
    kTagWebExt = 262,  // "_WEB"
    kTagWeb = 263,
    kTagWwwExt = 267,  // "_WWW"
    kTagWww = 268,
    kTagEof = 287,     // the last code a lookup reaches
    kTagFirstAddressKind = 288, // "home", "school", "work", "other"
    kTagFirstProgram = 292,     // "UNKNOWN": source-program code 0
    kTagCount = 303,
};

// Source-program codes: the position in the program list after "UNKNOWN".
enum SourceProgram : int {
    kProgramUnknown = 0,
    kProgramGenerations = 1,
    kProgramTmg = 2,
    kProgramFtw = 3,
    kProgramReunion = 4,
    kProgramBrosKeep = 5,
    kProgramLegacy = 6,
    kProgramTamrix = 7,
    kProgramEasyTree = 8, // never returned: read as kProgramGenerations
    kProgramRootsMagic = 9,
};

// The tag code of a tag given as bytes (ASCII), 0 when it is not in the table.
int LookupTagCode(std::string_view tag);
// The same for a tag held as text; a tag with a character above 127 gives 0.
int LookupTagCode(QStringView tag);

// The string of a code (0 to 302); empty for a code outside the table.
QStringView TagString(int code);

// The word of an address type 0 to 3 ("home", "school", "work", "other");
// empty for any other type, which the address writer then leaves out.
QStringView AddressKindWord(int addressType);

// The source-program code of a program name: the first identifier of the
// program list that the upper-cased name begins with, EASYTREE read as
// GENERATIONS, else the program whose long name ("FAMILY TREE MAKER",
// "ROOTS MAGIC" ...) it begins with; 0 when none matches.
int SourceProgramCode(const QString& programName);
