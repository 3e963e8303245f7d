// The small selections a report definition keeps beside its sections:
// content selections (which events, tags and fixed items the body shows for
// one class of person), media selections (how media are placed for one class
// of item) and list columns (one column or field of a list report).
//
// Each is a plain value: copying copies every member. Each writes and reads
// its own record, without a class tag, inside report option and report
// files; the caller gives the version of the file being read, and storing
// always writes the newest form.
//
// Guarantees:
//   * Reading never reads past the archive: a short record leaves the
//     archive failed and the object with whatever was read before.
//   * Records of older files are converted on reading: coded single choices
//     become bit sets and tag lists; a code outside its table becomes the
//     indeterminate -1.
//   * Several selections can be edited as one: MarkDifferences turns every
//     member that differs into its indeterminate value, and
//     ApplyDeterminate copies only the members that are not indeterminate.
#pragma once

#include <QString>

#include <functional>

class CLayoutArchive;

class CRepContentSet
{
public:
    void Serialize(CLayoutArchive& archive, int version);
    // Every set first gets the common defaults (lists keep their text), then
    // the changes of the report type for the kind.
    void SetDefaults(int reportType, int kind);
    void ApplyDeterminate(const CRepContentSet& source);
    void MarkDifferences(const CRepContentSet& other);
    friend bool operator==(const CRepContentSet&, const CRepContentSet&) = default;

    int m_Kind = 0;
    int m_TagBits = 0;
    QString m_TagList; // ";" followed by each tag and ";"; empty for none
    int m_GroupBits = 0;
    QString m_GroupList;
    int m_EventBits = 0; // bit 512 selects the events in m_EventList
    QString m_EventList;
    int m_FixedBits = 0;
    int m_ChoiceBitsA = 0;
    int m_ChoiceBitsB = 0;
    int m_KindBitsA = 0;
    int m_KindBitsB = 0;
    int m_Mode = 0;
    int m_Flag1 = 0, m_Flag2 = 0, m_Flag3 = 1, m_Flag4 = 0;
};

class CRepMediaSet
{
public:
    // Index of the set that holds the title-page pictures.
    static constexpr int kTitlePageIndex = 8;

    void Serialize(CLayoutArchive& archive);
    void SetDefaults(int reportType, int index);
    void ApplyDeterminate(const CRepMediaSet& source);
    // The media flag of sets 7 and 8 is not merged: the compared set takes
    // this set's value instead.
    void MarkDifferences(CRepMediaSet& other);
    friend bool operator==(const CRepMediaSet&, const CRepMediaSet&) = default;

    int m_Index = 0;
    int m_MediaOn = 0;
    int m_MediaChoiceA = 0;
    int m_MediaFlag = 0;
    int m_MediaChoiceB = 0;
    int m_MediaChoiceC = 0;
    int m_MediaPosition = 0;
    int m_MediaMode = 0;
    int m_MediaSize = 0; // any negative value is indeterminate
    int m_MediaModeB = 0;
    int m_MediaSizeB = 0;
    int m_MediaSelect = -1; // a media flag id; -1 none
    int m_MediaFlagB = 0;
};

// Names old list-column records refer to by id: an individual flag (kind
// 4) or a record of the table a kind-17 column lists. Empty when unknown.
using FieldNameLookup = std::function<QString(int fieldKind, int id)>;

class CRepField
{
public:
    // Field kinds with conversions or labels of their own.
    enum : int { kKindEventTags = 7, kKindEventTagsB = 37, kKindIndividualFlag = 4, kKindRecord = 17 };
    // Field flags.
    enum : int {
        kFlagCapitals = 0x1,
        kFlagStar = 0x2,
        kFlagParentheses = 0x4,
        kFlagBrackets = 0x8,
        kFlagConvertedTags = 0x200,
    };

    // Reading converts records of files before 3600; lookup names the ids
    // such records hold (none: every such id is unknown).
    void Serialize(CLayoutArchive& archive, int version, const FieldNameLookup& lookup = {});
    friend bool operator==(const CRepField&, const CRepField&) = default;

    int m_Position = 0; // not stored
    int m_SourceId = 0;
    int m_FieldKind = 0;
    int m_Variant = 0; // -1 for a line break
    QString m_Label;
    QString m_ShownLabel;
    QString m_HeadingLabel;
    int m_FieldSwitch = 0;
    int m_FieldFlags = 0;
    int m_FieldOptionA = 0;
    int m_OldChoice = -1;
    int m_SelectBits = 0;
    QString m_SelectList;
    int m_FieldOptionB = 0;
    int m_SortDirection = 0;
    int m_SortPosition = 0;
    int m_FieldOptionE = 0;
    QString m_Qualifier;
    // Working values of the generator; not stored.
    QString m_RunText;
    int m_RunA = 0, m_RunB = 0;

private:
    void ConvertOldChoice(const FieldNameLookup& lookup);
};
