// The record keys of people and families: short keys held as numbers and
// any other key by its text find exactly the records whose key is the same
// text, in the key map and through a whole import.
#include "../GEDCOMImportSupport.h"

#include "gedcom/import/GEDCOMXrefKey.h"

#include <QHash>

namespace {

const QStringList kKeys = {
    QString(),
    QStringLiteral("@"),
    QStringLiteral("@I1"),
    QStringLiteral("@I10"),
    QStringLiteral("@i1"),
    QStringLiteral("@I123456"),   // eight characters: the longest held as a number
    QStringLiteral("@I1234567"),  // nine: kept as text
    QStringLiteral("@I12345678"),
    QStringLiteral("@INDIVIDUAL_1"),
    QStringLiteral("@I\u00e91"),   // a letter above 127
    QStringLiteral("@I\u007f"),    // the highest character held as a number
    QStringLiteral("@I\u0080"),
    QStringLiteral("@I 1"),
    QStringLiteral("@I1 "),
    QStringLiteral("@F1"),
};

TEST(XrefKeyTest, KeysAreEqualExactlyWhenTheirTextsAre)
{
    for (const QString& a : kKeys) {
        for (const QString& b : kKeys)
            EXPECT_EQ(XrefKey(a) == XrefKey(b), a == b) << a.toStdString() << " / " << b.toStdString();
        EXPECT_EQ(XrefKey(a).ToString(), a);
    }
    // Keys held as numbers have no text; longer or wider ones keep theirs.
    EXPECT_NE(XrefKey(QStringLiteral("@I123456")).packed, 0u);
    EXPECT_TRUE(XrefKey(QStringLiteral("@I123456")).text.isNull());
    EXPECT_EQ(XrefKey(QStringLiteral("@I1234567")).packed, 0u);
    EXPECT_EQ(XrefKey(QStringLiteral("@I\u00e91")).text, QStringLiteral("@I\u00e91"));
}

TEST(XrefKeyTest, TheMapFindsWhatAMapByTextFinds)
{
    XrefIds ids;
    QHash<QString, int> byText;
    int n = 0;
    for (const QString& key : kKeys) {
        ids.insert(key, ++n);
        byText.insert(key, n);
    }
    EXPECT_EQ(ids.size(), byText.size());
    QStringList asked = kKeys;
    asked << QStringLiteral("@I2") << QStringLiteral("@I12345") << QStringLiteral("@I123457")
          << QStringLiteral("@I123456789") << QStringLiteral("@INDIVIDUAL_2") << QStringLiteral("@I\u00e92")
          << QStringLiteral("@F10") << QStringLiteral("I1");
    for (const QString& key : asked) {
        EXPECT_EQ(ids.contains(key), byText.contains(key)) << key.toStdString();
        EXPECT_EQ(ids.value(key, -1), byText.value(key, -1)) << key.toStdString();
    }
    // A changed value is seen under its key alone.
    ids[QStringLiteral("@I1234567")] = 99;
    EXPECT_EQ(ids.value(QStringLiteral("@I1234567")), 99);
    EXPECT_EQ(ids.value(QStringLiteral("@I12345678")), byText.value(QStringLiteral("@I12345678")));
    EXPECT_EQ(ids.value(QStringLiteral("@I123456")), byText.value(QStringLiteral("@I123456")));
}

class GedcomImportRecordKeysTest : public GedcomImportTest
{
public:
    // The name of the person with id, "" when none.
    QString nameOf(const QVariant& id)
    {
        return value(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {id}).toString();
    }
    // Father, mother and children (by name, in link order) of the family
    // whose father is named father.
    QStringList familyOf(const QString& father)
    {
        const QVariantList row = db->Query(QStringLiteral("SELECT f.[ID], f.[Mother] FROM [Families] f JOIN "
                                                          "[Individuals] i ON i.[ID] = f.[Father] WHERE i.[Name] = ?"),
                                       {father})
                                     .value(0);
        if (row.isEmpty())
            return {};
        QStringList out{father, nameOf(row.at(1))};
        for (const QVariantList& child : db->Query(QStringLiteral("SELECT [Child Ref] FROM [Child to Family Links] "
                                                                  "WHERE [Family Ref] = ? ORDER BY [ID]"),
                 {row.at(0)}))
            out << nameOf(child.at(0));
        return out;
    }
};

TEST_F(GedcomImportRecordKeysTest, PeopleAndFamiliesOfEveryKindOfKeyAreLinked)
{
    // Keys that differ in one character, in letter case, in length across
    // the eighth character, and keys with letters above 127.
    // Each person: key, name, the families it is a spouse in and a child of.
    struct Person
    {
        const char16_t* key;
        const char16_t* name;
        const char16_t* spouseIn;
        const char16_t* childOf;
    };
    const Person people[] = {
        {u"@I1@", u"Adam /One/", u"@F1@", u"@F\u00e93@"},
        {u"@I10@", u"Eve /Ten/", u"@F1@", nullptr},
        {u"@i1@", u"Cain /Lower/", nullptr, u"@F1@"},
        {u"@I123456@", u"Abel /Eight/", nullptr, u"@F1@"},
        {u"@I1234567@", u"Seth /Nine/", u"@FAMILY_NUMBER_2@", nullptr},
        {u"@I12345678@", u"Enos /Ten Chars/", u"@FAMILY_NUMBER_2@", nullptr},
        {u"@INDIVIDUAL_1@", u"Kenan /Long/", nullptr, u"@FAMILY_NUMBER_2@"},
        {u"@I\u00e91@", u"Mahalalel /Accent/", u"@F\u00e93@", nullptr},
        {u"@I\u00e92@", u"Jared /Accent/", u"@F\u00e93@", nullptr},
    };
    QStringList records;
    for (const Person& person : people) {
        records << QStringLiteral("0 %1 INDI").arg(QString::fromUtf16(person.key))
                << QStringLiteral("1 NAME %1").arg(QString::fromUtf16(person.name));
        if (person.spouseIn)
            records << QStringLiteral("1 FAMS %1").arg(QString::fromUtf16(person.spouseIn));
        if (person.childOf)
            records << QStringLiteral("1 FAMC %1").arg(QString::fromUtf16(person.childOf));
    }
    records << QStringLiteral("0 @F1@ FAM") << QStringLiteral("1 HUSB @I1@") << QStringLiteral("1 WIFE @I10@")
            << QStringLiteral("1 CHIL @i1@") << QStringLiteral("1 CHIL @I123456@")
            << QStringLiteral("0 @FAMILY_NUMBER_2@ FAM") << QStringLiteral("1 HUSB @I1234567@")
            << QStringLiteral("1 WIFE @I12345678@") << QStringLiteral("1 CHIL @INDIVIDUAL_1@")
            << QStringLiteral("0 @F\u00e93@ FAM") << QStringLiteral("1 HUSB @I\u00e91@")
            << QStringLiteral("1 WIFE @I\u00e92@") << QStringLiteral("1 CHIL @I1@");
    ASSERT_TRUE(Import(File(records)));
    EXPECT_EQ(count(QStringLiteral("Individuals")), qsizetype(std::size(people)));
    EXPECT_EQ(count(QStringLiteral("Families")), 3);
    EXPECT_EQ(familyOf(QStringLiteral("Adam /One/")),
        (QStringList{QStringLiteral("Adam /One/"), QStringLiteral("Eve /Ten/"), QStringLiteral("Cain /Lower/"),
            QStringLiteral("Abel /Eight/")}));
    EXPECT_EQ(familyOf(QStringLiteral("Seth /Nine/")),
        (QStringList{QStringLiteral("Seth /Nine/"), QStringLiteral("Enos /Ten Chars/"), QStringLiteral("Kenan /Long/")}));
    EXPECT_EQ(familyOf(QStringLiteral("Mahalalel /Accent/")),
        (QStringList{QStringLiteral("Mahalalel /Accent/"), QStringLiteral("Jared /Accent/"), QStringLiteral("Adam /One/")}));
    // Every spouse link names the person the family names.
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM [Spouse to Family Links] s JOIN [Families] f ON f.[ID] = "
                                   "s.[Family Ref] WHERE s.[Spouse Ref] IN (f.[Father], f.[Mother])"))
                  .toInt(),
        6);
    EXPECT_EQ(count(QStringLiteral("Spouse to Family Links")), 6);
    EXPECT_EQ(log().count(QStringLiteral("ERROR")), 0) << logText();
}

TEST_F(GedcomImportRecordKeysTest, AKeyGivenTwiceKeepsItsFirstRecordForPointers)
{
    // The second record of a key gets its own row; the pointers name the first.
    ASSERT_TRUE(Import(File({QStringLiteral("0 @I1234567@ INDI"), QStringLiteral("1 NAME First /Nine/"),
        QStringLiteral("0 @I1234567@ INDI"), QStringLiteral("1 NAME Second /Nine/"), QStringLiteral("0 @I1@ INDI"),
        QStringLiteral("1 NAME First /Short/"), QStringLiteral("0 @I1@ INDI"), QStringLiteral("1 NAME Second /Short/"),
        QStringLiteral("0 @F1@ FAM"), QStringLiteral("1 HUSB @I1234567@"), QStringLiteral("1 WIFE @I1@")})));
    EXPECT_EQ(count(QStringLiteral("Individuals")), 4);
    EXPECT_EQ(familyOf(QStringLiteral("First /Nine/")),
        (QStringList{QStringLiteral("First /Nine/"), QStringLiteral("First /Short/")}));
}

} // namespace
