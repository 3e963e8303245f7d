// The tokens of a header or footer pattern that the report options know,
// replaced in their order: titles, type names, the report language's words,
// and the researcher's name and preferred address from the bound database.
#include "database/OpenDocumentFixture.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

namespace {

// Expands header and footer patterns through CRepOptionsDoc and compares the resulting text. SetUp
// first writes a researcher with a preferred contact to the database and then binds the options to
// it. The tests choose the researcher by ID, so the same options can be tried with a known one, an
// unknown one and no database at all.
class HeaderTokensTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        db->Execute(QStringLiteral("INSERT INTO [Researchers] ([ID], [Name], [Surname]) VALUES (4, 'Ruth /Field/', 'Field')"));
        db->Execute(QStringLiteral("INSERT INTO [Contacts] ([ID], [Address 1], [Address 2]) VALUES (9, '2 Mill Lane', 'Aylestone')"));
        // Ties contact 9 to researcher 4 as the preferred one; [ADDRESS] is resolved through this
        // row.
        db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Preferred], [Sequence]) "
                                   "VALUES ('R', 4, 9, 1, 0)"));
        // The defaults come first, since they could otherwise overwrite the texts assigned below.
        options.SetDefaults(8);
        options.m_pDatabaseDoc = doc.get();
        options.m_TitleText = QStringLiteral("The Hartwells");
        options.m_SubtitleText = QStringLiteral("of Ashby");
        options.m_AuthorTitleText = QStringLiteral("compiled by");
    }
    CRepOptionsDoc options;
};

TEST_F(HeaderTokensTest, EachTokenTakesItsText)
{
    options.m_ResearcherId = 4;
    // The slashes around the surname in 'Ruth /Field/' are dropped from the shown name, and the
    // two address lines are joined with a semicolon.
    const struct
    {
        const char* pattern;
        QString expected;
    } cases[] = {
        {"[TITLE] [SUBTITLE]", QStringLiteral("The Hartwells of Ashby")},
        {"[AUTHORTITLE] [RESEARCHER]", QStringLiteral("compiled by Ruth Field")},
        {"[TYPE]|[DATATYPE]|[REPTYPE]", CRepOptionsDoc::GetTypeName(8) + u'|' + CRepOptionsDoc::GetTypeName(8) + u'|'
                + CRepOptionsDoc::GetReportTypeName(8)},
        {"[PAGE] 3 [OF] 9", QStringLiteral("Page 3 of 9")},
        {"[REPTYPE] [FOR] [TITLE]", CRepOptionsDoc::GetReportTypeName(8) + QStringLiteral(" for The Hartwells")},
        {"[ADDRESS]", QStringLiteral("2 Mill Lane;Aylestone")},
        // Tokens of the sections and of the report document stay.
        {"[KEY] [MONTH] [TAMRIXVERSION]", QStringLiteral("[KEY] [MONTH] [TAMRIXVERSION]")},
        {"No tokens at all", QStringLiteral("No tokens at all")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(options.ExpandHeaderTokens(QString::fromLatin1(c.pattern)), c.expected) << c.pattern;
    // The expected texts above come from this same function, so an empty name would have matched
    // unnoticed.
    EXPECT_FALSE(CRepOptionsDoc::GetTypeName(8).isEmpty());
}

TEST_F(HeaderTokensTest, AResearcherNotInTheDatabaseLeavesHisTokensEmpty)
{
    // 0 and 77 both have no row in the table. The tokens vanish but the text around them stays.
    for (int id : {0, 77}) {
        options.m_ResearcherId = id;
        EXPECT_EQ(options.ExpandHeaderTokens(QStringLiteral("by [RESEARCHER], [ADDRESS].")), QStringLiteral("by , .")) << id;
    }
    // A valid ID again, so the missing database is the sole reason for the empty result.
    options.m_ResearcherId = 4;
    options.m_pDatabaseDoc = nullptr;
    EXPECT_EQ(options.ExpandHeaderTokens(QStringLiteral("[RESEARCHER]")), QString());
}

} // namespace
