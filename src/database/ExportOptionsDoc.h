#pragma once

#include "database/LineageStruct.h"

// What an export of a person selection to a new database takes along. The
// export view fills it; the database transfer only reads it.
//
// Guarantees:
// - The defaults export the selection with everything attached to it:
//   every switch on, all events, contacts with every link, living people
//   in full, every language.
class CExportOptionsDoc
{
public:
    // Contacts modes.
    enum : int {
        kContactsNone = 0,
        kContactsAll = 1,
        kContactsPreferred = 2, // only the preferred links
        // 3 to 6: only the home, work, school or other links ([Address
        // Type] 1, 3, 2, 0).
    };
    // Living modes; any other value is the privacy mode of the copy.
    enum : int { kLivingLeaveOut = 0, kLivingInFull = 1 };

    CLineageStruct m_Lineage; // the person selection
    bool m_bAlternateNames = true;
    bool m_bIdentifiers = true; // non-principal names of identifier class 5 and above
    bool m_bEvents = true;
    bool m_bFlags = true;
    bool m_bAllParentLinks = true; // not only the preferred ones
    bool m_bGeneralNotes = true;   // [Note Type] "G"
    bool m_bResearchNotes = true;  // [Note Type] "R"
    bool m_bPrivateText = true;    // the private passages of notes
    bool m_bPlaces = true;
    bool m_bCitations = true;
    bool m_bSources = true;
    bool m_bOnlyCitedSources = false;
    bool m_bResearchers = true;
    bool m_bMedia = true;
    bool m_bCorrespondence = true;
    bool m_bResearch = true;
    bool m_bProjectObjectives = true;
    bool m_bLists = true;
    bool m_bSourceTemplates = true;
    bool m_bEventTags = true;
    bool m_bFlagNames = true;
    bool m_bPlaceFlagNames = true;
    bool m_bMediaFlagNames = true;
    bool m_bIdentifierTypes = true;
    int m_nEventFilter = 1;   // 1 all events ... 9 tags flagged GROUPD
    int m_nContactsMode = kContactsAll;
    int m_nLivingMode = kLivingInFull;
    int m_nLanguage = 0;      // 0: every language
    bool m_bUseLinkRelations = false; // passed to the selection step
    bool m_bIncludeFlagged = true;    // also rows flagged as passed over
};
