/*
 * Stores and loads content, media and list column selections as records whose meaning rests on the
 * order of the values alone, so each reading sequence must mirror its writing sequence. Content
 * and column records pick their layout by the file version, and the oldest ones pass through
 * translation tables that turn a single code into bits and tag text; media records have one
 * layout. Defaults are set in layers, a common base first and then the changes of the report type.
 * For editing several selections as one, MarkDifferences folds further sets into the first, and
 * ApplyDeterminate later writes back only the values that remained known.
 */
#include "reportdefs/RepSelections.h"

#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include "layout/LayoutArchive.h"

#include <array>
#include <initializer_list>
#include <utility>

namespace {

// A coded choice of an old record and what it becomes; codes outside the
// table become the indeterminate value.
struct CodedChoice {
    int code;
    int bits;
    const char* tags = nullptr; // appended to the tag list, in order
};

// Searches the table in order and returns the bits of the matching entry, adding its tags to the
// list when both are given. A code without an entry leaves the list as it was, so the caller still
// has to tidy the list afterwards.
int DecodeChoice(std::initializer_list<CodedChoice> table, int code, QString* list = nullptr)
{
    for (const CodedChoice& entry : table) {
        if (entry.code != code)
            continue;
        if (list && entry.tags)
            *list += QLatin1String(entry.tags);
        return entry.bits;
    }
    return Indeterminate::kChoice;
}

// A list of old tags starts as ";" and stays empty when nothing was added.
void DropEmptyList(QString& list)
{
    if (list == QLatin1String(";"))
        list.clear();
}

constexpr int kEventListBit = 512;

// Reads the nine ints that stand between the kind and the four flags, the same number and order as
// the newer bit sets, but each a code to translate. The caller reads the kind before and the flags
// after, so exactly nine reads must happen here, whatever the codes are.
void ReadCodedContent(CLayoutArchive& archive, CRepContentSet& set)
{
    // The opening ";" must stand before decoding, since table tags bring only their closing one:
    // code 7 gives 256 and ";USERID;".
    set.m_TagList = QStringLiteral(";");
    // Some codes stand for combinations of others: code 8 gives 12, the bits of codes 3 and 4 (4 +
    // 8), and code 9 gives 264, those of codes 7 and 4 (256 + 8).
    set.m_TagBits = DecodeChoice({{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 64}, {7, 256, "USERID;"}, {8, 12},
                                     {9, 264, "USERID;"}, {10, 272, "USERID;"}, {11, 48, "SUFFIX;"}, {12, 258, "USERID;"}},
        archive.ReadInt(), &set.m_TagList);
    DropEmptyList(set.m_TagList);

    // No code of this table carries tags, so the list is emptied rather than left with text from
    // an earlier use of the object.
    set.m_GroupList.clear();
    set.m_GroupBits = DecodeChoice({{0, 0}, {1, 16382}, {2, 506}, {3, 32}, {4, 64}, {5, 128}, {6, 256}, {7, 516}, {8, 4},
                                       {9, 2048}, {10, 4096}, {11, 1024}},
        archive.ReadInt());
    set.m_ChoiceBitsA = DecodeChoice({{0, 0}, {1, 1}, {2, 2}, {3, 4}, {4, 8}, {5, 16}, {6, 32}}, archive.ReadInt());
    // Unlike the table before it, code 0 does not mean no bits here: it gives 2, while code 1
    // gives 1.
    set.m_ChoiceBitsB =
        DecodeChoice({{0, 2}, {1, 1}, {2, 4}, {3, 8}, {4, 16}, {5, 32}, {6, 64}, {7, 12}}, archive.ReadInt());

    set.m_EventList = QStringLiteral(";");
    // Codes 2 to 4 select events by name: code 3 gives 512 and ";DEAT;BIRT;". The other codes use
    // bits only, so their list is still ";" and is emptied below.
    set.m_EventBits = DecodeChoice({{0, 0}, {1, 127}, {2, kEventListBit, "BIRT;"}, {3, kEventListBit, "DEAT;BIRT;"},
                                       {4, kEventListBit, "MARR;DEAT;BIRT;"}, {5, 2}, {6, 8}, {7, 16}, {8, 32},
                                       {9, 64}, {10, 128}, {11, 256}},
        archive.ReadInt(), &set.m_EventList);
    DropEmptyList(set.m_EventList);

    // Code 5 has no entry and so becomes indeterminate, like any number above 6.
    set.m_FixedBits = DecodeChoice({{0, 2}, {1, 511}, {2, 258}, {3, 454}, {4, 470}, {6, 478}}, archive.ReadInt());
    set.m_Mode = archive.ReadInt();
    // Both kind values share this table. The bits do not rise with the codes: code 2 gives 128 and
    // code 3 gives 2, so a shift cannot replace it.
    const auto kindBits = [](int code) {
        return DecodeChoice({{0, 0}, {1, 1}, {2, 128}, {3, 2}, {4, 4}, {5, 32}, {6, 16}, {7, 8}, {8, 64}}, code);
    };
    set.m_KindBitsA = kindBits(archive.ReadInt());
    set.m_KindBitsB = kindBits(archive.ReadInt());
}

} // namespace

// --- Content selections ---------------------------------------------------------

void CRepContentSet::Serialize(CLayoutArchive& archive, int version)
{
    if (archive.IsStoring()) {
        // This order is the file format. The loading branch below lists the same members in the
        // same order, and a change to one needs the same change to the other.
        for (int value : {m_Kind, m_TagBits, m_GroupBits, m_ChoiceBitsA, m_ChoiceBitsB, m_EventBits, m_FixedBits, m_Mode,
                 m_KindBitsA, m_KindBitsB})
            archive.WriteInt(value);
        archive.WriteString(m_TagList);
        archive.WriteString(m_GroupList);
        archive.WriteString(m_EventList);
        for (int flag : {m_Flag1, m_Flag2, m_Flag3, m_Flag4})
            archive.WriteInt(flag);
        return;
    }
    m_Kind = archive.ReadInt();
    if (version >= ReportVersion::kPersonGroupMasks) {
        for (int* value : {&m_TagBits, &m_GroupBits, &m_ChoiceBitsA, &m_ChoiceBitsB, &m_EventBits, &m_FixedBits, &m_Mode,
                 &m_KindBitsA, &m_KindBitsB})
            *value = archive.ReadInt();
        // Records that have bit sets but predate the lists hold no strings at this point. Reading
        // some would swallow the flags that follow, so the lists are emptied instead.
        if (version >= ReportVersion::kContentLists) {
            m_TagList = archive.ReadString();
            m_GroupList = archive.ReadString();
            m_EventList = archive.ReadString();
        } else {
            m_TagList.clear();
            m_GroupList.clear();
            m_EventList.clear();
        }
    } else {
        ReadCodedContent(archive, *this);
    }
    // The flags close the record in all three layouts, which is why they are read after the
    // branches meet again.
    for (int* flag : {&m_Flag1, &m_Flag2, &m_Flag3, &m_Flag4})
        *flag = archive.ReadInt();
}

void CRepContentSet::SetDefaults(int reportType, int kind)
{
    m_Kind = kind;
    m_TagBits = 8;
    m_GroupBits = 0;
    m_ChoiceBitsA = 0;
    m_ChoiceBitsB = 1;
    m_EventBits = 2;
    m_FixedBits = 511;
    m_KindBitsA = 0;
    m_KindBitsB = 0;
    m_Mode = 0;
    m_Flag1 = 1;
    m_Flag2 = 0;
    m_Flag3 = 1;
    m_Flag4 = 0;

    // Has the leading and closing ";" of every stored tag list, because lists are compared as
    // plain text.
    const QString birthDeathMarriage = QStringLiteral(";BIRT;DEAT;MARR;");
    switch (reportType) {
    // Kind 3 matches no branch and keeps the common values set above.
    case ReportType::kAncestor:
        if (kind == 0 || kind == 1) {
            m_EventBits = 1;
            m_KindBitsA = 1;
            m_Mode = 1;
        } else if (kind == 2) {
            m_Mode = 1;
        } else if (kind == 4) {
            m_EventBits = 1;
        }
        break;
    case ReportType::kPedigree:
        m_EventBits = kEventListBit;
        m_EventList = birthDeathMarriage;
        m_FixedBits = 30;
        m_Flag1 = 0;
        break;
    // Differs from the ancestor case in kind 1, which gets only the mode here and keeps event bits
    // 2 and kind bits 0.
    case ReportType::kDescendant:
    case ReportType::kIndividual:
        if (kind == 0) {
            m_EventBits = 1;
            m_KindBitsA = 1;
            m_Mode = 1;
        } else if (kind == 1 || kind == 2) {
            m_Mode = 1;
        } else if (kind == 4) {
            m_EventBits = 1;
        }
        break;
    case ReportType::kOutline:
        m_EventBits = kEventListBit;
        m_EventList = (kind == 1 || kind == 2) ? QStringLiteral(";BIRT;DEAT;") : birthDeathMarriage;
        m_FixedBits = 22;
        m_Flag1 = 0;
        break;
    case ReportType::kFamily:
        // Kind 2 uses bit 128 in place of the list bit, so the list assigned next is stored with
        // it but not selected by bit 512.
        m_EventBits = kind == 2 ? 128 : kEventListBit;
        m_EventList = birthDeathMarriage;
        m_FixedBits = 22;
        m_Flag1 = 0;
        m_Mode = (kind >= 2 && kind <= 4) ? 0 : 1;
        break;
    default:
        break;
    }
}

void CRepContentSet::ApplyDeterminate(const CRepContentSet& source)
{
    // Bits and list form one choice, and the bits alone tell whether it is known. A known source
    // replaces both, even when its list is empty, so old tags never stay beside new bits.
    const auto pair = [](int& bits, QString& list, int sourceBits, const QString& sourceList) {
        if (sourceBits != Indeterminate::kChoice) {
            bits = sourceBits;
            list = sourceList;
        }
    };
    pair(m_TagBits, m_TagList, source.m_TagBits, source.m_TagList);
    pair(m_GroupBits, m_GroupList, source.m_GroupBits, source.m_GroupList);
    pair(m_EventBits, m_EventList, source.m_EventBits, source.m_EventList);
    // The first entry spells out std::pair so that the element type can be deduced for the bare
    // braces after it. The kind is left out: it says which set this is and is not an edited value.
    for (auto [target, value] : {std::pair{&m_FixedBits, source.m_FixedBits}, {&m_ChoiceBitsA, source.m_ChoiceBitsA},
             {&m_ChoiceBitsB, source.m_ChoiceBitsB}, {&m_Mode, source.m_Mode}, {&m_KindBitsA, source.m_KindBitsA},
             {&m_KindBitsB, source.m_KindBitsB}})
        if (value != Indeterminate::kChoice)
            *target = value;
    // Flags are tested against an indeterminate value of their own, so they cannot join the loop
    // above.
    for (auto [target, value] : {std::pair{&m_Flag1, source.m_Flag1}, {&m_Flag2, source.m_Flag2},
             {&m_Flag3, source.m_Flag3}, {&m_Flag4, source.m_Flag4}})
        if (value != Indeterminate::kFlag)
            *target = value;
}

void CRepContentSet::MarkDifferences(const CRepContentSet& other)
{
    // Equal bits are not enough: 512 with ";BIRT;" and 512 with ";DEAT;" differ and are marked.
    // The text is compared as it stands, so the same tags in another order count as different too.
    const auto pair = [](int& bits, QString& list, int otherBits, const QString& otherList) {
        if (bits != otherBits || list != otherList) {
            bits = Indeterminate::kChoice;
            list.clear();
        }
    };
    pair(m_TagBits, m_TagList, other.m_TagBits, other.m_TagList);
    pair(m_GroupBits, m_GroupList, other.m_GroupBits, other.m_GroupList);
    pair(m_EventBits, m_EventList, other.m_EventBits, other.m_EventList);
    // A marked member stays marked when more sets are compared in turn: a known value differs from
    // the mark and sets it again, and another mark equals it.
    for (auto [target, value] : {std::pair{&m_FixedBits, other.m_FixedBits}, {&m_ChoiceBitsA, other.m_ChoiceBitsA},
             {&m_ChoiceBitsB, other.m_ChoiceBitsB}, {&m_Mode, other.m_Mode}, {&m_KindBitsA, other.m_KindBitsA},
             {&m_KindBitsB, other.m_KindBitsB}})
        if (*target != value)
            *target = Indeterminate::kChoice;
    for (auto [target, value] : {std::pair{&m_Flag1, other.m_Flag1}, {&m_Flag2, other.m_Flag2},
             {&m_Flag3, other.m_Flag3}, {&m_Flag4, other.m_Flag4}})
        if (*target != value)
            *target = Indeterminate::kFlag;
}

// --- Media selections -----------------------------------------------------------

void CRepMediaSet::Serialize(CLayoutArchive& archive)
{
    // The order of the thirteen values in the file, which is not the order of declaration in the
    // class. One list serves both directions, so writing and reading cannot drift apart, but
    // moving an entry changes the format.
    int* const members[] = {&m_Index, &m_MediaOn, &m_MediaChoiceB, &m_MediaChoiceC, &m_MediaPosition, &m_MediaChoiceA,
        &m_MediaMode, &m_MediaSize, &m_MediaModeB, &m_MediaSizeB, &m_MediaFlag, &m_MediaSelect, &m_MediaFlagB};
    for (int* member : members) {
        if (archive.IsStoring())
            archive.WriteInt(*member);
        else
            *member = archive.ReadInt();
    }
}

void CRepMediaSet::SetDefaults(int reportType, int index)
{
    *this = CRepMediaSet();
    // Has to follow the reset above, which sets the index back to 0.
    m_Index = index;
    if (reportType == ReportType::kFamily) {
        m_MediaPosition = 5;
        m_MediaMode = 1;
        m_MediaSize = 100;
    }
    if (ReportType::IsList(reportType)) {
        m_MediaFlag = 1;
        if (index == 1) {
            m_MediaOn = 1;
            m_MediaFlagB = 0;
        }
    }
    // Applies to every report type and comes last so that it wins: set 8 of a family report keeps
    // position 5 and size 100 from above, but its mode changes from 1 to 2.
    if (index == 8 || index == 9) {
        m_MediaOn = 1;
        m_MediaMode = 2;
        m_MediaModeB = 2;
    }
}

void CRepMediaSet::ApplyDeterminate(const CRepMediaSet& source)
{
    for (auto [target, value] : {std::pair{&m_MediaOn, source.m_MediaOn}, {&m_MediaChoiceB, source.m_MediaChoiceB},
             {&m_MediaChoiceC, source.m_MediaChoiceC}, {&m_MediaPosition, source.m_MediaPosition},
             {&m_MediaChoiceA, source.m_MediaChoiceA}, {&m_MediaSelect, source.m_MediaSelect},
             {&m_MediaMode, source.m_MediaMode}, {&m_MediaModeB, source.m_MediaModeB}})
        if (value != Indeterminate::kChoice)
            *target = value;
    // Sizes are known from 0 upwards, so a size of 0 is copied while any negative one leaves the
    // target alone.
    if (source.m_MediaSize >= 0)
        m_MediaSize = source.m_MediaSize;
    if (source.m_MediaSizeB >= 0)
        m_MediaSizeB = source.m_MediaSizeB;
    if (source.m_MediaFlag != Indeterminate::kFlag)
        m_MediaFlag = source.m_MediaFlag;
    if (source.m_MediaFlagB != Indeterminate::kFlag)
        m_MediaFlagB = source.m_MediaFlagB;
}

void CRepMediaSet::MarkDifferences(CRepMediaSet& other)
{
    for (auto [target, value] : {std::pair{&m_MediaOn, other.m_MediaOn}, {&m_MediaChoiceB, other.m_MediaChoiceB},
             {&m_MediaChoiceC, other.m_MediaChoiceC}, {&m_MediaPosition, other.m_MediaPosition},
             {&m_MediaChoiceA, other.m_MediaChoiceA}, {&m_MediaSelect, other.m_MediaSelect},
             {&m_MediaMode, other.m_MediaMode}, {&m_MediaModeB, other.m_MediaModeB}})
        if (*target != value)
            *target = Indeterminate::kChoice;
    if (m_MediaSize != other.m_MediaSize)
        m_MediaSize = Indeterminate::kSize;
    if (m_MediaSizeB != other.m_MediaSizeB)
        m_MediaSizeB = Indeterminate::kSize;
    if (m_MediaFlagB != other.m_MediaFlagB)
        m_MediaFlagB = Indeterminate::kFlag;
    if (m_MediaFlag != other.m_MediaFlag) {
        // The index of the compared set decides, not that of this set. With flag 1 here and 0 in a
        // compared set 8, the other becomes 1 and this one stays 1, so the caller must expect its
        // argument to change.
        if (other.m_Index == 7 || other.m_Index == 8)
            other.m_MediaFlag = m_MediaFlag;
        else
            m_MediaFlag = Indeterminate::kFlag;
    }
}

// --- List columns ---------------------------------------------------------------

void CRepField::Serialize(CLayoutArchive& archive, int version, const FieldNameLookup& lookup)
{
    if (archive.IsStoring()) {
        for (int value : {m_SourceId, m_FieldKind, m_Variant, m_FieldOptionA})
            archive.WriteInt(value);
        archive.WriteString(m_HeadingLabel);
        archive.WriteString(m_Label);
        archive.WriteString(m_ShownLabel);
        for (int value : {m_FieldOptionB, m_SortDirection, m_SortPosition, m_FieldSwitch, m_FieldFlags, m_OldChoice,
                 m_SelectBits})
            archive.WriteInt(value);
        archive.WriteString(m_SelectList);
        archive.WriteInt(m_FieldOptionE);
        archive.WriteString(m_Qualifier);
        return;
    }
    // The heading label comes before the label in the record, unlike in the class. The position
    // and the generator's working values are not in the record and keep what they held.
    for (int* value : {&m_SourceId, &m_FieldKind, &m_Variant, &m_FieldOptionA})
        *value = archive.ReadInt();
    m_HeadingLabel = archive.ReadString();
    m_Label = archive.ReadString();
    m_ShownLabel = archive.ReadString();
    for (int* value : {&m_FieldOptionB, &m_SortDirection, &m_SortPosition, &m_FieldSwitch, &m_FieldFlags, &m_OldChoice,
             &m_SelectBits})
        *value = archive.ReadInt();
    m_SelectList = archive.ReadString();
    m_FieldOptionE = archive.ReadInt();
    // The last value of the record, which older files do not have; it is emptied so that a reused
    // object does not keep an earlier text.
    m_Qualifier = version >= ReportVersion::kDetailSwitches ? archive.ReadString() : QString();
    // After a short record the members may be only partly filled, so none of the conversions below
    // run on them.
    if (archive.Failed())
        return;

    // A place column of old files became a column of a kind of its own.
    if (version < ReportVersion::kProjectOption && m_FieldKind == 13 && m_Variant == 26) {
        // Must come before the choice is converted, which goes by the field kind: as kind 40 an
        // old choice of 3 gives bits 4, while kind 13 would fall to the default and give 1.
        m_FieldKind = 40;
        m_Variant = 0;
    }
    if (version < ReportVersion::kFieldEventVariants && m_FieldKind == kKindEventTags) {
        // Indexed by the old variant, giving the new one: 2 becomes 3 and 7 becomes 13. Variants
        // outside the table, such as the -1 of a line break, stay as they are.
        static constexpr std::array<int, 14> kEventVariants = {0, 1, 3, 6, 7, 8, 9, 13, 11, 19, 20, 23, 24, 25};
        if (m_Variant >= 0 && m_Variant < int(kEventVariants.size()))
            m_Variant = kEventVariants[size_t(m_Variant)];
    }
    if (version < ReportVersion::kPersonGroupMasks)
        ConvertOldChoice(lookup);
}

void CRepField::ConvertOldChoice(const FieldNameLookup& lookup)
{
    // Old lists lack the outer separators: "BIRT" becomes ";BIRT;". This precedes the cases below,
    // which test the list or append to it.
    if (!m_SelectList.isEmpty())
        m_SelectList = QLatin1Char(';') + m_SelectList + QLatin1Char(';');
    // Both old values are kept aside because the members are overwritten before the cases use
    // them; for named kinds the old bits hold an id, not bits.
    const int choice = m_OldChoice;
    const int oldBits = m_SelectBits;
    m_OldChoice = -1;
    // No choice was made, so the column gets 1, the value that unknown choices also end with.
    if (choice < 0) {
        m_SelectBits = 1;
        return;
    }
    // The named and event tag cases rely on this 0: when they succeed they fill only the list and
    // the flag, and the bits stay 0.
    m_SelectBits = 0;
    // The bit of the choice in a table of powers of two from 2, else 1.
    const auto power = [this](int index, int count) { m_SelectBits = index >= 0 && index < count ? 2 << index : 1; };
    const auto namedSelection = [&](int kind) {
        // An empty std::function throws when called, so a missing lookup is treated like an
        // unknown id.
        const QString name = lookup ? lookup(kind, oldBits) : QString();
        if (name.isEmpty()) {
            m_SelectBits = 1;
            return;
        }
        m_FieldFlags |= kFlagConvertedTags;
        // Replaces any list read from the record: a name "Abc" gives ";%Abc;".
        m_SelectList = QStringLiteral(";%") + name + QLatin1Char(';');
    };
    switch (m_FieldKind) {
    case 2:
        m_SelectBits = choice == 0 ? 2 : choice == 1 ? 4 : 1;
        break;
    case 3:
        // Goes by whether the record held a list; the choice only had to be 0 or more to get here.
        m_SelectBits = m_SelectList.isEmpty() ? 1 : 4;
        break;
    case kKindIndividualFlag:
    case kKindRecord:
        namedSelection(m_FieldKind);
        break;
    case 5:
        // Choices 0 to 8 give 2 to 512, and 9 or more gives 1.
        power(choice, 9);
        break;
    case kKindEventTags:
    case kKindEventTagsB: {
        static constexpr const char* kTags[] = {"BIRT;", "BIRT;CHR;", "CHR;", "MARR;", "DEAT;", "DEAT;BURI;", "BURI;"};
        // Only the upper end needs a check, since negative choices have already returned. Beyond
        // the table the list keeps its text and the converted flag is not set.
        if (choice > 6) {
            m_SelectBits = 1;
            break;
        }
        // An empty list gets its leading ";" too, so that it has the form
        // of every other tag list.
        if (m_SelectList.isEmpty())
            m_SelectList = QStringLiteral(";");
        // The tags follow those already listed: ";MARR;" with choice 1 becomes ";MARR;BIRT;CHR;".
        m_SelectList += QLatin1String(kTags[choice]);
        m_FieldFlags |= kFlagConvertedTags;
        break;
    }
    case 8:
        m_SelectBits = DecodeChoice({{0, 4}, {1, 16}, {2, 8}, {3, 32}}, choice);
        // A column falls back to 1 for unknown choices, so the indeterminate value of the table
        // search is not kept.
        if (m_SelectBits == Indeterminate::kChoice)
            m_SelectBits = 1;
        break;
    case 26:
    case 35:
        power(choice, 5);
        break;
    case 27:
        power(choice, 6);
        break;
    case 9:
    case 10:
    case 11:
    case 15:
    case 22:
    case 29:
    case 34:
        power(choice, 7);
        break;
    case 39:
        // The first two choices have no bit of their own: 0 and 1 give a negative index and so 1,
        // while 2 gives 2 and 8 gives 128.
        power(choice - 2, 7);
        break;
    case 24:
        power(choice, 3);
        break;
    case 40:
        // Shifted by two in the same way, but with three bits: choices 2, 3 and 4 give 2, 4 and 8,
        // and all others give 1.
        power(choice - 2, 3);
        break;
    default:
        m_SelectBits = 1;
        break;
    }
}
