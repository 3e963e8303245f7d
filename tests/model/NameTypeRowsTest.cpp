// The class and label of a name type come from its first row in sequence
// order, whether the type has one row or several.
#include "model/FamilyDbFixture.h"

#include "model/IdentTypesSet.h"
#include "model/NameTypes.h"

#include <optional>

namespace {

class NameTypeRowsTest : public FamilyDbTest
{
protected:
    void AddTypeRow(int typeId, const QVariant& sequence, int typeClass, int flags, const QString& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name], "
                                   "[Flags], [Sequence]) VALUES (?, 'T', 9, ?, ?, ?, ?)"),
            {typeId, typeClass, name, flags, sequence});
    }
};

TEST_F(NameTypeRowsTest, FirstRowBySequenceSpeaksForTheType)
{
    // One row; rows added against their sequence order; rows of equal
    // sequence (the lower id first); a row without a sequence before all.
    AddTypeRow(9001, 3, kNameClassNickname, 1, QStringLiteral("Only"));
    AddTypeRow(9002, 7, kNameClassSuffix, 1, QStringLiteral("Later"));
    AddTypeRow(9002, 2, kNameClassBracket, 1, QStringLiteral("Earlier"));
    AddTypeRow(9002, 5, kNameClassPrefix, 1, QStringLiteral("Middle"));
    AddTypeRow(9003, 4, kNameClassPlain, 0, QStringLiteral("First of two"));
    AddTypeRow(9003, 4, kNameClassFull, 1, QStringLiteral("Second of two"));
    AddTypeRow(9004, 1, kNameClassFull, 1, QStringLiteral("Numbered"));
    AddTypeRow(9004, QVariant(), kNameClassNickname, 1, QStringLiteral("Unnumbered"));

    const struct {
        int typeId;
        int typeClass;
        const char* label;
    } cases[] = {
        {9001, kNameClassNickname, "Only"},
        {9002, kNameClassBracket, "Earlier"},
        {9003, kNameClassPlain, ""}, // its flags hide the label
        {9004, kNameClassNickname, "Unnumbered"},
        {9099, kNameClassUnknown, "?"},
    };
    // Read row by row, and all at once for a bulk load.
    for (const bool readOnce : {false, true}) {
        std::optional<CNameTypesReadOnce> scope;
        if (readOnce)
            scope.emplace(db);
        for (const auto& c : cases) {
            SCOPED_TRACE(testing::Message() << c.typeId << (readOnce ? " read once" : " row by row"));
            EXPECT_EQ(GetNameTypeClass(db, c.typeId), c.typeClass);
            EXPECT_EQ(GetNameTypeLabel(db, c.typeId), QString::fromUtf8(c.label));
            const NameTypeClassAndLabel both = GetNameTypeClassAndLabel(db, c.typeId);
            EXPECT_EQ(both.typeClass, c.typeClass);
            EXPECT_EQ(both.label, QString::fromUtf8(c.label));
        }
    }
}

// Inside a read-once scope the types a load adds or changes through the
// types' recordset are seen at once; after it, every look-up reads again.
TEST_F(NameTypeRowsTest, TypesWrittenDuringAReadOnceScopeAreSeen)
{
    AddTypeRow(9020, 1, kNameClassNickname, 1, QStringLiteral("Kept"));
    CIdentTypesSet types(db);
    types.Open();
    int added = 0;
    {
        const CNameTypesReadOnce scope(db);
        EXPECT_EQ(GetNameTypeClass(db, 9020), kNameClassNickname);
        added = types.FindOrAddType(QStringLiteral("_NEWTYPE"), 0, QStringLiteral("New type"), QString());
        ASSERT_GT(added, 0);
        EXPECT_EQ(GetNameTypeClass(db, added), kNameClassFull); // a new type's class
        // The class and flags read from the file after the row was made.
        types.Edit();
        types.m_Class = kNameClassBracket;
        types.m_Flags = 1;
        types.Update();
        EXPECT_EQ(GetNameTypeClass(db, added), kNameClassBracket);
        EXPECT_EQ(GetNameTypeLabel(db, added), QStringLiteral("New type"));
        EXPECT_EQ(GetNameTypeClass(db, 9020), kNameClassNickname);
        {
            // A nested scope leaves the outer one reading once.
            const CNameTypesReadOnce inner(db);
            EXPECT_EQ(GetNameTypeClass(db, 9020), kNameClassNickname);
        }
        types.Delete();
        EXPECT_EQ(GetNameTypeClass(db, added), kNameClassUnknown);
        EXPECT_EQ(GetNameTypeLabel(db, added), QStringLiteral("?"));
    }
    db->Execute(QStringLiteral("UPDATE [Identifier Types] SET [Class] = ? WHERE [Type ID] = 9020"), {kNameClassSuffix});
    EXPECT_EQ(GetNameTypeClass(db, 9020), kNameClassSuffix);
}

TEST_F(NameTypeRowsTest, ASecondRowAddedLaterTakesOverWhenItComesFirst)
{
    AddTypeRow(9010, 6, kNameClassFull, 1, QStringLiteral("Old"));
    EXPECT_EQ(GetNameTypeClass(db, 9010), kNameClassFull);
    EXPECT_EQ(GetNameTypeLabel(db, 9010), QStringLiteral("Old"));
    AddTypeRow(9010, 1, kNameClassBracket, 1, QStringLiteral("New"));
    EXPECT_EQ(GetNameTypeClass(db, 9010), kNameClassBracket);
    EXPECT_EQ(GetNameTypeLabel(db, 9010), QStringLiteral("New"));
    db->Execute(QStringLiteral("DELETE FROM [Identifier Types] WHERE [Type ID] = 9010 AND [Name] = 'New'"));
    EXPECT_EQ(GetNameTypeClass(db, 9010), kNameClassFull);
    db->Execute(QStringLiteral("DELETE FROM [Identifier Types] WHERE [Type ID] = 9010"));
    EXPECT_EQ(GetNameTypeClass(db, 9010), kNameClassUnknown);
    EXPECT_EQ(GetNameTypeLabel(db, 9010), QStringLiteral("?"));
}

} // namespace
