// A citation's texts imported with field codes link the records they name, so
// that a later delete of such a record reaches the text as it does for texts
// typed in the program.
#include "gedcom/GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMLoader.h"
#include "model/IndividualsSet.h"
#include "support/ReferenceSweep.h"
#include "support/WriteFaults.h"

#include "database/TamrixDoc.h"
#include "platform/db/DbDatabase.h"

namespace {

// Ann's residence is cited with a note naming Bob, who comes later in the
// file; Bob's own citation names Ann, written before him.
const QStringList kCodedCitations = {"0 @I1@ INDI", "1 NAME Ann /Bell/", "1 RESI", "2 SOUR @S1@", "3 PAGE p. 1",
    "3 _DETAIL", "4 NOTE Brother of [I2] here", "1 NOTE Sister of [I2]", "1 SOUR @S1@", "2 _DETAIL", "3 NOTE Self [I1]", "0 @I2@ INDI", "1 NAME Bob /Bell/", "1 SOUR @S1@", "2 PAGE p. 2",
    "2 _DETAIL", "3 NOTE See [I1] for this", "0 @S1@ SOUR", "1 TITL Parish register"};

class GedcomImportCodeLinksTest : public GedcomImportTest
{
public:
    void TearDown() override
    {
        CGEDCOMLoader::UsePreparedRows(true);
        GedcomImportTest::TearDown();
    }
    QStringList codeLinks()
    {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT [Ref Type] || [Ref] || '>' || [Note Ref Type] || [Note Ref] FROM [Field Codes Link] ORDER BY 1")))
            out << row.value(0).toString();
        return out;
    }
};

} // namespace

TEST_F(GedcomImportCodeLinksTest, EveryImportedTextLinksTheRecordsItsCodesName)
{
    // Citation 1 (Ann's residence) names Bob, written after it; citation 2
    // names Ann, its own record; citation 3 (Bob's) names Ann, written
    // before it; Ann's note names Bob. Both ways of writing the rows agree.
    const QStringList expected = {"I1>TL2", "I1>TL3", "I2>N1", "I2>TL1"};
    for (const bool prepared : {false, true}) {
        SCOPED_TRACE(prepared ? "prepared rows" : "recordsets");
        CTamrixDoc other;
        other.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(other.OnNewDocument(dir.filePath(prepared ? QStringLiteral("P.tdb") : QStringLiteral("R.tdb"))));
        CGEDCOMLoader::UsePreparedRows(prepared);
        ASSERT_TRUE(Analyse(File(kCodedCitations)) == GedcomOpenResult::Analysed);
        ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, other, false));
        DbDatabase* imported = other.GetDatabase();
        QStringList links;
        for (const QVariantList& row : imported->Query(QStringLiteral(
                 "SELECT [Ref Type] || [Ref] || '>' || [Note Ref Type] || [Note Ref] FROM [Field Codes Link] ORDER BY 1")))
            links << row.value(0).toString();
        EXPECT_EQ(links, expected);
        // The texts stay as the file wrote them.
        EXPECT_EQ(imported->QueryValue(QStringLiteral("SELECT group_concat([Lead Text], '|') FROM "
                                                      "(SELECT [Lead Text] FROM [Citations] ORDER BY [ID])"))
                      .toString(),
            QStringLiteral("Brother of [I2] here|Self [I1]|See [I1] for this"));
        EXPECT_TRUE(NoDanglingReferences(*imported));
    }
}

TEST_F(GedcomImportCodeLinksTest, DeletingANamedPersonReachesTheImportedTexts)
{
    ASSERT_TRUE(Import(File(kCodedCitations)));
    ASSERT_EQ(codeLinks(), (QStringList{"I1>TL2", "I1>TL3", "I2>N1", "I2>TL1"}));

    // Bob goes: the texts that named him keep his name in place of the code.
    CIndividualsSet people(db);
    people.Open();
    EXPECT_GT(people.DeleteWithLinks(2, 0), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Individuals] WHERE [ID] = 2")).toInt(), 0);
    const QString lead = value(QStringLiteral("SELECT [Lead Text] FROM [Citations] WHERE [ID] = 1")).toString();
    EXPECT_FALSE(lead.contains(QStringLiteral("[I2]"))) << lead.toStdString();
    EXPECT_TRUE(lead.startsWith(QStringLiteral("Brother of Bob"))) << lead.toStdString();
    EXPECT_TRUE(lead.endsWith(QStringLiteral(" here"))) << lead.toStdString();
    const QString note = value(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [ID] = 1")).toString();
    EXPECT_FALSE(note.contains(QStringLiteral("[I2]"))) << note.toStdString();
    EXPECT_TRUE(note.contains(QStringLiteral("Bob"))) << note.toStdString();
    // Bob's own citation went with him; Ann's texts and links stay.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Citations] WHERE [ID] = 3")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT [Lead Text] FROM [Citations] WHERE [ID] = 2")).toString(),
        QStringLiteral("Self [I1]"));
    EXPECT_EQ(codeLinks(), QStringList{"I1>TL2"});
    EXPECT_TRUE(NoDanglingReferences(*db));
}

TEST_F(GedcomImportCodeLinksTest, AFailedRowWriteLeavesTheDatabaseAsItWas)
{
    const int writes = ExpectAllOrNothingAtEveryWrite(*db, [&] { return Import(File(kCodedCitations)); });
    EXPECT_GT(writes, 10);
    EXPECT_EQ(codeLinks().size(), 4);
}
