// The media a report shows for a record: which of the record's linked media
// are taken (by the media setting of the record's kind: how many, which
// types, primary links only, a media flag, each picture once), in which order,
// and the events whose media follow a person's own. Each picture taken
// becomes a CMediaPlacement of the report's list, to be placed while the
// entry is written.
//
// The number rule: with one picture asked for, the picture of a primary link
// wins over the first picture found; with two, a primary link replaces the
// second. Media whose file is missing, of a type not asked for, or without
// the asked flag are left out without a message.
#pragma once

#include "reports/MediaPlacement.h"

#include <QList>
#include <QString>

#include <functional>


class CRepIndividual;
class CRepOptionsDoc;
class CRepSection;
class DbDatabase;
struct CEventTagCache;

// Media kinds: which record and which media setting a placement is for.
enum : int {
    kMediaOfPerson = 0,
    kMediaOfChosenSpouse = 1,
    kMediaOfOtherSpouse = 2,
    kMediaOfChild = 3,
    kMediaOfChildWithoutEntry = 4,
    kMediaOfFamily = 5,
    kMediaOfEvent = 6,
    kMediaOfPlace = 7,
    kMediaOfSource = 10,
    kMediaOfResearch = 11,
    kMediaOfMedia = 12,
};

// Whether a media type is one a media choice selects: 1 type 1 (and types
// above 6), 2 type 2, 3 type 3, 4 types 1 and 2, 5 types 1 and 3, 6 types 2
// and 3; choice 0 and types 0, 4, 5 and 6 never.
bool MediaTypeMatchesChoice(int mediaType, int choice);

// The record whose media are collected.
struct CMediaRecord
{
    int id = 0;        // the person, or a list report's record
    int familyId = 0;  // the family of a spouse entry (kind 5)
    const CRepIndividual* entry = nullptr; // its cached events (kinds 0 to 2)
};

class CRepMediaCollector
{
public:
    CRepMediaCollector(DbDatabase& db, const CRepOptionsDoc& options);

    // Turns a stored file name into a path to test (default: as stored).
    std::function<QString(const QString& storedName)> resolveFile;
    // The event tags the content sets' tag filters are asked about; without
    // it no event media are taken.
    const CEventTagCache* tagCache = nullptr;

    int headPersonId = 0;
    const CRepSection* currentSection = nullptr;
    QList<CMediaPlacement> placements;

    // Appends the placements of one record's media of a kind.
    void CollectMedia(const CMediaRecord& record, int eventId, int kind);
    // The media of one event (kind 6) when its tag passes the tag filter of
    // the content set of relKind.
    void CollectEventMedia(const CMediaRecord& record, int eventId, const QString& tag, int relKind);

private:
    struct MediaLink {
        int mediaId = 0;
        bool primary = false;
    };
    bool MediaPasses(int mediaId, int kindSet) const;
    void CollectPersonEventMedia(const CMediaRecord& record, int kind);

    DbDatabase& m_db;
    const CRepOptionsDoc& m_options;
};
