// List columns of option files saved by older versions of the program: the
// records their old selection words name are looked up in the database,
// and the names they stored are brought to what their kind and variant show.
#include "database/OpenDocumentFixture.h"

#include "OptionFileBytes.h"

#include "reportdefs/RepColumnCatalogue.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportTypes.h"

#include "platform/AppServices.h"

namespace {

CRepField OldColumn(int kind, int variant, const char* label, const char* heading)
{
    CRepField f;
    f.m_SourceId = 1;
    f.m_FieldKind = kind;
    f.m_Variant = variant;
    f.m_Label = QString::fromUtf8(label);
    f.m_ShownLabel = f.m_Label;
    f.m_HeadingLabel = QString::fromUtf8(heading);
    f.m_FieldSwitch = 1;
    f.m_OldChoice = -1;
    f.m_SelectBits = 1;
    return f;
}

// The catalogue entry of a kind and variant in a list type.
CRepField EntryOf(int type, int kind, int variant)
{
    CRepColumnCatalogue catalogue;
    catalogue.Configure(type);
    for (const CRepField& e : catalogue.entries())
        if (e.m_FieldKind == kind && e.m_Variant == variant)
            return e;
    ADD_FAILURE() << "no entry " << kind << "/" << variant;
    return CRepField();
}

class RepOldListColumnsTest : public OpenDocumentTest
{
protected:
    void SetUp() override
    {
        OpenDocumentTest::SetUp();
        AppServices::setActiveDatabase(doc.get());
    }
    void TearDown() override
    {
        AppServices::setActiveDatabase(nullptr);
        OpenDocumentTest::TearDown();
    }
};

} // namespace

TEST_F(RepOldListColumnsTest, AnOldMediaFlagColumnSelectsTheFlagItsRecordIdNamed)
{
    db->Execute(QStringLiteral("INSERT INTO [Media Flag Names] ([Flag ID], [Tag], [Language], [Name]) VALUES "
                               "(5, 'SCAN', 9, 'Scanned'), (6, 'ORIG', 9, 'Original')"));
    CRepOptionsDoc source;
    source.SetDefaults(ReportType::kMediaList);
    // A media-flag column whose stored word names flag 6, one naming a
    // flag the database does not have, and an individual-flag column.
    source.m_Fields = {OldColumn(17, 0, "Flags", "Flags"), OldColumn(17, 0, "Flags", "Flags"),
                       OldColumn(4, 0, "Flags", "Flags")};
    db->Execute(QStringLiteral("INSERT INTO [Flag Names] ([Flag ID], [Language], [Name]) VALUES (3, 9, 'Adopted')"));
    ASSERT_TRUE(doc->ReloadLookupTables());
    OptionFileShape shape;
    shape.version = 3599;
    shape.oldFieldChoice = 0;
    shape.oldFieldBits = {{0, 6}, {1, 77}, {2, 3}};
    CRepOptionsDoc read;
    ASSERT_TRUE(read.LoadBytes(OptionFileWriter(shape).Write(source), QStringLiteral("/r/Media.TRO")))
        << allMessages().toStdString();
    ASSERT_EQ(read.m_Fields.size(), 3);
    // The flag's tag, which the media-flag cells select by.
    EXPECT_EQ(read.m_Fields[0].m_SelectList, QStringLiteral(";%ORIG;"));
    EXPECT_EQ(read.m_Fields[0].m_FieldFlags & CRepField::kFlagConvertedTags, CRepField::kFlagConvertedTags);
    EXPECT_EQ(read.m_Fields[0].m_SelectBits, 0);
    // An id the database does not know selects every flag.
    EXPECT_EQ(read.m_Fields[1].m_SelectList, QString());
    EXPECT_EQ(read.m_Fields[1].m_SelectBits, 1);
    EXPECT_EQ(read.m_Fields[1].m_FieldFlags & CRepField::kFlagConvertedTags, 0);
    EXPECT_EQ(read.m_Fields[2].m_SelectList, QStringLiteral(";%Adopted;"));
}

TEST_F(RepOldListColumnsTest, StoredNamesTakeTheNamesTheirKindAndVariantHaveNow)
{
    const int type = ReportType::kIndividualsList;
    const CRepField id = EntryOf(type, 12, 0), name = EntryOf(type, 12, 1), sex = EntryOf(type, 12, 5),
                    age = EntryOf(type, 12, 7);
    ASSERT_NE(id.m_Label, QStringLiteral("Name"));
    CRepOptionsDoc source;
    source.SetDefaults(type);
    // An older file's names: the id column stored as "Name", the name
    // column as "Sex" with the user's own heading, the sex column as it
    // is called now with a heading of its own.
    source.m_Fields = {OldColumn(12, 0, "Name", "Name"), OldColumn(12, 1, "Sex", "Who"),
                       OldColumn(12, 5, "", ""), CRepColumnCatalogue::LineBreak(),
                       OldColumn(12, 7, "Birth", "Former Birth")};
    // A heading that repeats the stored shown label is no heading of the
    // user's.
    source.m_Fields[4].m_ShownLabel = QStringLiteral("Former Birth");
    source.m_Fields[2].m_Label = sex.m_Label;
    source.m_Fields[2].m_ShownLabel = sex.m_Label;
    source.m_Fields[2].m_HeadingLabel = QStringLiteral("M/F");
    source.m_Fields[0].m_SourceId = 99;
    CRepOptionsDoc read;
    ASSERT_TRUE(read.LoadBytes(source.SaveBytes(), QStringLiteral("/r/People.TRO")));
    ASSERT_EQ(read.m_Fields.size(), 5);
    EXPECT_EQ(read.m_Fields[0].m_Label, id.m_Label);
    EXPECT_EQ(read.m_Fields[0].m_ShownLabel, id.m_Label);
    EXPECT_EQ(read.m_Fields[0].m_HeadingLabel, id.m_Label);
    EXPECT_EQ(read.m_Fields[0].m_SourceId, id.m_SourceId);
    EXPECT_EQ(read.m_Fields[1].m_Label, name.m_Label);
    EXPECT_EQ(read.m_Fields[1].m_ShownLabel, name.m_Label);
    EXPECT_EQ(read.m_Fields[1].m_HeadingLabel, QStringLiteral("Who"));
    EXPECT_EQ(read.m_Fields[2].m_Label, sex.m_Label);
    EXPECT_EQ(read.m_Fields[2].m_HeadingLabel, QStringLiteral("M/F"));
    // A line break is no catalogue column and stays as stored.
    EXPECT_EQ(read.m_Fields[3].m_Label, QStringLiteral("[LINE BREAK]"));
    EXPECT_EQ(read.m_Fields[3].m_ShownLabel, QString(18, u'-'));
    EXPECT_EQ(read.m_Fields[4].m_ShownLabel, age.m_Label);
    EXPECT_EQ(read.m_Fields[4].m_HeadingLabel, age.m_Label);
    // Saved again, the file holds the new names and reads back the same.
    CRepOptionsDoc again;
    ASSERT_TRUE(again.LoadBytes(read.SaveBytes(), QStringLiteral("/r/People.TRO")));
    EXPECT_EQ(again.m_Fields, read.m_Fields);
}

TEST_F(RepOldListColumnsTest, AColumnWithOneCheckedChoiceIsNamedByItAfterReading)
{
    const int type = ReportType::kIndividualsList;
    CRepColumnCatalogue catalogue;
    catalogue.Configure(type);
    // A picture column of the individual's media, stored with a stale
    // name, choosing one media type.
    const CRepField picture = catalogue.entries()[catalogue.EntriesOfGroup(9)[1]];
    CRepOptionsDoc source;
    source.SetDefaults(type);
    CRepField stale = OldColumn(picture.m_FieldKind, picture.m_Variant, "Media", "Media");
    stale.m_SourceId = picture.m_SourceId;
    stale.m_SelectBits = 4;
    source.m_Fields = {stale};
    CRepOptionsDoc read;
    ASSERT_TRUE(read.LoadBytes(source.SaveBytes(), QStringLiteral("/r/People.TRO")));
    const QString choice = catalogue.ChoicesOf(picture.m_SourceId)[2].text;
    EXPECT_EQ(read.m_Fields.value(0).m_Label, picture.m_Label);
    EXPECT_EQ(read.m_Fields.value(0).m_ShownLabel, choice + u' ' + picture.m_Label);
    EXPECT_EQ(read.m_Fields.value(0).m_HeadingLabel, choice + u' ' + picture.m_Label);
}
