// The report's field writer on the sample family: the text of a person's
// fields by content set (number, name, events with dates and places),
// blank fields, a pedigree chart's name apart from its details, the shared
// facts of the children's counting pass, the rows of a family sheet, and
// cancel. And the whole-database family lists of a small database made by
// hand: every family once, in the order entered.
#include "support/SampleDocumentFixture.h"

#include "reports/FamilySheet.h"
#include "reports/GenRepDoc.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/RepIndividualEntry.h"

#include "database/LineageStruct.h"
#include "database/LookupCaches.h"
#include "foundation/Languages.h"
#include "foundation/StringLoader.h"
#include "layout/DrawTable.h"
#include "layout/RichBox.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/ReportTypes.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Dates keep day and month together with a no-break space; the texts
// below are written with plain ones.
QString FieldsPlain(QString text)
{
    return text.replace(QChar(0xA0), u' ');
}

constexpr int kFieldsThomas = 1, kFieldsEliza = 2, kFieldsWilliam = 3, kFieldsAnn = 5;

class PersonFieldsTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
    }
    void TearDown() override
    {
        AppServices::cancelAfterPumps(-1);
        SampleDocumentTest::TearDown();
    }

    // A report bound to options of a type, as generation binds it, with
    // the person chosen.
    std::unique_ptr<CGenRepDoc> Report(int type, int format = CGenDoc::kRtf,
        const std::function<void(CRepOptionsDoc&)>& adjust = nullptr)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = {kFieldsThomas};
        options->m_WebOutput = format == CGenDoc::kHtml ? 1 : 0;
        if (adjust)
            adjust(*options);
        auto report = std::make_unique<CGenRepDoc>();
        report->m_plainTextOutput = format == CGenDoc::kText;
        EXPECT_EQ(report->PrepareGeneration(std::move(options)), 1);
        tracker.report = report.get();
        tracker.language = LANG_ENGLISH_US;
        return report;
    }
    // The fields of a person alone in the paragraph.
    QString Fields(CGenRepDoc& report, int id, int kind, unsigned flags = 0, const QString& label = QString())
    {
        CRepIndividual* entry = report.GetIndividual(id);
        entry->label = label;
        const int row = tracker.MarkPerson(CNarrativeRefs::kPrincipal, entry, -1);
        report.SetParagraphText(QString());
        written = report.WritePersonFields(row, tracker, kind, flags);
        return FieldsPlain(report.GetParagraphText());
    }

    CNarrativeRefs tracker;
    bool written = false;
};

TEST_F(PersonFieldsTest, TextOfTheFieldsFollowsTheContentSetOfTheKind)
{
    // The outline's sets: births, deaths and marriages for descendants,
    // births and deaths for spouses; dates and places by the default
    // fixed items.
    auto report = Report(ReportType::kOutline);
    const QString thomas = QStringLiteral(
        "2. Thomas Hartwell; Birth: 14 March 1851, Ashby de la Zouch, Leicestershire, England; "
        "Death: 2 November 1922, Ashby de la Zouch, Leicestershire, England; "
        "Marriage: 18 April 1876, Ashby de la Zouch, Leicestershire, England");
    EXPECT_EQ(Fields(*report, kFieldsThomas, 0, 0, QStringLiteral("2")), thomas);
    EXPECT_TRUE(written);
    EXPECT_EQ(Fields(*report, kFieldsEliza, 1), QStringLiteral(
        "Eliza Brook; Birth: 6 June 1855, Loughborough, Leicestershire, England; "
        "Death: 19 January 1930, Ashby de la Zouch, Leicestershire, England"));
    // A child's birth is the child's own: Thomas's fields name none of his
    // children's births.
    EXPECT_FALSE(Fields(*report, kFieldsThomas, 0).contains(QStringLiteral("1877")));
}

// A private event is left out of a person's fields when private items are
// off, in every output format, and shown when they are on; the events
// beside it stay either way.
TEST_F(PersonFieldsTest, APrivateEventIsShownOnlyWithPrivateItems)
{
    db->Execute(QStringLiteral("UPDATE [Events] SET [Flags] = 8 WHERE [Tag] = 'DEAT' AND [Primary] = ?"),
        {kFieldsThomas});
    const QString death = QStringLiteral("Death: 2 November 1922");
    const QString birth = QStringLiteral("Birth: 14 March 1851, Ashby de la Zouch, Leicestershire, England");
    const QString marriage = QStringLiteral("Marriage: 18 April 1876");
    for (const int format : {int(CGenDoc::kRtf), int(CGenDoc::kHtml), int(CGenDoc::kText)}) {
        for (const int privateItems : {0, 1}) {
            SCOPED_TRACE(format * 10 + privateItems);
            tracker = CNarrativeRefs{}; // a new report tells of its people afresh
            auto report = Report(ReportType::kOutline, format,
                [privateItems](CRepOptionsDoc& options) { options.ContentSwitch(2) = privateItems; });
            const QString text = Fields(*report, kFieldsThomas, 0);
            EXPECT_EQ(text.contains(death), privateItems == 1) << text.toStdString();
            EXPECT_TRUE(text.contains(birth)) << text.toStdString();
            EXPECT_TRUE(text.contains(marriage)) << text.toStdString();
            // Eliza's death is not private: shown either way.
            EXPECT_TRUE(Fields(*report, kFieldsEliza, 1).contains(QStringLiteral("Death: 19 January 1930")));
        }
    }
    // A private marriage is left out of the couple's rows the same way.
    db->Execute(QStringLiteral("UPDATE [Events] SET [Flags] = 8 WHERE [Tag] = 'MARR' AND [Primary] = ?"),
        {kFieldsThomas});
    for (const int privateItems : {0, 1}) {
        SCOPED_TRACE(privateItems);
        tracker = CNarrativeRefs{};
        auto report = Report(ReportType::kFamily, CGenDoc::kHtml,
            [privateItems](CRepOptionsDoc& options) { options.ContentSwitch(2) = privateItems; });
        const QList<FamilySheetFact> couple = report->FieldCoupleEventRows(kFieldsThomas, kFieldsEliza, 1);
        ASSERT_EQ(couple.size(), privateItems);
        if (privateItems) {
            EXPECT_EQ(couple[0].label, QStringLiteral("Marriage"));
        }
    }
}

TEST_F(PersonFieldsTest, FixedItemsChooseTheDateParts)
{
    struct Case {
        int fixedBits;
        const char* birth;
    } const cases[] = {
        {22, "Birth: 14 March 1851, Ashby de la Zouch, Leicestershire, England"}, // the date ticked alone
        {511, "Birth: 14 March 1851, Ashby de la Zouch, Leicestershire, England"},
        {0x104, "Birth: 1851, Ashby de la Zouch, Leicestershire, England"},       // the year only
        {0x10, "Birth: Ashby de la Zouch, Leicestershire, England"},              // no date at all
    };
    for (const Case& c : cases) {
        auto report = Report(ReportType::kOutline, CGenDoc::kRtf,
            [&c](CRepOptionsDoc& options) { options.m_ContentSets[0].m_FixedBits = c.fixedBits; });
        const QString text = Fields(*report, kFieldsThomas, 0);
        EXPECT_TRUE(text.startsWith(QStringLiteral("Thomas Hartwell; ") + QString::fromUtf8(c.birth) + u';'))
            << c.fixedBits << ": " << text.toStdString();
    }
}

TEST_F(PersonFieldsTest, BlankFieldsAreTheLabelsWithoutValues)
{
    auto report = Report(ReportType::kOutline);
    report->SetParagraphText(QStringLiteral("x "));
    EXPECT_TRUE(report->WritePersonFields(-1, tracker, 0, 0));
    EXPECT_EQ(report->GetParagraphText(), QStringLiteral("x Birth:; Death:; Marriage:"));
    const QList<FamilySheetFact> rows = report->PersonFieldRows(-1, tracker, 3);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].label, QStringLiteral("Child"));
    EXPECT_EQ(rows[1].label, QStringLiteral("Birth"));
    EXPECT_EQ(rows[2].label, QStringLiteral("Death"));
    for (const FamilySheetFact& row : rows)
        EXPECT_TRUE(row.text.isEmpty());
}

TEST_F(PersonFieldsTest, PedigreeChartKeepsTheNameApartFromTheDetails)
{
    auto report = Report(ReportType::kPedigree, CGenDoc::kRtf,
        [](CRepOptionsDoc& options) { options.m_ReportSubtype = 0; });
    report->m_treeReportC = 1;
    const QString details = Fields(*report, kFieldsThomas, 0, 0, QStringLiteral("8"));
    EXPECT_EQ(report->m_chartName, QStringLiteral("8. Thomas Hartwell"));
    EXPECT_TRUE(details.startsWith(QStringLiteral("Birth: 14 March 1851"))) << details.toStdString();
    EXPECT_FALSE(details.contains(QStringLiteral("Hartwell")));
}

TEST_F(PersonFieldsTest, SharedFactsAreRecordedInsteadOfText)
{
    auto report = Report(ReportType::kDescendant);
    // The opening of the paragraph stays as it was.
    CRepIndividual* william = report->GetIndividual(kFieldsWilliam);
    const int row = tracker.MarkPerson(CNarrativeRefs::kEventOther, william, -1);
    report->SetParagraphText(QStringLiteral("opening"));
    EXPECT_TRUE(report->WritePersonFields(row, tracker, 3, CGenRepDoc::kFieldsSharedFacts));
    EXPECT_EQ(report->GetParagraphText(), QStringLiteral("opening"));
    QStringList tags;
    for (const ToldEvent& told : std::as_const(tracker.toldEvents)) {
        tags << told.tag;
        EXPECT_GT(told.sortDate, 0) << told.tag.toStdString();
        EXPECT_GT(told.placeId, 0) << told.tag.toStdString();
        EXPECT_EQ(told.count, 1);
    }
    EXPECT_EQ(tags, QStringList({QStringLiteral("BIRT"), QStringLiteral("DEAT"), QStringLiteral("MARR")}));
    // Each fact once: a second pass records nothing more.
    EXPECT_FALSE(report->WritePersonFields(row, tracker, 3, CGenRepDoc::kFieldsSharedFacts));
    EXPECT_EQ(tracker.toldEvents.size(), 3);
    // Without the flag the same call writes the fields.
    EXPECT_TRUE(report->WritePersonFields(row, tracker, 3, 0));
    EXPECT_TRUE(FieldsPlain(report->GetParagraphText()).startsWith(QStringLiteral("openingWilliam Hartwell; Birth: 3 February 1877")))
        << report->GetParagraphText().toStdString();
}

TEST_F(PersonFieldsTest, SheetRowsArePlainAndLeaveCoupleEventsToTheCouple)
{
    auto report = Report(ReportType::kFamily, CGenDoc::kHtml);
    CRepIndividual* thomas = report->GetIndividual(kFieldsThomas);
    const int row = tracker.MarkPerson(CNarrativeRefs::kPrincipal, thomas, -1);
    report->SetParagraphText(QStringLiteral("<p>"));
    const QList<FamilySheetFact> rows = report->PersonFieldRows(row, tracker, 0);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].label, QStringLiteral("Husband"));
    EXPECT_EQ(rows[0].text, QStringLiteral("Thomas Hartwell"));
    EXPECT_EQ(rows[1].label, QStringLiteral("Birth"));
    EXPECT_EQ(FieldsPlain(rows[1].text), QStringLiteral("14 March 1851, Ashby de la Zouch, Leicestershire, England"));
    EXPECT_EQ(rows[2].label, QStringLiteral("Death"));
    // The report's format and paragraph come back.
    EXPECT_EQ(report->m_nOutputFormat, int(CGenDoc::kHtml));
    EXPECT_EQ(report->GetParagraphText(), QStringLiteral("<p>"));
    const QList<FamilySheetFact> couple = report->FieldCoupleEventRows(kFieldsThomas, kFieldsEliza, 1);
    ASSERT_EQ(couple.size(), 1);
    EXPECT_EQ(couple[0].label, QStringLiteral("Marriage"));
    EXPECT_EQ(FieldsPlain(couple[0].text), QStringLiteral("18 April 1876, Ashby de la Zouch, Leicestershire, England"));
    EXPECT_TRUE(report->FieldCoupleEventRows(kFieldsThomas, kFieldsWilliam, 1).isEmpty());
}

TEST_F(PersonFieldsTest, CancelStopsTheFields)
{
    auto report = Report(ReportType::kOutline);
    AppServices::cancelAfterPumps(0);
    Fields(*report, kFieldsThomas, 0);
    EXPECT_FALSE(written);
    EXPECT_EQ(report->m_cancelled, 1);
    // Once cancelled, nothing more is written.
    AppServices::cancelAfterPumps(-1);
    EXPECT_EQ(Fields(*report, kFieldsEliza, 1), QString());
    EXPECT_FALSE(written);
}

TEST_F(PersonFieldsTest, NotesFollowTheContentSetsNoteChoices)
{
    DbDatabase& db = *doc.GetDatabase();
    const int birth = db.Query(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'BIRT' AND [Other] = ?"),
                          {kFieldsThomas})
                          .first()
                          .at(0)
                          .toInt();
    db.Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note]) "
                              "VALUES ('E', ?, 'G', 0, 'Born in the old mill house')"),
        {birth});
    db.Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Flags], [Note]) "
                              "VALUES ('I', ?, 'G', 0, 'A cooper by trade')"),
        {kFieldsThomas});
    struct Case {
        int kinds;
        bool eventNote;
        bool personNote;
    } const cases[] = {{0, false, false}, {8, true, false}, {2, false, true}, {10, true, true}};
    for (const Case& c : cases) {
        auto report = Report(ReportType::kOutline, CGenDoc::kText,
            [&c](CRepOptionsDoc& options) { options.m_ContentSets[0].m_KindBitsA = c.kinds; });
        const QString text = Fields(*report, kFieldsThomas, 0);
        const qsizetype note = text.indexOf(QStringLiteral("Born in the old mill house"));
        EXPECT_EQ(note >= 0, c.eventNote) << c.kinds << ": " << text.toStdString();
        EXPECT_EQ(text.contains(QStringLiteral("A cooper by trade")), c.personNote) << c.kinds;
        // The event's note follows its own event, before the death.
        if (note >= 0) {
            EXPECT_LT(note, text.indexOf(QStringLiteral("Death:"))) << text.toStdString();
        }
    }
}

TEST_F(PersonFieldsTest, NamesInTreesAreEscapedOnceForTheWeb)
{
    DbDatabase& db = *doc.GetDatabase();
    for (const char* table : {"Individuals", "Individual Names"}) {
        const QString column = QLatin1String(table) == QLatin1String("Individuals") ? QStringLiteral("[ID]")
                                                                                     : QStringLiteral("[Ind ID]");
        db.Execute(QStringLiteral("UPDATE [%1] SET [Name] = ? WHERE %2 = ?").arg(QLatin1String(table), column),
            {QStringLiteral("Thomas & <Co> /Hartwell/"), kFieldsThomas});
    }
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kOutline);
    options->m_pDatabaseDoc = &doc;
    options->GetLineage().m_Members = {kFieldsThomas};
    options->m_GenerationsMode = 1;
    options->m_FirstGeneration = 1;
    options->m_LastGeneration = 1;
    options->m_WebOutput = 1;
    options->m_Sections.clear();
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = CRepSection::kKeyPerson;
    section->m_KeyId = kFieldsThomas;
    section->m_Title = QStringLiteral("Outline");
    options->m_Sections.push_back(std::move(section));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    QTemporaryDir dir;
    ASSERT_TRUE(report.OnSaveDocument(dir.filePath(QStringLiteral("outline.htm")))) << report.ErrorMessage().toStdString();
    QFile page(dir.filePath(QStringLiteral("tmweb01.htm")));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    // The tree's cell (the page title and heading are not the entry's).
    const qsizetype cell = html.indexOf(QStringLiteral("<td class=text>"));
    ASSERT_GE(cell, 0) << html.toStdString();
    const QString entry = html.mid(cell, html.indexOf(QStringLiteral("</td>"), cell) - cell);
    EXPECT_TRUE(entry.startsWith(QStringLiteral("<td class=text>1. Thomas &amp; &lt;Co&gt; Hartwell; Birth: 14&#160;March 1851")))
        << entry.toStdString();
    EXPECT_FALSE(entry.contains(QStringLiteral("&amp;amp;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Co>")));
}

// A small database made by hand: three families, one without a father and
// one without parents, entered in an order that is not the order of the
// people.
class FamilyListsTest : public PersonFieldsTest
{
protected:
    void SetUp() override
    {
        PersonFieldsTest::SetUp();
        DbDatabase& db = *doc.GetDatabase();
        // Keep only William's and Ann's families and add two of our own.
        const QList<QVariantList> keep = db.Query(QStringLiteral(
            "SELECT [ID] FROM [Families] WHERE [Father] = ? OR [Mother] = ? ORDER BY [ID]"), {kFieldsWilliam, kFieldsAnn});
        ASSERT_EQ(keep.size(), 2);
        william = keep[0].at(0).toInt();
        ann = keep[1].at(0).toInt();
        db.Execute(QStringLiteral("DELETE FROM [Families] WHERE [ID] <> ? AND [ID] <> ?"), {william, ann});
        motherOnly = FamilyOf(0, kFieldsAnn, {kFieldsThomas});
        noParents = FamilyOf(0, 0, {kFieldsEliza});
    }
    int FamilyOf(int father, int mother, const QList<int>& children)
    {
        DbDatabase& db = *doc.GetDatabase();
        db.Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother]) VALUES (?, ?)"), {father, mother});
        const int id = db.Query(QStringLiteral("SELECT MAX([ID]) FROM [Families]")).first().at(0).toInt();
        for (const int child : children)
            db.Execute(QStringLiteral("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags]) "
                                      "VALUES (?, ?, 0)"),
                {child, id});
        return id;
    }
    int william = 0, ann = 0, motherOnly = 0, noParents = 0;
};

TEST_F(FamilyListsTest, EveryFamilyOnceInTheOrderEntered)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kFamily);
    options->m_pDatabaseDoc = &doc;
    options->m_ReportSubtype = 0;
    options->m_FamilyChoice = 1;
    options->m_Sections.clear();
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = CRepSection::kKeyPerson;
    section->m_Title = QStringLiteral("Families");
    options->m_Sections.push_back(std::move(section));
    CGenRepDoc report;
    report.m_plainTextOutput = true;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    // One table per family.
    QList<CTableBox*> tables;
    for (CDrawObj* object : report.GetObjects())
        if (auto* table = dynamic_cast<CTableBox*>(object))
            tables.append(table);
    ASSERT_EQ(tables.size(), 4);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("families.txt"));
    ASSERT_TRUE(report.OnSaveDocument(path)) << report.ErrorMessage().toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = FieldsPlain(QString::fromUtf8(file.readAll()));
    // William's, Ann's, the mother's alone and the parentless family, each
    // headed by its first parent (the mother alone leads hers; the
    // parentless sheet has blank rows in her place), each once. A form
    // keeps a pair of rows for the parents of a partner without them.
    const QString annAlone = QStringLiteral(
        "\tWife\tAnn Hartwell\n\tBirth\t21 July 1879, Ashby de la Zouch, Leicestershire, England\n"
        "\tDeath\t9 December 1958, Nottingham, Nottinghamshire, England\n\tFather\t\n\tMother\t\n"
        "\tSpouse\t\n\tBirth\t\n\tDeath\t\n\tChildren\n\t1. Son\tThomas Hartwell\n");
    const QString parentless = QStringLiteral(
        "\tSpouse\t\n\tBirth\t\n\tDeath\t\n\tSpouse\t\n\tBirth\t\n\tDeath\t\n"
        "\tChildren\n\t1. Daughter\tEliza Brook\n");
    const QStringList heads = {QStringLiteral("\tHusband\tWilliam Hartwell\n"),
        QStringLiteral("\tHusband\tJoseph Carver\n"), annAlone, parentless};
    qsizetype at = 0;
    for (const QString& head : heads) {
        const qsizetype found = text.indexOf(head, at);
        ASSERT_GE(found, at) << head.toStdString() << "\n" << text.toStdString();
        EXPECT_EQ(text.indexOf(head, found + 1), -1) << head.toStdString();
        at = found + 1;
    }
    // The parentless family's sheet is the last: no parent after it.
    EXPECT_EQ(text.indexOf(QStringLiteral("\tHusband\t"), text.indexOf(parentless)), -1);
    EXPECT_EQ(text.indexOf(QStringLiteral("\tWife\t"), text.indexOf(parentless)), -1);
    // A new page before every sheet but the first.
    EXPECT_EQ(text.count(u'\f'), 3);
    // Thomas's own family is gone from the database, so no sheet names him
    // a husband.
    EXPECT_FALSE(text.contains(QStringLiteral("Husband\tThomas Hartwell")));
}

TEST_F(FamilyListsTest, WebPagesEscapeTheSheetsOnce)
{
    DbDatabase& db = *doc.GetDatabase();
    for (const char* table : {"Individuals", "Individual Names"}) {
        const QString column = QLatin1String(table) == QLatin1String("Individuals") ? QStringLiteral("[ID]")
                                                                                     : QStringLiteral("[Ind ID]");
        db.Execute(QStringLiteral("UPDATE [%1] SET [Name] = ? WHERE %2 = ?").arg(QLatin1String(table), column),
            {QStringLiteral("William & <Bill> /Hartwell/"), kFieldsWilliam});
    }
    db.Execute(QStringLiteral("UPDATE [Place Names] SET [Name] = 'Leicester & <Rutland>, Leicestershire, England' "
                              "WHERE [Name] = 'Leicester, Leicestershire, England'"));
    auto options = std::make_unique<CRepOptionsDoc>();
    options->SetDefaults(ReportType::kFamily);
    options->m_pDatabaseDoc = &doc;
    options->m_ReportSubtype = 0;
    options->m_FamilyChoice = 1;
    options->m_WebOutput = 1;
    options->m_Sections.clear();
    auto section = std::make_unique<CRepSection>();
    section->m_SectionType = CRepSection::kKeyPerson;
    section->m_Title = QStringLiteral("Families");
    options->m_Sections.push_back(std::move(section));
    CGenRepDoc report;
    ASSERT_EQ(report.Generate(std::move(options), nullptr), 1);
    QTemporaryDir dir;
    ASSERT_TRUE(report.OnSaveDocument(dir.filePath(QStringLiteral("families.htm")))) << report.ErrorMessage().toStdString();
    QString html;
    for (const QString& name : QDir(dir.path()).entryList({QStringLiteral("*.htm")})) {
        QFile page(dir.filePath(name));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        html += QString::fromUtf8(page.readAll());
    }
    EXPECT_TRUE(html.contains(QStringLiteral("William &amp; &lt;Bill&gt; Hartwell"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("&amp;amp;")));
    EXPECT_FALSE(html.contains(QStringLiteral("<Bill>")));
    EXPECT_TRUE(html.contains(QStringLiteral("1950, Leicester &amp; &lt;Rutland&gt;, Leicestershire"))) << html.toStdString();
    EXPECT_FALSE(html.contains(QStringLiteral("<Rutland>")));
    // Every sheet is a table of its own; the day and month of a date are
    // kept together.
    EXPECT_EQ(html.count(QStringLiteral("<table")) - html.count(QStringLiteral("<table border=\"0\" width=\"100%\">")), 4);
    EXPECT_TRUE(html.contains(QStringLiteral("3&#160;February 1877"))) << html.toStdString();
}

TEST_F(FamilyListsTest, CancelInTheMiddleLeavesNoReport)
{
    const auto makeOptions = [this] {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(ReportType::kFamily);
        options->m_pDatabaseDoc = &doc;
        options->m_ReportSubtype = 0;
        options->m_Sections.clear();
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = CRepSection::kKeyPerson;
        options->m_Sections.push_back(std::move(section));
        return options;
    };
    // The pumps of a whole run, and of the run up to its body.
    int whole = 0;
    {
        CGenRepDoc counting;
        const int start = AppServices::pumpCount();
        ASSERT_EQ(counting.Generate(makeOptions(), nullptr), 1);
        whole = AppServices::pumpCount() - start;
    }
    // Cancelled at each pump of the run but its last (after the run is
    // done): no cancelled run says it was built; cancels among the sheets
    // stop after one, two and three of them.
    QList<int> sheetsDone;
    for (int n = 0; n + 1 < whole; ++n) {
        CGenRepDoc report;
        AppServices::cancelAfterPumps(n);
        const int result = report.Generate(makeOptions(), nullptr);
        AppServices::cancelAfterPumps(-1);
        EXPECT_EQ(result, 0) << n;
        EXPECT_EQ(report.m_cancelled, 1) << n;
        int tables = 0;
        for (CDrawObj* object : report.GetObjects())
            tables += dynamic_cast<CTableBox*>(object) != nullptr ? 1 : 0;
        sheetsDone.append(tables);
    }
    for (const int done : {1, 2, 3})
        EXPECT_TRUE(sheetsDone.contains(done)) << done;
}

} // namespace
