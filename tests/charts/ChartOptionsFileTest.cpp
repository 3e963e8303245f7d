// Chart option files: files of every version from 3004 made here byte by
// byte, read, written in the newest form and read again; the fix-ups of old
// files; and damaged files, each refused with a message or mended.
#include <gtest/gtest.h>

#include "charts/ChartOptionsDoc.h"
#include "database/LineageStruct.h"
#include "foundation/StringLoader.h"
#include "layout/LayoutArchive.h"
#include "platform/FormatText.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"

#include <QDataStream>
#include <QFile>
#include <QIODevice>
#include <QTemporaryDir>

#include <map>
#include <set>

namespace {

// --- What the file layout says, written down here on its own -------------------------

const std::set<int> kTexts = {60, 76, 113, 114, 115, 116, 119, 120, 129, 131};
// Value numbers stored as fonts. The set before holds those stored as text, and a number in
// neither set is written as an integer. Bytes() relies on this split, so a value that changes its
// type has to move between the sets.
const std::set<int> kFonts = {78, 79, 135, 136, 137, 138, 139, 140, 141, 142, 143};

// Version from which a value is in the file and what older files leave.
const std::map<int, std::pair<int, int>> kGates = {{40, {3106, 0}}, {41, {3009, 0}}, {42, {3009, 0}},
    {43, {3009, 0}}, {44, {3302, 1}}, {63, {3604, 1}}, {79, {3106, 0}}, {80, {3106, 0}}, {81, {3106, 0}},
    {82, {3106, 1}}, {83, {3106, 0}}, {84, {3106, 2}}, {104, {3605, 0}}, {105, {3605, 0}}, {109, {3113, 0}},
    {110, {3113, 10000}}, {111, {3014, 0}}, {114, {3012, 0}}, {116, {3012, 0}}, {120, {3012, 0}},
    {127, {3014, 0}}, {133, {3013, 0}}, {134, {3010, 0}}, {190, {3017, 0}}, {191, {3017, 0}},
    {192, {3017, 1}}, {193, {3017, 1}}, {194, {3017, 1}}, {195, {3017, 1}}, {196, {3017, 1}},
    {197, {3017, 1}}, {198, {3017, 1}}, {199, {3203, 0}}};

// A value without a gate counts as present in every version. The gate version itself is included:
// value 44 is absent at 3301 and present at 3302.
bool InFile(int n, int version)
{
    // find() leaves the map untouched for an ungated number; it is const, so operator[] would not
    // compile.
    const auto gate = kGates.find(n);
    return gate == kGates.end() || version >= gate->second.first;
}

// The measurements that files before 3602 stored in hundredths of an inch.
bool ScaledBefore3602(int n)
{
    // Values 104 and 105 lie inside the second range but enter the file only at 3605, so they are
    // never scaled. Expected() tests the gate before it asks here.
    return n == 42 || (n >= 85 && n <= 106) || (n >= 181 && n <= 186);
}

// Gives each number its own content, so a reader that slips by one place is noticed: value 41
// holds 1041, value 42 holds 1042.
int Written(int n)
{
    return 1000 + n;
}

// The accented letter takes the text beyond ASCII, so a reader or writer that loses such letters
// fails the comparison.
QString WrittenText(int n)
{
    return QStringLiteral("Text %1 é").arg(n);
}

// Face name, height and colour all derive from n, so two neighbouring fonts cannot be swapped
// unnoticed: font 78 is "Face78" with height -78 and colour 78.
CLogFontEx WrittenFont(int n)
{
    // Reset() comes first so that the fields not set below hold the same values whenever this font
    // is built again for a comparison.
    CLogFontEx font;
    font.Reset();
    font.lfFaceName = QStringLiteral("Face%1").arg(n);
    font.lfHeight = -n;
    font.lfWeight = 700;
    font.colour = unsigned(n);
    return font;
}

// A small style record of the record version given.
void WriteStyle(CLayoutArchive& out, int version, const QString& name)
{
    // The record version has to come first: the test for unknown style versions patches the four
    // bytes right after the style count.
    out.WriteInt(version);
    out.WriteInt(0);
    out.WriteString(name);
    // The style tests read this number back as m_nRuleId, and -200 tells an untouched set from one
    // that was marked with -108 on reading.
    out.WriteInt(-200);
    for (int i = 0; i < 12; ++i)
        out.WriteInt(i == 4 || i == 5 ? 20 : 1);
    for (int i = 0; i < 4; ++i)
        out.WriteInt(0x10101 * i);
    // A font writes itself to a QDataStream, not to the archive, so it goes through a byte buffer
    // that is then appended raw. The height depends on the slot, from -90 for slot 0 to -97 for
    // slot 7.
    const auto font = [&out](int slot) {
        QByteArray bytes;
        QDataStream stream(&bytes, QIODevice::WriteOnly);
        CLogFontEx f;
        f.Reset();
        f.lfHeight = -90 - slot;
        f.Write(stream);
        out.WriteRaw(bytes);
    };
    // Five fonts stand here in every record version. The other three come at the very end of the
    // record, and only from 3112.
    for (int slot = 0; slot < 5; ++slot)
        font(slot);
    // From 3600 two groups of eight fields, strings among them, take the place of ten plain
    // integers. The record therefore changes shape here and does not just grow.
    if (version >= 3600) {
        for (int group = 0; group < 2; ++group) {
            out.WriteInt(0);
            out.WriteString(QString());
            out.WriteInt(0x400);
            out.WriteString(QString());
            out.WriteInt(1);
            out.WriteInt(8);
            out.WriteString(QString());
            out.WriteInt(0);
        }
    } else {
        for (int i = 0; i < 10; ++i)
            out.WriteInt(1);
    }
    for (int i = 0; i < 9; ++i)
        out.WriteInt(0);
    // Each list is written as a lone zero, so it is empty. Records before 3600 have three of them,
    // later ones nine.
    const int lists = version >= 3600 ? 9 : 3;
    for (int i = 0; i < lists; ++i)
        out.WriteInt(0);
    out.WriteInt(0x3FFF);
    if (version >= 3112) {
        for (int slot = 5; slot < 8; ++slot)
            font(slot);
    }
}

// Describes one option file, and its defaults make a valid file of the newest version. A test
// changes just the field it is about and calls Bytes(), so a refusal can be traced to that one
// change.
struct OptionFile
{
    int version = 3605;
    QByteArray product = "TMRX";
    QByteArray kindTag = "COPT";
    QByteArray versionWord; // empty: the version's digits
    int kind = 2;
    QString databasePath = QStringLiteral("C:\\Family\\Tree.tdb");
    QList<int> members = {12, -1, -108};
    QStringList names = {QStringLiteral("Widows.tqd")};
    // Twelve integers in file order. The second is read back as m_AncestorDateLimit, the eleventh
    // as m_DownwardGenerations (7) and the last as m_LimitSwitch (1).
    int lineage[12] = {2, 180001012, 4, 3, 190001012, 5, 511, 2, 6, 3, 7, 1};
    // Written only from 3600 on; a document read from an older file has to show 0 instead of this
    // 9.
    int optionChoice = 9;
    int optionBits = 3;
    int styleCount = 3;
    // Ten entries in falling order, unlike the table a document starts with (1, 0, 2, 3 and so
    // on), so a table that was not read at all is noticed.
    QList<int> priority = {9, 8, 7, 6, 5, 4, 3, 2, 1, 0};
    // Looked up for integer values only; an entry for a text or font number has no effect.
    std::map<int, int> overrides; // values written instead of Written(n)

    // Where each part starts, filled by Bytes().
    mutable std::map<QString, qsizetype> at;

    // Writes the parts strictly in file order and notes the offset of several of them in "at" just
    // before writing each. The numbered values run from 7 to 199 with two gaps: the style sets
    // stand in place of 45 and the priority table in place of 112. It is const, which is why "at"
    // is mutable.
    QByteArray Bytes() const
    {
        CLayoutArchive out;
        out.WriteRaw(product);
        out.WriteRaw(kindTag);
        // The version is stored as four characters of text, not as an integer. A versionWord
        // replaces only these characters, while "version" still decides the layout of everything
        // after them.
        out.WriteRaw(versionWord.isEmpty() ? QByteArray::number(version) : versionWord);
        at["kind"] = out.Bytes().size();
        out.WriteInt(kind);
        out.WriteString(databasePath);
        at["members"] = out.Bytes().size();
        out.WriteInt(qint32(members.size()));
        for (int member : members)
            out.WriteInt(member);
        at["names"] = out.Bytes().size();
        out.WriteInt(qint32(names.size()));
        for (const QString& name : names)
            out.WriteString(name);
        for (int value : lineage)
            out.WriteInt(value);
        if (version >= 3600)
            out.WriteInt(optionChoice);
        out.WriteInt(optionBits);
        // Writes value n in the form its number calls for. A value the version does not have takes
        // no bytes at all and gets no offset, so the next value moves up to its place.
        const auto value = [&](int n) {
            if (!InFile(n, version))
                return;
            at[QStringLiteral("value %1").arg(n)] = out.Bytes().size();
            if (kTexts.count(n)) {
                out.WriteString(WrittenText(n));
            } else if (kFonts.count(n)) {
                QByteArray bytes;
                QDataStream stream(&bytes, QIODevice::WriteOnly);
                WrittenFont(n).Write(stream);
                out.WriteRaw(bytes);
            } else {
                const auto o = overrides.find(n);
                out.WriteInt(o != overrides.end() ? o->second : Written(n));
            }
        };
        for (int n = 7; n <= 44; ++n)
            value(n);
        at["styles"] = out.Bytes().size();
        out.WriteInt(styleCount);
        // The style record has its own version, which stops at 3602: files of 3603 to 3605 still
        // hold 3602 records, and a record marked 3603 is refused.
        for (int i = 0; i < styleCount; ++i)
            WriteStyle(out, std::min(version, 3602), QStringLiteral("Style %1").arg(i));
        for (int n = 46; n <= 111; ++n)
            value(n);
        at["priority"] = out.Bytes().size();
        out.WriteInt(qint32(priority.size()));
        for (int entry : priority)
            out.WriteInt(entry);
        for (int n = 113; n <= 199; ++n)
            value(n);
        return out.Bytes();
    }
};

// Reads from memory through Serialize() alone, so no file and no OnOpenDocument() are involved.
// The error text is copied on success as well, and the result depends only on whether the archive
// failed.
bool Read(CChartOptionsDoc& doc, const QByteArray& bytes, QString* error = nullptr)
{
    CLayoutArchive in(bytes, nullptr);
    doc.Serialize(in);
    if (error)
        *error = in.ErrorMessage();
    return !in.Failed();
}

// The value a file of the version leaves in value n.
int Expected(int n, int version)
{
    // The gate has to be tested first. Value 42 in a 3008 file was never stored, so the answer is
    // its 0 and not a scaled 10420; value 110 in a 3112 file gives 10000.
    if (!InFile(n, version))
        return kGates.at(n).second;
    // Written(29) is 1029, and a positive number is read as 1.
    if (n == 29)
        return 1; // spouse boxes are on or off
    // Value 85 is written as 1085, so a 3601 file gives 10850 and a 3602 file 1085.
    if (version < 3602 && ScaledBefore3602(n))
        return Written(n) * 10;
    return Written(n);
}

// Every stored value of a and b agrees.
::testing::AssertionResult SameOptions(const CChartOptionsDoc& a, const CChartOptionsDoc& b)
{
    // Stops at the first difference and names it. The file version cannot be part of the
    // comparison, because a document read from a 3004 file and its 3605 copy have to count as
    // equal.
    for (int n = 4; n <= CChartOptionsDoc::kValueCount; ++n) {
        if (CChartOptionsDoc::IsNumberValue(n) && a.Value(n) != b.Value(n))
            return ::testing::AssertionFailure() << "value " << n << ": " << a.Value(n) << " / " << b.Value(n);
        if (CChartOptionsDoc::IsTextValue(n) && a.Text(n) != b.Text(n))
            return ::testing::AssertionFailure() << "text " << n;
        if (CChartOptionsDoc::IsFontValue(n) && !a.Font(n).IsEqual(b.Font(n)))
            return ::testing::AssertionFailure() << "font " << n;
    }
    // The sizes have to agree before the loop, which indexes both lists by the length of the
    // first.
    if (a.StyleSets().size() != b.StyleSets().size())
        return ::testing::AssertionFailure() << "style counts " << a.StyleSets().size() << " / " << b.StyleSets().size();
    for (size_t i = 0; i < a.StyleSets().size(); ++i) {
        if (!a.StyleSets()[i].SameStoredValues(b.StyleSets()[i]))
            return ::testing::AssertionFailure() << "style set " << i;
    }
    if (a.PartPriorityTable() != b.PartPriorityTable())
        return ::testing::AssertionFailure() << "priority table";
    const CLineageStruct& x = a.GetLineage();
    const CLineageStruct& y = b.GetLineage();
    if (x.m_Members != y.m_Members || x.m_MemberNames != y.m_MemberNames || x.m_StoredMembers != y.m_StoredMembers
        || x.m_AncestorMode != y.m_AncestorMode || x.m_AncestorDateLimit != y.m_AncestorDateLimit
        || x.m_DescendantGenerations != y.m_DescendantGenerations || x.m_RelationFilter != y.m_RelationFilter
        || x.m_DownwardGenerations != y.m_DownwardGenerations || x.m_LimitSwitch != y.m_LimitSwitch
        || x.m_OptionChoice != y.m_OptionChoice || x.m_OptionBits != y.m_OptionBits)
        return ::testing::AssertionFailure() << "person selection";
    return ::testing::AssertionSuccess();
}

class ChartOptionsFileTest : public ::testing::Test
{
protected:
    // The file is closed, and so flushed, when the local QFile goes out of scope on return. The
    // caller can then open the path and find all the bytes.
    QString write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    // GoogleTest builds a new fixture for each test, so each has its own folder, removed with its
    // contents at the end.
    QTemporaryDir dir;
    ScopedAppServices services;
};

} // namespace

// Takes all 602 versions through the same round: build the bytes, read them, check each value
// against Expected(), save, read the saved form, compare both documents and save once more. The
// last step shows that the newest form is stable, beyond merely being readable.
TEST_F(ChartOptionsFileTest, FilesOfEveryVersionReadAndSaveAgainUnchanged)
{
    for (int version = 3004; version <= 3605; ++version) {
        SCOPED_TRACE(version);
        OptionFile file;
        file.version = version;
        CChartOptionsDoc read;
        QString error;
        ASSERT_TRUE(Read(read, file.Bytes(), &error)) << error.toStdString();
        EXPECT_EQ(read.m_nFileVersion, version);
        EXPECT_EQ(read.ChartType(), 2);
        EXPECT_EQ(read.Text(CChartOptionsDoc::kTextDatabasePath), file.databasePath);
        for (int n = 7; n <= 199; ++n) {
            if (CChartOptionsDoc::IsNumberValue(n)) {
                ASSERT_EQ(read.Value(n), Expected(n, version)) << "value " << n;
            }
            if (CChartOptionsDoc::IsTextValue(n)) {
                // The spouse-number text always ends in one blank.
                const QString blank = n == 76 ? QStringLiteral(" ") : QString();
                ASSERT_EQ(read.Text(n), InFile(n, version) ? WrittenText(n) + blank : QString()) << "text " << n;
            }
            // Fonts an old file lacks are not checked here; numbers and texts are checked in
            // either case.
            if (CChartOptionsDoc::IsFontValue(n) && InFile(n, version)) {
                ASSERT_TRUE(read.Font(n).IsEqual(WrittenFont(n))) << "font " << n;
            }
        }
        const CLineageStruct& lineage = read.GetLineage();
        EXPECT_EQ(lineage.m_StoredMembers, file.members);
        EXPECT_EQ(lineage.m_Members, file.members);
        EXPECT_EQ(lineage.m_StoredMemberNames, file.names);
        EXPECT_EQ(lineage.m_AncestorDateLimit, 180001012);
        EXPECT_EQ(lineage.m_DownwardGenerations, 7);
        EXPECT_EQ(lineage.m_LimitSwitch, 1);
        EXPECT_EQ(lineage.m_OptionChoice, version >= 3600 ? 9 : 0);
        EXPECT_EQ(lineage.m_OptionBits, 3);
        EXPECT_EQ(read.PartPriorityTable(), file.priority);
        // 3004 added the fourth style; older files than 3600 then lost one.
        EXPECT_EQ(read.StyleSets().size(), size_t(3)) << version;

        const QByteArray saved = read.SaveBytes();
        // Twelve bytes are the product tag, the kind tag and the version, four each. Whatever
        // version was read, 3605 is written.
        EXPECT_EQ(saved.left(12), QByteArray("TMRXCOPT3605"));
        CChartOptionsDoc again;
        ASSERT_TRUE(Read(again, saved, &error)) << error.toStdString();
        EXPECT_EQ(again.m_nFileVersion, 3605);
        // Compares with the document as read, after its fix-ups. Scaling or dropping a style a
        // second time on the new file would show up here.
        EXPECT_TRUE(SameOptions(read, again));
        // Written again, the newest form gives the same bytes.
        EXPECT_EQ(again.SaveBytes(), saved);
    }
}

TEST_F(ChartOptionsFileTest, OldFilesGainAndLoseStylesAsTheirVersionSays)
{
    // Each case gives the file written and the set names expected after reading. A fourthRuleId of
    // 0 means that no rule id is checked.
    struct Case
    {
        int version, kind, count;
        QStringList names; // of the sets read
        int fourthRuleId;
    } cases[] = {
        // 3004 with three or more sets: the fourth is a copy of the third.
        {3004, 2, 3, {"Style 0", "Style 1", "Style 2"}, 0},
        {3004, 2, 5, {"Style 0", "Style 1", "Style 2", "Style 3", "Style 4"}, -200},
        {3004, 3, 5, {"Style 0", "Style 1", "", "Style 3", "Style 4"}, -108},
        {3004, 3, 3, {"Style 0", "Style 1", ""}, -108},
        {3004, 2, 2, {"Style 0", "Style 1"}, 0},
        {3005, 2, 5, {"Style 0", "Style 1", "Style 2", "Style 4"}, -200},
        {3005, 3, 5, {"Style 0", "Style 1", "Style 3", "Style 4"}, -108},
        {3599, 1, 4, {"Style 0", "Style 1", "Style 2"}, 0},
        {3600, 1, 4, {"Style 0", "Style 1", "Style 2", "Style 3"}, -200},
        {3600, 3, 3, {"Style 0", "Style 1", "Style 2"}, 0},
    };
    // For 3005 with five sets, chart kind 2 loses the fourth set (0, 1, 2, 4 remain) while kind 3
    // loses the third (0, 1, 3, 4), and the set that moves up to third place is then marked -108.
    // In a 3004 file the copy makes up for the loss, so five sets stay five. From 3600 nothing is
    // added or dropped.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " kind " << c.kind << " sets " << c.count);
        OptionFile file;
        file.version = c.version;
        file.kind = c.kind;
        file.styleCount = c.count;
        CChartOptionsDoc doc;
        ASSERT_TRUE(Read(doc, file.Bytes()));
        QStringList names;
        for (const CChartStyleSet& set : doc.StyleSets())
            names << set.m_strName;
        QStringList expected = c.names;
        // Overwrites whatever the case lists in third place, even the "Style 3" of the 3005 case,
        // since the marked set loses its stored name.
        if (c.fourthRuleId == -108) // the marked class takes the list's own name
            expected[2] = CChartStyleSet::ListDisplayName(107);
        EXPECT_EQ(names, expected);
        if (c.fourthRuleId != 0) {
            // The marked set is third in the list, so index 2; an unmarked one is looked up at
            // index 3, which exists only in the cases with at least four sets left.
            EXPECT_EQ(doc.StyleSets()[c.fourthRuleId == -108 ? 2 : 3].m_nRuleId, c.fourthRuleId);
        }
    }
}

TEST_F(ChartOptionsFileTest, OldMeasurementsAreScaledAndValue29IsASwitch)
{
    // Shows both sides of each limit: 3601 multiplies by ten and 3602 does not, and 106 is scaled
    // while 107 is not. For value 29 only positive numbers turn into 1; 0 and -3 stay as stored.
    struct Case
    {
        int version, n, stored, read;
    } cases[] = {
        {3601, 42, 50, 500},
        {3601, 85, 10, 100},
        {3601, 91, 300, 3000},
        {3601, 106, 7, 70},
        {3601, 107, 3, 3},     // a page count, not a measurement
        {3601, 181, 50, 500},
        {3601, 186, 20, 200},  // scaled with the other frame measurements
        {3601, 187, 1, 1},
        {3601, 41, 10, 10},
        {3602, 42, 50, 50},
        {3602, 186, 20, 20},
        {3605, 29, 5, 1},
        {3004, 29, 2, 1},
        {3605, 29, 0, 0},
        {3605, 29, -3, -3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.version << " value " << c.n);
        OptionFile file;
        file.version = c.version;
        file.overrides[c.n] = c.stored;
        CChartOptionsDoc doc;
        ASSERT_TRUE(Read(doc, file.Bytes()));
        EXPECT_EQ(doc.Value(c.n), c.read);
        // The neighbours keep their own values.
        EXPECT_EQ(doc.Value(c.n + 1), Expected(c.n + 1, c.version));
        // A neighbour may itself be scaled: next to value 41 in a 3601 file, value 42 was written
        // as 1042 and has to read 10420.
        EXPECT_EQ(doc.Value(c.n - 1), Expected(c.n - 1, c.version));
    }
}

TEST_F(ChartOptionsFileTest, AShortPriorityTableIsFilledUpAndNoStylesGetTheDefaultStyle)
{
    // Stored entries replace the start of the table 1, 0, 2 to 9, and the places after them keep
    // what they had. Nine stored entries therefore leave the 9 of the tenth place, so 9 appears
    // twice and 0 not at all. Eleven entries are kept as eleven.
    struct Case
    {
        QList<int> stored, read;
    } cases[] = {
        {{}, {1, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{5}, {5, 0, 2, 3, 4, 5, 6, 7, 8, 9}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 9}},
        {{9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11}, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 11}},
    };
    for (const Case& c : cases) {
        OptionFile file;
        file.priority = c.stored;
        // A count of zero is valid, unlike -1, and the document then builds one default set
        // itself.
        file.styleCount = 0;
        CChartOptionsDoc doc;
        ASSERT_TRUE(Read(doc, file.Bytes()));
        EXPECT_EQ(doc.PartPriorityTable(), c.read);
        ASSERT_EQ(doc.StyleSets().size(), size_t(1));
        CChartStyleSet expected;
        expected.SetDefaults(CChartStyleSet::kCodeDefault, true, true);
        EXPECT_TRUE(doc.StyleSets().front().SameStoredValues(expected));
        EXPECT_EQ(doc.Value(113 + 4), Written(117)); // the values after the table
    }
}

TEST_F(ChartOptionsFileTest, FilesCutAnywhereAreRefused)
{
    // The three layouts differ most: the oldest, the last with the old style record and without
    // the option choice, and the newest.
    for (int version : {3004, 3599, 3605}) {
        OptionFile file;
        file.version = version;
        const QByteArray whole = file.Bytes();
        // Each proper prefix is tried, from no bytes to one byte short. The full length is left
        // out because that file is valid.
        for (qsizetype cut = 0; cut < whole.size(); ++cut) {
            CChartOptionsDoc doc;
            QString error;
            ASSERT_FALSE(Read(doc, whole.left(cut), &error)) << version << " cut at " << cut;
            ASSERT_FALSE(error.isEmpty()) << version << " cut at " << cut;
        }
    }
}

TEST_F(ChartOptionsFileTest, DamagedFilesAreRefusedWithAMessageAndLeaveTheDefaults)
{
    OptionFile good;
    const QByteArray whole = good.Bytes();
    // Overwrites the integer at the start of a named part and leaves the length alone, so only
    // that number is wrong. The part must be one that Bytes() recorded, since map::at throws
    // otherwise.
    const auto patched = [&](const QString& part, qint32 value) {
        good.Bytes();
        QByteArray bytes = whole;
        const qsizetype at = good.at.at(part);
        // The archive stores integers with the low byte first, so 99 becomes 63 00 00 00 in hex.
        // The cast to unsigned keeps the shift well defined for negative numbers: -1 gives four FF
        // bytes.
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = char((quint32(value) >> (8 * i)) & 0xFF);
        return bytes;
    };
    // Each word passed in is four bytes long, so everything behind it stays in place and the
    // version alone is at fault.
    const auto versioned = [&](const QByteArray& word) {
        OptionFile file;
        file.versionWord = word;
        return file.Bytes();
    };
    struct Case
    {
        const char* what;
        QByteArray bytes;
        int messageId; // the message shown first
    } cases[] = {
        {"product tag", [&] { OptionFile f; f.product = "TMRY"; return f.Bytes(); }(), 41803},
        {"kind tag", [&] { OptionFile f; f.kindTag = "QDEF"; return f.Bytes(); }(), 660},
        {"version 3003", versioned("3003"), 673},
        {"version 3606", versioned("3606"), 673},
        {"version with a letter", versioned("36A5"), 673},
        {"version with a blank", versioned("360 "), 673},
        {"version with a sign", versioned("+360"), 673},
        {"version of zero bytes", versioned(QByteArray(4, '\0')), 673},
        {"version of high bytes", versioned("\xB3\xB6\xB0\xB5"), 673},
        {"chart kind 99", patched(QStringLiteral("kind"), 99), 61697},
        {"chart kind 6, one past the kinds", patched(QStringLiteral("kind"), 6), 61697},
        {"chart kind -1", patched(QStringLiteral("kind"), -1), 61697},
        {"2^31 - 1 key persons", patched(QStringLiteral("members"), 0x7FFFFFFF), 61697},
        {"-2^31 key persons", patched(QStringLiteral("members"), qint32(0x80000000u)), 61697},
        {"2^31 - 1 names", patched(QStringLiteral("names"), 0x7FFFFFFF), 61697},
        {"2^31 - 1 style sets", patched(QStringLiteral("styles"), 0x7FFFFFFF), 61697},
        {"-1 style sets", patched(QStringLiteral("styles"), -1), 61697},
        {"2^31 - 1 priorities", patched(QStringLiteral("priority"), 0x7FFFFFFF), 61697},
        {"empty, so no database is named", QByteArray(), 674},
        {"three bytes", QByteArray("TMR"), 61697},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The message service lives as long as the test, so without this the messages of earlier
        // cases would count in the checks below.
        services.messages().Clear();
        CChartOptionsDoc doc;
        doc.Value(41) = 77; // the open must not leave this behind on a refusal
        const QString path = write(QStringLiteral("Damaged.tco"), c.bytes);
        // Goes through a real file and OnOpenDocument(), because the message shown and the return
        // to defaults are checked here, which Read() does not cover.
        const bool opened = doc.OnOpenDocument(path);
        EXPECT_FALSE(opened);
        ASSERT_FALSE(services.messages().Messages().isEmpty());
        const QString first = services.messages().Messages().first().text;
        QString expected = ResString(c.messageId);
        // Compares only the text before the first placeholder, as the shown message has it filled
        // in. Without a percent sign indexOf() gives -1, and left(-1) returns the whole string.
        expected = expected.left(expected.indexOf(QLatin1Char('%')));
        EXPECT_TRUE(first.startsWith(expected)) << first.toStdString();
        // One damaged file has to give exactly one message; a second one from a later step would
        // fail here.
        EXPECT_EQ(services.messages().Messages().size(), 1) << services.messages().LastText().toStdString();
        // 10 is the default of value 41, so neither the 77 set above nor the file's 1041 may
        // remain.
        EXPECT_EQ(doc.Value(41), 10);
        EXPECT_EQ(doc.StyleSets().size(), size_t(1));
        EXPECT_TRUE(doc.GetLineage().m_Members.isEmpty());
    }
}

TEST_F(ChartOptionsFileTest, FilesOfEveryKindAndOfNoKindReadWithTheirKind)
{
    // These are all the kinds accepted: the damaged-file cases refuse -1 and 6, the numbers just
    // outside.
    for (const int kind : {0, 1, 2, 3, 4, 5}) {
        OptionFile file;
        file.kind = kind;
        CChartOptionsDoc doc;
        QString error;
        EXPECT_TRUE(Read(doc, file.Bytes(), &error)) << kind << ": " << error.toStdString();
        EXPECT_EQ(doc.ChartType(), kind);
        EXPECT_EQ(doc.GetLineage().m_Members, file.members) << kind;
    }
}

TEST_F(ChartOptionsFileTest, AStyleOfAnUnknownVersionRefusesTheFile)
{
    OptionFile file;
    file.Bytes();
    QByteArray bytes = file.Bytes();
    // "styles" marks the four-byte count, so four bytes further on is the version of the first
    // style record.
    const qsizetype styleVersion = file.at.at(QStringLiteral("styles")) + 4;
    // 3603 is one past the newest record version and so shows that the file's own 3605 is not
    // accepted for a style.
    for (qint32 version : {9999, 2999, 3603, -1}) {
        QByteArray damaged = bytes;
        for (int i = 0; i < 4; ++i)
            damaged[styleVersion + i] = char((quint32(version) >> (8 * i)) & 0xFF);
        CChartOptionsDoc doc;
        QString error;
        EXPECT_FALSE(Read(doc, damaged, &error)) << version;
        // The message has to name the version found, including its sign for -1.
        EXPECT_TRUE(error.contains(QString::number(version))) << error.toStdString();
    }
}
