// Content, media and list-column selections: their records in every file
// form, the conversions of old coded choices, their defaults by report type
// and editing several of them as one.
#include "layout/LineageRecord.h"
#include "reportdefs/RepSelections.h"

#include "database/LineageStruct.h"

#include "layout/LayoutArchive.h"

#include <gtest/gtest.h>

#include <QtEndian>

namespace {

// Record bytes as older program versions wrote them: 32-bit little-endian
// numbers and 8-bit strings behind a one-byte length.
class OldBytes
{
public:
    // Returns the object itself so that a record can be written as one chain, in the order of its
    // fields.
    OldBytes& Int(qint32 value)
    {
        char bytes[4];
        // Fixes the byte order whatever the machine running the test uses.
        qToLittleEndian(value, bytes);
        m_bytes.append(bytes, 4);
        return *this;
    }
    OldBytes& Str(const QString& text)
    {
        const QByteArray latin = text.toLatin1();
        // One byte holds the length, so a text must stay within 255 characters. An empty text
        // becomes a single zero byte.
        m_bytes.append(char(latin.size()));
        m_bytes.append(latin);
        return *this;
    }
    const QByteArray& Bytes() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

// Reads one record and checks both ends of the layout: a reader that wants too much fails the
// archive, and one that takes too little leaves bytes over. The version decides how the numbers
// are understood, so it must match the way the bytes were built.
CRepContentSet ReadContentSet(const QByteArray& bytes, int version)
{
    CLayoutArchive archive(bytes, nullptr);
    CRepContentSet set;
    set.Serialize(archive, version);
    EXPECT_FALSE(archive.Failed()) << archive.ErrorMessage().toStdString();
    EXPECT_EQ(archive.BytesLeft(), 0);
    return set;
}

// An old content record: kind, nine coded choices, four flags.
QByteArray CodedContent(std::array<int, 9> codes)
{
    OldBytes bytes;
    // Kind, nine choices and four flags make 14 numbers, the same length as a 3600 record holding
    // bits. Only the version passed to the reader tells the two apart.
    bytes.Int(3);
    for (int code : codes)
        bytes.Int(code);
    bytes.Int(1).Int(0).Int(2).Int(1);
    return bytes.Bytes();
}

// The lookup turns a kind and an id into a name for old choices that point into the database.
// Callers whose records hold no such choice leave it out.
CRepField ReadField(const QByteArray& bytes, int version, const FieldNameLookup& lookup = {})
{
    CLayoutArchive archive(bytes, nullptr);
    CRepField field;
    field.Serialize(archive, version, lookup);
    EXPECT_FALSE(archive.Failed()) << archive.ErrorMessage().toStdString();
    EXPECT_EQ(archive.BytesLeft(), 0);
    return field;
}

// A list-column record of a version; the qualifier only from 3017.
QByteArray OldField(int version, int kind, int variant, int oldChoice, int selectBits, const QString& selectList,
    int flags = 0)
{
    OldBytes bytes;
    // The filler numbers 11, 12, -1, 2, 1 and 13 differ from one another, so two fields read in
    // the wrong order show up as wrong values in the tests.
    bytes.Int(5).Int(kind).Int(variant).Int(11);
    bytes.Str(QStringLiteral("Heading")).Str(QStringLiteral("Label")).Str(QStringLiteral("Shown"));
    bytes.Int(12).Int(-1).Int(2).Int(1).Int(flags).Int(oldChoice).Int(selectBits);
    bytes.Str(selectList).Int(13);
    // Writing the qualifier into an older record would leave bytes over and trip the check in
    // ReadField.
    if (version >= 3017)
        bytes.Str(QStringLiteral("(q)"));
    return bytes.Bytes();
}

} // namespace

TEST(RepContentSetRecord, CodedChoicesOfOldFilesBecomeBitsAndLists)
{
    // codes: tag, group, choice A, choice B, event, fixed, mode, kind A, kind B
    struct Case {
        // In the first row tag code 7 becomes bit 256 with the list ";USERID;", event code 2
        // becomes 512 with ";BIRT;", and kind code 2 becomes 128. Choices A and B have separate
        // tables: code 2 gives 4096 in A but 8 in B.
        std::array<int, 9> codes;
        int tagBits;
        const char* tagList;
        int groupBits, choiceA, choiceB, eventBits;
        const char* eventList;
        int fixedBits, mode, kindA, kindB;
    };
    const Case cases[] = {
        {{7, 1, 1, 0, 2, 0, 4, 2, 8}, 256, ";USERID;", 16382, 1, 2, 512, ";BIRT;", 2, 4, 128, 64},
        {{0, 0, 0, 1, 0, 1, 0, 0, 1}, 0, "", 0, 0, 1, 0, "", 511, 0, 0, 1},
        {{11, 11, 6, 7, 3, 6, 1, 7, 3}, 48, ";SUFFIX;", 1024, 32, 12, 512, ";DEAT;BIRT;", 478, 1, 8, 2},
        {{12, 7, 5, 6, 4, 4, 2, 5, 6}, 258, ";USERID;", 516, 16, 64, 512, ";MARR;DEAT;BIRT;", 470, 2, 32, 16},
        {{9, 8, 4, 2, 11, 2, 0, 3, 4}, 264, ";USERID;", 4, 8, 4, 256, "", 258, 0, 2, 4},
        {{10, 9, 3, 5, 1, 3, 0, 6, 0}, 272, ";USERID;", 2048, 4, 32, 127, "", 454, 0, 16, 0},
        {{8, 10, 2, 3, 5, 1, 0, 8, 7}, 12, "", 4096, 2, 8, 2, "", 511, 0, 64, 8},
        // Codes outside their tables become the indeterminate -1; fixed
        // code 5 has no entry either.
        {{13, 12, 7, 8, 12, 5, 9, 9, -1}, -1, "", -1, -1, -1, -1, "", -1, 9, -1, -1},
    };
    for (const Case& c : cases) {
        // 3599 is the last version whose numbers are codes; from 3600 the same places hold bits.
        const CRepContentSet set = ReadContentSet(CodedContent(c.codes), 3599);
        // The tag code differs from row to row, so it is enough to name the failing one.
        SCOPED_TRACE(c.codes[0]);
        EXPECT_EQ(set.m_Kind, 3);
        EXPECT_EQ(set.m_TagBits, c.tagBits);
        EXPECT_EQ(set.m_TagList, QLatin1String(c.tagList));
        EXPECT_EQ(set.m_GroupBits, c.groupBits);
        // No group code in the table brings a list with it, unlike the tag and event codes.
        EXPECT_TRUE(set.m_GroupList.isEmpty());
        EXPECT_EQ(set.m_ChoiceBitsA, c.choiceA);
        EXPECT_EQ(set.m_ChoiceBitsB, c.choiceB);
        EXPECT_EQ(set.m_EventBits, c.eventBits);
        EXPECT_EQ(set.m_EventList, QLatin1String(c.eventList));
        EXPECT_EQ(set.m_FixedBits, c.fixedBits);
        // The mode is copied, not looked up: 4 stays 4, and even the 9 in the last row stays 9
        // where its neighbours become -1.
        EXPECT_EQ(set.m_Mode, c.mode);
        EXPECT_EQ(set.m_KindBitsA, c.kindA);
        EXPECT_EQ(set.m_KindBitsB, c.kindB);
        EXPECT_EQ(set.m_Flag1, 1);
        EXPECT_EQ(set.m_Flag3, 2);
        EXPECT_EQ(set.m_Flag4, 1);
    }
}

TEST(RepContentSetRecord, BitsFrom3600AndListsFrom3601)
{
    CRepContentSet set;
    set.m_Kind = 2;
    set.m_TagBits = 9;
    set.m_TagList = QStringLiteral(";NICK;");
    set.m_GroupBits = 10;
    set.m_GroupList = QStringLiteral(";REFN;");
    set.m_ChoiceBitsA = 11;
    set.m_ChoiceBitsB = 12;
    set.m_EventBits = 512;
    set.m_EventList = QStringLiteral(";BIRT;DEAT;");
    set.m_FixedBits = 13;
    set.m_Mode = 1;
    set.m_KindBitsA = 14;
    set.m_KindBitsB = 15;
    set.m_Flag1 = 1;
    set.m_Flag2 = 1;
    set.m_Flag3 = 0;
    set.m_Flag4 = 1;
    CLayoutArchive out;
    set.Serialize(out, 3602);
    // Written as 3602 and read as 3601, so the two versions must share one layout. The values are
    // mostly distinct, which lets the comparison catch swapped fields.
    EXPECT_EQ(ReadContentSet(out.Bytes(), 3601), set);

    // The same numbers without the three strings: a 3600 record.
    OldBytes bytes;
    bytes.Int(2);
    for (int value : {9, 10, 11, 12, 512, 13, 1, 14, 15})
        bytes.Int(value);
    bytes.Int(1).Int(1).Int(0).Int(1);
    // The bits must survive without their lists: the event bits stay 512 although the event list
    // is empty.
    CRepContentSet expected = set;
    expected.m_TagList.clear();
    expected.m_GroupList.clear();
    expected.m_EventList.clear();
    EXPECT_EQ(ReadContentSet(bytes.Bytes(), 3600), expected);
}

TEST(RepContentSetDefaults, ByReportTypeAndKind)
{
    // Pedigree: every kind alike.
    for (int kind = 0; kind < 6; ++kind) {
        CRepContentSet set;
        set.SetDefaults(2, kind);
        EXPECT_EQ(set.m_EventBits, 512);
        EXPECT_EQ(set.m_EventList, QStringLiteral(";BIRT;DEAT;MARR;"));
        EXPECT_EQ(set.m_FixedBits, 30);
        EXPECT_EQ(set.m_Flag1, 0);
        EXPECT_EQ(set.m_TagBits, 8);
        EXPECT_EQ(set.m_Kind, kind);
    }
    // Family: kind 2 has other events; modes by kind.
    for (int kind = 0; kind < 6; ++kind) {
        CRepContentSet set;
        set.SetDefaults(5, kind);
        // Bit value 512 goes together with an event list, while 128 stands without one in what is
        // checked here.
        EXPECT_EQ(set.m_EventBits, kind == 2 ? 128 : 512) << kind;
        EXPECT_EQ(set.m_FixedBits, 22);
        // Kinds 2, 3 and 4 get mode 0; kinds 0, 1 and 5 get 1.
        EXPECT_EQ(set.m_Mode, kind >= 2 && kind <= 4 ? 0 : 1) << kind;
    }
    // Outline: two kinds without marriages.
    for (int kind = 0; kind < 6; ++kind) {
        CRepContentSet set;
        set.SetDefaults(4, kind);
        EXPECT_EQ(set.m_EventList,
            kind == 1 || kind == 2 ? QStringLiteral(";BIRT;DEAT;") : QStringLiteral(";BIRT;DEAT;MARR;"));
    }
    struct Case {
        int type, kind, eventBits, kindBitsA, mode;
    };
    // Type 1 with kind 2 reads as event bits 2, kind bits 0 and mode 1. Where the kind bits are 1
    // the mode is 1 too, but not the other way round, so neither value can be derived from the
    // other.
    const Case cases[] = {
        {1, 0, 1, 1, 1}, {1, 1, 1, 1, 1}, {1, 2, 2, 0, 1}, {1, 3, 2, 0, 0}, {1, 4, 1, 0, 0},
        {3, 0, 1, 1, 1}, {3, 1, 2, 0, 1}, {3, 2, 2, 0, 1}, {3, 4, 1, 0, 0}, {6, 0, 1, 1, 1},
        {6, 5, 2, 0, 0}, {8, 0, 2, 0, 0}, {19, 3, 2, 0, 0},
    };
    for (const Case& c : cases) {
        CRepContentSet set;
        set.m_TagList = QStringLiteral(";KEPT;");
        set.SetDefaults(c.type, c.kind);
        EXPECT_EQ(set.m_EventBits, c.eventBits) << c.type << "/" << c.kind;
        EXPECT_EQ(set.m_KindBitsA, c.kindBitsA) << c.type << "/" << c.kind;
        EXPECT_EQ(set.m_Mode, c.mode) << c.type << "/" << c.kind;
        EXPECT_EQ(set.m_FixedBits, 511);
        EXPECT_EQ(set.m_ChoiceBitsB, 1);
        EXPECT_EQ(set.m_Flag1, 1);
        EXPECT_EQ(set.m_Flag3, 1);
        EXPECT_EQ(set.m_TagList, QStringLiteral(";KEPT;")); // lists keep their text
    }
}

TEST(RepContentSetEditing, DifferencesBecomeIndeterminateAndAreNotApplied)
{
    CRepContentSet births, deaths;
    // Both sets take the defaults of type 2, which are alike for its kinds, so the differences are
    // exactly those set by hand below, plus the kind.
    births.SetDefaults(2, 0);
    deaths.SetDefaults(2, 1);
    births.m_EventList = QStringLiteral(";BIRT;");
    deaths.m_EventList = QStringLiteral(";DEAT;");
    deaths.m_Mode = 1;
    deaths.m_Flag2 = 1;

    // A copy is merged, because MarkDifferences overwrites the set it is called on and births is
    // needed intact later.
    CRepContentSet shown = births;
    shown.MarkDifferences(deaths);
    // Both sets have event bits 512 and differ only in the list. Bits and list form one choice, so
    // a difference in the list makes the bits indeterminate as well.
    EXPECT_EQ(shown.m_EventBits, -1);
    EXPECT_TRUE(shown.m_EventList.isEmpty());
    EXPECT_EQ(shown.m_Mode, -1);
    // Flags use 2 for indeterminate, where the bits and the mode use -1.
    EXPECT_EQ(shown.m_Flag2, 2);
    // What agrees stays.
    EXPECT_EQ(shown.m_FixedBits, 30);
    EXPECT_EQ(shown.m_TagBits, 8);
    EXPECT_EQ(shown.m_Flag1, 0);

    // The user changes the fixed bits only; both keep their events.
    shown.m_FixedBits = 7;
    // The kind says which set this is, so applying an edit must not carry it over.
    shown.m_Kind = 9;
    for (CRepContentSet* set : {&births, &deaths})
        set->ApplyDeterminate(shown);
    // The -1 in the shown set is skipped. Copying it would have replaced the 512 and erased the
    // list of both sets.
    EXPECT_EQ(births.m_EventBits, 512);
    EXPECT_EQ(births.m_EventList, QStringLiteral(";BIRT;"));
    EXPECT_EQ(deaths.m_EventList, QStringLiteral(";DEAT;"));
    EXPECT_EQ(births.m_Mode, 0);
    EXPECT_EQ(deaths.m_Mode, 1);
    EXPECT_EQ(births.m_Flag2, 0);
    EXPECT_EQ(deaths.m_Flag2, 1);
    EXPECT_EQ(births.m_FixedBits, 7);
    EXPECT_EQ(deaths.m_FixedBits, 7);
    EXPECT_EQ(births.m_Kind, 0);
    EXPECT_EQ(deaths.m_Kind, 1);
}

TEST(RepMediaSet, RecordDefaultsAndEditing)
{
    CRepMediaSet set;
    set.SetDefaults(5, 3);
    EXPECT_EQ(set.m_Index, 3);
    EXPECT_EQ(set.m_MediaPosition, 5);
    EXPECT_EQ(set.m_MediaMode, 1);
    EXPECT_EQ(set.m_MediaSize, 100);
    EXPECT_EQ(set.m_MediaSelect, -1);
    EXPECT_EQ(set.m_MediaFlag, 0);

    CRepMediaSet list;
    list.SetDefaults(11, 1);
    EXPECT_EQ(list.m_MediaFlag, 1);
    EXPECT_EQ(list.m_MediaOn, 1);
    EXPECT_EQ(list.m_MediaFlagB, 0);
    CRepMediaSet title;
    title.SetDefaults(1, 8);
    EXPECT_EQ(title.m_MediaOn, 1);
    EXPECT_EQ(title.m_MediaMode, 2);
    EXPECT_EQ(title.m_MediaModeB, 2);
    EXPECT_EQ(title.m_MediaFlag, 0);

    // The record's order: index, on, B, C, position, A, mode, size, mode B,
    // size B, flag, select, flag B.
    OldBytes bytes;
    // The values mostly differ, so a field read from the wrong place is noticed. The two media
    // flags hold 1 and 0.
    for (int value : {4, 1, 2, 3, 5, 6, 7, 8, 9, 10, 1, 12, 0})
        bytes.Int(value);
    CLayoutArchive in(bytes.Bytes(), nullptr);
    CRepMediaSet read;
    read.Serialize(in);
    EXPECT_EQ(read.m_Index, 4);
    EXPECT_EQ(read.m_MediaChoiceB, 2);
    EXPECT_EQ(read.m_MediaChoiceC, 3);
    EXPECT_EQ(read.m_MediaPosition, 5);
    EXPECT_EQ(read.m_MediaChoiceA, 6);
    EXPECT_EQ(read.m_MediaSize, 8);
    EXPECT_EQ(read.m_MediaSizeB, 10);
    EXPECT_EQ(read.m_MediaFlag, 1);
    EXPECT_EQ(read.m_MediaSelect, 12);
    CLayoutArchive out;
    read.Serialize(out);
    // Writing back what was read must give identical bytes, which also covers the fields not
    // compared one by one above, such as the second mode.
    EXPECT_EQ(out.Bytes(), bytes.Bytes());

    // A size of -100 applied leaves the target's size; other values go over.
    CRepMediaSet edited = set;
    edited.m_MediaSize = -100;
    // The second size is held back by another negative number than -100, so the target keeps its
    // 10.
    edited.m_MediaSizeB = -5;
    edited.m_MediaMode = -1;
    // For a flag 2 means indeterminate, so the target's 1 stays.
    edited.m_MediaFlag = 2;
    edited.m_MediaPosition = 7;
    CRepMediaSet target = read;
    target.ApplyDeterminate(edited);
    EXPECT_EQ(target.m_MediaSize, 8);
    EXPECT_EQ(target.m_MediaSizeB, 10);
    EXPECT_EQ(target.m_MediaMode, 7);
    EXPECT_EQ(target.m_MediaFlag, 1);
    EXPECT_EQ(target.m_MediaPosition, 7);
    // The edited set carries index 3 from its defaults. The target keeps 4, as the index says
    // which set it is.
    EXPECT_EQ(target.m_Index, 4);

    // Differences: the flag of sets 7 and 8 is not merged.
    CRepMediaSet first, other;
    first.SetDefaults(1, 0);
    other.SetDefaults(1, 8);
    first.m_MediaFlag = 1;
    first.m_MediaSize = 50;
    first.MarkDifferences(other);
    EXPECT_EQ(first.m_MediaFlag, 1);
    // This set started with flag 0, the default for index 8. MarkDifferences has written the first
    // set's 1 into its argument, so the call can change both sets.
    EXPECT_EQ(other.m_MediaFlag, 1);
    // Sizes mark a difference with -100, while the other numbers here use -1.
    EXPECT_EQ(first.m_MediaSize, -100);
    EXPECT_EQ(first.m_MediaOn, -1);
    EXPECT_EQ(first.m_MediaModeB, -1);
    EXPECT_EQ(first.m_MediaSelect, -1);
    EXPECT_EQ(first.m_MediaPosition, 0);
    CRepMediaSet plain;
    plain.SetDefaults(1, 2);
    CRepMediaSet flagged = plain;
    flagged.m_MediaFlag = 1;
    flagged.m_MediaFlagB = 1;
    plain.MarkDifferences(flagged);
    EXPECT_EQ(plain.m_MediaFlag, 2);
    EXPECT_EQ(plain.m_MediaFlagB, 2);
    // For index 2 the flags merge in the usual way and the argument is left alone.
    EXPECT_EQ(flagged.m_MediaFlag, 1);
}

TEST(RepFieldRecord, QualifierFrom3017AndRenumberedVariants)
{
    const CRepField old = ReadField(OldField(3016, 9, 3, -1, 0, QString()), 3016);
    EXPECT_TRUE(old.m_Qualifier.isEmpty());
    EXPECT_EQ(old.m_HeadingLabel, QStringLiteral("Heading"));
    EXPECT_EQ(old.m_Label, QStringLiteral("Label"));
    EXPECT_EQ(old.m_ShownLabel, QStringLiteral("Shown"));
    EXPECT_EQ(old.m_FieldOptionA, 11);
    EXPECT_EQ(old.m_FieldOptionB, 12);
    EXPECT_EQ(old.m_SortDirection, -1);
    EXPECT_EQ(old.m_SortPosition, 2);
    EXPECT_EQ(old.m_FieldSwitch, 1);
    EXPECT_EQ(old.m_FieldOptionE, 13);
    EXPECT_EQ(ReadField(OldField(3017, 9, 3, -1, 0, QString()), 3017).m_Qualifier, QStringLiteral("(q)"));

    struct Case {
        int version, kind, variant, kindAfter, variantAfter;
    };
    // A 3300 record of kind 7 has variant 9 turned into 19, while the same record in 3301 keeps 9.
    // Before 3300, kind 13 with variant 26 becomes kind 40 with variant 0. The neighbouring
    // versions and variants mark where each rule stops.
    const Case cases[] = {
        {3300, 7, 9, 7, 19}, {3300, 7, 2, 7, 3}, {3300, 7, 13, 7, 25}, {3300, 7, 14, 7, 14},
        {3301, 7, 9, 7, 9}, {3300, 8, 9, 8, 9},
        {3299, 13, 26, 40, 0}, {3300, 13, 26, 13, 26}, {3299, 13, 25, 13, 25},
    };
    for (const Case& c : cases) {
        // An old choice of -1 means none, which keeps the choice conversion away from the kind and
        // variant being checked.
        const CRepField field = ReadField(OldField(c.version, c.kind, c.variant, -1, 0, QString()), c.version);
        EXPECT_EQ(field.m_FieldKind, c.kindAfter) << c.version << " " << c.kind << " " << c.variant;
        EXPECT_EQ(field.m_Variant, c.variantAfter) << c.version << " " << c.kind << " " << c.variant;
    }
}

TEST(RepFieldRecord, OldChoicesBecomeSelections)
{
    struct Case {
        int kind, choice, oldBits;
        const char* list;
        int selectBits;
        const char* selectList;
        int flags;
    };
    // An old list is kept, wrapped in semicolons, and the tags of the choice follow: kind 37 with
    // "RESI" and choice 5 gives ";RESI;DEAT;BURI;", bits 0 and flag 512. Other kinds turn the
    // choice into a bit, so for kind 5 choice 0 gives 2 and choice 8 gives 512. A choice beyond
    // its table, such as 9 there, falls back to bits 1.
    const Case cases[] = {
        {9, -1, 0, "", 1, "", 0},                  // no old choice
        {7, 9, 0, "", 1, "", 0},                   // outside the tag table
        {7, 1, 0, "", 0, ";BIRT;CHR;", 512},       // an empty list gets its ";" too
        {7, 0, 0, "", 0, ";BIRT;", 512},
        {37, 5, 0, "RESI", 0, ";RESI;DEAT;BURI;", 512},
        {7, 6, 0, "", 0, ";BURI;", 512},
        {2, 0, 0, "", 2, "", 0}, {2, 1, 0, "", 4, "", 0}, {2, 2, 0, "", 1, "", 0},
        {3, 0, 0, "", 1, "", 0}, {3, 0, 0, "NICK", 4, ";NICK;", 0},
        {5, 0, 0, "", 2, "", 0}, {5, 8, 0, "", 512, "", 0}, {5, 9, 0, "", 1, "", 0},
        {8, 0, 0, "", 4, "", 0}, {8, 1, 0, "", 16, "", 0}, {8, 2, 0, "", 8, "", 0}, {8, 3, 0, "", 32, "", 0},
        {8, 4, 0, "", 1, "", 0},
        {26, 4, 0, "", 32, "", 0}, {35, 5, 0, "", 1, "", 0},
        {27, 5, 0, "", 64, "", 0}, {27, 6, 0, "", 1, "", 0},
        {11, 6, 0, "", 128, "", 0}, {34, 7, 0, "", 1, "", 0},
        {39, 2, 0, "", 2, "", 0}, {39, 8, 0, "", 128, "", 0}, {39, 1, 0, "", 1, "", 0},
        {24, 2, 0, "", 8, "", 0}, {24, 3, 0, "", 1, "", 0}, {40, 4, 0, "", 8, "", 0}, {40, 0, 0, "", 1, "", 0},
        {12, 0, 0, "", 1, "", 0},
        {4, 0, 6, "", 0, ";%Adopted;", 512},       // a flag the database names
        {4, 0, 7, "", 1, "", 0},                   // a flag it does not
        {17, 0, 6, "", 1, "", 0},                  // no record of that id
    };
    // Stands in for the database and knows a single name, kind 4 with id 6. The id arrives in the
    // old select bits. An empty answer means no such record, and the selection then falls back to
    // bits 1.
    const FieldNameLookup lookup = [](int kind, int id) {
        return kind == 4 && id == 6 ? QStringLiteral("Adopted") : QString();
    };
    for (const Case& c : cases) {
        const CRepField field =
            ReadField(OldField(3599, c.kind, 0, c.choice, c.oldBits, QLatin1String(c.list)), 3599, lookup);
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " choice " << c.choice);
        EXPECT_EQ(field.m_SelectBits, c.selectBits);
        EXPECT_EQ(field.m_SelectList, QLatin1String(c.selectList));
        EXPECT_EQ(field.m_FieldFlags, c.flags);
        // The choice is used up by the conversion. Setting it to -1 keeps a converted field from
        // looking like one that still has a choice to convert.
        EXPECT_EQ(field.m_OldChoice, -1);
    }
    // From 3600 the choice and selection stay as stored.
    const CRepField kept = ReadField(OldField(3600, 7, 0, 1, 4, QStringLiteral(";X;")), 3600);
    // The same kind 7 and choice 1 would become ";BIRT;CHR;" in a 3599 record, so the version
    // alone prevents the conversion.
    EXPECT_EQ(kept.m_OldChoice, 1);
    EXPECT_EQ(kept.m_SelectBits, 4);
    EXPECT_EQ(kept.m_SelectList, QStringLiteral(";X;"));
    EXPECT_EQ(kept.m_FieldFlags, 0);
}

TEST(RepFieldRecord, AShortRecordFailsTheArchive)
{
    const QByteArray bytes = OldField(3602, 9, 0, -1, 1, QStringLiteral(";A;"));
    // Cuts the record at each length from zero to one byte short, so the cut falls inside numbers,
    // between fields and inside strings. The reader must report failure in all these cases and not
    // fill in values silently.
    for (qsizetype size = 0; size < bytes.size(); ++size) {
        CLayoutArchive archive(bytes.left(size), nullptr);
        CRepField field;
        field.Serialize(archive, 3602);
        EXPECT_TRUE(archive.Failed()) << size;
    }
}

TEST(LineageRecord, SavedListsComeBackAndTheListChoiceFrom3600)
{
    CLineageStruct lineage;
    lineage.m_Members = {12, -1, -7};
    lineage.m_MemberNames = {QStringLiteral("/q/Lines.tqy")};
    lineage.m_AncestorMode = 2;
    lineage.m_LimitSwitch = 1;
    lineage.m_OptionChoice = 4;
    lineage.m_OptionBits = 3;
    CLayoutArchive out;
    WriteLineageRecord(out, lineage);
    // Writing also updates the structure passed in: its stored lists take over the current ones.
    EXPECT_EQ(lineage.m_StoredMembers, lineage.m_Members);
    EXPECT_EQ(lineage.m_StoredMemberNames, lineage.m_MemberNames);

    for (int version : {3600, 3599}) {
        QByteArray bytes = out.Bytes();
        // The record ends with the list choice and the option bits, four bytes each. Taking four
        // bytes at eight from the end removes the choice and leaves the bits in place.
        if (version < 3600)
            bytes.remove(bytes.size() - 8, 4); // older files have no list choice
        CLayoutArchive in(bytes, nullptr);
        CLineageStruct read;
        // A leftover member shows that reading replaces the current list instead of adding to it.
        read.m_Members = {99};
        ASSERT_TRUE(ReadLineageRecord(in, read, version)) << version;
        ASSERT_FALSE(in.Failed()) << version;
        EXPECT_EQ(in.BytesLeft(), 0) << version;
        EXPECT_EQ(read.m_StoredMembers, (QList<int>{12, -1, -7}));
        EXPECT_EQ(read.m_StoredMemberNames, QStringList{QStringLiteral("/q/Lines.tqy")});
        // The current lists take what was read: options saved again without
        // their selection page being shown keep their members.
        EXPECT_EQ(read.m_Members, (QList<int>{12, -1, -7}));
        EXPECT_EQ(read.m_MemberNames, QStringList{QStringLiteral("/q/Lines.tqy")});
        EXPECT_EQ(read.m_AncestorMode, 2);
        EXPECT_EQ(read.m_LimitSwitch, 1);
        // The filter was not set before writing, so its default has to come through the record
        // unchanged.
        EXPECT_EQ(read.m_SexFilter, CLineageStruct::kSexAny);
        // A record without the list choice yields 0, not the 4 that was written.
        EXPECT_EQ(read.m_OptionChoice, version >= 3600 ? 4 : 0);
        // Getting 3 for both versions shows that an older record goes straight on to the bits,
        // with no gap where the choice would be.
        EXPECT_EQ(read.m_OptionBits, 3);
    }
}
