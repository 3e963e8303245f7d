// The format and frames pages.
#include "views/reports/RepBodyPages.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/controls/ColorChooserButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <limits>
#include <tuple>

namespace {
// These limits stand for no limit at all, for number fields that take every int.
constexpr int kRepFormatIntMin = std::numeric_limits<int>::min();
constexpr int kRepFormatIntMax = std::numeric_limits<int>::max();
} // namespace

// --- Format -----------------------------------------------------------------

CRepFormatPage::CRepFormatPage()
    : CRepBodyPage(1581, kFormat, RepStr::kFormatTexts)
{
}

// Builds the page and ties each control to a member of the options. The report type is read once,
// here, so what is greyed, cut short or hidden by type is settled when the page is built, not at
// each load.
void CRepFormatPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    const int type = o.m_ReportType;
    auto* grid = new QGridLayout(this);
    // The lengths, with their unit labels.
    const std::tuple<const char16_t*, int, int*> lengths[] = {{u"topMarginEdit", 1704, &o.m_TopMargin},
        {u"bottomMarginEdit", 1705, &o.m_BottomMargin}, {u"leftMarginEdit", 1706, &o.m_LeftMargin},
        {u"rightMarginEdit", 1707, &o.m_RightMargin}, {u"bindingMarginEdit", 1708, &o.m_BindingMargin},
        {u"spacing1Edit", 1709, &o.m_FormatSpacing[0]}, {u"spacing2Edit", 1710, &o.m_FormatSpacing[1]},
        {u"spacing3Edit", 1921, &o.m_FormatSpacing[2]}, {u"spacing4Edit", 1922, &o.m_FormatSpacing[3]}};
    int row = 0;
    // Five lengths stand below each other, then a second block begins three columns to the right.
    // Length 6 gets row 6 % 5 = 1 and columns 3 and 4; columns 2 and 5 stay free for the units.
    for (const auto& [word, id, member] : lengths) {
        QLineEdit* edit = MakeEdit(word, id, 80);
        BindMeasure(edit, *member, Units());
        grid->addWidget(new QLabel(Text(row), this), row % 5, (row / 5) * 3);
        grid->addWidget(edit, row % 5, (row / 5) * 3 + 1);
        ++row;
    }
    // The unit labels start empty; LoadOptions writes the unit's name into them.
    grid->addWidget(MakeLabel(u"marginUnitLabel", 2306, QString()), 0, 2);
    grid->addWidget(MakeLabel(u"spacingUnitLabel", 1455, QString()), 0, 5);
    grid->addWidget(MakeLabel(u"formatUnitLabel", 1456, QString()), 5, 2);
    // Pedigrees and outlines cannot change the first two spacings, but the fields stay bound and
    // show the stored values.
    if (type == ReportType::kPedigree || type == ReportType::kOutline) {
        control<QLineEdit>(1709)->setEnabled(false);
        control<QLineEdit>(1710)->setEnabled(false);
    }

    // Shared by the page number and the print date, so the same index means the same place for
    // both.
    const QStringList positions = Items(RepStr::kPagePositions);
    QComboBox* pageNumber = MakeCombo(u"pageNumbersCombo", 1287, positions);
    BindIndex(pageNumber, o.m_PageNumberPosition);
    QComboBox* numberStyle = MakeCombo(u"numberStyleCombo", 1290, Items(RepStr::kPageNumberStyles));
    BindIndex(numberStyle, o.m_PageNumberStyle);
    QLineEdit* firstNumber = MakeEdit(u"firstPageNumberEdit", 1289);
    BindText(firstNumber, o.m_FirstPageNumberText);
    QComboBox* printDate = MakeCombo(u"printDateCombo", 1291, positions);
    BindIndex(printDate, o.m_PrintDatePosition);
    QStringList treeLines = Items(RepStr::kTreeLineStyles);
    // Only the tail is cut off, so the two styles left keep their indexes and the stored value
    // needs no conversion.
    if (type == ReportType::kPedigree || type == ReportType::kOutline)
        treeLines = treeLines.mid(0, 2);
    QComboBox* tree = MakeCombo(u"treeLinesCombo", 1820, treeLines);
    BindIndex(tree, o.m_TreeLineStyle);
    QLabel* treeLabel = MakeLabel(u"treeLinesLabel", 1992, Text(13));
    // Reports without tree lines still get the combo box and its binding; only the box and its
    // label are hidden.
    const bool trees = type == ReportType::kPedigree || type == ReportType::kOutline || type == ReportType::kFamily
                       || o.IsTypeGroupB();
    tree->setVisible(trees);
    treeLabel->setVisible(trees);
    QComboBox* body = MakeCombo(u"bodyFormatCombo", 1688, Items(RepStr::kBodyFormats));
    BindIndex(body, o.m_BodyFormatChoice);
    const std::pair<QWidget*, int> combos[] = {{pageNumber, 9}, {numberStyle, 10}, {firstNumber, 11},
        {printDate, 12}, {tree, 13}, {body, 14}};
    // The lengths take rows 0 to 4 and the third unit label row 5.
    row = 6;
    for (const auto& [widget, text] : combos) {
        // This row uses the label made above, because it has to be hidden together with its combo
        // box.
        if (widget == tree)
            grid->addWidget(treeLabel, row, 0);
        else
            grid->addWidget(new QLabel(Text(text), this), row, 0);
        grid->addWidget(widget, row++, 1, 1, 2);
    }
    const std::tuple<const char16_t*, int, int*> checks[] = {{u"keepTogetherCheck", 1712, &o.m_FormatSwitch1},
        {u"justifyCheck", 1830, &o.m_FormatSwitch2}, {u"italicTitlesCheck", 1672, &o.m_TextSwitchA},
        {u"shortCitationsCheck", 1674, &o.m_TextSwitchB}, {u"ibidCitationsCheck", 1673, &o.m_TextSwitchC},
        {u"relativeDatesCheck", 1675, &o.m_TextSwitchD}};
    int text = 15;
    // Back to row 6: the six boxes stand beside the six fields just placed, from column 3 on.
    row = 6;
    for (const auto& [word, id, member] : checks) {
        QCheckBox* box = MakeCheck(word, id, Text(text++));
        BindCheck(box, *member);
        grid->addWidget(box, row++, 3, 1, 3);
    }
    // Of the four text switches a calendar leaves only 1674 open. The other three keep their
    // bindings and stored values.
    if (type == ReportType::kCalendar) {
        for (int id : {1672, 1673, 1675})
            control<QCheckBox>(id)->setEnabled(false);
    }
    auto* fonts = new QGroupBox(this);
    auto* fontRow = new QHBoxLayout(fonts);
    const QList<CColorChooserButton*> ring = {MakeFont(u"bodyFontButton", 1045, o.m_BodyFont, 0, Text(21)),
        MakeFont(u"labelFontButton", 1046, o.m_LabelFont, 2, Text(22)),
        MakeFont(u"generalNotesFontButton", 1047, o.m_GeneralNotesFont, 2, Text(23)),
        MakeFont(u"researchNotesFontButton", 1048, o.m_ResearchNotesFont, 2, Text(24)),
        MakeFont(u"pageNumberFontButton", 1288, o.m_PageNumberFont, 2, Text(25))};
    MakeRing(ring);
    for (CColorChooserButton* button : ring)
        fontRow->addWidget(button);
    grid->addWidget(fonts, 13, 0, 1, 6);
    grid->setRowStretch(14, 1);
}

void CRepFormatPage::LoadOptions()
{
    // Set at every load, so the labels follow the unit in use.
    for (int id : {2306, 1455, 1456})
        control<QLabel>(id)->setText(UnitName());
    // No setter of the buttons is called here, so they are asked to repaint themselves after the
    // options have been loaded.
    for (auto* button : findChildren<CColorChooserButton*>())
        button->update();
}

// --- Frames -----------------------------------------------------------------

CRepFramesPage::CRepFramesPage()
    : CRepBodyPage(1615, kFrames, RepStr::kFramesTexts)
{
}

void CRepFramesPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    const bool calendar = o.m_ReportType == ReportType::kCalendar;
    auto* grid = new QGridLayout(this);
    QCheckBox* framesOn = MakeCheck(u"framesOnCheck", 1739, Text(0));
    // The page must reload after this switch, since LoadOptions greys the frame controls according
    // to it.
    BindCheck(framesOn, o.m_FramesOn, ChangeShape::StoreNotifyReload);
    grid->addWidget(framesOn, 0, 0, 1, 4);
    const QStringList lineStyles = Items(RepStr::kFrameLineStyles);
    // The two frame groups: on, line, width, corners, count, colour.
    const struct
    {
        // The first part of the names of all controls in the group.
        const char16_t* name;
        CRepOptionsFrameGroup* group;
        // The first six are control ids; title is the index of the caption in the page's texts.
        int on, line, width, choice, count, colour, title;
    } groups[] = {{u"firstFrame", &o.m_FrameA, 1464, 1425, 1460, 1406, 1459, 1412, 1},
        {u"secondFrame", &o.m_FrameB, 1465, 1426, 1461, 1407, 1452, 1413, 2}};
    // Joins the two parts: firstFrame and WidthEdit give firstFrameWidthEdit. toString makes a
    // copy, so the table's own text is not changed.
    const auto named = [](const char16_t* name, const char16_t* part) {
        return QStringView(name).toString().append(QStringView(part));
    };
    int row = 1;
    for (const auto& g : groups) {
        QCheckBox* on = MakeCheck(named(g.name, u"Check"), g.on, Text(g.title));
        BindCheck(on, g.group->on);
        QComboBox* line = MakeCombo(named(g.name, u"LineCombo"), g.line, lineStyles);
        BindIndex(line, g.group->lineStyle);
        QLineEdit* width = MakeEdit(named(g.name, u"WidthEdit"), g.width, 70);
        BindMeasure(width, g.group->width, Units());
        // The entries are the numbers themselves, so the index stored equals the number shown.
        QComboBox* corners = MakeCombo(named(g.name, u"CornersCombo"), g.choice, {QStringLiteral("0"),
            QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("7"),
            QStringLiteral("8")});
        BindIndex(corners, g.group->choice);
        QLineEdit* count = MakeEdit(named(g.name, u"CountEdit"), g.count, 50);
        BindNumber(count, g.group->count, 0, 1000);
        CColorChooserButton* colour = MakeColour(named(g.name, u"ColourButton"), g.colour, g.group->colour);
        grid->addWidget(on, row, 0);
        int column = 1;
        // Each pair takes two columns, a label and its control, so the five pairs fill columns 1
        // to 10. The number is the index of the label's text.
        for (const auto& [widget, label] : {std::pair<QWidget*, int>{line, 3}, {width, 4}, {corners, 5}, {count, 6},
                 {colour, 7}}) {
            grid->addWidget(new QLabel(Text(label), this), row, column++);
            grid->addWidget(widget, row, column++);
        }
        ++row;
    }
    QStringList settings = Items(RepStr::kBoxSettings);
    const int settingIds[] = {1687, 1430, 1431, 1432};
    const int valueIds[] = {1724, 1456, 1457, 1458};
    for (int i = 0; i < 4; ++i) {
        QStringList items = settings;
        // Keeping the first four entries leaves their indexes as they are in the full list.
        if (calendar && i == 2)
            items = items.mid(0, 4); // the grid lines of the month grid
        // A calendar's second box setting is how its month grid is made.
        const QStringList gridStyles = Items(RepStr::kCalendarGridStyles);
        // The calendar's string has two uses: its first three parts are the entries here, and the
        // part at index 3 is the label set below.
        if (calendar && i == 1)
            items = gridStyles.mid(0, 3);
        QComboBox* combo = MakeCombo(QStringLiteral("boxSetting%1Combo").arg(i + 1), settingIds[i], items);
        // Names count from 1 and the arrays from 0: boxSetting1Combo is bound to m_BoxSetting[0].
        BindIndex(combo, o.m_BoxSetting[size_t(i)]);
        QLineEdit* value = MakeEdit(QStringLiteral("boxValue%1Edit").arg(i + 1), valueIds[i], 50);
        BindNumber(value, o.m_BoxValue[size_t(i)], kRepFormatIntMin, kRepFormatIntMax);
        QString label = Text(8 + i);
        if (calendar && i == 2)
            label = Text(23);
        else if (calendar && i == 1)
            label = gridStyles.value(3);
        // The label ids do not run on: they are 1990, 1985, 1986 and 1993 for i from 0 to 3.
        grid->addWidget(MakeLabel(QStringLiteral("boxSetting%1Label").arg(i + 1),
                                  i == 1 ? 1985 : i == 2 ? 1986 : 1990 + i, label), row, 0);
        grid->addWidget(combo, row, 1);
        grid->addWidget(value, row, 2);
        ++row;
    }
    const int colourIds[] = {1416, 1417, 1725, 1415, 1418};
    grid->addWidget(new QLabel(Text(13), this), row, 0);
    for (int i = 0; i < 5; ++i)
        grid->addWidget(MakeColour(QStringLiteral("boxColour%1Button").arg(i + 1), colourIds[i],
                                      o.m_BoxColour[size_t(i)]), row, 1 + i);
    QLabel* fill = MakeLabel(u"fillLabel", 1987, Text(25));
    grid->addWidget(fill, row + 1, 5);
    // The fifth colour is offered for calendars only, so its label, which stands in the row below
    // it, and its button are shown or hidden together.
    fill->setVisible(calendar);
    control<QWidget>(1418)->setVisible(calendar);
    row += 2;

    // The base frame that charts share.
    QCheckBox* base = MakeCheck(u"baseFrameCheck", 1726, Text(14));
    // BaseBox gives access to a base frame value by its index, so the rows below need only a
    // number in their table, not a member each.
    BindCheck(base, o.BaseBox(CRepOptionsDoc::kBaseFrameOn));
    grid->addWidget(base, row++, 0);
    const struct
    {
        const char16_t* word;
        int id, index, label;
        // True makes a combo box bound by index, false a number field without limits.
        bool combo;
    } baseRows[] = {{u"baseSetting1Combo", 1419, CRepOptionsDoc::kBaseBoxSetting1, 15, true},
        {u"baseValue1Edit", 1467, CRepOptionsDoc::kBaseBoxValue1, 16, false},
        {u"baseSetting2Combo", 1731, CRepOptionsDoc::kBaseBoxSetting2, 17, true},
        {u"baseSetting3Combo", 1730, CRepOptionsDoc::kBaseBoxSetting3, 18, true},
        {u"baseValue2Edit", 1732, CRepOptionsDoc::kBaseBoxValue2, 19, false}};
    int column = 0;
    for (const auto& r : baseRows) {
        QWidget* widget = nullptr;
        if (r.combo) {
            QComboBox* combo = MakeCombo(r.word, r.id, Items(RepStr::kFrameLineStyles)
                + QStringList{QStringLiteral("6"), QStringLiteral("7"), QStringLiteral("8")});
            BindIndex(combo, o.BaseBox(r.index));
            widget = combo;
        } else {
            QLineEdit* edit = MakeEdit(r.word, r.id, 50);
            BindNumber(edit, o.BaseBox(r.index), kRepFormatIntMin, kRepFormatIntMax);
            widget = edit;
        }
        grid->addWidget(new QLabel(Text(r.label), this), row, column++);
        grid->addWidget(widget, row, column++);
        // Three pairs fill a row. The five entries take one full row and four columns of the next,
        // so the step after the loop moves past the row begun last.
        if (column >= 6) {
            column = 0;
            ++row;
        }
    }
    ++row;
    QLineEdit* spacing1 = MakeEdit(u"baseSpacing1Edit", 1475, 70);
    BindMeasure(spacing1, o.BaseBox(CRepOptionsDoc::kBaseBoxSpacing1), Units());
    QLineEdit* spacing2 = MakeEdit(u"baseSpacing2Edit", 1474, 70);
    BindMeasure(spacing2, o.BaseBox(CRepOptionsDoc::kBaseBoxSpacing2), Units());
    grid->addWidget(new QLabel(Text(20), this), row, 0);
    grid->addWidget(spacing1, row, 1);
    grid->addWidget(new QLabel(Text(21), this), row, 2);
    grid->addWidget(spacing2, row, 3);
    grid->addWidget(MakeLabel(u"baseSpacingUnitLabel", 1454, QString()), row++, 4);
    grid->addWidget(new QLabel(Text(22), this), row, 0);
    const int baseColours[] = {1733, 1420, 1424};
    // Counts up from kBaseBoxColour1, so the three colour indexes must stay next to each other.
    for (int i = 0; i < 3; ++i)
        grid->addWidget(MakeColour(QStringLiteral("baseColour%1Button").arg(i + 1), baseColours[i],
                                      o.BaseBox(CRepOptionsDoc::kBaseBoxColour1 + i)), row, 1 + i);
    grid->setRowStretch(row + 1, 1);
}

void CRepFramesPage::LoadOptions()
{
    control<QLabel>(1454)->setText(UnitName());
    const bool on = options().m_FramesOn != 0;
    // Covers the six controls of each frame, including the frame's own check box. The box
    // settings, box colours and base frame are not in the list and can be edited with frames
    // switched off.
    for (int id : {1412, 1464, 1460, 1425, 1406, 1459, 1413, 1465, 1461, 1426, 1407, 1452})
        control<QWidget>(id)->setEnabled(on);
    for (auto* button : findChildren<CColorChooserButton*>())
        button->update();
}
