// The rules behind the report option pages: the sections page's rows over a
// working copy, the web output settings, the list-column catalogue with the
// column properties, and the selection page's members and subtypes.
#include "reportdefs/RepColumnCatalogue.h"
#include "reportdefs/RepSectionRows.h"
#include "reportdefs/RepSelectionRules.h"
#include "reportdefs/RepWebSettings.h"

#include "database/LineageStruct.h"
#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"

#include <QDir>
#include <QSet>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three sections, each with members of its own beyond what the page lists.
void AddThreeSections(CRepOptionsDoc& options)
{
    // Sections the document already holds are dropped first, so indexes 0 to 2 are exactly the
    // three made below and tests can address them by position.
    options.m_Sections.clear();
    const int types[] = {CRepSection::kContents, CRepSection::kKeyPerson, CRepSection::kIndex};
    for (int i = 0; i < 3; ++i) {
        // Every section gets values no other one has: keys 100 to 102, flags 0x1, 0x2, 0x4 and
        // margins 1000, 2000, 3000. A value that ends up on the wrong section therefore shows in a
        // comparison. m_nSectionId is not set here and stays as the constructor leaves it.
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = types[i];
        section->m_KeyId = 100 + i;
        section->m_Generation = i;
        section->m_nFlags = 0x1 << i;
        section->m_LeftMargin = 1000 * (i + 1);
        section->m_Title = QStringLiteral("Title %1").arg(i);
        section->m_GenerationText = QString::number(i + 1);
        // Gives 0, 1, 0, so the middle section alone starts a new page.
        section->m_NewPage = i % 2;
        section->m_OddHeader = QStringList{QStringLiteral("head %1").arg(i)};
        // The document owns its sections through unique pointers. After the move the local pointer
        // is empty, so all values must be set before this line.
        options.m_Sections.push_back(std::move(section));
    }
}

// A plain copy of the section values that the tests compare. It mixes what a row shows, such as
// the title, with what it does not, such as key, margin and header text. The defaulted comparison
// checks every member, so a field added here is compared at once but must also be filled in Facts.
struct SectionFacts
{
    int id, type, key, flags, margin;
    QString title, oddHeader;
    friend bool operator==(const SectionFacts&, const SectionFacts&) = default;
};

// Takes the values out of the sections in their present order. The result holds copies, so a list
// taken before Store still tells the old state after Store has moved, removed or rebuilt sections.
std::vector<SectionFacts> Facts(const CRepOptionsDoc& options)
{
    std::vector<SectionFacts> facts;
    // Of the header texts the first line alone is kept, and value(0) gives an empty string for a
    // section without any, where an index would be out of range.
    for (const auto& s : options.m_Sections)
        facts.push_back({s->m_nSectionId, s->m_SectionType, s->m_KeyId, s->m_nFlags, s->m_LeftMargin, s->m_Title,
            s->m_OddHeader.value(0)});
    return facts;
}

// An earlier page or picture of a site: its contents are what its name says.
QByteArray WebFileBytes(const QString& path)
{
    // The ending is compared without regard to case, and a name with neither ending gets a single
    // letter as its contents.
    if (path.endsWith(QLatin1String(".htm"), Qt::CaseInsensitive))
        return "<html><body>page</body></html>";
    // The leading bytes are those a JPEG file opens with, so the contents agree with the ending.
    if (path.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
        return "\xFF\xD8\xFF\xE0 picture";
    return "x";
}

// Creates or overwrites one file. Empty bytes mean that the contents are chosen from the name, so
// this helper cannot write an empty file. A failed open ends the helper alone and marks the test
// as failed; the calling test goes on.
void WriteWebTestFile(const QString& path, const QByteArray& bytes = QByteArray())
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.isEmpty() ? WebFileBytes(path) : bytes);
}

// The head of a family database: SQLite's header with the program's id.
QByteArray FamilyDatabaseBytes()
{
    // The length of 16 takes in the zero that ends the literal: the text has 15 characters, and
    // the header string of SQLite includes that zero.
    QByteArray head("SQLite format 3", 16);
    // Fills up to offset 68, where SQLite keeps the four-byte application id. With 16 bytes
    // present, 52 are added and the id lands on bytes 68 to 71.
    head.append(QByteArray(68 - head.size(), '\x01'));
    head.append("TMRX");
    // The zeros bring the whole to 272 bytes, well past the 100 bytes of an SQLite header.
    return head + QByteArray(200, '\0');
}

} // namespace

// --- Sections ---------------------------------------------------------------------

TEST(RepSectionRows, ThreeSectionsLoadThreeRowsAndStoreBackUnchanged)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    // Taken before Load, so the last check covers the whole round trip, including the section ids
    // and header texts that no row value is compared for.
    const auto before = Facts(options);
    CRepSectionRows rows;
    rows.Load(options);
    ASSERT_EQ(rows.rows().size(), 3);
    EXPECT_EQ(rows.rows()[1].title, QStringLiteral("Title 1"));
    // The stored number becomes a yes or no in the row: section 1 holds 1, section 0 holds 0.
    EXPECT_TRUE(rows.rows()[1].newPage);
    EXPECT_FALSE(rows.rows()[0].newPage);
    EXPECT_EQ(rows.rows()[2].generationText, QStringLiteral("3"));
    // Nothing was edited in between, so storing into the document the rows came from has to leave
    // each section and their order as they were.
    rows.Store(options);
    EXPECT_EQ(Facts(options), before);
}

// Rows and sections must stay tied to each other by more than their position. If Store wrote row
// values onto sections by index and cut off the last one, the titles would look right while keys,
// margins and flags belonged to a neighbour.
TEST(RepSectionRows, DeletingARowKeepsEveryOtherSectionWhole)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    const auto before = Facts(options);
    CRepSectionRows rows;
    rows.Load(options);
    ASSERT_TRUE(rows.DeleteRow(0));
    // Two rows are left, so 5 is out of range: the call answers false and removes nothing, which
    // the two sections found after Store confirm.
    EXPECT_FALSE(rows.DeleteRow(5));
    rows.Store(options);
    // The id, flags, margins and header texts go with their own section;
    // none is shifted onto the one before it.
    EXPECT_EQ(Facts(options), (std::vector<SectionFacts>{before[1], before[2]}));
}

// The order of the sections is taken from the order of the rows at the time of Store; the document
// is not touched while the rows are being moved.
TEST(RepSectionRows, ReorderedRowsStoreTheSectionsInRowOrder)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    const auto before = Facts(options);
    CRepSectionRows rows;
    rows.Load(options);
    // Moving index 2 to the front turns the order 0, 1, 2 into 2, 0, 1. The list is changed
    // directly, so each row has to carry its link to its section along.
    rows.rows().move(2, 0);
    rows.Store(options);
    EXPECT_EQ(Facts(options), (std::vector<SectionFacts>{before[2], before[0], before[1]}));
}

// A row for a file has no section until the rows are stored. Up to then it answers for itself, and
// Store creates the section from the file's path and whatever was typed into the row.
TEST(RepSectionRows, AFileRowBecomesASectionReadFromTheFile)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    CRepSectionRows rows;
    rows.Load(options);
    // The new row goes to the end and its index is returned: 3, after rows 0 to 2.
    const int added = rows.AddFileRow(QStringLiteral("/tmp/preface.rtf"));
    EXPECT_EQ(added, 3);
    // A null section marks a row that is not stored yet, so callers must check before using the
    // result. The type is known all the same, because TypeOf does not depend on a section being
    // there.
    EXPECT_EQ(rows.SectionOf(added), nullptr);
    EXPECT_EQ(rows.TypeOf(added), CRepSection::kIncludedDocument);
    // Set after the row was added and before Store, so the title has to come from the row and not
    // from the file name.
    rows.rows()[added].title = QStringLiteral("Preface");
    rows.Store(options);
    ASSERT_EQ(options.m_Sections.size(), 4u);
    const CRepSection& section = *options.m_Sections[3];
    EXPECT_EQ(section.m_SectionType, CRepSection::kIncludedDocument);
    // Key and generation start at zero; they are not taken from the index section before it, which
    // has key 102 and generation 2.
    EXPECT_EQ(section.m_KeyId, 0);
    EXPECT_EQ(section.m_Generation, 0);
    EXPECT_EQ(section.m_Detail, QStringLiteral("/tmp/preface.rtf"));
    EXPECT_EQ(section.m_Title, QStringLiteral("Preface"));
    EXPECT_EQ(options.m_Sections[2]->m_SectionType, CRepSection::kIndex);
}

// The column stands for one bit in a flags value that holds others. Store has to change that bit
// alone, in both directions, and leave the rest as loaded.
TEST(RepSectionRows, TheNoStartColumnSetsAndClearsOnlyItsFlag)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    // Set before Load, so that row 2 comes in ticked and can be cleared, while row 1 comes in
    // unticked and can be set.
    options.m_Sections[2]->m_nFlags |= CRepSectionRows::kNoStartFlag;
    CRepSectionRows rows;
    rows.Load(options);
    EXPECT_FALSE(rows.rows()[1].noStart);
    EXPECT_TRUE(rows.rows()[2].noStart);
    rows.rows()[1].noStart = true;
    rows.rows()[2].noStart = false;
    rows.Store(options);
    // The whole value is compared, not just the one bit: 0x2 was there before and has to remain
    // beside the new flag. In the next section 0x4 is all that is left.
    EXPECT_EQ(options.m_Sections[1]->m_nFlags, 0x2 | CRepSectionRows::kNoStartFlag);
    EXPECT_EQ(options.m_Sections[2]->m_nFlags, 0x4);
    // Row 0 was not edited, so its flags come back exactly as they went in.
    EXPECT_EQ(options.m_Sections[0]->m_nFlags, 0x1);
}

TEST(RepSectionRows, TheDeleteQuestionNamesTheTitleOrElseTheFile)
{
    struct Case
    {
        const char* title;
        const char* file;
        const char* question;
    };
    // A title wins even when there is a file, as in the second case. With neither there is nothing
    // to name, and the empty question tells the caller so.
    const Case cases[] = {
        {"Index", "", "DELETE Section {||b\"Index\"}?"},
        {"Index", "/a/b.rtf", "DELETE Section {||b\"Index\"}?"},
        {"", "/a/b.rtf", "DELETE Section for File {||b\"/a/b.rtf\"}?"},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        RepSectionRow row;
        row.title = QString::fromUtf8(c.title);
        row.detail = QString::fromUtf8(c.file);
        EXPECT_EQ(CRepSectionRows::DeleteQuestion(row), QString::fromUtf8(c.question)) << c.title << c.file;
    }
}

// --- Web output ---------------------------------------------------------------------

TEST(RepWebSettings, PrefixTokensAndSafeCharacters)
{
    // The words for the report types come from the string resources. The expected prefixes below
    // are written out in English, so the test stops here if another text is loaded.
    const QString ancestor = ResString(RepStr::kAncestorWord, kResOutput);
    ASSERT_EQ(ancestor, QStringLiteral("Ancestors"));
    struct Case
    {
        const char* pattern;
        int type;
        const char* person;
        const char* prefix;
    };
    // The person gives one initial per word: the double and the trailing space in the first case
    // add nothing, so JHS results. An empty name leaves its token empty but keeps the hyphen.
    // Spaces and slashes are dropped while dots inside a name stay, so "tm web/../x" becomes
    // "tmweb..x". A pattern with nothing but dots left, or an empty one, falls back to "tmweb".
    const Case cases[] = {
        {"[WEB]-[SHORTTYPE]", ReportType::kAncestor, "John Henry  Smith ", "JHS-Anc"},
        {"[WEB]-[SHORTTYPE]", ReportType::kAncestor, "", "-Anc"},
        {"[TYPE]_[DATATYPE]", ReportType::kDescendant, "", "Descendants_people"},
        {"[TYPE]", ReportType::kPlacesList, "", "List"},
        {"tm web/../x", ReportType::kAncestor, "", "tmweb..x"},
        {"../", ReportType::kAncestor, "", "tmweb"},
        {"\\\\server\\share", ReportType::kAncestor, "", "servershare"},
        {"", ReportType::kAncestor, "", "tmweb"},
    };
    for (const Case& c : cases) {
        // The last argument is what [DATATYPE] stands for, hence "people" in the third case.
        EXPECT_EQ(RepWebSettings::ExpandPrefix(QString::fromUtf8(c.pattern), c.type, QString::fromUtf8(c.person),
                                               QStringLiteral("people")),
            QString::fromUtf8(c.prefix))
            << c.pattern << " / " << c.person;
    }
}

// Replacing goes in two steps. PlanReplace decides which files would go and which question to put,
// and ApplyReplace then acts on that plan, so a caller can ask in between and drop the plan on a
// refusal.
TEST(RepWebSettings, ReplacingTouchesOnlyThePagesAndPicturesOfThePrefix)
{
    struct Case
    {
        int removeExisting;
        bool confirm;
        int question;
        bool removes;
    };
    // Mode 1 removes, with or without a question first. Mode 2 keeps the files and, when
    // confirmation is on, has a question of its own. Modes 0 and 3 neither ask nor remove. A
    // question id of 0 means there is nothing to ask.
    const Case cases[] = {
        {0, true, 0, false},
        {1, false, 0, true},
        {1, true, RepStr::kReplaceAskPrefix, true},
        {2, true, RepStr::kReplaceKeep, false},
        {2, false, 0, false},
        {3, true, 0, false},
    };
    for (const Case& c : cases) {
        // Each case needs a folder of its own, because a case that removes files would leave too
        // few for the next.
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        // Three of these are to be found under "tmweb": two pages and a picture. TMWEB03.htm
        // differs from the prefix in case alone and must not be counted.
        for (const char* name : {"tmweb01.htm", "tmweb02.htm", "tmwebpic.jpg", "other01.htm", "notes.txt", "TMWEB03.htm"})
            WriteWebTestFile(dir.filePath(QString::fromLatin1(name)));
        // A folder with a fitting name and ending tests that the plan takes in files and no
        // directories.
        QDir(dir.path()).mkdir(QStringLiteral("tmwebfolder.htm"));
        // A family database under a page's name is no page of ours.
        WriteWebTestFile(dir.filePath(QStringLiteral("tmweb04.htm")), FamilyDatabaseBytes());
        const RepWebSettings::ReplacePlan plan =
            RepWebSettings::PlanReplace(dir.path(), QStringLiteral("tmweb"), c.removeExisting, c.confirm);
        EXPECT_EQ(plan.questionId, c.question) << c.removeExisting;
        // The plan says that it removes even when a question is still to be put; the answer is not
        // part of it.
        EXPECT_EQ(plan.remove, c.removes) << c.removeExisting;
        // Called without putting any question, since this function does not wait for an answer.
        // For a plan that does not remove it returns 0 and leaves the folder alone, otherwise it
        // returns the number of files removed.
        const int removed = RepWebSettings::ApplyReplace(plan);
        EXPECT_EQ(removed, c.removes ? 3 : 0) << c.removeExisting;
        // Files of other names and other prefixes always survive.
        for (const char* name : {"other01.htm", "notes.txt", "TMWEB03.htm", "tmwebfolder.htm"})
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromLatin1(name)))) << name;
        // The contents are compared as well as the existence, so a database that was emptied or
        // overwritten would also be noticed.
        QFile database(dir.filePath(QStringLiteral("tmweb04.htm")));
        ASSERT_TRUE(database.open(QIODevice::ReadOnly));
        EXPECT_EQ(database.readAll(), FamilyDatabaseBytes());
        // These three are gone exactly in the cases that remove, and all still there in the
        // others.
        for (const char* name : {"tmweb01.htm", "tmweb02.htm", "tmwebpic.jpg"})
            EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(name))), !c.removes) << name;
    }
}

TEST(RepWebSettings, TheQuestionsNameTheCountFolderAndPrefix)
{
    QTemporaryDir dir;
    WriteWebTestFile(dir.filePath(QStringLiteral("JHS-Anc01.htm")));
    WriteWebTestFile(dir.filePath(QStringLiteral("JHS-Anc02.htm")));
    // Mode 2 with confirmation on gives a plan that asks about keeping the pages. Applying it
    // removes nothing, which leaves both files for the second plan below.
    const auto keep = RepWebSettings::PlanReplace(dir.path(), QStringLiteral("JHS-Anc"), 2, true);
    EXPECT_EQ(keep.questionId, RepStr::kReplaceKeep);
    const QString question = RepWebSettings::ReplaceQuestion(keep, dir.path(), QStringLiteral("JHS-Anc"));
    EXPECT_TRUE(question.contains(dir.path()));
    EXPECT_TRUE(question.contains(QStringLiteral("JHS-Anc")));
    EXPECT_EQ(RepWebSettings::ApplyReplace(keep), 0);
    const auto replace = RepWebSettings::PlanReplace(dir.path(), QStringLiteral("JHS-Anc"), 1, true);
    // The question opens with the number of files the plan found, here the two pages written
    // above.
    EXPECT_TRUE(RepWebSettings::ReplaceQuestion(replace, dir.path(), QStringLiteral("JHS-Anc")).startsWith(u'2'));
    EXPECT_EQ(RepWebSettings::ApplyReplace(replace), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("JHS-Anc02.htm"))));
}

// A folder can be used without asking if it exists, is a directory and the caller did not request
// the question. The second argument is that request and overrides a good path.
TEST(RepWebSettings, TheFolderIsAskedForWhenMissingAFileOrWanted)
{
    QTemporaryDir dir;
    WriteWebTestFile(dir.filePath(QStringLiteral("plain.txt")));
    EXPECT_FALSE(RepWebSettings::MustAskFolder(dir.path(), false));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(dir.path(), true));
    // This path exists but leads to a file, so a mere test for existence would wrongly accept it.
    // The empty path of a new report is treated like one that is not there.
    EXPECT_TRUE(RepWebSettings::MustAskFolder(dir.filePath(QStringLiteral("plain.txt")), false));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(dir.filePath(QStringLiteral("missing")), false));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(QString(), false));
}

// --- List columns --------------------------------------------------------------------

TEST(RepColumnCatalogue, GroupsAndCatalogueOfTheIndividualsList)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    // The count includes group 0, which stands for all columns together and has no kind of its own
    // to offer.
    ASSERT_EQ(catalogue.groups().size(), 13);
    EXPECT_EQ(catalogue.groups()[0].hasOptions, 0);
    EXPECT_EQ(catalogue.groups()[0].hasChoices, 0);
    EXPECT_EQ(catalogue.groups()[1].kind, 12);
    EXPECT_EQ(catalogue.groups()[6].hasChoices, 0);
    // Group 0 lists every entry; a group lists its own, numbered from 0.
    EXPECT_EQ(catalogue.EntriesOfGroup(0).size(), catalogue.entries().size());
    // The list holds indexes into entries(), not the entries themselves, so each use below goes
    // through entries() once more.
    const QList<int> family = catalogue.EntriesOfGroup(5);
    ASSERT_FALSE(family.isEmpty());
    for (int i = 0; i < family.size(); ++i) {
        // Group number and kind are both 5 here, but they are separate values: group 1 has kind
        // 12. The variant matches the position because this group leaves out no sub-kind.
        EXPECT_EQ(catalogue.entries()[family[i]].m_SourceId, 5);
        EXPECT_EQ(catalogue.entries()[family[i]].m_Variant, i);
        EXPECT_EQ(catalogue.entries()[family[i]].m_FieldKind, 5);
    }
    // Two steps lead to the entry. DefaultRow gives a row within the group's list, and the list
    // turns that row into an index of the catalogue. Using the row directly as an index would be
    // right for group 0 at most.
    EXPECT_EQ(catalogue.entries()[catalogue.EntriesOfGroup(0)[catalogue.DefaultRow(0)]].m_Label, QStringLiteral("Name"));
    // The contact lists have no names to offer.
    for (const CRepField& entry : catalogue.entries())
        EXPECT_NE(entry.m_Label, QStringLiteral("<Contact Lists>"));
}

// A group of columns is named for what its columns show.
TEST(RepColumnCatalogue, EachGroupIsNamedForWhatItsColumnsShow)
{
    struct Case {
        int type;
        int kind;
        const char* name;
    };
    const Case cases[] = {
        {ReportType::kIndividualsList, 12, "Individual"},
        {ReportType::kIndividualsList, 5, "Parent families"},
        {ReportType::kIndividualsList, 6, "Spouse families"},
        {ReportType::kIndividualsList, 8, "Addresses"},
        {ReportType::kIndividualsList, 9, "Media"},
        {ReportType::kIndividualsList, 10, "Family media"},
        {ReportType::kIndividualsList, 11, "Event media"},
        {ReportType::kIndividualsList, 31, "Relationship"},
        {ReportType::kPlacesList, 21, "Place names"},
        {ReportType::kPlacesList, 22, "Media"},
        {ReportType::kPlacesList, 39, "Usage"},
        {ReportType::kSourcesList, 14, "Source contents"},
        {ReportType::kSourcesList, 40, "Usage"},
        {ReportType::kEventsList, 32, "Witnesses"},
        {ReportType::kEventsList, 34, "Media"},
    };
    // The catalogue is set up anew for each case, as groups and entries depend on the report type.
    for (const Case& c : cases) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(c.type);
        // All groups of the kind are collected instead of stopping at the first. The comparison
        // with a one-element list thus fails for a kind that is absent as well as for one that is
        // listed twice.
        QStringList names;
        for (const CRepColumnGroup& group : catalogue.groups()) {
            if (group.kind == c.kind)
                names << group.name;
        }
        EXPECT_EQ(names, QStringList{QString::fromLatin1(c.name)}) << c.type << " " << c.kind;
    }
}

TEST(RepColumnCatalogue, OtherTypesHaveTheirGroupCountsAndNoListHasNone)
{
    // The numbers include group 0. The ancestor report and the calendar have no columns, so they
    // get no group at all, not even that one.
    const std::pair<int, int> counts[] = {{ReportType::kPlacesList, 5}, {ReportType::kSourcesList, 5},
        {ReportType::kProjectsList, 5}, {ReportType::kResearchersList, 4}, {ReportType::kEventsList, 4},
        {ReportType::kCitationsList, 4}, {ReportType::kMediaList, 3}, {ReportType::kListsList, 3},
        {ReportType::kAncestor, 0}, {ReportType::kCalendar, 0}};
    for (const auto& [type, count] : counts) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(type);
        EXPECT_EQ(catalogue.groups().size(), count) << type;
        // Entries and groups come and go together: a type with groups has columns, and one without
        // groups has none.
        EXPECT_EQ(catalogue.entries().isEmpty(), count == 0) << type;
    }
    CRepColumnCatalogue lists;
    lists.Configure(ReportType::kListsList);
    // Whether group 0 offers choices depends on the report type: not for the list of lists, nor
    // for the individuals above, but for places.
    EXPECT_EQ(lists.groups()[0].hasChoices, 0);
    CRepColumnCatalogue places;
    places.Configure(ReportType::kPlacesList);
    EXPECT_EQ(places.groups()[0].hasChoices, 1);
}

TEST(RepColumnCatalogue, DefaultColumnsOfNewReports)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    // Writes each column as label=kind/variant, for example "Name=12/1". Labels such as "Name" and
    // "ID number" occur in several report types, so the label alone would not prove that the right
    // column was picked.
    const auto labelsOf = [](const CRepColumnCatalogue& c, const QList<int>& columns) {
        QStringList labels;
        for (const int entry : columns)
            labels.append(c.entries()[entry].m_Label + u'=' + QString::number(c.entries()[entry].m_FieldKind) + u'/'
                          + QString::number(c.entries()[entry].m_Variant));
        return labels;
    };
    // Labels and envelopes: the address lines.
    for (const int subtype : {3, 4}) {
        // Labels and envelopes share one set of columns, and all of it comes from the address
        // group. The order is that of the printed lines.
        EXPECT_EQ(labelsOf(catalogue, catalogue.DefaultColumns(subtype)),
                  (QStringList{"Mailing Name=8/2", "Local site=8/3", "Address 1=8/4", "Address 2=8/5",
                               "City, state and postal code=8/12", "Country=8/13"}))
            << subtype;
    }
    // Every other list: the record's id number and its name.
    const std::pair<int, QStringList> cases[] = {
        {ReportType::kIndividualsList, {"ID number=12/0", "Name=12/1"}},
        {ReportType::kPlacesList, {"ID number=20/0", "Name=20/1"}},
        {ReportType::kSourcesList, {"ID number=13/0", "Name=13/1"}},
        {ReportType::kMediaList, {"ID number=16/0", "Name=16/4"}},
        {ReportType::kResearchersList, {"ID number=28/0", "Name=28/1"}},
        {ReportType::kCorrespondenceList, {"ID number=30/0", "Name=30/1"}},
        {ReportType::kResearchList, {"ID number=23/0", "Name=23/1"}},
        {ReportType::kProjectsList, {"ID number=25/0", "Name=25/1"}},
        {ReportType::kListsList, {"ID number=18/0", "Name=18/2"}},
        // An event and a citation are told apart by more than a name.
        {ReportType::kEventsList, {"ID number=33/0", "Event=33/3", "Date=33/5", "Place=33/6", "Participants=33/1"}},
        {ReportType::kCitationsList, {"ID number=36/0", "Citation=36/2", "Cited item=36/3"}},
    };
    // The name is not at the same variant everywhere. Media have it at 4, since 1 is the picture,
    // and lists at 2, since 1 is the record type. For events the participants come last although
    // their variant is the lowest after the id.
    for (const auto& [type, labels] : cases) {
        CRepColumnCatalogue other;
        other.Configure(type);
        // Subtype 0 is the plain list, without the address columns of labels and envelopes.
        EXPECT_EQ(labelsOf(other, other.DefaultColumns(0)), labels) << type;
    }
}

TEST(RepColumnCatalogue, RowTextsOfColumns)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    // The three columns come from groups with different abilities, because RowText goes by the
    // group when it shows the qualifier and the marker.
    const int name = catalogue.EntriesOfGroup(1)[1];      // group 1: no options
    const int spouse = catalogue.EntriesOfGroup(6)[1];    // group without choices
    const int picture = catalogue.EntriesOfGroup(9)[1];   // group with choices
    struct Case
    {
        int entry;
        int marker;
        const char* qualifier;
        bool brackets;
        int flags;
        const char* heading;
        const char* page;
        const char* dialog;
    };
    // In group 1 the qualifier comes in square brackets even with the setting off; elsewhere the
    // setting chooses between braces and brackets. Marker 1 shows as "(1)" in the group with
    // choices and not at all in the one without. Parentheses appear in the dialog's text but not
    // in the page's, and a star replaces them. A heading of its own follows in quotation marks.
    const Case cases[] = {
        {name, 0, "", false, 0, nullptr, "Name", "Name"},
        {name, 0, "aka", false, 0, nullptr, "Name [aka]", "Name [aka]"},
        {spouse, 0, "x", false, 0, nullptr, "Spouse {x}", "Spouse {x}"},
        {spouse, 0, "x", true, 0, nullptr, "Spouse [x]", "Spouse [x]"},
        {spouse, 1, "", false, 0, nullptr, "Spouse", "Spouse"},
        {picture, 1, "", false, 0, nullptr, "Picture (1)", "Picture (1)"},
        {picture, 0, "", false, CRepField::kFlagCapitals, nullptr, "PICTURE", "PICTURE"},
        {picture, 0, "", false, CRepField::kFlagParentheses, nullptr, "Picture", "(Picture)"},
        {picture, 0, "", false, CRepField::kFlagParentheses | CRepField::kFlagStar, nullptr, "Picture *", "Picture *"},
        {picture, 0, "", false, 0, "Photo", "Picture \"Photo\"", "Picture \"Photo\""},
    };
    for (const Case& c : cases) {
        // The last two arguments are the checked choices and the list of tags. Both are empty
        // here, so the column keeps its plain catalogue name.
        CRepField column = catalogue.MakeColumn(c.entry, c.marker, QString::fromUtf8(c.qualifier), c.brackets, 0, QString());
        // Added to the flags and not assigned, because MakeColumn may already have set the one for
        // brackets.
        column.m_FieldFlags |= c.flags;
        // Without a heading in the case, the one from MakeColumn stays. It equals the shown label,
        // which is why no quotation marks follow then.
        if (c.heading)
            column.m_HeadingLabel = QString::fromUtf8(c.heading);
        EXPECT_EQ(catalogue.RowText(column, false), QString::fromUtf8(c.page)) << c.page;
        EXPECT_EQ(catalogue.RowText(column, true), QString::fromUtf8(c.dialog)) << c.dialog;
        // The stored switch is the reverse of the marker: marker 0 gives 1, marker 1 gives 0.
        EXPECT_EQ(column.m_FieldSwitch, c.marker == 0 ? 1 : 0);
        EXPECT_EQ(column.m_OldChoice, -1);
    }
    const CRepField lineBreak = CRepColumnCatalogue::LineBreak();
    // A line break is a column too, so the same function must cope with it. Its variant of -1
    // matches no catalogue entry, as those count from 0.
    EXPECT_EQ(catalogue.RowText(lineBreak, true), QStringLiteral("------------------"));
    EXPECT_EQ(lineBreak.m_Label, QStringLiteral("[LINE BREAK]"));
    EXPECT_EQ(lineBreak.m_Variant, -1);
}

TEST(RepColumnCatalogue, OneCheckedChoiceOrTagNamesTheColumn)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    // The media columns choose media types: the default, then one choice
    // per type, type t on bit 2^(t + 1).
    const QList<RepColumnChoice> choices = catalogue.ChoicesOf(9);
    // One default and seven media types. The choice at position n has bit 2^n: position 0 is 1,
    // and position 2, which is type 1, is 4.
    ASSERT_EQ(choices.size(), 8);
    EXPECT_EQ(choices[0].bit, 1);
    EXPECT_EQ(choices[2].bit, 4);
    EXPECT_EQ(choices[2].text, QStringLiteral("Picture"));
    EXPECT_EQ(choices[7].text, QStringLiteral("Other"));
    // The value 4 checks one choice, "Picture", and its text goes before the column's own label.
    // That label is also "Picture", so the name reads "Picture Picture".
    CRepField picture = catalogue.MakeColumn(catalogue.EntriesOfGroup(9)[1], 0, QString(), false, 4, QString());
    EXPECT_EQ(picture.m_ShownLabel, choices[2].text + QStringLiteral(" Picture"));
    EXPECT_EQ(picture.m_HeadingLabel, picture.m_ShownLabel);
    // The value 6 is 2 + 4, two checked choices. No single one can name the column, so it keeps
    // its catalogue label.
    CRepField two = catalogue.MakeColumn(catalogue.EntriesOfGroup(9)[1], 0, QString(), false, 6, QString());
    EXPECT_EQ(two.m_ShownLabel, QStringLiteral("Picture"));
    // Here the name comes from the tag list, where tags stand between semicolons. Unlike a media
    // type, the tag takes the place of the label and is not put before it.
    CRepField flag = catalogue.MakeColumn(catalogue.EntriesOfGroup(4)[0], 0, QString(), false, 2, QStringLiteral(";Adopted;"));
    EXPECT_EQ(flag.m_ShownLabel, QStringLiteral("Adopted"));
    EXPECT_EQ(flag.m_HeadingLabel, QStringLiteral("Adopted"));
}

// One edit object is kept and applied several times. Each ApplyTo writes all of its values, those
// set earlier too, so a value must be reset by hand before it stops having an effect.
TEST(RepColumnEdit, TheDialogsValuesGoIntoTheColumn)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    CRepField column = catalogue.MakeColumn(catalogue.EntriesOfGroup(9)[1], 0, QString(), false, 0, QString());
    RepColumnEdit edit = RepColumnEdit::From(&column, catalogue);
    ASSERT_TRUE(edit.editable);
    // The choice in the dialog has the numbering of the marker, not of the stored switch, which is
    // 1 for this column.
    EXPECT_EQ(edit.markerChoice, 0);
    edit.parentheses = true;
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(catalogue.RowText(column, true), QStringLiteral("(Picture)"));
    // Parentheses are still on. The star takes precedence in the text, so they are not shown,
    // though both are set.
    edit.mark = true;
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(catalogue.RowText(column, true), QStringLiteral("Picture *"));
    edit.mark = false;
    edit.parentheses = false;
    edit.markerChoice = 1;
    edit.qualifier = QStringLiteral("q");
    edit.brackets = true;
    edit.ApplyTo(column, catalogue, false);
    // Choice 1 in the dialog is stored as switch 0, the same reversal as in MakeColumn.
    EXPECT_EQ(column.m_FieldSwitch, 0);
    // An exact comparison: ApplyTo has to take away the flags for star and parentheses, not merely
    // add the one for brackets.
    EXPECT_EQ(column.m_FieldFlags, CRepField::kFlagBrackets);
    // This fixes the order of the parts: label, then qualifier, then marker.
    EXPECT_EQ(catalogue.RowText(column, true), QStringLiteral("Picture [q] (1)"));
    // A change of the choices alone keeps the typed heading out.
    edit.heading = QStringLiteral("Typed");
    edit.selectBits = 2;
    // With true as the last argument the column is named anew from its choices, and the heading in
    // the edit is passed over. The same edit applied with false lets the heading through, so that
    // argument alone makes the difference.
    edit.ApplyTo(column, catalogue, true);
    EXPECT_NE(column.m_HeadingLabel, QStringLiteral("Typed"));
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(column.m_HeadingLabel, QStringLiteral("Typed"));
}

// The dialog can be opened on any row, or on none. Both cases give an edit that is not editable
// but still has a name to display.
TEST(RepColumnEdit, LineBreaksAndColumnsWithoutKindCannotBeEdited)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    const CRepField lineBreak = CRepColumnCatalogue::LineBreak();
    const RepColumnEdit edit = RepColumnEdit::From(&lineBreak, catalogue);
    EXPECT_FALSE(edit.editable);
    EXPECT_EQ(edit.name, QStringLiteral("[LINE BREAK]"));
    // -1 means that neither marker is chosen, as opposed to 0, which is a real choice.
    EXPECT_EQ(edit.markerChoice, -1);
    // A null column is allowed and stands for no selected row. The name is then a fixed text from
    // the resources.
    const RepColumnEdit none = RepColumnEdit::From(nullptr, catalogue);
    EXPECT_FALSE(none.editable);
    EXPECT_EQ(none.name, ResString(RepStr::kNotEditable));
}

TEST(RepColumnList, OnlyListedColumnsAreStoredAndSetTheVariantFlag)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    CRepOptionsDoc options;
    options.SetDefaults(ReportType::kIndividualsList);
    CRepColumnList list;
    list.Append(catalogue.MakeColumn(catalogue.EntriesOfGroup(1)[1], 0, QString(), false, 0, QString()));
    // Append returns the row of the new column. It is kept for checking the column and for
    // removing it later.
    const int sound = list.Append(catalogue.MakeColumn(catalogue.EntriesOfGroup(10)[1], 0, QString(), false, 0, QString()));
    list.Append(CRepColumnCatalogue::LineBreak());
    // A sound column in its first form does not set the flag.
    list.Append(catalogue.MakeColumn(catalogue.EntriesOfGroup(10)[0], 0, QString(), false, 0, QString()));
    // The flag checked below depends on this kind and variant, so the test first makes sure that
    // the entry picked by position really has them.
    ASSERT_EQ(list.ColumnOfRow(sound)->m_FieldKind, 10);
    ASSERT_EQ(list.ColumnOfRow(sound)->m_Variant, 1);
    list.Store(options);
    ASSERT_EQ(options.m_Fields.size(), 4);
    // One column of kind 10 with variant 1 is enough to set the flag for the whole report.
    EXPECT_EQ(options.m_Variant1, 1);
    EXPECT_EQ(options.m_Fields[2].m_Label, QStringLiteral("[LINE BREAK]"));
    ASSERT_TRUE(list.RemoveRow(sound));
    // A second Store replaces the fields of the first one, giving three and not seven, and works
    // out the flag again. A column of kind 10 is still listed, but with variant 0, so the flag
    // goes back to 0.
    list.Store(options);
    EXPECT_EQ(options.m_Variant1, 0);
    ASSERT_EQ(options.m_Fields.size(), 3);
    EXPECT_EQ(options.m_Fields[0].m_Label, QStringLiteral("Name"));
    EXPECT_EQ(options.m_Fields[1].m_Variant, -1);
    EXPECT_EQ(options.m_Fields[2].m_FieldKind, 10);
    CRepColumnList again;
    again.Load(options);
    EXPECT_EQ(again.rowCount(), 3);
    // Positions count from 0 and agree with the rows after Load.
    EXPECT_EQ(again.ColumnOfRow(1)->m_Position, 1);
}

// --- Selection ---------------------------------------------------------------------------

TEST(RepSelectionRules, StoredRowsHoldEachMemberOnce)
{
    // Each pair is a member number and its text. Positive numbers are records and count once
    // whatever their text, so the second 5 is dropped. -1 stands for a file and is told apart by
    // name without regard to case, so "/Q/ONE.tqy" repeats the first file. A member of 0 is not
    // stored.
    CLineageStruct selection;
    RepSelectionRules::StoreRows(selection, {{5, "A"}, {-1, "/q/one.tqy"}, {5, "A again"}, {-1, "/Q/ONE.tqy"},
                                                {0, "typed"}, {~6, "all"}, {-1, "/q/two.tqy"}});
    // ~6 is -7, a negative number that differs from the -1 of files, so it is kept as a member
    // without a name.
    EXPECT_EQ(selection.m_Members, (QList<int>{5, -1, ~6, -1}));
    // Names are held for the file members alone. The two lists therefore differ in length: the
    // first -1 belongs to the first name, the second -1 to the second.
    EXPECT_EQ(selection.m_MemberNames, (QStringList{"/q/one.tqy", "/q/two.tqy"}));
}

TEST(RepSelectionRules, OptionBitsAddAndRemoveTheirMembers)
{
    CRepOptionsDoc options;
    options.SetDefaults(ReportType::kPlacesList);
    // A reference into the options, so the changes made through ApplyOptionBit are seen here
    // without fetching the selection again.
    CLineageStruct& selection = options.GetLineage();
    // Member 3 was chosen directly and belongs to neither option bit. It has to outlast both being
    // switched on and off.
    selection.m_Members = {3};
    selection.m_StoredMembers = {7, -1};
    selection.m_StoredMemberNames = {QStringLiteral("/q/a.tqy")};
    RepSelectionRules::ApplyOptionBit(options, RepSelectionRules::kBitAll, true);
    RepSelectionRules::ApplyOptionBit(options, RepSelectionRules::kBitSaved, true);
    // The option for all adds ~8, where 8 is the record kind of a places list. The option for
    // saved members then appends the stored ones in their order, and their file name goes along.
    EXPECT_EQ(selection.m_Members, (QList<int>{3, ~8, 7, -1}));
    EXPECT_EQ(selection.m_MemberNames, (QStringList{"/q/a.tqy"}));
    EXPECT_EQ(options.m_SelectionBits, RepSelectionRules::kBitAll | RepSelectionRules::kBitSaved);
    // Removes what this bit had added, 7 and the file with its name, and leaves the ~8 of the
    // other bit.
    RepSelectionRules::ApplyOptionBit(options, RepSelectionRules::kBitSaved, false);
    EXPECT_EQ(selection.m_Members, (QList<int>{3, ~8}));
    EXPECT_TRUE(selection.m_MemberNames.isEmpty());
    RepSelectionRules::ApplyOptionBit(options, RepSelectionRules::kBitAll, false);
    EXPECT_EQ(selection.m_Members, (QList<int>{3}));
    EXPECT_EQ(options.m_SelectionBits, 0);
}

TEST(RepSelectionRules, LabelsAndEnvelopesTakeTheirPageValues)
{
    struct Case
    {
        int type, subtype;
        bool changed;
        int across, down, width, height;
        bool headers;
    };
    // Subtypes 3 and 4 have page values for the individuals list alone. The last case gives
    // subtype 3 to another report type, and nothing on its page changes.
    const Case cases[] = {
        {ReportType::kIndividualsList, 3, true, 2, 5, 4000, 2000, false},
        {ReportType::kIndividualsList, 4, true, 0, 0, 4000, 1000, false},
        {ReportType::kIndividualsList, 0, false, 7, 7, 7, 7, true},
        {ReportType::kAncestor, 3, false, 7, 7, 7, 7, true},
    };
    for (const Case& c : cases) {
        CRepOptionsDoc options;
        options.SetDefaults(c.type);
        // 7 occurs in neither set of page values, so a 7 found afterwards proves that the field
        // was not written.
        options.m_LabelsAcross = options.m_LabelsDown = options.m_LabelWidth = options.m_LabelHeight = 7;
        options.m_FooterText = QStringLiteral("footer");
        options.m_TopMargin = 1000;
        EXPECT_EQ(RepSelectionRules::ApplySubtype(options, c.subtype), c.changed);
        // The subtype is stored in every case, even where it changes no page value and the call
        // returns false.
        EXPECT_EQ(options.m_ReportSubtype, c.subtype);
        EXPECT_EQ(options.m_LabelsAcross, c.across);
        EXPECT_EQ(options.m_LabelsDown, c.down);
        EXPECT_EQ(options.m_LabelWidth, c.width);
        EXPECT_EQ(options.m_LabelHeight, c.height);
        // Labels and envelopes bring the top margin down from 1000 to 250 and empty the footer
        // text; otherwise both stay as set.
        EXPECT_EQ(options.m_TopMargin, c.changed ? 250 : 1000);
        EXPECT_EQ(options.m_FooterText.isEmpty(), c.changed);
        // Asked after ApplySubtype, because the answer depends on the subtype now stored together
        // with the report type.
        EXPECT_EQ(RepSelectionRules::HeadersApply(options), c.headers);
    }
}

TEST(RepSelectionRules, RecordKindsOfTheListReports)
{
    EXPECT_EQ(RepSelectionRules::RecordKindOf(ReportType::kAncestor).letter, 'I');
    EXPECT_EQ(RepSelectionRules::RecordKindOf(ReportType::kIndividualsList).recordKind, 6);
    EXPECT_EQ(RepSelectionRules::RecordKindOf(ReportType::kPlacesList).recordKind, 8);
    EXPECT_EQ(RepSelectionRules::RecordKindOf(ReportType::kListsList).recordKind, 110);
    EXPECT_EQ(RepSelectionRules::RecordKindOf(ReportType::kCitationsList).letter, 'T');
    // With a null pointer there is nowhere to look up a name, so the text is made from the record
    // number alone.
    EXPECT_EQ(RepSelectionRules::RecordName(nullptr, ReportType::kAncestor, 12), QStringLiteral("[Record 12]"));
}

// Each list report type's columns, by kind: the label of each variant, the
// variant being the sub-kind whose cells the column shows. A sub-kind left
// out (an empty cell in every list) keeps its place: the later labels keep
// their variants.
TEST(RepColumnCatalogue, EachLabelNamesTheSubKindItsVariantShows)
{
    // One kind of column in one report type. Both are plain numbers: type 8, for example, is the
    // individuals list.
    struct Row
    {
        int type;
        int kind;
        const char* labels; // variant n is the n-th, "-" none offered
    };
    const Row rows[] = {
        // The individual: id, display name, from date (birth), to date
        // (death), change date, sex, nothing, age today, notes, counts.
        {8, 12, "ID number|Name|Birth date|Death date|Changed|Sex|-|Present age|Notes|Research notes|Number of names|"
                "Number of parent families|Number of flags|Number of spouse families|Number of children|"
                "Number of events|Number of addresses|Number of media"},
        {8, 2, "Name type|Full name|Surname|Phonetic name|Principal name|Name event|Name notes|Name research notes|"
               "Given name|Second surname|First surname"},
        {8, 3, "Role|Role event text|Role event ID"},
        {8, 4, "Flags"},
        {8, 5, "Parent family ID|Parents|Father|Mother|Father relation|Mother relation|Preferred parents|"
               "Parents event|Parents from date|Parents notes|Parents research notes"},
        {8, 6, "Spouse family ID|Spouse|Family notes|Family research notes|Family changed"},
        {8, 7, "Event ID|Participants|Tag|Event|Event type|Witnessed|Date|Site|Place|Event text|Person|Partner|"
               "Other person|Age at event|Age in role|Partner's age|Other person's age|Sentence|Reverse sentence|"
               "Witnesses|Number of witnesses|Private|Alternate ID|Name used|Event notes|Event research notes"},
        {8, 8, "Address ID|Address name|Mailing Name|Local site|Address 1|Address 2|Address place|City|District|"
               "County|State|Postal code|City, state and postal code|Country|Telephone|Fax|E-mail|Web link|"
               "Address notes|Address type|Preferred address|Historical address"},
        {8, 9, "Media ID|Picture|Media type|Media file|Media name|Media title|Media notes|Media format|"
               "Media condition|Media created|Media changed|Media location|Media subject|Media setting|"
               "Media description|Linked record ID|Linked record"},
        {8, 10, "Family media ID|Family picture|Family media type|Family media file|Family media name|"
                "Family media title|Family media notes|Family media format|Family media condition|"
                "Family media created|Family media changed|Family media location|Family media subject|"
                "Family media setting|Family media description|Family ID|Family spouse"},
        {8, 11, "Event media ID|Event picture|Event media type|Event media file|Event media name|Event media title|"
                "Event media notes|Event media format|Event media condition|Event media created|"
                "Event media changed|Event media location|Event media subject|Event media setting|"
                "Event media description|Media event ID|Media event"},
        {8, 31, "Relationship|Relationship sentence"},
        {9, 39, "Number of uses|Uses|Use ID|Use text 1|Use text 2|Use text 3|Use text 4"},
        {10, 40, "Number of citations|Citations|Citation ID|Citation text 1|Citation text 2|Citation text 3"},
        {15, 26, "Research ID|Research item|Research subject type|Research subject ID|Research subject|"
                 "Research detail type|Research detail ID|Research detail|Research description|Research changed|"
                 "Research searches"},
        {9, 20, "ID number|Name|Standard name|Display name|Level|Parent ID|Site type|Date|Latitude|Longitude|"
                "Default place|Well-known place|Notes|Research notes|Changed"},
        {9, 21, "Place name ID|Place name|Name chain|Full name|Name parent ID|Standard|Name date|Name sequence|"
                "Autoreplace name|Short name|Postal name|The-prefix name|-|Wording|Name notes|Name research notes|"
                "Name changed"},
        {10, 13, "ID number|Name|Template|Title|Short Title|Author type|Author|Qualifier|Place|Publisher|Date|"
                 "First published|Changed|Repository type|Repository|Locator|Source text|Source medium|Storage|"
                 "Marked|Highlighted|Agency|Comments|-|Notes|Research notes|Footnote template|"
                 "Short footnote template|Bibliography template|Own footnote|Own short footnote|Own bibliography|"
                 "Footnote|Short footnote|Bibliography"},
        {10, 14, "Content ID|Content event|Content date|Jurisdiction|Content changed"},
        {11, 16, "ID number|Picture|Media type|File|Name|Title|Notes|Format|Size|Condition|Created|Changed|Location|"
                 "Subject|Setting|Description|Start position|Preview position|Stop position|Number of links"},
        {12, 28, "ID number|Name|Surname|Languages|RFN|Individual ID|Individual|Current researcher|Notes|Changed"},
        {13, 30, "ID number|Name|Kind|Sent or received|Date|Correspondent type|Correspondent|Subject|Researcher|File|"
                 "Description|Changed"},
        {14, 23, "ID number|Name|Subject type|Subject ID|Subject|Detail type|Detail ID|Detail|Description|Changed|"
                 "Number of searches"},
        {14, 24, "Search ID|Search number|Search|Started|Stopped|Search priority|Source|Repository|"
                 "Where in repository|Findings|Search changed"},
        {15, 25, "ID number|Name|Level|Sequence|Parent objective|Start date|Stop date|Priority|Type|Hours|Description|"
                 "Changed|Number of research items|Indented name|Outline number"},
        {15, 27, "Letter ID|Letter"},
        {16, 18, "ID number|Record type|Name|Description|Changed|Number of members"},
        {16, 19, "Member ID|Member|Member type|Member description|Member list changed|Member list size|"
                 "Description as number|Description as individual"},
        {17, 33, "ID number|Participants|Tag|Event|Type|Date|Place|Text|Principal|Spouse|Other person|"
                 "Principal's age|Spouse's age|Other person's age|Sentence|Reverse sentence|Number of witnesses|"
                 "Private|Alternate ID|Name used|Notes|Research notes"},
        {17, 32, "Witness ID|Witness|Witness role|Witness sentence"},
        {19, 36, "ID number|Footnote|Citation|Cited item|Cited item ID|Researcher|Cited item level|Excerpt|Flag 2|"
                 "Lead text|Flag 4|Where in source|Notes|Flag 3|Excluded|Support|Credibility|Rationale|Changed|"
                 "Flag 1|Person 1|Person 2|Person 3|Name 1|Name 2|Name 3|Short footnote|Bibliography"},
        {19, 38, "Source ID|Source name|Source template|Source title|Source short title|Source author type|"
                 "Source author|Source qualifier|Source place|Source publisher|Source date|"
                 "Source first published|Source changed|Source repository type|Source repository|Source locator|"
                 "Source text|Source medium|Source storage|Source marked|Source highlighted|Source agency|"
                 "Source comments|-|Source notes|Source research notes|Source footnote template|"
                 "Source short footnote template|Source bibliography template|Source own footnote|"
                 "Source own short footnote|Source own bibliography|Source footnote|Source short footnote|"
                 "Source bibliography"},
        {19, 37, "Event ID|Participants|Event|Event date|Place detail|Event place|Event text|Age|Principal|Spouse|"
                 "Other person|Witnesses|Number of witnesses|Name used|Event notes|Event research notes"},
    };
    for (const Row& row : rows) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(row.type);
        // Rebuilds the written form of a row from the catalogue, so that one comparison checks the
        // labels, their variants and the gaps.
        QStringList offered;
        for (const CRepField& entry : catalogue.entries()) {
            if (entry.m_FieldKind != row.kind)
                continue;
            // Gaps are filled until the next place is the entry's own variant. For kind 12, "Sex"
            // is variant 5 and "Present age" is 7, so one "-" goes in for 6. This relies on
            // variants that rise within a kind: a variant whose place is already filled is
            // skipped.
            while (offered.size() < entry.m_Variant)
                offered.append(QStringLiteral("-"));
            // The first group of the kind names it.
            if (offered.size() == entry.m_Variant)
                offered.append(entry.m_Label);
        }
        EXPECT_EQ(offered.join(u'|'), QString::fromUtf8(row.labels)) << row.type << " kind " << row.kind;
    }
    // Kinds with the same sub-kinds offer the same labels: the media of any
    // record, the addresses, the searches, the flags.
    const auto labelsOf = [](int type, int kind) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(type);
        QStringList labels;
        for (const CRepField& entry : catalogue.entries()) {
            if (entry.m_FieldKind == kind)
                labels.append(QString::number(entry.m_Variant) + u'=' + entry.m_Label);
        }
        return labels;
    };
    // Each pair is a report type and a kind, and the second pair is the one to match. {10, 15} and
    // {8, 9} are the media of a source and of an individual.
    const std::pair<std::pair<int, int>, std::pair<int, int>> same[] = {
        {{10, 15}, {8, 9}}, {{9, 22}, {8, 9}}, {{12, 29}, {8, 9}}, {{17, 34}, {8, 9}},
        {{12, 8}, {8, 8}}, {{13, 8}, {8, 8}}, {{15, 35}, {14, 24}}, {{11, 17}, {8, 4}}};
    for (const auto& [one, other] : same) {
        // Two empty lists would count as equal, so a wrong number on both sides could pass
        // unnoticed without this check.
        EXPECT_FALSE(labelsOf(one.first, one.second).isEmpty());
        // The lists contain the variants as well, as in "1=Picture", so the same labels under
        // shifted variants do not pass.
        EXPECT_EQ(labelsOf(one.first, one.second), labelsOf(other.first, other.second)) << one.second;
    }
    // Within a report no two columns share a label.
    for (int type = ReportType::kIndividualsList; type <= ReportType::kCitationsList; ++type) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(type);
        // A new set for every type: labels such as "ID number" may recur in other reports, but not
        // within one. This is why the individuals list says "Family picture" and "Event picture"
        // beside "Picture".
        QSet<QString> seen;
        for (const CRepField& entry : catalogue.entries()) {
            EXPECT_FALSE(seen.contains(entry.m_Label)) << type << " " << entry.m_Label.toStdString();
            seen.insert(entry.m_Label);
        }
    }
}
