/*
 * Tests the numeric ids of widgets and the words built from captions. An id can reach a widget in
 * two ways: NameControl gives it together with a word as object name, or the object name is itself
 * the number. ControlId and the find functions must treat both kinds alike. The second test runs a
 * table of captions through ControlWordOf.
 */
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

TEST(ControlNames, WordNamedControlsAreFoundByTheirNumberAndNumericNamesStillWork)
{
    QWidget dialog;
    // The line edit sits one level down, so a search for 1039 has to pass through inner; a search
    // limited to direct children misses it.
    auto* inner = new QWidget(&dialog);
    auto* name = new QLineEdit(inner);
    NameControl(name, u"nameEdit", 1039);
    auto* older = new QLineEdit(&dialog);
    older->setObjectName(QStringLiteral("1535"));
    auto* check = new QCheckBox(&dialog);
    NameControl(check, u"livingCheck", 1040);
    new QPushButton(QStringLiteral("1039"), &dialog); // a caption, not a name

    EXPECT_EQ(name->objectName(), QStringLiteral("nameEdit"));
    EXPECT_EQ(ControlId(name), 1039);
    EXPECT_EQ(ControlId(older), 1535);
    EXPECT_EQ(ControlId(&dialog), 0);
    EXPECT_EQ(FindControlWidget(&dialog, 1039), name);
    EXPECT_EQ(FindControl<QLineEdit>(&dialog, 1535), older);
    EXPECT_EQ(FindControl<QCheckBox>(&dialog, 1040), check);
    // The type narrows the search; direct children only do not look inside.
    EXPECT_EQ(FindControl<QCheckBox>(&dialog, 1039), nullptr);
    EXPECT_EQ(FindControlWidget(&dialog, 1039, Qt::FindDirectChildrenOnly), nullptr);
    EXPECT_EQ(FindControlWidget(&dialog, 4711), nullptr);
    EXPECT_EQ(FindControlWidget(nullptr, 1039), nullptr);
}

TEST(ControlNames, AWordIsMadeFromACaptionInLowerCamelCase)
{
    // Blanks and the slash both end a word, and runs of blanks count once. The suffix is appended
    // unchanged, which is why an empty caption gives "Button" with its capital.
    const struct
    {
        const char* caption;
        const char16_t* suffix;
        const char* word;
    } cases[] = {
        {"Marked text", u"FontButton", "markedTextFontButton"},
        {"Primary", u"FontButton", "primaryFontButton"},
        {"Excluded items", u"ColourButton", "excludedItemsColourButton"},
        {"  Field  codes ", u"", "fieldCodes"},
        {"Event tags/roles", u"Button", "eventTagsRolesButton"},
        {"", u"Button", "Button"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ControlWordOf(c.caption, c.suffix), QString::fromLatin1(c.word)) << c.caption;
}
