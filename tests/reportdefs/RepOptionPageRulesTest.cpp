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
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Three sections, each with members of its own beyond what the page lists.
void AddThreeSections(CRepOptionsDoc& options)
{
    options.m_Sections.clear();
    const int types[] = {CRepSection::kContents, CRepSection::kKeyPerson, CRepSection::kIndex};
    for (int i = 0; i < 3; ++i) {
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = types[i];
        section->m_KeyId = 100 + i;
        section->m_Generation = i;
        section->m_nFlags = 0x1 << i;
        section->m_LeftMargin = 1000 * (i + 1);
        section->m_Title = QStringLiteral("Title %1").arg(i);
        section->m_GenerationText = QString::number(i + 1);
        section->m_NewPage = i % 2;
        section->m_OddHeader = QStringList{QStringLiteral("head %1").arg(i)};
        options.m_Sections.push_back(std::move(section));
    }
}

struct SectionFacts
{
    int id, type, key, flags, margin;
    QString title, oddHeader;
    friend bool operator==(const SectionFacts&, const SectionFacts&) = default;
};

std::vector<SectionFacts> Facts(const CRepOptionsDoc& options)
{
    std::vector<SectionFacts> facts;
    for (const auto& s : options.m_Sections)
        facts.push_back({s->m_nSectionId, s->m_SectionType, s->m_KeyId, s->m_nFlags, s->m_LeftMargin, s->m_Title,
            s->m_OddHeader.value(0)});
    return facts;
}

void WriteWebTestFile(const QString& path, const QByteArray& bytes = "x")
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

// --- Sections ---------------------------------------------------------------------

TEST(RepSectionRows, ThreeSectionsLoadThreeRowsAndStoreBackUnchanged)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    const auto before = Facts(options);
    CRepSectionRows rows;
    rows.Load(options);
    ASSERT_EQ(rows.rows().size(), 3);
    EXPECT_EQ(rows.rows()[1].title, QStringLiteral("Title 1"));
    EXPECT_TRUE(rows.rows()[1].newPage);
    EXPECT_FALSE(rows.rows()[0].newPage);
    EXPECT_EQ(rows.rows()[2].generationText, QStringLiteral("3"));
    rows.Store(options);
    EXPECT_EQ(Facts(options), before);
}

TEST(RepSectionRows, DeletingARowKeepsEveryOtherSectionWhole)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    const auto before = Facts(options);
    CRepSectionRows rows;
    rows.Load(options);
    ASSERT_TRUE(rows.DeleteRow(0));
    EXPECT_FALSE(rows.DeleteRow(5));
    rows.Store(options);
    // The id, flags, margins and header texts go with their own section;
    // none is shifted onto the one before it.
    EXPECT_EQ(Facts(options), (std::vector<SectionFacts>{before[1], before[2]}));
}

TEST(RepSectionRows, ReorderedRowsStoreTheSectionsInRowOrder)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    const auto before = Facts(options);
    CRepSectionRows rows;
    rows.Load(options);
    rows.rows().move(2, 0);
    rows.Store(options);
    EXPECT_EQ(Facts(options), (std::vector<SectionFacts>{before[2], before[0], before[1]}));
}

TEST(RepSectionRows, AFileRowBecomesASectionReadFromTheFile)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    CRepSectionRows rows;
    rows.Load(options);
    const int added = rows.AddFileRow(QStringLiteral("/tmp/preface.rtf"));
    EXPECT_EQ(added, 3);
    EXPECT_EQ(rows.SectionOf(added), nullptr);
    EXPECT_EQ(rows.TypeOf(added), CRepSection::kIncludedDocument);
    rows.rows()[added].title = QStringLiteral("Preface");
    rows.Store(options);
    ASSERT_EQ(options.m_Sections.size(), 4u);
    const CRepSection& section = *options.m_Sections[3];
    EXPECT_EQ(section.m_SectionType, CRepSection::kIncludedDocument);
    EXPECT_EQ(section.m_KeyId, 0);
    EXPECT_EQ(section.m_Generation, 0);
    EXPECT_EQ(section.m_Detail, QStringLiteral("/tmp/preface.rtf"));
    EXPECT_EQ(section.m_Title, QStringLiteral("Preface"));
    EXPECT_EQ(options.m_Sections[2]->m_SectionType, CRepSection::kIndex);
}

TEST(RepSectionRows, TheNoStartColumnSetsAndClearsOnlyItsFlag)
{
    CRepOptionsDoc options;
    AddThreeSections(options);
    options.m_Sections[2]->m_nFlags |= CRepSectionRows::kNoStartFlag;
    CRepSectionRows rows;
    rows.Load(options);
    EXPECT_FALSE(rows.rows()[1].noStart);
    EXPECT_TRUE(rows.rows()[2].noStart);
    rows.rows()[1].noStart = true;
    rows.rows()[2].noStart = false;
    rows.Store(options);
    EXPECT_EQ(options.m_Sections[1]->m_nFlags, 0x2 | CRepSectionRows::kNoStartFlag);
    EXPECT_EQ(options.m_Sections[2]->m_nFlags, 0x4);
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
    const QString ancestor = ResString(RepStr::kAncestorWord, kResOutput);
    ASSERT_EQ(ancestor, QStringLiteral("Ancestor"));
    struct Case
    {
        const char* pattern;
        int type;
        const char* person;
        const char* prefix;
    };
    const Case cases[] = {
        {"[WEB]-[SHORTTYPE]", ReportType::kAncestor, "John Henry  Smith ", "JHS-Anc"},
        {"[WEB]-[SHORTTYPE]", ReportType::kAncestor, "", "-Anc"},
        {"[TYPE]_[DATATYPE]", ReportType::kDescendant, "", "Descendant_people"},
        {"[TYPE]", ReportType::kPlacesList, "", "List"},
        {"tm web/../x", ReportType::kAncestor, "", "tmweb..x"},
        {"../", ReportType::kAncestor, "", "tmweb"},
        {"\\\\server\\share", ReportType::kAncestor, "", "servershare"},
        {"", ReportType::kAncestor, "", "tmweb"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RepWebSettings::ExpandPrefix(QString::fromUtf8(c.pattern), c.type, QString::fromUtf8(c.person),
                                               QStringLiteral("people")),
            QString::fromUtf8(c.prefix))
            << c.pattern << " / " << c.person;
    }
}

TEST(RepWebSettings, ReplacingTouchesOnlyThePagesAndPicturesOfThePrefix)
{
    struct Case
    {
        int removeExisting;
        bool confirm;
        int question;
        bool removes;
    };
    const Case cases[] = {
        {0, true, 0, false},
        {1, false, 0, true},
        {1, true, RepStr::kReplaceAskPrefix, true},
        {2, true, RepStr::kReplaceKeep, false},
        {2, false, 0, false},
        {3, true, 0, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"tmweb01.htm", "tmweb02.htm", "tmwebpic.jpg", "other01.htm", "notes.txt", "TMWEB03.htm"})
            WriteWebTestFile(dir.filePath(QString::fromLatin1(name)));
        QDir(dir.path()).mkdir(QStringLiteral("tmwebfolder.htm"));
        const RepWebSettings::ReplacePlan plan =
            RepWebSettings::PlanReplace(dir.path(), QStringLiteral("tmweb"), c.removeExisting, c.confirm);
        EXPECT_EQ(plan.questionId, c.question) << c.removeExisting;
        EXPECT_EQ(plan.remove, c.removes) << c.removeExisting;
        const int removed = RepWebSettings::ApplyReplace(plan);
        EXPECT_EQ(removed, c.removes ? 3 : 0) << c.removeExisting;
        // Files of other names and other prefixes always survive.
        for (const char* name : {"other01.htm", "notes.txt", "TMWEB03.htm", "tmwebfolder.htm"})
            EXPECT_TRUE(QFileInfo::exists(dir.filePath(QString::fromLatin1(name)))) << name;
        for (const char* name : {"tmweb01.htm", "tmweb02.htm", "tmwebpic.jpg"})
            EXPECT_EQ(QFileInfo::exists(dir.filePath(QString::fromLatin1(name))), !c.removes) << name;
    }
}

TEST(RepWebSettings, TheQuestionsNameTheCountFolderAndPrefix)
{
    QTemporaryDir dir;
    WriteWebTestFile(dir.filePath(QStringLiteral("JHS-Anc01.htm")));
    WriteWebTestFile(dir.filePath(QStringLiteral("JHS-Anc02.htm")));
    const auto keep = RepWebSettings::PlanReplace(dir.path(), QStringLiteral("JHS-Anc"), 2, true);
    EXPECT_EQ(keep.questionId, RepStr::kReplaceKeep);
    const QString question = RepWebSettings::ReplaceQuestion(keep, dir.path(), QStringLiteral("JHS-Anc"));
    EXPECT_TRUE(question.contains(dir.path()));
    EXPECT_TRUE(question.contains(QStringLiteral("JHS-Anc")));
    EXPECT_EQ(RepWebSettings::ApplyReplace(keep), 0);
    const auto replace = RepWebSettings::PlanReplace(dir.path(), QStringLiteral("JHS-Anc"), 1, true);
    EXPECT_TRUE(RepWebSettings::ReplaceQuestion(replace, dir.path(), QStringLiteral("JHS-Anc")).startsWith(u'2'));
    EXPECT_EQ(RepWebSettings::ApplyReplace(replace), 2);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("JHS-Anc02.htm"))));
}

TEST(RepWebSettings, TheFolderIsAskedForWhenMissingAFileOrWanted)
{
    QTemporaryDir dir;
    WriteWebTestFile(dir.filePath(QStringLiteral("plain.txt")));
    EXPECT_FALSE(RepWebSettings::MustAskFolder(dir.path(), false));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(dir.path(), true));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(dir.filePath(QStringLiteral("plain.txt")), false));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(dir.filePath(QStringLiteral("missing")), false));
    EXPECT_TRUE(RepWebSettings::MustAskFolder(QString(), false));
}

// --- List columns --------------------------------------------------------------------

TEST(RepColumnCatalogue, GroupsAndCatalogueOfTheIndividualsList)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    ASSERT_EQ(catalogue.groups().size(), 13);
    EXPECT_EQ(catalogue.groups()[0].hasOptions, 0);
    EXPECT_EQ(catalogue.groups()[0].hasChoices, 0);
    EXPECT_EQ(catalogue.groups()[1].kind, 12);
    EXPECT_EQ(catalogue.groups()[6].hasChoices, 0);
    // Group 0 lists every entry; a group lists its own, numbered from 0.
    EXPECT_EQ(catalogue.EntriesOfGroup(0).size(), catalogue.entries().size());
    const QList<int> family = catalogue.EntriesOfGroup(5);
    ASSERT_FALSE(family.isEmpty());
    for (int i = 0; i < family.size(); ++i) {
        EXPECT_EQ(catalogue.entries()[family[i]].m_SourceId, 5);
        EXPECT_EQ(catalogue.entries()[family[i]].m_Variant, i);
        EXPECT_EQ(catalogue.entries()[family[i]].m_FieldKind, 5);
    }
    EXPECT_EQ(catalogue.entries()[catalogue.EntriesOfGroup(0)[catalogue.DefaultRow(0)]].m_Label, QStringLiteral("Name"));
    // The contact lists have no names to offer.
    for (const CRepField& entry : catalogue.entries())
        EXPECT_NE(entry.m_Label, QStringLiteral("<Contact Lists>"));
}

TEST(RepColumnCatalogue, OtherTypesHaveTheirGroupCountsAndNoListHasNone)
{
    const std::pair<int, int> counts[] = {{ReportType::kPlacesList, 5}, {ReportType::kSourcesList, 5},
        {ReportType::kProjectsList, 5}, {ReportType::kResearchersList, 4}, {ReportType::kEventsList, 4},
        {ReportType::kCitationsList, 4}, {ReportType::kMediaList, 3}, {ReportType::kListsList, 3},
        {ReportType::kAncestor, 0}, {ReportType::kCalendar, 0}};
    for (const auto& [type, count] : counts) {
        CRepColumnCatalogue catalogue;
        catalogue.Configure(type);
        EXPECT_EQ(catalogue.groups().size(), count) << type;
        EXPECT_EQ(catalogue.entries().isEmpty(), count == 0) << type;
    }
    CRepColumnCatalogue lists;
    lists.Configure(ReportType::kListsList);
    EXPECT_EQ(lists.groups()[0].hasChoices, 0);
    CRepColumnCatalogue places;
    places.Configure(ReportType::kPlacesList);
    EXPECT_EQ(places.groups()[0].hasChoices, 1);
}

TEST(RepColumnCatalogue, DefaultColumnsOfNewReports)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    const QList<int> all = catalogue.EntriesOfGroup(0);
    const int name = catalogue.DefaultRow(0);
    // Envelopes: the name and the five rows 1, 2, 3, 9 and 10 after it.
    for (const int subtype : {3, 4}) {
        const QList<int> columns = catalogue.DefaultColumns(subtype);
        ASSERT_EQ(columns.size(), 6) << subtype;
        const int steps[] = {0, 1, 2, 3, 9, 10};
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(columns[i], all[name + steps[i]]);
    }
    EXPECT_EQ(catalogue.DefaultColumns(0), (QList<int>{all[0]}));
    CRepColumnCatalogue sources;
    sources.Configure(ReportType::kSourcesList);
    const QList<int> two = sources.DefaultColumns(0);
    ASSERT_EQ(two.size(), 1);
    EXPECT_EQ(sources.entries()[two[0]].m_Label, QStringLiteral("Short Title"));
}

TEST(RepColumnCatalogue, RowTextsOfColumns)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    const int name = catalogue.EntriesOfGroup(1)[0];      // group 1: no options
    const int spouse = catalogue.EntriesOfGroup(6)[0];    // group without choices
    const int picture = catalogue.EntriesOfGroup(9)[0];   // group with choices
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
    const Case cases[] = {
        {name, 0, "", false, 0, nullptr, "Name", "Name"},
        {name, 0, "aka", false, 0, nullptr, "Name [aka]", "Name [aka]"},
        {spouse, 0, "x", false, 0, nullptr, "Spouse names {x}", "Spouse names {x}"},
        {spouse, 0, "x", true, 0, nullptr, "Spouse names [x]", "Spouse names [x]"},
        {spouse, 1, "", false, 0, nullptr, "Spouse names", "Spouse names"},
        {picture, 1, "", false, 0, nullptr, "Picture (1)", "Picture (1)"},
        {picture, 0, "", false, CRepField::kFlagCapitals, nullptr, "PICTURE", "PICTURE"},
        {picture, 0, "", false, CRepField::kFlagParentheses, nullptr, "Picture", "(Picture)"},
        {picture, 0, "", false, CRepField::kFlagParentheses | CRepField::kFlagStar, nullptr, "Picture *", "Picture *"},
        {picture, 0, "", false, 0, "Photo", "Picture \"Photo\"", "Picture \"Photo\""},
    };
    for (const Case& c : cases) {
        CRepField column = catalogue.MakeColumn(c.entry, c.marker, QString::fromUtf8(c.qualifier), c.brackets, 0, QString());
        column.m_FieldFlags |= c.flags;
        if (c.heading)
            column.m_HeadingLabel = QString::fromUtf8(c.heading);
        EXPECT_EQ(catalogue.RowText(column, false), QString::fromUtf8(c.page)) << c.page;
        EXPECT_EQ(catalogue.RowText(column, true), QString::fromUtf8(c.dialog)) << c.dialog;
        EXPECT_EQ(column.m_FieldSwitch, c.marker == 0 ? 1 : 0);
        EXPECT_EQ(column.m_OldChoice, -1);
    }
    const CRepField lineBreak = CRepColumnCatalogue::LineBreak();
    EXPECT_EQ(catalogue.RowText(lineBreak, true), QStringLiteral("------------------"));
    EXPECT_EQ(lineBreak.m_Label, QStringLiteral("[LINE BREAK]"));
    EXPECT_EQ(lineBreak.m_Variant, -1);
}

TEST(RepColumnCatalogue, OneCheckedChoiceOrTagNamesTheColumn)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    const QList<RepColumnChoice> choices = catalogue.ChoicesOf(9);
    ASSERT_EQ(choices.size(), 3);
    EXPECT_EQ(choices[0].bit, 1);
    EXPECT_EQ(choices[2].bit, 4);
    CRepField picture = catalogue.MakeColumn(catalogue.EntriesOfGroup(9)[0], 0, QString(), false, 4, QString());
    EXPECT_EQ(picture.m_ShownLabel, choices[2].text + QStringLiteral(" Picture"));
    EXPECT_EQ(picture.m_HeadingLabel, picture.m_ShownLabel);
    CRepField two = catalogue.MakeColumn(catalogue.EntriesOfGroup(9)[0], 0, QString(), false, 6, QString());
    EXPECT_EQ(two.m_ShownLabel, QStringLiteral("Picture"));
    CRepField flag = catalogue.MakeColumn(catalogue.EntriesOfGroup(4)[0], 0, QString(), false, 2, QStringLiteral(";Adopted;"));
    EXPECT_EQ(flag.m_ShownLabel, QStringLiteral("Adopted"));
    EXPECT_EQ(flag.m_HeadingLabel, QStringLiteral("Adopted"));
}

TEST(RepColumnEdit, TheDialogsValuesGoIntoTheColumn)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    CRepField column = catalogue.MakeColumn(catalogue.EntriesOfGroup(9)[0], 0, QString(), false, 0, QString());
    RepColumnEdit edit = RepColumnEdit::From(&column, catalogue);
    ASSERT_TRUE(edit.editable);
    EXPECT_EQ(edit.markerChoice, 0);
    edit.parentheses = true;
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(catalogue.RowText(column, true), QStringLiteral("(Picture)"));
    edit.mark = true;
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(catalogue.RowText(column, true), QStringLiteral("Picture *"));
    edit.mark = false;
    edit.parentheses = false;
    edit.markerChoice = 1;
    edit.qualifier = QStringLiteral("q");
    edit.brackets = true;
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(column.m_FieldSwitch, 0);
    EXPECT_EQ(column.m_FieldFlags, CRepField::kFlagBrackets);
    EXPECT_EQ(catalogue.RowText(column, true), QStringLiteral("Picture [q] (1)"));
    // A change of the choices alone keeps the typed heading out.
    edit.heading = QStringLiteral("Typed");
    edit.selectBits = 2;
    edit.ApplyTo(column, catalogue, true);
    EXPECT_NE(column.m_HeadingLabel, QStringLiteral("Typed"));
    edit.ApplyTo(column, catalogue, false);
    EXPECT_EQ(column.m_HeadingLabel, QStringLiteral("Typed"));
}

TEST(RepColumnEdit, LineBreaksAndColumnsWithoutKindCannotBeEdited)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(ReportType::kIndividualsList);
    const CRepField lineBreak = CRepColumnCatalogue::LineBreak();
    const RepColumnEdit edit = RepColumnEdit::From(&lineBreak, catalogue);
    EXPECT_FALSE(edit.editable);
    EXPECT_EQ(edit.name, QStringLiteral("[LINE BREAK]"));
    EXPECT_EQ(edit.markerChoice, -1);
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
    list.Append(catalogue.MakeColumn(catalogue.EntriesOfGroup(1)[0], 0, QString(), false, 0, QString()));
    const int sound = list.Append(catalogue.MakeColumn(catalogue.EntriesOfGroup(10)[1], 0, QString(), false, 0, QString()));
    list.Append(CRepColumnCatalogue::LineBreak());
    // A sound column in its first form does not set the flag.
    list.Append(catalogue.MakeColumn(catalogue.EntriesOfGroup(10)[0], 0, QString(), false, 0, QString()));
    ASSERT_EQ(list.ColumnOfRow(sound)->m_FieldKind, 10);
    ASSERT_EQ(list.ColumnOfRow(sound)->m_Variant, 1);
    list.Store(options);
    ASSERT_EQ(options.m_Fields.size(), 4);
    EXPECT_EQ(options.m_Variant1, 1);
    EXPECT_EQ(options.m_Fields[2].m_Label, QStringLiteral("[LINE BREAK]"));
    ASSERT_TRUE(list.RemoveRow(sound));
    list.Store(options);
    EXPECT_EQ(options.m_Variant1, 0);
    ASSERT_EQ(options.m_Fields.size(), 3);
    EXPECT_EQ(options.m_Fields[0].m_Label, QStringLiteral("Name"));
    EXPECT_EQ(options.m_Fields[1].m_Variant, -1);
    EXPECT_EQ(options.m_Fields[2].m_FieldKind, 10);
    CRepColumnList again;
    again.Load(options);
    EXPECT_EQ(again.rowCount(), 3);
    EXPECT_EQ(again.ColumnOfRow(1)->m_Position, 1);
}

// --- Selection ---------------------------------------------------------------------------

TEST(RepSelectionRules, StoredRowsHoldEachMemberOnce)
{
    CLineageStruct selection;
    RepSelectionRules::StoreRows(selection, {{5, "A"}, {-1, "/q/one.tqy"}, {5, "A again"}, {-1, "/Q/ONE.tqy"},
                                                {0, "typed"}, {~6, "all"}, {-1, "/q/two.tqy"}});
    EXPECT_EQ(selection.m_Members, (QList<int>{5, -1, ~6, -1}));
    EXPECT_EQ(selection.m_MemberNames, (QStringList{"/q/one.tqy", "/q/two.tqy"}));
}

TEST(RepSelectionRules, OptionBitsAddAndRemoveTheirMembers)
{
    CRepOptionsDoc options;
    options.SetDefaults(ReportType::kPlacesList);
    CLineageStruct& selection = options.GetLineage();
    selection.m_Members = {3};
    selection.m_StoredMembers = {7, -1};
    selection.m_StoredMemberNames = {QStringLiteral("/q/a.tqy")};
    RepSelectionRules::ApplyOptionBit(options, RepSelectionRules::kBitAll, true);
    RepSelectionRules::ApplyOptionBit(options, RepSelectionRules::kBitSaved, true);
    EXPECT_EQ(selection.m_Members, (QList<int>{3, ~8, 7, -1}));
    EXPECT_EQ(selection.m_MemberNames, (QStringList{"/q/a.tqy"}));
    EXPECT_EQ(options.m_SelectionBits, RepSelectionRules::kBitAll | RepSelectionRules::kBitSaved);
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
    const Case cases[] = {
        {ReportType::kIndividualsList, 3, true, 2, 5, 4000, 2000, false},
        {ReportType::kIndividualsList, 4, true, 0, 0, 4000, 1000, false},
        {ReportType::kIndividualsList, 0, false, 7, 7, 7, 7, true},
        {ReportType::kAncestor, 3, false, 7, 7, 7, 7, true},
    };
    for (const Case& c : cases) {
        CRepOptionsDoc options;
        options.SetDefaults(c.type);
        options.m_LabelsAcross = options.m_LabelsDown = options.m_LabelWidth = options.m_LabelHeight = 7;
        options.m_FooterText = QStringLiteral("footer");
        options.m_TopMargin = 1000;
        EXPECT_EQ(RepSelectionRules::ApplySubtype(options, c.subtype), c.changed);
        EXPECT_EQ(options.m_ReportSubtype, c.subtype);
        EXPECT_EQ(options.m_LabelsAcross, c.across);
        EXPECT_EQ(options.m_LabelsDown, c.down);
        EXPECT_EQ(options.m_LabelWidth, c.width);
        EXPECT_EQ(options.m_LabelHeight, c.height);
        EXPECT_EQ(options.m_TopMargin, c.changed ? 250 : 1000);
        EXPECT_EQ(options.m_FooterText.isEmpty(), c.changed);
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
    EXPECT_EQ(RepSelectionRules::RecordName(nullptr, ReportType::kAncestor, 12), QStringLiteral("[Record 12]"));
}
