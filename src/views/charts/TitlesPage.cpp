/*
 * Builds the page that edits a chart's titles, legend and page section texts, and keeps its
 * controls in step with the options. The constructor lays out three group boxes and binds their
 * fields to values and texts of the options document through the helpers of CChartOptionsPage.
 * LoadOptions adds what a plain binding does not cover: which controls are enabled and which are
 * shown. Both find a control by its numeric id, so an id given in the constructor has to match the
 * one listed in LoadOptions.
 */
#include "views/charts/TitlesPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartPageRules.h"
#include "ui/controls/ColorChooserButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CTitlesPage::CTitlesPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1584, tr("Titles"), parent)
{
    auto* grid = new QGridLayout(this);
    // The member comes in by reference, so the edit is bound to the text held by the options and
    // not to a copy of it.
    const auto text = [this](QStringView word, int id, QString& member) {
        QLineEdit* edit = MakeEdit(word, id);
        // Typing only tells the view; the text is taken at the next store.
        BindText(edit, member, ChangeShape::Notify);
        return edit;
    };
    // Both place combos are bound by index, so a word's position here is the option's value: 0 for
    // None, 1 for Top, 4 for after the last level. Reordering the list would change what stored
    // options mean.
    const QStringList places = {tr("None"), tr("Top"), tr("Bottom"), tr("Before the first level"),
        tr("After the last level")};

    auto* titleBox = new QGroupBox(tr("Title"), this);
    auto* titleGrid = new QGridLayout(titleBox);
    QComboBox* titlePlace = MakeCombo(u"titlePlaceCombo", 1061, places);
    BindIndex(titlePlace, options->Value(CChartOptionsDoc::kValueTitlePlacement), ChangeShape::StoreNotifyReload);
    titleGrid->addWidget(new QLabel(tr("Place:"), titleBox), 0, 0);
    titleGrid->addWidget(titlePlace, 0, 1);
    titleGrid->addWidget(new QLabel(tr("Title:"), titleBox), 1, 0);
    titleGrid->addWidget(text(u"titleEdit", 1392, options->Text(CChartOptionsDoc::kTextTitleTemplate)), 1, 1);
    titleGrid->addWidget(MakeFontButton(u"titleFontButton", 1394, 135, tr("Title font")), 1, 2);
    titleGrid->addWidget(new QLabel(tr("Subtitle:"), titleBox), 2, 0);
    titleGrid->addWidget(text(u"subtitleEdit", 1400, options->Text(CChartOptionsDoc::kTextSubtitleTemplate)), 2, 1);
    titleGrid->addWidget(MakeFontButton(u"subtitleFontButton", 1044, 136, tr("Subtitle font")), 2, 2);

    auto* legendBox = new QGroupBox(tr("Legend"), this);
    auto* legendGrid = new QGridLayout(legendBox);
    QComboBox* legendPlace = MakeCombo(u"legendPlaceCombo", 1062, places);
    BindIndex(legendPlace, options->Value(CChartOptionsDoc::kValueLegendPlacement), ChangeShape::StoreNotifyReload);
    legendGrid->addWidget(new QLabel(tr("Place:"), legendBox), 0, 0);
    legendGrid->addWidget(legendPlace, 0, 1);
    legendGrid->addWidget(new QLabel(tr("Legend title:"), legendBox), 1, 0);
    legendGrid->addWidget(text(u"legendEdit", 1393, options->Text(CChartOptionsDoc::kTextLegendTemplate)), 1, 1);
    legendGrid->addWidget(MakeFontButton(u"legendTitleFontButton", 1744, 137, tr("Legend title font")), 1, 2);
    legendGrid->addWidget(new QLabel(tr("Legend text:"), legendBox), 2, 0);
    legendGrid->addWidget(MakeFontButton(u"legendTextFontButton", 1395, 138, tr("Legend text font")), 2, 2);
    // A row ties a control id to the option value it edits. QT_TR_NOOP only marks the label for
    // translation; tr() in the loop translates it at run time.
    const struct
    {
        int id;
        int value;
        const char* text;
    } checks[] = {{1396, 124, QT_TR_NOOP("Abbreviations")}, {1397, 122, QT_TR_NOOP("Key individuals")},
        {1398, 121, QT_TR_NOOP("Person selection")}, {1399, 123, QT_TR_NOOP("Style names")},
        {1404, 128, QT_TR_NOOP("Style pictures")}, {1504, 125, QT_TR_NOOP("List sources")},
        {1505, 126, QT_TR_NOOP("Short source citations")}, {1506, 127, QT_TR_NOOP("Merge and sort sources")}};
    int row = 3;
    for (const auto& c : checks) {
        // The control word is made from the untranslated label, so it stays the same in whatever
        // language the page is shown.
        QCheckBox* box = MakeCheck(ControlWordOf(c.text, u"Check"), c.id, tr(c.text));
        BindCheck(box, options->Value(c.value), ChangeShape::StoreNotifyReload);
        // Two checks share a grid row. With row starting at 3, the first lands in row 3 / 2 + 2 =
        // 3, column 1, the second (4) in row 4, column 0, and the last (10) in row 7, column 0,
        // clear of the fields in rows 0 to 2.
        legendGrid->addWidget(box, row / 2 + 2, row % 2);
        ++row;
    }

    auto* sectionBox = new QGroupBox(tr("Page sections"), this);
    auto* sectionGrid = new QGridLayout(sectionBox);
    QComboBox* labelPlace = MakeCombo(u"labelPlaceCombo", 1063, {tr("None"), tr("At the top"), tr("At the bottom")});
    BindIndex(labelPlace, options->Value(CChartOptionsDoc::kValuePageNumberPlace), ChangeShape::StoreNotifyReload);
    sectionGrid->addWidget(new QLabel(tr("Page numbers:"), sectionBox), 0, 0);
    sectionGrid->addWidget(labelPlace, 0, 1);
    sectionGrid->addWidget(text(u"pageNumberEdit", 1401, options->Text(CChartOptionsDoc::kTextPageNumber)), 1, 1);
    sectionGrid->addWidget(MakeFontButton(u"pageNumberFontButton", 1402, 141, tr("Page number font")), 1, 2);
    sectionGrid->addWidget(new QLabel(tr("Continued:"), sectionBox), 2, 0);
    sectionGrid->addWidget(text(u"continuedEdit", 1405, options->Text(CChartOptionsDoc::kTextContinued)), 2, 1);
    sectionGrid->addWidget(MakeFontButton(u"continuedFontButton", 1406, 142, tr("Continued font")), 2, 2);
    QCheckBox* levels = MakeCheck(u"levelsCheck", 1160, tr("A column of level boxes"));
    BindCheck(levels, options->Value(CChartOptionsDoc::kValueLevelColumn), ChangeShape::StoreNotifyReload);
    sectionGrid->addWidget(levels, 3, 0, 1, 2);
    sectionGrid->addWidget(MakeFontButton(u"levelBoxFontButton", 1403, 143, tr("Level box font")), 3, 2);
    QCheckBox* further = MakeCheck(u"numberLevelsCheck", 1161, tr("Number the levels"));
    BindCheck(further, options->Value(CChartOptionsDoc::kValueNumberLevels)); // taken with the next store
    sectionGrid->addWidget(further, 4, 0, 1, 2);
    // This label has an id of its own because LoadOptions shows and hides it together with the
    // colour button.
    sectionGrid->addWidget(MakeLabel(u"timeLineColourLabel", 2325, tr("Time line colour:")), 5, 0);
    sectionGrid->addWidget(MakeColour(u"timeLineColourButton", 2324, options->Value(CChartOptionsDoc::kValueTimeLineColour), ChangeShape::StoreNotifyReload), 5, 1);

    grid->addWidget(titleBox, 0, 0);
    grid->addWidget(legendBox, 1, 0);
    grid->addWidget(sectionBox, 0, 1, 2, 1);
    // Row 2 holds no box and takes the spare height, which keeps the boxes at the top.
    grid->setRowStretch(2, 1);
}

void CTitlesPage::LoadOptions()
{
    // The enabling is worked out from the options and not from the controls, so a change has to be
    // stored before it can show here.
    const ChartPageRules::TitlesEnabling e = ChartPageRules::TitlesEnablingOf(*chartOptions());
    const auto enable = [this](std::initializer_list<int> ids, bool on) {
        for (const int id : ids) {
            if (auto* w = control<QWidget>(id))
                w->setEnabled(on);
        }
    };
    // The place combos 1061 and 1062 are in none of these lists, so a place can still be chosen
    // while the fields around them are disabled.
    enable({1392, 1400, 1394, 1044}, e.titles);
    enable({1744, 1395, 1398, 1397, 1399, 1396, 1393, 1404, 1504}, e.legend);
    enable({1505, 1506}, e.sourceSwitches);
    enable({1405, 1406, 1063}, e.sectionTexts);
    enable({1401, 1402}, e.pageNumberText);
    // The time line colour with its label and the level column check take turns: levelColour shows
    // the first two and hides check 1160, and the other way round.
    for (const int id : {2324, 2325}) {
        if (auto* w = control<QWidget>(id))
            w->setVisible(e.levelColour);
    }
    if (auto* w = control<QWidget>(1160))
        w->setVisible(!e.levelColour);
}
