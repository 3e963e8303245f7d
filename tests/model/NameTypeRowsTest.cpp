// The class and label of a name type come from its first row in sequence
// order, whether the type has one row or several.
#include "model/FamilyDbFixture.h"

#include "model/NameTypes.h"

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
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typeId);
        EXPECT_EQ(GetNameTypeClass(db, c.typeId), c.typeClass);
        EXPECT_EQ(GetNameTypeLabel(db, c.typeId), QString::fromUtf8(c.label));
        const NameTypeClassAndLabel both = GetNameTypeClassAndLabel(db, c.typeId);
        EXPECT_EQ(both.typeClass, c.typeClass);
        EXPECT_EQ(both.label, QString::fromUtf8(c.label));
    }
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
