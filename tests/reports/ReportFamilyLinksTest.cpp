// Which parents and children a report names, read as a reader sees them in
// every output (RTF, web pages, plain text) of reports generated as the
// Reports menu does, on the sample family changed a little per case:
// - a son born first but linked last stands first among his siblings;
// - adopted children follow the birth children;
// - a parent link marked private names no parents and walks to no
//   ancestors unless the report includes private data;
// - the parent link marked preferred gives the parents of the clause and of
//   the ancestor walk;
// - a person who descends from itself stops the report with a message.
#include "ReportReaderFixture.h"

#include "reports/FamilyLinks.h"
#include "reports/NarrativeRun.h"
#include "support/SamplePeople.h"

#include <gtest/gtest.h>

namespace {

// The link of William to Thomas and Eliza's family.
constexpr int kWilliamsLink = 1;

using ReportFamilyLinksTest = ReportReaderTest;

// Where each name first stands in the text (-1 when missing).
QList<qsizetype> Positions(const QString& text, const QStringList& names)
{
    QList<qsizetype> at;
    for (const QString& name : names)
        at.append(text.indexOf(name));
    return at;
}

TEST_F(ReportFamilyLinksTest, ChildrenInBirthOrderBirthChildrenFirst)
{
    // Thomas and Eliza's eldest, born 1876, entered last; an adopted girl
    // born 1874 entered before him; an undated son placed by the user after
    // Clara (born 1885) through his sequence key.
    const int edward = AddPerson(QStringLiteral("Edward /Hartwell/"), "M", 187601152);
    const int lucy = AddPerson(QStringLiteral("Lucy /Moss/"), "F", 187403012);
    const int jacob = AddPerson(QStringLiteral("Jacob /Hartwell/"), "M", 0, 188501173);
    AddLink(lucy, 1, 0x11);
    AddLink(jacob, 1, 0);
    AddLink(edward, 1, 0);

    QList<int> order;
    for (const RepChildLink& child : ChildrenInBirthOrder(*db, 1, false))
        order << child.childId;
    EXPECT_EQ(order, (QList<int>{edward, kWilliam, kAnn, kHenry, kClara, jacob, lucy}));

    // The descendant report lists them so under their parents, in every
    // output.
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kDescendant, kThomas, out.format, false);
        const QList<qsizetype> at = Positions(text, {QStringLiteral("Edward Hartwell"), QStringLiteral("William Hartwell"),
            QStringLiteral("Clara Hartwell"), QStringLiteral("Jacob Hartwell"), QStringLiteral("Lucy Moss")});
        for (qsizetype i = 0; i < at.size(); ++i)
            ASSERT_GE(at[i], 0) << out.name << " name " << i << "\n" << text.toStdString();
        for (qsizetype i = 1; i < at.size(); ++i)
            EXPECT_LT(at[i - 1], at[i]) << out.name << " name " << i << "\n" << text.toStdString();
    }
}

TEST_F(ReportFamilyLinksTest, PrivateParentLinkNamesNoParentsUnlessPrivateDataIsIncluded)
{
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = [Flags] | 1024 WHERE [ID] = ?"),
                {kWilliamsLink});
    for (const Output& out : kOutputs) {
        // Arthur's ancestors: his parents, but not William's.
        const QString closed = Report(ReportType::kAncestor, kArthur, out.format, false);
        EXPECT_TRUE(closed.contains(QStringLiteral("William Hartwell"))) << out.name << "\n" << closed.toStdString();
        EXPECT_TRUE(closed.contains(QStringLiteral("Margaret Fenn"))) << out.name;
        // (Arthur's son Thomas, born 1938, bears his great-grandfather's
        // name.)
        for (const char* hidden : {"Eliza Brook", "son of Thomas", "14 March 1851"})
            EXPECT_FALSE(closed.contains(QString::fromLatin1(hidden))) << out.name << " " << hidden << "\n"
                                                                        << closed.toStdString();
        // Thomas's descendants: William and his line are not his children.
        const QString down = Report(ReportType::kDescendant, kThomas, out.format, false);
        EXPECT_TRUE(down.contains(QStringLiteral("Ann Hartwell"))) << out.name << "\n" << down.toStdString();
        for (const char* hidden : {"William Hartwell", "Arthur Hartwell"})
            EXPECT_FALSE(down.contains(QString::fromLatin1(hidden))) << out.name << " " << hidden << "\n"
                                                                      << down.toStdString();

        // With private data the link is told.
        const QString open = Report(ReportType::kAncestor, kArthur, out.format, true);
        EXPECT_TRUE(open.contains(QStringLiteral("son of Thomas Hartwell and Eliza Brook"))) << out.name << "\n"
                                                                                              << open.toStdString();
    }
}

TEST_F(ReportFamilyLinksTest, PreferredParentLinkGivesTheParentsAndTheAncestors)
{
    // William was also raised by John Orme and Jane Dale; that link is the
    // preferred one, the link to Thomas and Eliza is not.
    const int john = AddPerson(QStringLiteral("John /Orme/"), "M", 184502022);
    const int jane = AddPerson(QStringLiteral("Jane /Dale/"), "F", 184703032);
    const int family = AddFamily(john, jane);
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = 0 WHERE [ID] = ?"), {kWilliamsLink});
    AddLink(kWilliam, family, 0x100);

    const RepParentLink link = PreferredParentLink(*db, kWilliam, false);
    EXPECT_EQ(link.familyId, family);
    EXPECT_EQ(link.father, john);
    EXPECT_EQ(link.mother, jane);
    // Marked private as well, the preferred link gives way to the other.
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = 0x500 WHERE [Family Ref] = ?"), {family});
    EXPECT_EQ(PreferredParentLink(*db, kWilliam, false).familyId, 1);
    EXPECT_EQ(PreferredParentLink(*db, kWilliam, true).familyId, family);
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = 0x100 WHERE [Family Ref] = ?"), {family});

    const QList<QList<int>> lines = CRepNarrativeRun::CollectAncestors(*db, kArthur, 3);
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines.at(2), (QList<int>{john, jane}));

    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kAncestor, kArthur, out.format, false);
        EXPECT_TRUE(text.contains(QStringLiteral("son of John Orme and Jane Dale"))) << out.name << "\n"
                                                                                      << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Eliza Brook"))) << out.name << "\n" << text.toStdString();
    }
}

TEST_F(ReportFamilyLinksTest, PersonWhoDescendsFromItselfStopsTheReportNamingThem)
{
    // Thomas entered as a child of his own grandson Arthur.
    AddLink(kThomas, AddFamily(kArthur, 10), 0);
    int loop = 0;
    CRepNarrativeRun::CollectDescendants(*db, kThomas, 20, false, &loop);
    EXPECT_EQ(loop, kThomas);
    // A cousin marriage brings a person in twice; that is no loop.
    const int cousin = AddFamily(kHenry, 0);
    AddLink(13, cousin, 0);
    db->Execute(QStringLiteral("DELETE FROM [Child to Family Links] WHERE [Child Ref] = ?"), {kThomas});
    CRepNarrativeRun::CollectDescendants(*db, kThomas, 20, false, &loop);
    EXPECT_EQ(loop, 0);

    AddLink(kThomas, AddFamily(kArthur, 10), 0);
    const QString text = Report(ReportType::kDescendant, kThomas, CGenDoc::kRtf, false);
    EXPECT_EQ(text, QStringLiteral("(no report: The ancestors of individual 1 loop back to them.)"));
}

} // namespace

namespace {

// A family sheet names each partner's father and mother after the
// partner's own facts; a link marked private names them only when the
// report includes private data; a child's parents are the sheet's couple.
TEST_F(ReportFamilyLinksTest, AFamilySheetNamesThePartnersParents)
{
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        // William's family: William is Thomas and Eliza's son; Margaret has
        // no parents in the file.
        const QString sheet = Report(ReportType::kFamily, kWilliam, out.format, false);
        const qsizetype william = sheet.indexOf(QStringLiteral("William Hartwell"));
        const qsizetype father = sheet.indexOf(QStringLiteral("Father Thomas Hartwell"));
        const qsizetype mother = sheet.indexOf(QStringLiteral("Mother Eliza Brook"));
        const qsizetype wife = sheet.indexOf(QStringLiteral("Margaret Fenn"));
        ASSERT_GE(william, 0) << sheet.toStdString();
        EXPECT_GT(father, william) << sheet.toStdString();
        EXPECT_GT(mother, father) << sheet.toStdString();
        EXPECT_GT(wife, mother) << sheet.toStdString();
        // One pair: nobody else's parents, and no empty pair for Margaret.
        EXPECT_EQ(sheet.count(QStringLiteral("Father ")), 1) << sheet.toStdString();
        EXPECT_EQ(sheet.count(QStringLiteral("Mother ")), 1) << sheet.toStdString();
    }
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = [Flags] | 1024 WHERE [ID] = ?"),
                {kWilliamsLink});
    for (const Output& out : kOutputs) {
        SCOPED_TRACE(out.name);
        const QString closed = Report(ReportType::kFamily, kWilliam, out.format, false);
        EXPECT_TRUE(closed.contains(QStringLiteral("William Hartwell"))) << closed.toStdString();
        for (const char* hidden : {"Thomas Hartwell", "Eliza Brook", "Father ", "Mother "})
            EXPECT_FALSE(closed.contains(QString::fromLatin1(hidden))) << hidden << "\n" << closed.toStdString();
        const QString open = Report(ReportType::kFamily, kWilliam, out.format, true);
        EXPECT_TRUE(open.contains(QStringLiteral("Father Thomas Hartwell Mother Eliza Brook"))) << open.toStdString();
    }
}

} // namespace
