// Which picture goes where in a report: the media record, the entry and the
// record it belongs to, the media setting, the kind of place in the text and
// the section. The report plans one per picture and matches it to the place
// being written; a picture box keeps its own copy.
#pragma once

class CRepSection;

class CMediaPlacement
{
public:
    // The places of a section's pictures rather than an entry's: in a row
    // before the section's entries, after them all (a gallery), and a
    // picture at the full size of the page before the entries.
    static constexpr int kSectionStart = 6;
    static constexpr int kSectionGallery = 7;
    static constexpr int kSectionFullPage = 8;
    static constexpr bool IsSectionPlace(int kind) { return kind >= kSectionStart && kind <= kSectionFullPage; }
    // The kind of place of a picture inside a list cell.
    static constexpr int kInListCell = 9;

    CMediaPlacement() = default;
    virtual ~CMediaPlacement() = default;
    CMediaPlacement(const CMediaPlacement&) = default;
    CMediaPlacement& operator=(const CMediaPlacement&) = default;

    // Every field, the entry and the section included.
    void CopyFrom(const CMediaPlacement& other) { *this = other; }

    int mediaId = 0;
    int entryId = 0;
    int ownerId = 0;
    int recordKind = 0;
    int eventId = 0;
    int otherId = 0;
    int placementKind = 0;
    // Compared by identity, never owned.
    const CRepSection* section = nullptr;
};
