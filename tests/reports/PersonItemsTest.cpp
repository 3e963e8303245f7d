// The items that close a person's narrative, written for William Hartwell of
// the sample family: his record number, other names and identifiers, the
// texts of his events and his age, his addresses; each block on a new line
// of the paragraph, and nothing where nothing is chosen or known.
#include "RepEntryFixture.h"

#include "reports/PersonItems.h"

#include "support/SampleDocumentFixture.h"

#include "database/LookupCaches.h"
#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"

#include <gtest/gtest.h>

namespace {

constexpr int kWilliamId = 3;

// GoogleTest runs SetUp again for each test, so every test starts from the same seeded data:
// William's names, identifiers, cause of death and two addresses.
class PersonItemsTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        // The base goes first because the rest works on its doc and db. A failed ASSERT below ends
        // the set-up, and GoogleTest then skips the test body.
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        // Type 50 is printed by its Label, "User ID", and type 51 by its Name, "Old number". Type
        // 99, used below, gets no row here, and the tests expect "Name type 99" for it.
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Class], [Label], [Name]) "
                                   "VALUES (50, 6, 'User ID', 'User identifier'), (51, 5, '', 'Old number')"));
        // Type, name and flags, held as text and converted in the loop. Type 99 is stored fourth,
        // after identifiers 50 and 51, yet is expected before them, so following the stored
        // sequence alone would fail. The slashes around the surname do not reach the output.
        const char* const names[][3] = {
            {"2", "Will /Hartwell/", "0"}, {"50", "WH-1877", "0"}, {"51", "A-12", "0"}, {"99", "Bill", "0"},
            {"8", "Smithy", "8"}, // private
        };
        int sequence = 1;
        for (const auto& name : names)
            db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], "
                                       "[Principal], [Flags]) VALUES (?, ?, ?, ?, 0, ?)"),
                        {kWilliamId, sequence++, QString::fromLatin1(name[0]).toInt(), QString::fromLatin1(name[1]),
                         QString::fromLatin1(name[2]).toInt()});
        db->Execute(QStringLiteral("UPDATE [Events] SET [Text] = 'heart failure' WHERE [Tag] = 'DEAT' AND [Primary] = ?"),
                    {kWilliamId});
        for (const char* address : {"1 Forge Lane", "9 Mill Street"}) {
            db->Execute(QStringLiteral("INSERT INTO [Contacts] ([Address 1]) VALUES (?)"), {QString::fromLatin1(address)});
            // The row id has to be read before the next insert replaces it. Index 0 is Forge Lane,
            // index 1 Mill Street.
            contactIds << int(db->GetLastInsertRowId());
        }
        // The two links differ in sequence, kind and preference, so that a choice by kind or by
        // preference picks out a single address.
        db->Execute(QStringLiteral("INSERT INTO [Contact Links] ([Ref Type], [Ref], [Contact Ref], [Sequence], "
                                   "[Address Type], [Preferred]) VALUES ('I', ?, ?, 1, 0, 0), ('I', ?, ?, 2, 1, 1)"),
                    {kWilliamId, contactIds[0], kWilliamId, contactIds[1]});
    }

    const CEventTagCache& Tags() const { return doc.Lookups().GetEventTagCache(true); }

    QList<int> contactIds;
};

TEST_F(PersonItemsTest, IdentifiersNamesFirstThenIdentifierGroups)
{
    struct Case {
        const char* name;
        int flags;
        bool includePrivate;
        const char* expected; // after the paragraph break
    };
    // The flags combine as bits: 0x1 asks for the record number, 0x8 for names and identifiers,
    // and 0x9 for both, which share one block after a single break.
    const Case cases[] = {
        {"record number only", 0x1, false, "ID: 3[TMR*]"},
        {"names and identifiers", 0x8, false,
         "Also known as: Will Hartwell[TMR*] Name type 99: Bill[TMR*] User ID: WH-1877[TMR*] Old number: A-12[TMR*]"},
        {"with private names", 0x8, true,
         "Also known as: Will Hartwell[TMR*] Name type 99: Bill[TMR*] Alias: Smithy[TMR*] User ID: WH-1877[TMR*] "
         "Old number: A-12[TMR*]"},
        {"both", 0x9, false,
         "ID: 3[TMR*] Also known as: Will Hartwell[TMR*] Name type 99: Bill[TMR*] User ID: WH-1877[TMR*] "
         "Old number: A-12[TMR*]"},
    };
    for (const Case& c : cases) {
        // The paragraph lives in the report, so a shared one would carry the previous case's text
        // into the next.
        RepEntryWorld world(CGenDoc::kText);
        world.report->BeginParagraph(false);
        world.report->SetParagraphText(QStringLiteral("William died."));
        CRepPersonItems items(*world.report, *db, Tags());
        CPersonItemSettings settings;
        settings.identifierFlags = c.flags;
        settings.includePrivate = c.includePrivate;
        EXPECT_TRUE(items.WriteIdentifiers(kWilliamId, settings)) << c.name;
        EXPECT_EQ(world.report->GetParagraphText(),
                  QStringLiteral("William died.") + world.report->GetParagraphEnd(1) + QString::fromLatin1(c.expected))
            << c.name;
    }
}

TEST_F(PersonItemsTest, NothingChosenOrNothingKnownAddsNothing)
{
    RepEntryWorld world(CGenDoc::kText);
    world.report->BeginParagraph(false);
    world.report->SetParagraphText(QStringLiteral("Eliza died."));
    CRepPersonItems items(*world.report, *db, Tags());
    CPersonItemSettings none;
    EXPECT_FALSE(items.WriteIdentifiers(kWilliamId, none));
    EXPECT_FALSE(items.WriteAttributeItems(kWilliamId, 187702030, none));
    EXPECT_FALSE(items.WriteContactItems(kWilliamId, none));
    CPersonItemSettings all;
    // Bit 0x1 is left out because it would write the record number, which Eliza has too.
    all.identifierFlags = 0x8;
    // Every attribute but the sex, which everyone has.
    all.attributeFlags = 0x1FA | 0x204 | 0x400;
    all.contactFlags = 0x1;
    // Eliza (2) has no other names, no event texts, no flags, no lists and
    // no addresses.
    EXPECT_FALSE(items.WriteIdentifiers(2, all));
    EXPECT_FALSE(items.WriteAttributeItems(2, 0, all));
    EXPECT_FALSE(items.WriteContactItems(2, all));
    EXPECT_EQ(world.report->GetParagraphText(), QStringLiteral("Eliza died."));
    // A label without a value gives nothing, so a missing age leaves no bare "Age:" behind.
    EXPECT_EQ(items.FormatLabelledItem(QStringLiteral("Age"), QString(), 0, 0), QString());
}

TEST_F(PersonItemsTest, AttributesAndAgeWithTheirCitations)
{
    RepEntryWorld world(CGenDoc::kText);
    world.report->BeginParagraph(false);
    CRepPersonItems items(*world.report, *db, Tags());
    // Answers 73 just for the birth value passed below, so "Age: 73" also shows that the value
    // reaches the hook unchanged.
    items.ageOf = [](int birth) { return birth == 187702030 ? 73 : -1; };
    // Echoes its arguments, so {c25:id} checks both the data item and the event's record. It would
    // answer for other items too; the expected text has no such mark after the age or the sex.
    items.citations = [](int dataItem, int record) { return QStringLiteral("{c%1:%2}").arg(dataItem).arg(record); };
    CPersonItemSettings settings;
    // The sum is 0x5FB. Against the 0x7FE of the test above it adds 0x1, the sex, and lacks 0x4
    // and 0x200.
    settings.attributeFlags = 0x1FB | 0x401;
    EXPECT_TRUE(items.WriteAttributeItems(kWilliamId, 187702030, settings));
    const int death = db->QueryValue(QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = 'DEAT' AND [Primary] = ?"),
                                     {kWilliamId}).toInt();
    EXPECT_EQ(world.report->GetParagraphText(),
              world.report->GetParagraphEnd(1) + QStringLiteral("Cause of Death: heart failure[TMR*]{c25:%1}; Age: 73.[TMR*]; Sex: male[TMR*]")
                                                     .arg(death));
}

TEST_F(PersonItemsTest, ContactsByChoice)
{
    struct Case {
        const char* name;
        int flags;
        const char* expected;
    };
    // The bits do not follow the kinds in order: kind 0 is 0x4, kind 2 is 0x8 and kind 1 is 0x10.
    // With 0x1 both addresses come, numbered in link sequence; a single one has no number.
    const Case cases[] = {
        {"every contact", 0x1, "Addresses 1: 1 Forge Lane[TMR*] Addresses 2: 9 Mill Street[TMR*]"},
        {"the preferred", 0x2, "Address: 9 Mill Street[TMR*]"},
        {"kind 0", 0x4, "Address: 1 Forge Lane[TMR*]"},
        {"kind 1", 0x10, "Address: 9 Mill Street[TMR*]"},
        {"kind 2 (none)", 0x8, ""},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(CGenDoc::kText);
        world.report->BeginParagraph(false);
        CRepPersonItems items(*world.report, *db, Tags());
        CPersonItemSettings settings;
        settings.contactFlags = c.flags;
        settings.contactParts = 0x2;
        const bool written = items.WriteContactItems(kWilliamId, settings);
        // An empty expected text starts with its terminator, so that case demands a false result
        // and a paragraph left without even a break.
        EXPECT_EQ(written, *c.expected != 0) << c.name;
        EXPECT_EQ(world.report->GetParagraphText(),
                  written ? world.report->GetParagraphEnd(1) + QString::fromLatin1(c.expected) : QString())
            << c.name;
    }
}

} // namespace
