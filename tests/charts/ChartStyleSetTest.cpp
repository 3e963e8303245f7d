// Chart style sets: defaults, merging, the record of the newest version and
// the records older programs wrote, made here byte by byte.
#include <gtest/gtest.h>

#include "charts/ChartStyleSet.h"
#include "layout/LayoutArchive.h"
#include "queries/RefTypeCodes.h"

#include <QDataStream>
#include <QIODevice>

namespace {

// The font writes itself through a QDataStream, so its bytes are collected in a buffer first and
// then put into the archive raw.
void PutFont(CLayoutArchive& out, const CLogFontEx& font)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    font.Write(stream);
    out.WriteRaw(bytes);
}

// Reset comes before the two assignments so that nothing it fills in can replace the face or the
// height.
CLogFontEx NamedFont(const QString& face, int height)
{
    CLogFontEx font;
    font.Reset();
    font.lfFaceName = face;
    font.lfHeight = height;
    return font;
}

// A style record as a program of the given record version wrote it.
struct OldStyleRecord
{
    // 3602 is the highest version these tests expect to be read; ADamagedRecordIsRefused expects
    // 3603 to fail.
    int version = 3602;
    int ruleKind = 0;
    QString name;
    int ruleId = 0;
    // Corners A and B, fills A and B, margins A and B, frame style, frame
    // width, frame option, marker width, shadow side, shadow depth.
    int frame[12] = {2, 3, 4, 5, 10, 12, 6, 7, 8, 9, 1, 11};
    quint32 colours[4] = {0x112233, 0x445566, 0x778899, 0xAABBCC};
    // Records before 3600: detail, events, event parts, names, notes of the
    // person and then of the partner.
    int choices[10] = {1, 4, 3, 11, 4, 1, 2, 0, 7, 99};
    int pictures[9] = {6, 1, 2, 7, 3, 4, 8, 5, 9};
    // These three lists are the person's extras. From version 3600 on, WriteOldStyle adds lists of
    // its own for the partner and the family.
    QStringList personTexts = {QStringLiteral("Fixed")};
    QStringList personIcons = {QStringLiteral("star.ico")};
    QList<int> personIconNumbers = {3};
    // Marks for font 2 (0x0800), font 4 (0x2000) and the fill (0x0020), together 0x2820.
    quint32 mask = 0x0800 | 0x2000 | 0x0020;
};

// The order of the writes is the record format, so a line moved here makes a different record. The
// version decides the shape in these places: from 3600 the content is flags and lists instead of
// ten choices, and the extras come three times instead of once; from 3004 a mask follows; from
// 3112 three more fonts stand at the end.
void WriteOldStyle(CLayoutArchive& out, const OldStyleRecord& r)
{
    out.WriteInt(r.version);
    out.WriteInt(r.ruleKind);
    out.WriteString(r.name);
    out.WriteInt(r.ruleId);
    for (int value : r.frame)
        out.WriteInt(value);
    for (quint32 colour : r.colours)
        out.WriteInt(qint32(colour));
    // Face and height both carry the slot number, for example Face3 with -103, so a test can tell
    // from the name which stored font ended up in which slot.
    for (int slot = 0; slot < 5; ++slot)
        PutFont(out, NamedFont(QStringLiteral("Face%1").arg(slot), -100 - slot));
    if (r.version >= 3600) {
        // Group 0 is the person and group 1 the partner. Detail flags (0x40, 0x41), event parts
        // (22, 23) and note flags (0, 1) differ between the two, the rest is the same.
        for (int group = 0; group < 2; ++group) {
            out.WriteInt(0x40 + group);          // detail flags
            out.WriteString(QStringLiteral(";%Flag;"));
            out.WriteInt(0x200);                 // event flags
            out.WriteString(QStringLiteral(";BIRT;"));
            out.WriteInt(22 + group);            // event parts
            out.WriteInt(8);                     // name flags
            out.WriteString(QStringLiteral("USERID;"));
            out.WriteInt(group);                 // note flags
        }
    } else {
        for (int choice : r.choices)
            out.WriteInt(choice);
    }
    for (int value : r.pictures)
        out.WriteInt(value);
    // Each of the three lists has its own count in front. Icon files and icon numbers are
    // therefore counted separately, and a record can hold more of one than of the other, which
    // IconFilesAndNumbersStayInPairs relies on.
    const auto writeExtras = [&out](const QStringList& texts, const QStringList& icons, const QList<int>& numbers) {
        out.WriteInt(qint32(texts.size()));
        for (const QString& text : texts)
            out.WriteString(text);
        out.WriteInt(qint32(icons.size()));
        for (const QString& icon : icons)
            out.WriteString(icon);
        out.WriteInt(qint32(numbers.size()));
        for (int number : numbers)
            out.WriteInt(number);
    };
    writeExtras(r.personTexts, r.personIcons, r.personIconNumbers);
    if (r.version >= 3600) {
        writeExtras({QStringLiteral("Partner")}, {}, {});
        writeExtras({}, {QStringLiteral("family.ico")}, {1});
    }
    if (r.version >= 3004)
        out.WriteInt(qint32(r.mask));
    // Fonts 5 to 7 stand after the mask, apart from the first five. An older record ends before
    // them, and the reader has to fill these slots from fonts 2 to 4.
    if (r.version >= 3112) {
        for (int slot = 5; slot < 8; ++slot)
            PutFont(out, NamedFont(QStringLiteral("Face%1").arg(slot), -100 - slot));
    }
}

// With a failed pointer the outcome is handed to the caller, for tests that expect a refusal;
// without one, a failed read counts as a test failure. The set is returned in both cases, so after
// a failure its values mean nothing. EXPECT is used because gtest's ASSERT macros need a function
// that returns void.
CChartStyleSet ReadStyle(const QByteArray& bytes, bool* failed = nullptr)
{
    CLayoutArchive in(bytes, nullptr);
    CChartStyleSet set;
    set.Serialize(in);
    if (failed)
        *failed = in.Failed();
    else
        EXPECT_FALSE(in.Failed()) << in.ErrorMessage().toStdString();
    return set;
}

CChartStyleSet ReadOld(const OldStyleRecord& record, bool* failed = nullptr)
{
    CLayoutArchive out;
    WriteOldStyle(out, record);
    return ReadStyle(out.Bytes(), failed);
}

CChartStyleSet DefaultStyle()
{
    CChartStyleSet set;
    set.SetDefaults(CChartStyleSet::kCodeDefault, true, true);
    return set;
}

// Kind and id are given before SetDefaults, which with code 0 has to leave the id alone;
// ARuleSetHoldsNothingUntilTheUserGivesIt checks that 42 is still there.
CChartStyleSet RuleSet()
{
    CChartStyleSet set;
    set.m_nRuleKind = CChartStyleSet::kRulePerson;
    set.m_nRuleId = 42;
    set.SetDefaults(0, true, true);
    return set;
}

} // namespace

TEST(ChartStyleSetTest, TheDefaultStyleHoldsEveryValue)
{
    const CChartStyleSet set = DefaultStyle();
    // A built-in style's id is the negative of its special list number less one: list 100 gives
    // -101, and 107 gives -108.
    EXPECT_EQ(set.m_nRuleId, -101);
    EXPECT_EQ(set.m_strName, CRefTypeCodes::GetSpecialListName(100));
    // The low fourteen bits, each marking a value as given; a default style has them all set.
    EXPECT_EQ(set.m_nSetMask, 0x3FFFu);
    EXPECT_EQ(set.m_crFill, 0xFFFFFFu);
    EXPECT_EQ(set.m_crFrame, 0u);
    EXPECT_EQ(set.m_nMarginA, 100);
    EXPECT_EQ(set.m_nMarginB, 100);
    const int frame[] = {set.m_nCornersA, set.m_nCornersB, set.m_nFillA, set.m_nFillB, set.m_nFrameStyle,
        set.m_nFrameOption, set.m_nShadowSide, set.m_nFrameWidth, set.m_nMarkerWidth, set.m_nShadowDepth};
    const int expected[] = {1, 1, 0, 0, 1, 1, 0, 0, 0, 4};
    for (size_t i = 0; i < std::size(frame); ++i)
        EXPECT_EQ(frame[i], expected[i]) << "frame value " << i;
    for (int slot = 0; slot < 8; ++slot) {
        const CLogFontEx& font = set.m_fonts[size_t(slot)];
        EXPECT_EQ(font.lfFaceName, QStringLiteral("Arial")) << slot;
        EXPECT_EQ(font.lfHeight, -100) << slot;
        EXPECT_EQ(font.lfPitchAndFamily, 34) << slot;
        // Slots 0 and 1 are the bold pair and slots 4 and 7 the italic pair. In each pair the
        // first belongs to the person and the second to the partner, as the split in
        // MergingThePersonPartLeavesThePartnerAlone shows.
        EXPECT_EQ(font.lfWeight, slot <= 1 ? 700 : 400) << slot;
        EXPECT_EQ(font.lfItalic, slot == 4 || slot == 7) << slot;
    }
    for (const auto* content : {&set.m_person, &set.m_partner}) {
        EXPECT_EQ(content->NameFlags, 8);
        EXPECT_EQ(content->DetailFlags, 0);
        EXPECT_EQ(content->EventFlags, 2);
        EXPECT_EQ(content->EventParts, 22);
        EXPECT_EQ(content->NoteFlags, 0);
    }
    EXPECT_EQ(set.m_personPictures, (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(set.m_familyPictures, (std::array<int, 3>{0, 0, 0}));
}

TEST(ChartStyleSetTest, ARuleSetHoldsNothingUntilTheUserGivesIt)
{
    CChartStyleSet set = RuleSet();
    set.m_nSetMask |= 0x4000; // a bit the operations keep
    // The second call has to clear the fourteen marks and leave higher bits as they are, so 0x4000
    // is what remains.
    set.SetDefaults(0, true, true);
    EXPECT_EQ(set.m_nSetMask, 0x4000u);
    EXPECT_EQ(set.m_nRuleId, 42);
    // For these values -1 stands for "not given", because 0 is a real choice: the default style
    // itself has fill 0 and frame width 0.
    for (int value : {set.m_nCornersA, set.m_nCornersB, set.m_nFillA, set.m_nFillB, set.m_nFrameStyle,
             set.m_nFrameOption, set.m_nShadowSide, set.m_nFrameWidth, set.m_nMarkerWidth, set.m_nShadowDepth})
        EXPECT_EQ(value, -1);
    // A margin uses 0 for "not given", since negative margins are real values
    // (TheNewestRecordReadsBackEqual stores -254). A rule set therefore cannot bring a margin of 0
    // into another set: merged over 100, it leaves 100.
    EXPECT_EQ(set.m_nMarginA, 0);
    for (const auto* content : {&set.m_person, &set.m_partner}) {
        EXPECT_EQ(content->NameFlags, -1);
        EXPECT_EQ(content->DetailFlags, -1);
        EXPECT_EQ(content->EventFlags, -1);
        EXPECT_EQ(content->EventParts, -1);
        EXPECT_EQ(content->NoteFlags, -1);
    }
    EXPECT_EQ(set.m_partnerPictures, (std::array<int, 3>{-1, -1, -1}));

    // Merged over the default, such a set changes nothing at all.
    CChartStyleSet merged = DefaultStyle();
    merged.Merge(set, CChartStyleSet::kPartAll);
    EXPECT_TRUE(merged.SameStoredValues(DefaultStyle()));
}

TEST(ChartStyleSetTest, TheMarkedClassGetsAWiderMarker)
{
    CChartStyleSet set;
    set.SetDefaults(CChartStyleSet::kCodeMarkedClass, true, false);
    EXPECT_EQ(set.m_nRuleId, -108);
    EXPECT_EQ(set.m_nMarkerWidth, 4);
    CChartStyleSet other;
    other.SetDefaults(CChartStyleSet::kCodeFirstClass, true, false);
    EXPECT_EQ(other.m_nMarkerWidth, 0);
}

TEST(ChartStyleSetTest, TheNewestRecordReadsBackEqual)
{
    CChartStyleSet set = DefaultStyle();
    set.m_nRuleKind = CChartStyleSet::kRuleEventType;
    set.m_nRuleId = 7;
    // The letter outside ASCII makes sure that the name survives as Unicode text.
    set.m_strName = QStringLiteral("Baptisms ä");
    set.m_nMarginA = -254;
    set.m_crShadow = 0x123456;
    set.m_fonts[6] = NamedFont(QStringLiteral("Serif"), -140);
    set.m_person.DetailItems = QStringLiteral(";%Flag;");
    set.m_partner.EventTags = QStringLiteral(";MARR;");
    set.m_personExtras = {{QStringLiteral("A")}, {QStringLiteral("a.ico")}, {2}};
    set.m_partnerExtras = {{QStringLiteral("B"), QStringLiteral("C")}, {}, {}};
    set.m_familyExtras = {{}, {QStringLiteral("f.ico")}, {9}};
    set.m_familyPictures = {6, 7, 8};
    // The top bit is set and there are marks above the low fourteen, so the full 32 bits must come
    // back without loss, even where a mask is stored as a signed number.
    set.m_nSetMask = 0xFFFF0123u;
    CLayoutArchive out;
    // Serialize works in both directions: an archive made without bytes is written to, while the
    // one ReadStyle makes from bytes is read.
    set.Serialize(out);
    const CChartStyleSet read = ReadStyle(out.Bytes());
    EXPECT_TRUE(read.SameStoredValues(set));
    EXPECT_EQ(read.m_fonts[6].lfFaceName, QStringLiteral("Serif"));
    EXPECT_EQ(read.m_nMarginA, -254);
}

TEST(ChartStyleSetTest, OldContentChoicesBecomeFlagsAndLists)
{
    // One row per old choice number, with the flags and lists it turns into. Only the detail flags
    // differ between person and partner, so they alone have two columns. A number without a
    // meaning in some column gives -1 there: 12 still has name flags, but no details, events or
    // notes, and 13 has nothing.
    struct Case
    {
        int choice;
        int detailPerson, detailPartner, events;
        QString eventTags;
        int eventParts, names;
        QString nameTypes;
        int notes;
    } cases[] = {
        {0, 0, 0, 0, QString(), 2, 0, QString(), 0},
        {1, 0x3FFE, 0x1, 0x400, QString(), 511, 0x1, QString(), 1},
        {2, 0x1FA, 0x2, 0x200, QStringLiteral(";BIRT;"), 258, 0x2, QString(), 2},
        {3, 0x20, 0x20, 0x200, QStringLiteral(";DEAT;BIRT;"), 454, 0x4, QString(), 4},
        {4, 0x40, 0x40, 0x200, QStringLiteral(";MARR;DEAT;BIRT;"), 470, 0x8, QString(), 136},
        {5, 0x80, 0x80, 0x2, QString(), -1, 0x10, QString(), 8},
        {6, 0x100, 0x100, 0x8, QString(), 478, 0x40, QString(), 128},
        {7, 0x204, 0x4, 0x10, QString(), -1, 0x100, QStringLiteral(";USERID;"), -1},
        {8, 0x4, 0x4, 0x20, QString(), -1, 0xC, QString(), -1},
        {9, 0x800, 0x800, 0x40, QString(), -1, 0x108, QStringLiteral(";USERID;"), -1},
        {10, 0x1000, 0x1000, 0x80, QString(), -1, 0x110, QStringLiteral(";USERID;"), -1},
        {11, 0x400, 0x400, 0x100, QString(), -1, 0x30, QStringLiteral(";SUFFIX;"), -1},
        {12, -1, -1, -1, QString(), -1, 0x102, QStringLiteral(";USERID;"), -1},
        {13, -1, -1, -1, QString(), -1, -1, QString(), -1},
        {-1, -1, -1, -1, QString(), -1, -1, QString(), -1},
    };
    for (const Case& c : cases) {
        OldStyleRecord record;
        // 3599 is the last version that stores the ten choices; from 3600 the record holds the
        // flags themselves.
        record.version = 3599;
        // The same number goes into all ten places, so one record checks a whole row of the table
        // for both people.
        for (int& choice : record.choices)
            choice = c.choice;
        const CChartStyleSet set = ReadOld(record);
        SCOPED_TRACE(c.choice);
        EXPECT_EQ(set.m_person.DetailFlags, c.detailPerson);
        EXPECT_EQ(set.m_partner.DetailFlags, c.detailPartner);
        for (const auto* content : {&set.m_person, &set.m_partner}) {
            EXPECT_EQ(content->DetailItems, QString());
            EXPECT_EQ(content->EventFlags, c.events);
            EXPECT_EQ(content->EventTags, c.eventTags);
            EXPECT_EQ(content->EventParts, c.eventParts);
            EXPECT_EQ(content->NameFlags, c.names);
            EXPECT_EQ(content->NameTypes, c.nameTypes);
            EXPECT_EQ(content->NoteFlags, c.notes);
        }
    }
}

// The table test gives all ten places one number and so cannot notice two places being swapped.
// Here the numbers within each person differ, apart from the repeated 4 for the person's events
// and notes, and each result is traced to its own place.
TEST(ChartStyleSetTest, EachOldChoiceGoesToItsOwnValue)
{
    OldStyleRecord record;
    record.version = 3599;
    // Person: detail 1, events 4, parts 3, names 11, notes 4; partner:
    // detail 1, events 2, parts 0, names 7, notes 99.
    const CChartStyleSet set = ReadOld(record);
    EXPECT_EQ(set.m_person.DetailFlags, 0x3FFE);
    EXPECT_EQ(set.m_person.EventFlags, 0x200);
    EXPECT_EQ(set.m_person.EventTags, QStringLiteral(";MARR;DEAT;BIRT;"));
    EXPECT_EQ(set.m_person.EventParts, 454);
    EXPECT_EQ(set.m_person.NameFlags, 0x30);
    EXPECT_EQ(set.m_person.NameTypes, QStringLiteral(";SUFFIX;"));
    EXPECT_EQ(set.m_person.NoteFlags, 136);
    EXPECT_EQ(set.m_partner.DetailFlags, 0x1);
    EXPECT_EQ(set.m_partner.EventTags, QStringLiteral(";BIRT;"));
    EXPECT_EQ(set.m_partner.EventParts, 2);
    EXPECT_EQ(set.m_partner.NameFlags, 0x100);
    EXPECT_EQ(set.m_partner.NameTypes, QStringLiteral(";USERID;"));
    // 99 is no known choice, so it is read as "not given" instead of being refused.
    EXPECT_EQ(set.m_partner.NoteFlags, -1);
    // One list of texts and icons served every section.
    EXPECT_EQ(set.m_partnerExtras, set.m_personExtras);
    EXPECT_EQ(set.m_partnerExtras.FixedTexts, QStringList{QStringLiteral("Fixed")});
    // The shared lists go to the person and the partner, but not to the family, which had no list
    // in these records.
    EXPECT_TRUE(set.m_familyExtras.FixedTexts.isEmpty());
    EXPECT_TRUE(set.m_familyExtras.IconFiles.isEmpty());
}

// Up to version 3601 the reader multiplies margins by ten, so 10 and 12 become 100 and 120; a 3602
// record already has the present unit and is taken unchanged.
TEST(ChartStyleSetTest, OldMarginsAreHundredthsOfAnInch)
{
    struct Case
    {
        int version;
        int marginA, marginB;
    } cases[] = {{3004, 100, 120}, {3599, 100, 120}, {3601, 100, 120}, {3602, 10, 12}};
    for (const Case& c : cases) {
        OldStyleRecord record;
        record.version = c.version;
        const CChartStyleSet set = ReadOld(record);
        EXPECT_EQ(set.m_nMarginA, c.marginA) << c.version;
        EXPECT_EQ(set.m_nMarginB, c.marginB) << c.version;
        // The neighbours in the record stay as written.
        EXPECT_EQ(set.m_nFillB, 5) << c.version;
        // Fill B stands just before the margins in the record and the frame style just after, so
        // scaling the wrong place would show up as 50 or 60.
        EXPECT_EQ(set.m_nFrameStyle, 6) << c.version;
    }
}

// Two version limits meet here. Before 3600 a record with id 0 and kind 0 to 3 means a built-in
// style: kind 2 becomes id -104 and takes the name of special list 103, replacing "Own". Kind 4,
// or an id other than 0, keeps its id and name. The kind itself is reset to 0 in records before
// 3601 and kept from 3601 on, where kind 1 with id 55 stays as it is.
TEST(ChartStyleSetTest, OldRuleKindsBecomeListCodes)
{
    struct Case
    {
        int version, ruleKind, ruleId;
        int expectedId, expectedKind;
        QString expectedName;
    } cases[] = {
        {3599, 0, 0, -101, 0, CRefTypeCodes::GetSpecialListName(100)},
        {3599, 1, 0, -106, 0, CRefTypeCodes::GetSpecialListName(105)},
        {3599, 2, 0, -104, 0, CRefTypeCodes::GetSpecialListName(103)},
        {3599, 3, 0, -108, 0, CRefTypeCodes::GetSpecialListName(107)},
        {3599, 4, 0, 0, 0, QStringLiteral("Own")},
        {3599, 1, 55, 55, 0, QStringLiteral("Own")},
        {3600, 1, 0, 0, 0, QStringLiteral("Own")},
        {3601, 1, 55, 55, 1, QStringLiteral("Own")},
    };
    for (const Case& c : cases) {
        OldStyleRecord record;
        record.version = c.version;
        record.ruleKind = c.ruleKind;
        record.ruleId = c.ruleId;
        record.name = QStringLiteral("Own");
        const CChartStyleSet set = ReadOld(record);
        SCOPED_TRACE(testing::Message() << c.version << " kind " << c.ruleKind << " id " << c.ruleId);
        EXPECT_EQ(set.m_nRuleId, c.expectedId);
        EXPECT_EQ(set.m_nRuleKind, c.expectedKind);
        EXPECT_EQ(set.m_strName, c.expectedName);
    }
}

// Slots 5, 6 and 7 are filled from 2, 3 and 4, and so are their marks: 0x0800 sets 0x0004, 0x1000
// sets 0x0008 and 0x2000 sets 0x0010. In the first case 0x2824 is therefore read as 0x2834, with
// the fill's mark 0x0020 passing through unchanged.
TEST(ChartStyleSetTest, RecordsBefore3112TakeThePartnerFontsFromThePersonFonts)
{
    struct Case
    {
        int version;
        quint32 mask, read;
    } cases[] = {
        // Fonts 2 and 4, a stray font-5 mark, the fill.
        {3004, 0x0800 | 0x2000 | 0x0004 | 0x0020, 0x0800 | 0x2000 | 0x0004 | 0x0010 | 0x0020},
        // Font 3 alone.
        {3111, 0x1000, 0x1000 | 0x0008},
    };
    for (const auto& [version, mask, read] : cases) {
        OldStyleRecord record;
        record.version = version;
        record.mask = mask;
        const CChartStyleSet set = ReadOld(record);
        EXPECT_EQ(set.m_nSetMask, read) << version;
        // The fonts are copied whether marked or not: in the first case font 3 has no mark, and
        // slot 6 still gets Face3.
        for (int slot = 5; slot < 8; ++slot)
            EXPECT_EQ(set.m_fonts[size_t(slot)].lfFaceName, QStringLiteral("Face%1").arg(slot - 3)) << version;
        EXPECT_EQ(set.m_fonts[2].lfFaceName, QStringLiteral("Face2"));
    }
    OldStyleRecord record;
    record.version = 3112;
    const CChartStyleSet set = ReadOld(record);
    EXPECT_EQ(set.m_fonts[5].lfFaceName, QStringLiteral("Face5"));
    // With fonts of its own, a 3112 record keeps its mask as stored: fonts 2 and 4 are marked, yet
    // no partner mark is added.
    EXPECT_EQ(set.m_nSetMask, record.mask);
}

TEST(ChartStyleSetTest, ADamagedRecordIsRefused)
{
    OldStyleRecord record;
    CLayoutArchive out;
    WriteOldStyle(out, record);
    const QByteArray whole = out.Bytes();
    // Cut anywhere, the record fails and nothing crashes.
    for (qsizetype cut = 0; cut < whole.size(); ++cut) {
        bool failed = false;
        ReadStyle(whole.left(cut), &failed);
        ASSERT_TRUE(failed) << "cut at " << cut;
    }
    bool failed = false;
    // The uncut record has to succeed, otherwise the failures in the loop above would prove
    // nothing about the cuts.
    ReadStyle(whole, &failed);
    EXPECT_FALSE(failed);

    // The records for 3603 and 9999 have the complete body of a 3602 record, so the version number
    // alone must make them fail.
    for (int version : {2999, 3603, 9999, -1}) {
        OldStyleRecord bad;
        bad.version = version;
        CLayoutArchive badOut;
        WriteOldStyle(badOut, bad);
        ReadStyle(badOut.Bytes(), &failed);
        EXPECT_TRUE(failed) << version;
    }

    // A count of 2^31 - 1 fixed texts.
    OldStyleRecord huge;
    CLayoutArchive hugeOut;
    WriteOldStyle(hugeOut, huge);
    QByteArray bytes = hugeOut.Bytes();
    // The count 1 in little-endian order, followed by the start of a five-character text, "Fixed".
    // The count alone would match other places in the record, so the text's prefix is searched for
    // too. The length 8 is given because the zero bytes would otherwise end the array early.
    const QByteArray fixed = QByteArray("\x01\x00\x00\x00\xFF\xFE\xFF\x05", 8);
    const qsizetype at = bytes.indexOf(fixed);
    // Stops the test when the pattern is not found, as replace would otherwise be called with
    // position -1.
    ASSERT_GT(at, 0);
    // Four bytes replace four, so the rest of the record stays in place. The reader must run into
    // the end of the data instead of relying on the count, for example to reserve memory.
    bytes.replace(at, 4, QByteArray("\xFF\xFF\xFF\x7F", 4));
    ReadStyle(bytes, &failed);
    EXPECT_TRUE(failed);
}

// The longer list is cut to the shorter one: two files with one number leave only a.ico with 1,
// since b.ico has no number to go with it.
TEST(ChartStyleSetTest, IconFilesAndNumbersStayInPairs)
{
    OldStyleRecord record;
    record.personIcons = {QStringLiteral("a.ico"), QStringLiteral("b.ico")};
    record.personIconNumbers = {1};
    const CChartStyleSet set = ReadOld(record);
    EXPECT_EQ(set.m_personExtras.IconFiles, QStringList{QStringLiteral("a.ico")});
    EXPECT_EQ(set.m_personExtras.IconNumbers, QList<int>{1});
}

TEST(ChartStyleSetTest, MergingThePersonPartLeavesThePartnerAlone)
{
    CChartStyleSet base = DefaultStyle();
    CChartStyleSet rule = RuleSet();
    rule.m_strName = QStringLiteral("Smiths");
    rule.m_nFrameStyle = 7;
    rule.m_nMarginB = 300;
    rule.m_crFrame = 0x0000FF;
    // A colour has no value that could mean "not given", so the mark in the mask decides whether a
    // merge takes it. The same holds for the fonts below.
    rule.m_nSetMask |= CChartStyleSet::kMarkFrame;
    for (int slot = 0; slot < 8; ++slot)
        rule.m_fonts[size_t(slot)] = NamedFont(QStringLiteral("Rule%1").arg(slot), -200);
    // 0x0800, 0x1000 and 0x2000 mark slots 2 to 4; 0x0004, 0x0008 and 0x0010 mark slots 5 to 7;
    // the remaining 0x0600 covers slots 0 and 1.
    rule.m_nSetMask |= 0x3E1C; // every font
    rule.m_person.EventFlags = 0x200;
    rule.m_person.EventTags = QStringLiteral(";DEAT;");
    rule.m_partner.NameFlags = 0x10;
    rule.m_partner.NameTypes = QStringLiteral("SUFFIX;");
    // A merge goes through the pictures one by one: over {0, 0, 0} the 6 is taken and each -1
    // leaves the 0 below it.
    rule.m_personPictures = {6, -1, -1};
    rule.m_partnerPictures = {7, -1, -1};
    rule.m_personExtras = {{QStringLiteral("P")}, {QStringLiteral("p.ico")}, {1}};
    rule.m_partnerExtras = {{QStringLiteral("Q")}, {}, {}};

    CChartStyleSet person = base;
    person.Merge(rule, CChartStyleSet::kPartPerson);
    EXPECT_EQ(person.m_nFrameStyle, 7);
    EXPECT_EQ(person.m_nMarginA, 100);
    EXPECT_EQ(person.m_nMarginB, 300);
    EXPECT_EQ(person.m_crFrame, 0x0000FFu);
    EXPECT_EQ(person.m_person.EventFlags, 0x200);
    EXPECT_EQ(person.m_person.EventTags, QStringLiteral(";DEAT;"));
    EXPECT_EQ(person.m_person.NameFlags, 8);
    EXPECT_EQ(person.m_partner, base.m_partner);
    EXPECT_EQ(person.m_personPictures, (std::array<int, 3>{6, 0, 0}));
    EXPECT_EQ(person.m_partnerPictures, base.m_partnerPictures);
    EXPECT_EQ(person.m_partnerExtras, base.m_partnerExtras);
    EXPECT_EQ(person.m_personExtras.FixedTexts, QStringList{QStringLiteral("P")});
    // Slots 0, 2, 3 and 4 are the person's and 1, 5, 6 and 7 the partner's, so each part takes
    // four of the eight marked fonts.
    for (int slot : {0, 2, 3, 4})
        EXPECT_EQ(person.m_fonts[size_t(slot)].lfFaceName, QStringLiteral("Rule%1").arg(slot));
    for (int slot : {1, 5, 6, 7})
        EXPECT_EQ(person.m_fonts[size_t(slot)].lfFaceName, QStringLiteral("Arial"));
    EXPECT_EQ(person.m_strName, QStringLiteral("Smiths"));
    EXPECT_EQ(person.m_nRuleId, 42);

    // Starts again from the untouched base, so nothing from the person merge can hide a mistake
    // here.
    CChartStyleSet partner = base;
    partner.Merge(rule, CChartStyleSet::kPartPartner);
    // Frame and frame colour travel with the person part; a partner merge must leave them alone
    // although the rule gives both.
    EXPECT_EQ(partner.m_nFrameStyle, base.m_nFrameStyle);
    EXPECT_EQ(partner.m_crFrame, base.m_crFrame);
    EXPECT_EQ(partner.m_person, base.m_person);
    EXPECT_EQ(partner.m_partner.NameFlags, 0x10);
    EXPECT_EQ(partner.m_partner.NameTypes, QStringLiteral("SUFFIX;"));
    EXPECT_EQ(partner.m_partnerPictures, (std::array<int, 3>{7, 0, 0}));
    EXPECT_EQ(partner.m_partnerExtras.FixedTexts, QStringList{QStringLiteral("Q")});
    EXPECT_TRUE(partner.m_personExtras.FixedTexts.isEmpty());
    for (int slot : {1, 5, 6, 7})
        EXPECT_EQ(partner.m_fonts[size_t(slot)].lfFaceName, QStringLiteral("Rule%1").arg(slot));
    EXPECT_EQ(partner.m_fonts[0].lfFaceName, QStringLiteral("Arial"));
}

// Texts are compared by themselves, icons as a pair of file and number. The set starts with R and
// p.ico/2; the first merge adds P and p.ico/1 behind them and skips R and p.ico/2, and the second
// adds nothing. What was there stays in front, which gives the numbers 2, 1.
TEST(ChartStyleSetTest, MergingTwiceAddsNoTextOrIconTwice)
{
    CChartStyleSet rule = RuleSet();
    rule.m_personExtras = {{QStringLiteral("P"), QStringLiteral("R")}, {QStringLiteral("p.ico"), QStringLiteral("p.ico")},
        {1, 2}};
    rule.m_familyExtras = {{QStringLiteral("F")}, {QStringLiteral("f.ico")}, {5}};
    CChartStyleSet set = DefaultStyle();
    set.m_personExtras = {{QStringLiteral("R")}, {QStringLiteral("p.ico")}, {2}};
    set.Merge(rule, CChartStyleSet::kPartAll);
    set.Merge(rule, CChartStyleSet::kPartAll);
    EXPECT_EQ(set.m_personExtras.FixedTexts, (QStringList{QStringLiteral("R"), QStringLiteral("P")}));
    EXPECT_EQ(set.m_personExtras.IconFiles, (QStringList{QStringLiteral("p.ico"), QStringLiteral("p.ico")}));
    EXPECT_EQ(set.m_personExtras.IconNumbers, (QList<int>{2, 1}));
    EXPECT_EQ(set.m_familyExtras.FixedTexts, QStringList{QStringLiteral("F")});
    EXPECT_EQ(set.m_familyExtras.IconNumbers, QList<int>{5});
}

// The key bit belongs to the object and not to its style: Copy leaves the target's 64 in place,
// and SameStoredValues reports equality although the source has 256.
TEST(ChartStyleSetTest, CopyKeepsTheKeyBit)
{
    CChartStyleSet source = DefaultStyle();
    source.m_nKeyBit = 256;
    source.m_strName = QStringLiteral("Source");
    CChartStyleSet copy;
    copy.m_nKeyBit = 64;
    copy.Copy(source);
    EXPECT_TRUE(copy.SameStoredValues(source));
    EXPECT_EQ(copy.m_nKeyBit, 64u);
}

// Starting from 0, the bit goes from 64 (2^6) to 0x80000000 (2^31) by doubling, which makes 26
// bits. After the last one the answer is 0, and a caller has to stop there: passing that 0 in
// again would hand out 64 a second time.
TEST(ChartStyleSetTest, KeyBitsRunOutInsteadOfWrappingAround)
{
    quint32 bit = 0;
    QList<quint32> given;
    while ((bit = CChartStyleSet::NextKeyBit(bit)) != 0)
        given.append(bit);
    ASSERT_EQ(given.size(), 26);
    EXPECT_EQ(given.first(), 64u);
    EXPECT_EQ(given.at(1), 128u);
    EXPECT_EQ(given.last(), 0x80000000u);
    EXPECT_EQ(CChartStyleSet::NextKeyBit(0x80000000u), 0u);
}

TEST(ChartStyleSetTest, ApplyCaseTakesTheSlotsLetterCase)
{
    CChartStyleSet set = DefaultStyle();
    set.m_fonts[0].letterCase = CLogFontEx::kCaseUpper;
    set.m_fonts[3].letterCase = CLogFontEx::kCaseLower;
    QString out;
    set.ApplyCase(out, QStringLiteral("Anna Reed"), 3);
    EXPECT_EQ(out, QStringLiteral("anna reed"));
    // Slot 9 does not exist, so the letter case of slot 0 is used, here upper case. Slot 1 keeps
    // the default and leaves the text as it is. The same string is reused throughout, so each call
    // must replace its content and not append to it.
    set.ApplyCase(out, QStringLiteral("Anna Reed"), 9);
    EXPECT_EQ(out, QStringLiteral("ANNA REED"));
    set.ApplyCase(out, QStringLiteral("Anna Reed"), 1);
    EXPECT_EQ(out, QStringLiteral("Anna Reed"));
}
