// The record pages' shared field builders: a caption that leads to its
// field, a line edit found by its name, an assignment that skips an equal
// value.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QWidget>

#include "foundation/StringLoader.h"
#include "ui/ControlNames.h"
#include "ui/FieldWidgets.h"

namespace {

TEST(FieldWidgets, BuddyCaptionIsTheTextWithAColonLeadingToItsField)
{
    QWidget owner;
    auto* field = new QLineEdit(&owner);
    const int stringId = 42832;
    QLabel* caption = BuddyCaption(&owner, stringId, field);
    EXPECT_EQ(caption->parentWidget(), &owner);
    EXPECT_EQ(caption->text(), ResString(stringId) + QLatin1Char(':'));
    EXPECT_FALSE(ResString(stringId).isEmpty());
    EXPECT_EQ(caption->buddy(), field);
}

TEST(FieldWidgets, NamedLineEditIsFoundByItsNameAndEditableUnlessAsked)
{
    QWidget parent;
    QLineEdit* plain = NamedLineEdit(&parent, u"titleEdit", 1039);
    QLineEdit* locked = NamedLineEdit(&parent, u"durationEdit", 1535, true);
    EXPECT_EQ(parent.findChild<QLineEdit*>(QStringLiteral("titleEdit")), plain);
    EXPECT_EQ(FindControl<QLineEdit>(&parent, 1535), locked);
    EXPECT_EQ(locked->objectName(), QStringLiteral("durationEdit"));
    EXPECT_FALSE(plain->isReadOnly());
    EXPECT_TRUE(locked->isReadOnly());
    EXPECT_TRUE(plain->text().isEmpty());
}

TEST(FieldWidgets, SetIfChangedAssignsOnlyADifferentValue)
{
    // A type that counts its assignments tells a skipped one from a
    // repeated one.
    struct Counted {
        int value = 0;
        int assignments = 0;
        bool operator!=(const Counted& other) const { return value != other.value; }
        Counted& operator=(const Counted& other)
        {
            value = other.value;
            ++assignments;
            return *this;
        }
    };
    Counted field{5, 0};
    SetIfChanged(field, Counted{5, 0});
    EXPECT_EQ(field.value, 5);
    EXPECT_EQ(field.assignments, 0);
    SetIfChanged(field, Counted{7, 0});
    EXPECT_EQ(field.value, 7);
    EXPECT_EQ(field.assignments, 1);
    QString text = QStringLiteral("same");
    SetIfChanged(text, QStringLiteral("other"));
    EXPECT_EQ(text, QStringLiteral("other"));
}

} // namespace
