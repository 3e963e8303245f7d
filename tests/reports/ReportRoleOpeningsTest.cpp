// How a narrative opens each person's paragraph, as a reader reads it in
// every output: the parents clause the role's content asks for (none, the
// names, with their years or their full dates), a spouse told in a
// partner's entry introduced as the partner's wife, husband or partner,
// the person's own dates after the name; the names each role's emphasis
// makes bold or puts in capitals; and the items told after the events (the
// person's sex, flags and lists) and the identifier rows of a blank form.
#include "ReportReaderFixture.h"

#include "reports/PersonItems.h"
#include "support/SamplePeople.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

class ReportRoleOpeningsTest : public ReportReaderTest
{
protected:
    // Walt, a son of Thomas and Eliza, married Mary Cole (a daughter of
    // John Cole and Ann Pike) in 1900; both died, date and place unknown.
    void AddWaltAndMary(int familyFlags = 0)
    {
        walt = AddPerson(QStringLiteral("Walt /Hartwell/"), "M", 187703152);
        AddLink(walt, 1, 0);
        mary = AddPerson(QStringLiteral("Mary /Cole/"), "F", 187700002);
        const int john = AddPerson(QStringLiteral("John /Cole/"), "M", 184000002);
        const int ann = AddPerson(QStringLiteral("Ann /Pike/"), "F", 184200002);
        AddLink(mary, AddFamily(john, ann), 0);
        const int family = AddFamily(walt, mary);
        db->Execute(QStringLiteral("UPDATE [Families] SET [Flags] = ? WHERE [ID] = ?"), {familyFlags, family});
        for (const int spouse : {walt, mary})
            db->Execute(QStringLiteral("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref], [Flags]) "
                                       "VALUES (?, ?, 2)"),
                        {spouse, family});
        for (const int person : {walt, mary})
            db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                       "VALUES ('DEAT', ?, 0, '', 0)"),
                        {person});
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Sort Date], [Date], [Place]) "
                                   "VALUES ('MARR', ?, ?, 190006092, '', 0)"),
                    {walt, mary});
    }
    int walt = 0;
    int mary = 0;
};

TEST_F(ReportRoleOpeningsTest, ParentsModeOfTheRoleChoosesTheParentsClause)
{
    struct Case {
        int mode;
        const char* william;
    };
    const Case cases[] = {
        {0, "1. William Hartwell was born 3 February 1877 in Ashby de la Zouch"},
        {1, "1. William Hartwell, son of Thomas Hartwell and Eliza Brook, was born 3 February 1877 in Ashby"},
        {2, "1. William Hartwell, son of Thomas Hartwell (1851 - 1922) and Eliza Brook (1855 - 1930), was born "
            "3 February 1877 in Ashby"},
        {3, "1. William Hartwell, son of Thomas Hartwell (14 Mar 1851 - 2 Nov 1922) and Eliza Brook "
            "(6 Jun 1855 - 19 Jan 1930), was born 3 February 1877 in Ashby"},
    };
    for (const Output& out : kOutputs) {
        for (const Case& c : cases) {
            const QString text = Report(ReportType::kDescendant, kWilliam, out.format, false,
                                        [&c](CRepOptionsDoc& o) { o.m_ContentSets[0].m_Mode = c.mode; });
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.william)))
                << out.name << " mode " << c.mode << "\n" << text.toStdString();
            // The mode is the key person's role's: the children's entries
            // (the same role) follow it, and nothing else changes.
            EXPECT_EQ(text.contains(QStringLiteral("Arthur Hartwell, son of William Hartwell")), c.mode != 0)
                << out.name << " mode " << c.mode;
            EXPECT_TRUE(text.contains(QStringLiteral("; he married 9 June 1902 in Leicester, Leicestershire, England, "
                                                     "Margaret Fenn. William died there 28 August 1950.")))
                << out.name << " mode " << c.mode << "\n" << text.toStdString();
            EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name << " mode " << c.mode;
        }
    }
}

TEST_F(ReportRoleOpeningsTest, SpouseIsIntroducedAsThePartnersWifeWithHerOwnParentsMode)
{
    AddWaltAndMary();
    struct Case {
        int spouseMode;
        const char* mary;
    };
    const Case cases[] = {
        {1, "Mary Cole, wife of Walt Hartwell, daughter of John Cole and Ann Pike, died. She was born in 1877."},
        {0, "Mary Cole, wife of Walt Hartwell, died. She was born in 1877."},
    };
    for (const Output& out : kOutputs) {
        for (const Case& c : cases) {
            const QString text = Report(ReportType::kDescendant, kThomas, out.format, false,
                                        [&c](CRepOptionsDoc& o) { o.m_ContentSets[1].m_Mode = c.spouseMode; });
            EXPECT_TRUE(text.contains(QStringLiteral("Walt Hartwell, son of Thomas Hartwell and Eliza Brook, died. He "
                                                     "was born 15 March 1877; he married 9 June 1900, Mary Cole. ")
                                      + QString::fromUtf8(c.mary) + QStringLiteral(" 3. Ann Hartwell")))
                << out.name << " mode " << c.spouseMode << "\n" << text.toStdString();
            EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
        }
    }
}

TEST_F(ReportRoleOpeningsTest, UnmarriedSpouseIsThePartnersPartner)
{
    AddWaltAndMary(0x1);
    const QString text = Report(ReportType::kDescendant, kThomas, CGenDoc::kText, false);
    EXPECT_TRUE(text.contains(QStringLiteral("Mary Cole, partner of Walt Hartwell, daughter of John Cole and Ann Pike, "
                                             "died.")))
        << text.toStdString();
}

TEST_F(ReportRoleOpeningsTest, SpouseToldWhollyInThePartnersSentenceGetsNoParagraphOfTheRelationAlone)
{
    // Susan's birth is told in Peter's marriage sentence: nothing is left
    // for a paragraph of her own but that she was his wife.
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kAncestor, kPeter, out.format, false);
        EXPECT_TRUE(text.contains(QStringLiteral("Peter died there on 20 February 2010. 2. Arthur Hartwell, son of")))
            << out.name << "\n" << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("Susan Marsh was"))) << out.name;
    }
    // With her parents known, the paragraph names them, as a sentence of
    // its own with its full stop.
    const int john = AddPerson(QStringLiteral("John /Marsh/"), "M", 190001012);
    const int ruth = AddPerson(QStringLiteral("Ruth /Pike/"), "F", 190202022);
    const int susan = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Name] LIKE 'Susan%'")).toInt();
    ASSERT_GT(susan, 0);
    AddLink(susan, AddFamily(john, ruth), 0);
    for (const Output& out : kOutputs) {
        const QString text = Report(ReportType::kAncestor, kPeter, out.format, false);
        EXPECT_TRUE(text.contains(QStringLiteral("Peter died there on 20 February 2010. Susan Marsh was the wife of "
                                                 "Peter Hartwell and the daughter of John Marsh and Ruth Pike. "
                                                 "2. Arthur Hartwell")))
            << out.name << "\n" << text.toStdString();
        EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
    }
}

TEST_F(ReportRoleOpeningsTest, PersonsDatesFollowTheNameWhenTheRoleAsks)
{
    struct Case {
        int bits;
        const char* thomas;
        const char* william;
    };
    const Case cases[] = {
        {0x100, "1. Thomas Hartwell (1851 - 1922) was born 14 March 1851 in Ashby",
         "William Hartwell (1877 - 1950), son of Thomas Hartwell and Eliza Brook, was born 3 February 1877"},
        {0x80, "1. Thomas Hartwell (14 Mar 1851 - 2 Nov 1922) was born 14 March 1851 in Ashby",
         "William Hartwell (3 Feb 1877 - 28 Aug 1950), son of Thomas Hartwell and Eliza Brook, was born"},
    };
    for (const Output& out : kOutputs) {
        for (const Case& c : cases) {
            const QString text = Report(ReportType::kDescendant, kThomas, out.format, false,
                                        [&c](CRepOptionsDoc& o) { o.m_ContentSets[0].m_EventBits = 0x1 | c.bits; });
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.thomas))) << out.name << "\n" << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.william))) << out.name << "\n" << text.toStdString();
            // Only the opening carries the dates: the parents, the spouse
            // and the spouse's partner are named without them.
            EXPECT_TRUE(text.contains(QStringLiteral("he married there 18 April 1876, Eliza Brook. Thomas died there "
                                                     "2 November 1922. Eliza Brook, wife of Thomas Hartwell, was born")))
                << out.name << "\n" << text.toStdString();
            EXPECT_EQ(ReaderFaults(text), QStringList()) << out.name;
        }
    }
}

TEST_F(ReportRoleOpeningsTest, NameEmphasisFollowsTheRoleAndTheMention)
{
    struct Case {
        int bold, caps, surnameOnly;
        const char* rtf;
        const char* notThere;
    };
    const Case cases[] = {
        // Key persons' own openings in bold; the parents named plainly.
        {0x8, 0, 0, "1.  {\\b William Hartwell}, son of Thomas Hartwell and", "son of {\\b"},
        // Parents (not an opening) in bold; the openings plain.
        {0x400, 0, 0, "1.  William Hartwell, son of {\\b Thomas Hartwell} and {\\b Eliza Brook}", "1.  {\\b"},
        // Key persons' openings in capitals, the whole name or the surname.
        {0, 0x8, 0, "1.  {\\scaps William Hartwell}, son of Thomas Hartwell and", "son of {\\scaps"},
        {0, 0x8, 1, "1.  William {\\scaps Hartwell}, son of Thomas Hartwell and", "{\\scaps William"},
    };
    for (const Case& c : cases) {
        Report(ReportType::kDescendant, kThomas, CGenDoc::kRtf, false, [&c](CRepOptionsDoc& o) {
            o.m_PersonGroupMask1 = c.bold;
            o.m_PersonGroupMask2 = c.caps;
            o.m_NarrativeSwitch[1] = c.surnameOnly;
        });
        ASSERT_EQ(lastFiles.size(), 1);
        const QString rtf = QString::fromUtf8(lastFiles.first());
        const QString wanted = QString::fromUtf8(c.rtf);
        EXPECT_TRUE(rtf.contains(wanted)) << c.bold << "/" << c.caps << "\n" << rtf.toStdString();
        const QString unwanted = QString::fromUtf8(c.notThere);
        EXPECT_FALSE(rtf.contains(unwanted)) << c.bold << "/" << c.caps;
    }
    // Nothing asked, nothing emphasised.
    Report(ReportType::kDescendant, kThomas, CGenDoc::kRtf, false, [](CRepOptionsDoc& o) {
        o.m_PersonGroupMask1 = 0;
        o.m_PersonGroupMask2 = 0;
    });
    const QString plain = QString::fromUtf8(lastFiles.first());
    EXPECT_FALSE(plain.contains(QStringLiteral("{\\b William"))) << plain.toStdString();
    EXPECT_FALSE(plain.contains(QStringLiteral("{\\scaps"))) << plain.toStdString();
    // Web pages make the emphasised name bold and its capitals letters.
    Report(ReportType::kDescendant, kThomas, CGenDoc::kHtml, false, [](CRepOptionsDoc& o) {
        o.m_PersonGroupMask1 = 0x8;
        o.m_PersonGroupMask2 = 0x8;
    });
    const QString html = QString::fromUtf8(lastFiles.join());
    EXPECT_TRUE(html.contains(QStringLiteral("<b>WILLIAM HARTWELL</b>"))) << html.toStdString();
}

TEST_F(ReportRoleOpeningsTest, ChildLinesAndTheIndexFollowTheReportsNameChoices)
{
    // Arthur's line among William's children: the children's names of the
    // first mention are bold or in capitals as the name choices say; the
    // later mentions' choice does not reach the line.
    struct Case {
        int bold, caps, surnameOnly;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 0, "i.\\tab Arthur Hartwell; Birth: 11\\u160\\'a0May 1903"},
        {0x20, 0, 0, "i.\\tab {\\b Arthur Hartwell}; Birth: 11\\u160\\'a0May 1903"},
        {0x200, 0, 0, "i.\\tab Arthur Hartwell; Birth: 11\\u160\\'a0May 1903"},
        {0x1, 0, 0, "i.\\tab {\\b Arthur Hartwell}; Birth: 11\\u160\\'a0May 1903"},
        {0, 0x20, 0, "i.\\tab {\\scaps Arthur Hartwell}; Birth: 11\\u160\\'a0May 1903"},
        {0, 0x20, 1, "i.\\tab Arthur {\\scaps Hartwell}; Birth: 11\\u160\\'a0May 1903"},
        {0x20, 0x20, 0, "i.\\tab {\\b {\\scaps Arthur Hartwell}}; Birth: 11\\u160\\'a0May 1903"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bold << "/" << c.caps << "/" << c.surnameOnly);
        Report(ReportType::kDescendant, kWilliam, CGenDoc::kRtf, false, [&c](CRepOptionsDoc& o) {
            o.m_PersonGroupMask1 = c.bold;
            o.m_PersonGroupMask2 = c.caps;
            o.m_NarrativeSwitch[1] = c.surnameOnly;
        });
        ASSERT_EQ(lastFiles.size(), 1);
        const QString rtf = QString::fromUtf8(lastFiles.first());
        EXPECT_TRUE(rtf.contains(QString::fromUtf8(c.line))) << rtf.toStdString();
        // The entry's own opening is the person's, not a child's.
        EXPECT_EQ(rtf.contains(QStringLiteral("1.  {\\b Arthur")), (c.bold & 0x1) != 0);
        const QString text = ReadableText(lastFiles, CGenDoc::kRtf);
        EXPECT_TRUE(text.contains(QStringLiteral("i. Arthur Hartwell; Birth: 11 May 1903, Leicester"))) << text.toStdString();
    }
    // The web child line shows the capitals as letters.
    Report(ReportType::kDescendant, kWilliam, CGenDoc::kHtml, false, [](CRepOptionsDoc& o) {
        o.m_PersonGroupMask1 = 0x20;
        o.m_PersonGroupMask2 = 0x20;
    });
    const QString html = QString::fromUtf8(lastFiles.join());
    EXPECT_TRUE(html.contains(QStringLiteral("<b>ARTHUR HARTWELL</b>; Birth:"))) << html.toStdString();

    // The index entry forms that bold the web index's surnames bold the
    // word processor's index entries too.
    for (const int form : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(form);
        Report(ReportType::kDescendant, kWilliam, CGenDoc::kRtf, false, [form](CRepOptionsDoc& o) {
            o.m_IndexOn = 1;
            o.m_IndexSwitch[4] = 1;
            o.m_IndexEntryForm = form;
        });
        const QString rtf = QString::fromUtf8(lastFiles.first());
        const bool bold = form == 1 || form == 2 || form == 4;
        EXPECT_EQ(rtf.contains(QStringLiteral("{\\xe \\v {{\\b Hartwell}\\:Arthur}}")), bold) << rtf.toStdString();
        EXPECT_EQ(rtf.contains(QStringLiteral("{\\xe \\v {Hartwell\\:Arthur}}")), !bold);
    }
}

TEST_F(ReportRoleOpeningsTest, TheEntrysOwnOpeningCitesThePrincipalName)
{
    // William's and Margaret's principal names cited from a register.
    for (const int person : {kWilliam, kMargaret}) {
        const int name = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ? AND "
                                                       "[Principal] = 1"),
                                        {person})
                             .toInt();
        ASSERT_GT(name, 0);
        ASSERT_EQ(db->Execute(QStringLiteral("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], "
                                             "[Source Ref], [Where In Source], [Flags]) SELECT 3, ?, ?, [Source Ref], "
                                             "'Name as registered', 0 FROM [Citations] ORDER BY [ID] LIMIT 1"),
                              {name, person}),
                  1);
    }
    const auto cited = [](CRepOptionsDoc& o) { o.m_CitationMode = 1; };
    struct Case {
        int format;
        const char* william; // the name, the comma, the note's mark
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "{\\b William Hartwell},{\n\\super\\chftn{\\footnote"},
        {CGenDoc::kHtml, "<b>William Hartwell</b>,<sup><a href=\"#fn"},
        {CGenDoc::kText, "1.  William Hartwell,[1] son of Thomas Hartwell and Eliza Brook"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        const QString text = Report(ReportType::kDescendant, kThomas, c.format, false, cited);
        const QString file = QString::fromUtf8(lastFiles.join());
        EXPECT_TRUE(file.contains(QString::fromUtf8(c.william))) << file.toStdString();
        // A spouse's opening is the partner's: her name's sources are not
        // told there.
        EXPECT_TRUE(text.contains(QStringLiteral("Margaret Fenn, wife of William Hartwell, was born 12 October 1880")))
            << text.toStdString();
        EXPECT_EQ(ReaderFaults(text), QStringList());
    }
    // Without its citation the name stands alone.
    db->Execute(QStringLiteral("DELETE FROM [Citations] WHERE [Data Item Code] = 3"));
    const QString plain = Report(ReportType::kDescendant, kThomas, CGenDoc::kText, false, cited);
    EXPECT_TRUE(plain.contains(QStringLiteral("1. William Hartwell, son of Thomas Hartwell"))) << plain.toStdString();
}

TEST_F(ReportRoleOpeningsTest, SexFlagsAndListsAreToldAfterTheEvents)
{
    // William is flagged a blacksmith and a veteran and is on the list of
    // the forge's men; the veteran flag's name is private.
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Language], [Name], [Private]) VALUES "
                               "(901, 9, 'Blacksmith', 0), (902, 9, 'Veteran', 1)"));
    db->Execute(QStringLiteral("INSERT INTO [Individual Flags] ([Ind ID], [Flag ID]) VALUES (?, 901), (?, 902)"),
                {kWilliam, kWilliam});
    db->Execute(QStringLiteral("INSERT INTO [Lists] ([Name], [Ref Type]) VALUES ('Men of the forge', 'I')"));
    const int list = int(db->GetLastInsertRowId());
    db->Execute(QStringLiteral("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref]) VALUES (?, 'I', ?)"),
                {list, kWilliam});
    const auto items = [](int further) {
        return [further](CRepOptionsDoc& o) {
            o.m_ContentSets[0].m_ChoiceBitsA = 0x1;
            o.m_ContentSets[0].m_ChoiceBitsB = further;
        };
    };
    for (const Output& out : kOutputs) {
        const QString both = Report(ReportType::kDescendant, kWilliam, out.format, false, items(0x20 | 0x40));
        EXPECT_TRUE(both.contains(QStringLiteral("William died there 28 August 1950. Flag assignments: Blacksmith, "
                                                 "Men of the forge (list); Sex: male Margaret Fenn, wife of William "
                                                 "Hartwell, was born 12 October 1880 in Leicester, Leicestershire, "
                                                 "England. She died there 5 May 1961. Children of William")))
            << out.name << "\n" << both.toStdString();
        EXPECT_FALSE(both.contains(QStringLiteral("Veteran"))) << out.name;
        // Each key person's entry tells the items; a spouse's role asks none.
        EXPECT_TRUE(both.contains(QStringLiteral("He died 18 July 1944 in Caen, Calvados, France. Sex: male 1. Peter")))
            << out.name;
        EXPECT_TRUE(both.contains(QStringLiteral("Edith died 30 June 1988 in Derby, Derbyshire, England. Sex: female "
                                                 "Frank Ellison, husband of Edith Hartwell, was born 19 March 1901")))
            << out.name;
        EXPECT_EQ(ReaderFaults(both), QStringList()) << out.name;

        // Identifiers: the record number (and the person's other names).
        const QString ids = Report(ReportType::kDescendant, kWilliam, out.format, false, items(0x2));
        EXPECT_TRUE(ids.contains(QStringLiteral("William died there 28 August 1950. ID: 3 Margaret Fenn, wife of "
                                                "William Hartwell, was born")))
            << out.name << "\n" << ids.toStdString();
        EXPECT_FALSE(ids.contains(QStringLiteral("Sex: "))) << out.name;

        // With private data the private flag is named; sex alone.
        const QString open = Report(ReportType::kDescendant, kWilliam, out.format, true, items(0x40));
        EXPECT_TRUE(open.contains(QStringLiteral("Flag assignments: Blacksmith, Veteran, Men of the forge (list)")))
            << out.name << "\n" << open.toStdString();
        EXPECT_FALSE(open.contains(QStringLiteral("Sex: "))) << out.name;

        // The further items are offered only while family items are told.
        const QString none = Report(ReportType::kDescendant, kWilliam, out.format, false, [](CRepOptionsDoc& o) {
            o.m_ContentSets[0].m_ChoiceBitsA = 0;
            o.m_ContentSets[0].m_ChoiceBitsB = 0x20 | 0x40;
        });
        EXPECT_FALSE(none.contains(QStringLiteral("Sex: "))) << out.name;
        EXPECT_FALSE(none.contains(QStringLiteral("Flag assignments"))) << out.name;
    }
}

TEST_F(ReportRoleOpeningsTest, BlankSpouseOfAFormHasTheIdentifierRowsToFillIn)
{
    // Henry never married: his sheet's spouse rows are left to be filled
    // in, with the identifiers his spouse's content asks for.
    for (const Output& out : kOutputs) {
        const auto identifiers = [](int further) {
            return [further](CRepOptionsDoc& o) {
                o.m_ReportSubtype = 0;
                for (CRepContentSet& set : o.m_ContentSets) {
                    set.m_ChoiceBitsA = 0x1;
                    set.m_ChoiceBitsB = further;
                }
            };
        };
        const QString form = Report(ReportType::kFamily, kHenry, out.format, false, identifiers(0x2));
        EXPECT_TRUE(form.contains(QStringLiteral("Record number User ID AFN RFN SSN Other identifier")))
            << out.name << "\n" << form.toStdString();
        EXPECT_EQ(form.count(QStringLiteral("AFN")), form.count(QStringLiteral("Other identifier"))) << out.name;
        // Henry himself is known: his rows hold no empty identifier labels.
        EXPECT_TRUE(form.contains(QStringLiteral("Henry Hartwell"))) << out.name;
        const QString plain = Report(ReportType::kFamily, kHenry, out.format, false, identifiers(0));
        EXPECT_FALSE(plain.contains(QStringLiteral("AFN"))) << out.name << "\n" << plain.toStdString();
    }
}

TEST(BlankIdentifierLabelsTest, FlagsChooseTheRecordNumberAndTheUsersIdentifier)
{
    ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
    const QStringList tail{QStringLiteral("AFN"), QStringLiteral("RFN"), QStringLiteral("SSN"),
                           QStringLiteral("Other identifier")};
    struct Case {
        int flags;
        const char* tags;
        QStringList first;
    };
    const Case cases[] = {
        {0, ";USERID;", {}},
        {0x1, "", {QStringLiteral("Record number"), QStringLiteral("User ID")}},
        {0x2, ";USERID;", {QStringLiteral("Record number")}},
        {0x4, ";USERID;", {QStringLiteral("User ID")}},
        {0x4, ";AFN;", {}},
        {0x22 | 0x104, ";userid;", {QStringLiteral("Record number"), QStringLiteral("User ID")}},
        {0x8, "", {}},
    };
    for (const Case& c : cases) {
        CPersonItemSettings settings;
        settings.identifierFlags = c.flags;
        settings.identifierTags = QString::fromLatin1(c.tags);
        const QStringList expected = c.flags == 0 ? QStringList() : c.first + tail;
        EXPECT_EQ(BlankIdentifierLabels(settings), expected) << c.flags << " " << c.tags;
    }
}

} // namespace
