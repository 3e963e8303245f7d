#pragma once

#include <QStringView>

// The vocabulary of citation templates: every field name with its default
// number, its kind, its code and the usage bit a template that names it
// gets. Names are compared without case and the first match wins; the two
// entries with an empty name are never reached.
struct CitationFieldEntry
{
    const char16_t* name;
    int defaultNumber;
    int kind;
    int code;
    int usageBit;
    int usageScope;
};

enum CitationFieldKind : int {
    kFieldKindCharacter = 0,
    kFieldKindDestination = 1,
    kFieldKindFormat = 2,
    kFieldKindValue = 3,
};

// Which template levels a usage bit counts for.
enum CitationUsageScope : int {
    kUsageNone = 0,
    kUsageSource = 1,   // the higher source's fields: counted for level-1 templates
    kUsageDocument = 2, // the cited document's fields: counted for the other levels
    kUsageAny = 3,      // the repository: counted at every level
};

// Codes of the value fields (kind 3); one per-field flag word each.
enum CitationField : int {
    kFieldDocTitle = 0, kFieldDocShortTitle = 1, kFieldDocPlace = 2, kFieldDocPlaceInv = 3,
    kFieldDocCountry = 4, kFieldDocState = 5, kFieldDocCounty = 6, kFieldDocTownship = 7,
    kFieldDocCity = 8, kFieldDocAuthor = 9, kFieldDocAuthorType = 10, kFieldDocSubject = 11,
    kFieldDocDate = 12, kFieldDocOriginalDate = 13, kFieldDocLocater = 14, kFieldDocQualifier = 15,
    kFieldDocNotes = 16, kFieldDocText = 17, kFieldNewLine = 18, kFieldSourceTitle = 19,
    kFieldSourceShortTitle = 20, kFieldSourceAuthor = 21, kFieldSourceAuthorType = 22,
    kFieldSourceLocater = 23, kFieldSourceQualifier = 24, kFieldSourceNotes = 25, kFieldSourceText = 26,
    kFieldTemplate = 27, kFieldPublisher = 28, kFieldPubDate = 29, kFieldPubOriginalDate = 30,
    kFieldPubPlace = 31, kFieldPubPlaceInv = 32, kFieldRepository = 33, kFieldRepositoryPlace = 34,
    kFieldRepositoryPlaceInv = 35, kFieldRepositoryAddress = 36, kFieldRepositoryUrl = 37,
    kFieldRepositoryEmail = 38, kFieldRepositoryCountry = 39, kFieldRepositoryState = 40,
    kFieldRepositoryCounty = 41, kFieldRepositoryTownship = 42, kFieldRepositoryCity = 43,
    kFieldRepositoryNotes = 44, kFieldAnnotation = 45, kFieldLeadText = 46, kFieldCitationDetail = 47,
    kFieldExcerpt = 48, kFieldCarriageReturn = 49, kFieldTab = 50, kFieldNothing = 51,
    kFieldFirstPass = 52, kFieldCitationId = 53, kFieldDocId = 54, kFieldSourceId = 55,
    kFieldRationale = 56, kFieldSic = 57, kFieldDocLocalSite = 58, kFieldRepositoryLocalSite = 59,
    kCitationFieldCount = 60,
};

inline constexpr int kCitationFieldTableSize = 74;
extern const CitationFieldEntry CitationFieldTable[kCitationFieldTableSize];

// The first entry whose name equals name without case; null when none.
const CitationFieldEntry* FindCitationField(QStringView name);
