// The front matter, back matter and detail pages.
#include "views/reports/RepBodyPages.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/controls/ColorChooserButton.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

// --- Front matter -------------------------------------------------------------

CRepFrontPage::CRepFrontPage()
    : CRepBodyPage(1578, kFront, RepStr::kFrontTexts)
{
}

// Builds the page and ties its controls to fields of the options doc. The rows and lambdas hold
// references into that doc, so it has to outlive them. A row takes the widget, a load function, an
// optional check and a store function, in that order; empty braces mean that the input is not
// checked.
void CRepFrontPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    auto* grid = new QGridLayout(this);
    QCheckBox* titlePage = MakeCheck(u"titlePageCheck", 1690, Text(0));
    BindCheck(titlePage, o.m_TitlePageOn);
    QCheckBox* compact = MakeCheck(u"compactTitlePageCheck", 1689, Text(1));
    BindCheck(compact, o.m_CompactTitlePage);
    grid->addWidget(titlePage, 0, 0, 1, 2);
    grid->addWidget(compact, 0, 2, 1, 2);
    QLineEdit* title = MakeEdit(u"titleEdit", 1302);
    BindText(title, o.m_TitleText);
    QLineEdit* subtitle = MakeEdit(u"subtitleEdit", 1303);
    BindText(subtitle, o.m_SubtitleText);
    // The author's line: typed, or one of the researcher's forms; the first
    // item stands for none.
    QComboBox* author = MakeCombo(u"authorCombo", 1321, {QString(), QStringLiteral("[RESEARCHER]"),
        QStringLiteral("[RESEARCHER][CR][ADDRESS]")}, true);
    BindRow({author, [author, &o] { author->setCurrentText(o.m_AuthorTitleText); }, {},
        [author, &o] { o.m_AuthorTitleText = author->currentText(); }});
    // Qt raises activated only for the user's own pick, not when code sets the combo. Clearing the
    // text for entry 0 makes the row's store function write an empty author line.
    connect(author, &QComboBox::activated, this, [this, author](int index) {
        if (index == 0)
            author->setCurrentText(QString());
        Changed(ChangeShape::Notify);
    });
    // Typed text changes the edit without an item being picked, so the change has to be reported
    // from this signal as well.
    connect(author, &QComboBox::editTextChanged, this, [this] { Changed(ChangeShape::Notify); });
    // This list and fonts below run in parallel. The row counter starts at 1, so fonts[row - 1] is
    // the match: row 2 holds the subtitle edit, Text(3) and fonts[1]. A new entry needs the same
    // place in both lists, or the index runs past the end of fonts.
    const std::pair<QWidget*, int> texts[] = {{title, 2}, {subtitle, 3}, {author, 4}};
    int row = 1;
    CColorChooserButton* titleFont = MakeFont(u"titleFontButton", 1304, o.m_TitleFont, 2, Text(9));
    CColorChooserButton* subtitleFont = MakeFont(u"subtitleFontButton", 1044, o.m_SubtitleFont, 2, Text(10));
    CColorChooserButton* authorFont = MakeFont(u"authorFontButton", 1049, o.m_AuthorFont, 2, Text(11));
    const CColorChooserButton* fonts[] = {titleFont, subtitleFont, authorFont};
    for (const auto& [widget, text] : texts) {
        grid->addWidget(new QLabel(Text(text), this), row, 0);
        grid->addWidget(widget, row, 1, 1, 2);
        grid->addWidget(const_cast<CColorChooserButton*>(fonts[row - 1]), row, 3);
        ++row;
    }
    QCheckBox* contents = MakeCheck(u"contentsCheck", 1307, Text(5));
    BindCheck(contents, o.m_ContentsOn);
    // Unlike toggled, clicked is not raised by setChecked, so loading the page does not touch the
    // sections. The inner lambda reads m_ContentsOn and not the box, so it relies on the box
    // having been stored before the change step runs.
    connect(contents, &QCheckBox::clicked, this, [this] {
        StoreChangeLoad([this] {
            RepSectionList::SetSection(options(), CRepSection::kContents, options().m_ContentsOn != 0,
                                       RepSectionList::kNaturalPlace);
        });
    });
    QCheckBox* leaders = MakeCheck(u"dotLeadersCheck", 1308, Text(6));
    BindCheck(leaders, o.m_ContentsSwitch);
    QCheckBox* second = MakeCheck(u"secondContentsCheck", 1904, Text(7));
    BindCheck(second, o.m_Type9SectionOn);
    // The second contents list has its own switch and section kind, so it can be on while the
    // first is off.
    connect(second, &QCheckBox::clicked, this, [this] {
        StoreChangeLoad([this] {
            RepSectionList::SetSection(options(), CRepSection::kSecondContents, options().m_Type9SectionOn != 0,
                                       RepSectionList::kNaturalPlace);
        });
    });
    QCheckBox* secondSwitch = MakeCheck(u"secondContentsSwitchCheck", 1907, Text(8));
    BindCheck(secondSwitch, o.m_Type9SectionSwitch);
    // The loop above leaves row at 4. The increment sits in the second call of each pair so that
    // both widgets share a row: 4 and 5 for the boxes, 6 and 7 for the fonts, which leaves 8 for
    // the stretch.
    grid->addWidget(contents, row, 0, 1, 2);
    grid->addWidget(leaders, row++, 2, 1, 2);
    grid->addWidget(second, row, 0, 1, 2);
    grid->addWidget(secondSwitch, row++, 2, 1, 2);
    CColorChooserButton* contents1 = MakeFont(u"contents1FontButton", 1047, o.m_Contents1Font, 0, Text(12));
    CColorChooserButton* contents2 = MakeFont(u"contents2FontButton", 1048, o.m_Contents2Font, 0, Text(13));
    grid->addWidget(MakeLabel(u"contents1Label", 1833, Text(12)), row, 0);
    grid->addWidget(contents1, row++, 1);
    grid->addWidget(MakeLabel(u"contents2Label", 1834, Text(13)), row, 0);
    grid->addWidget(contents2, row++, 1);
    MakeRing({contents1, contents2, titleFont, subtitleFont, authorFont});
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
}

// Enabling follows the doc and not the boxes, so it also fits values that a change step or another
// page has set. The dot leaders and the two contents fonts with their labels hang on m_ContentsOn,
// the second switch on m_Type9SectionOn alone.
void CRepFrontPage::LoadOptions()
{
    const bool contents = options().m_ContentsOn != 0;
    for (int id : {1308, 1047, 1048, 1833, 1834})
        control<QWidget>(id)->setEnabled(contents);
    control<QWidget>(1907)->setEnabled(options().m_Type9SectionOn != 0);
    // The buttons get no new value here; update() only schedules a repaint, so that a font changed
    // in the doc can show.
    for (auto* button : findChildren<CColorChooserButton*>())
        button->update();
}

// The transfer comes first, so that m_ContentsOn holds what the box shows. When it fails, the page
// refuses to be left and the sections stay as they are. Position 0 stands here in place of the
// natural place that the click on the box asks for.
bool CRepFrontPage::OnKillActive()
{
    if (!TransferData(true))
        return false;
    // An existing contents section goes first.
    if (options().m_ContentsOn)
        RepSectionList::SetSection(options(), CRepSection::kContents, true, 0);
    return CRepBodyPage::OnKillActive();
}

// --- Back matter --------------------------------------------------------------

CRepBackPage::CRepBackPage()
    : CRepBodyPage(1616, kBack, RepStr::kBackTexts)
{
}

// Covers the index, the choice between endnotes and footnotes, and the list of sources. The three
// have one pattern: a click that adds a section also reorders the sections, while a click that
// removes one only takes it out.
void CRepBackPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    auto* grid = new QGridLayout(this);
    QCheckBox* index = MakeCheck(u"indexCheck", 1309, Text(0));
    BindCheck(index, o.m_IndexOn);
    connect(index, &QCheckBox::clicked, this, [this] {
        StoreChangeLoad([this] {
            CRepOptionsDoc& doc = options();
            RepSectionList::SetSection(doc, CRepSection::kIndex, doc.m_IndexOn != 0, RepSectionList::kNaturalPlace);
            if (doc.m_IndexOn)
                RepSectionList::ReorderSections(doc, true);
        });
    });
    grid->addWidget(index, 0, 0, 1, 2);
    QComboBox* form = MakeCombo(u"indexFormCombo", 1825, Items(RepStr::kIndexForms));
    BindIndex(form, o.m_IndexEntryForm);
    grid->addWidget(MakeLabel(u"indexFormLabel", 1831, Text(1)), 1, 0);
    grid->addWidget(form, 1, 1);
    // The position i ties the lists together: it picks the control number, the object name, the
    // text and the element of m_IndexSwitch. Moving an entry in one list alone would bind a box to
    // another box's switch. For i = 5 that is 1315, Text(7), m_IndexSwitch[5], in row 4, column 1.
    const int switchIds[] = {1828, 1704, 1829, 1827, 1826, 1315};
    const char16_t* const switchWords[] = {u"placeLevelsCheck", u"letterHeadingsCheck", u"sixthPlaceLevelCheck",
        u"regionsCheck", u"personEntriesCheck", u"nameFormsCheck"};
    for (int i = 0; i < 6; ++i) {
        QCheckBox* box = MakeCheck(switchWords[i], switchIds[i], Text(2 + i));
        BindCheck(box, o.m_IndexSwitch[size_t(i)]);
        grid->addWidget(box, 2 + i / 2, i % 2);
    }
    QList<QRadioButton*> columns;
    const char16_t* const columnWords[] = {u"oneColumnRadio", u"twoColumnsRadio", u"threeColumnsRadio",
        u"fourColumnsRadio"};
    // The numbers 1698 to 1701 have to stay consecutive, since LoadOptions walks them in the same
    // way. Their texts are 9 to 12.
    for (int i = 0; i < 4; ++i)
        columns.append(MakeRadio(columnWords[i], 1698 + i, Text(9 + i)));
    BindChoice(MakeGroup(columns), o.m_IndexColumns);
    grid->addWidget(MakeLabel(u"indexColumnsLabel", 1832, Text(8)), 5, 0);
    auto* columnRow = new QHBoxLayout;
    for (QRadioButton* b : columns)
        columnRow->addWidget(b);
    grid->addLayout(columnRow, 5, 1);
    grid->addWidget(MakeLabel(u"indexFontLabel", 1059, Text(13)), 6, 0);
    grid->addWidget(MakeFont(u"indexFontButton", 1822, o.m_IndexFont, 0, Text(13)), 6, 1);
    // This label is never shown, but LoadOptions uses control 1063 without a null test, so it has
    // to exist.
    MakeLabel(u"indexSpareLabel", 1063, QString())->hide();

    QRadioButton* endnotes = MakeRadio(u"endnotesRadio", 1164, Text(14));
    QRadioButton* footnotes = MakeRadio(u"footnotesRadio", 1165, Text(15));
    // The group lists footnotes first, although the page shows endnotes first, so that the
    // position in the group fits m_Endnotes: 0 for footnotes, 1 for endnotes.
    QButtonGroup* notes = MakeGroup({footnotes, endnotes});
    BindChoice(notes, o.m_Endnotes);
    connect(endnotes, &QRadioButton::clicked, this, [this] {
        StoreChangeLoad([this] {
            RepSectionList::SetSection(options(), CRepSection::kEndnotes, true, RepSectionList::kNaturalPlace);
            RepSectionList::ReorderSections(options(), true);
        });
    });
    // Footnotes need no section of their own, so the endnotes section goes. The font rule runs
    // inside the same change step, so the reload that follows already sees its result.
    connect(footnotes, &QRadioButton::clicked, this, [this] {
        StoreChangeLoad([this] {
            RepSectionList::SetSection(options(), CRepSection::kEndnotes, false, RepSectionList::kNaturalPlace);
            RepBodyPageRules::FollowBodyFontWithNotes(options());
        });
    });
    grid->addWidget(endnotes, 7, 0);
    grid->addWidget(footnotes, 7, 1);
    QCheckBox* sources = MakeCheck(u"sourcesListCheck", 1323, Text(16));
    BindCheck(sources, o.m_SourcesSectionOn);
    connect(sources, &QCheckBox::clicked, this, [this] {
        StoreChangeLoad([this] {
            CRepOptionsDoc& doc = options();
            RepSectionList::SetSection(doc, CRepSection::kSources, doc.m_SourcesSectionOn != 0,
                                       RepSectionList::kNaturalPlace);
            if (doc.m_SourcesSectionOn)
                RepSectionList::ReorderSections(doc, true);
        });
    });
    grid->addWidget(sources, 8, 0, 1, 2);
    grid->setRowStretch(9, 1);
}

// The controls are used without a null test, so a number listed here must have been made in
// BindOptions. Only the footnotes button can be barred by the rules; endnotes stay open to the
// user.
void CRepBackPage::LoadOptions()
{
    control<QWidget>(1165)->setEnabled(RepBodyPageRules::FootnotesAllowed(options()));
    const bool index = options().m_IndexOn != 0;
    for (int id : {1822, 1825, 1828, 1704, 1829, 1827, 1826, 1315, 1831, 1832, 1059, 1063})
        control<QWidget>(id)->setEnabled(index);
    for (int i = 0; i < 4; ++i)
        control<QWidget>(1698 + i)->setEnabled(index);
    control<QWidget>(1822)->update();
}

// The footnotes click applies this rule at once; running it with the page's store makes it hold
// also when that button was not clicked.
void CRepBackPage::StoreOptions()
{
    RepBodyPageRules::FollowBodyFontWithNotes(options());
}

// --- Details -------------------------------------------------------------------

CRepDetailPage::CRepDetailPage()
    : CRepBodyPage(1710, kDetail, RepStr::kDetailTexts)
{
}

// Here too the position ties number, object name, text and switch together. The first three boxes
// are switches A, B and C, the other seven the detail switches, followed by the two presets and
// the citation controls.
void CRepDetailPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    auto* grid = new QGridLayout(this);
    const int ids[] = {2390, 2389, 2392, 2391, 2382, 2383, 2384, 2385, 2386, 2387};
    const char16_t* const words[] = {u"detailACheck", u"detailBCheck", u"detailCCheck", u"datesCheck", u"placesCheck",
        u"agesCheck", u"detailsCheck", u"sitesCheck", u"notesCheck", u"witnessesCheck"};
    for (int i = 0; i < 10; ++i) {
        QCheckBox* box = MakeCheck(words[i], ids[i], Text(i));
        // The nested choice yields the doc's own field, not a copy: i = 3 gives DetailSwitch(1)
        // and i = 9 gives DetailSwitch(7). As member is itself a reference, the lambdas that
        // capture it reach that field even after the loop has ended.
        int& member = i == 0 ? o.DetailSwitchA() : i == 1 ? o.DetailSwitchB() : i == 2 ? o.DetailSwitchC()
                                                                                       : o.DetailSwitch(i - 2);
        if (i < 2) {
            // Switches A and B by hand: the seven detail switches go off.
            BindRow({box, [box, &member] { box->setChecked(member != 0); }, {},
                [box, &member] { member = box->isChecked() ? 1 : 0; }});
            connect(box, &QCheckBox::clicked, this,
                    [this] { StoreChangeLoad([this] { RepBodyPageRules::ClearDetailSwitches(options()); }); });
        } else {
            // The reload matters here: LoadOptions works out again which preset, if any, the
            // switches now amount to.
            BindCheck(box, member, ChangeShape::StoreNotifyReload);
        }
        // The first three boxes fill row 0. The others go two to a row from row 1: i = 3 lands in
        // row 1, column 0, and i = 9 in row 4, column 0, which leaves row 5 for the presets.
        grid->addWidget(box, i < 3 ? 0 : 1 + (i - 3) / 2, i < 3 ? i : (i - 3) % 2);
    }
    QRadioButton* all = MakeRadio(u"allDetailsRadio", 1164, Text(10));
    QRadioButton* few = MakeRadio(u"fewDetailsRadio", 1165, Text(11));
    m_preset = MakeGroup({all, few});
    // The switches may match neither preset, and an exclusive group would not let its checked
    // button be unchecked by code. LoadOptions needs to clear both.
    m_preset->setExclusive(false);
    for (const auto& [button, preset] : {std::pair{all, int(RepBodyPageRules::kDetailAll)},
             std::pair{few, int(RepBodyPageRules::kDetailFew)}}) {
        // Without exclusivity a second click on a checked button turns it off. The reload after
        // the preset has been applied sets both marks again from the doc.
        connect(button, &QRadioButton::clicked, this, [this, preset] {
            StoreChangeLoad([this, preset] { RepBodyPageRules::ApplyDetailPreset(options(), preset); });
        });
    }
    grid->addWidget(all, 5, 0);
    grid->addWidget(few, 5, 1);

    QComboBox* mode = MakeCombo(u"citationsCombo", 1227, Items(RepStr::kCitationModes));
    BindIndex(mode, o.m_CitationMode, ChangeShape::StoreNotifyReload);
    QCheckBox* inText = MakeCheck(u"citationsInParenthesesCheck", 1883, Text(13));
    BindCheck(inText, o.m_CitationSwitch, ChangeShape::StoreNotifyReload);
    grid->addWidget(new QLabel(Text(12), this), 6, 0);
    grid->addWidget(mode, 6, 1);
    grid->addWidget(inText, 6, 2);
    QList<QRadioButton*> placement;
    // The order of this list is the stored value: the position in the group goes into
    // m_CitationPlacement, so the numbers must not be sorted.
    const int placementIds[] = {1155, 1156, 1157, 2431, 1159};
    const char16_t* const placementWords[] = {u"afterSentenceRadio", u"afterFactRadio", u"endOfParagraphRadio",
        u"endOfEntryRadio", u"endOfReportRadio"};
    for (int i = 0; i < 5; ++i)
        placement.append(MakeRadio(placementWords[i], placementIds[i], Text(15 + i)));
    BindChoice(MakeGroup(placement), o.m_CitationPlacement, ChangeShape::StoreNotifyReload);
    grid->addWidget(MakeLabel(u"citationPlacementLabel", 2514, Text(14)), 7, 0);
    for (int i = 0; i < 5; ++i)
        grid->addWidget(placement[i], 7 + i / 3, 1 + i % 3);
    QComboBox* label = MakeCombo(u"citationLabelCombo", 2428, Items(RepStr::kCitationLabels), true);
    // The blanks belong to the separators. The store function takes the text as it stands, so a
    // typed trailing blank is kept as well.
    QComboBox* separator = MakeCombo(u"separatorCombo", 2429,
        {QStringLiteral("; "), QStringLiteral(", "), QStringLiteral(" ")}, true);
    for (const auto& [combo, member] : {std::pair{label, &o.m_CitationText}, std::pair{separator, &o.m_CitationSeparator}}) {
        BindRow({combo, [combo, member] { combo->setCurrentText(*member); }, {},
            [combo, member] { *member = combo->currentText(); }});
        // One signal covers typing and picking, as both change the edit text. The shape is Notify
        // alone, since a reload would set the text again while the user is typing.
        connect(combo, &QComboBox::editTextChanged, this, [this] { Changed(ChangeShape::Notify); });
    }
    grid->addWidget(MakeLabel(u"citationLabelLabel", 2515, Text(20)), 9, 0);
    grid->addWidget(label, 9, 1, 1, 2);
    grid->addWidget(MakeLabel(u"separatorLabel", 2516, Text(21)), 10, 0);
    grid->addWidget(separator, 10, 1, 1, 2);
    grid->setRowStretch(11, 1);
}

// Both preset buttons may end up unchecked, when DetailPresetShown gives neither of the two
// values. The citation controls take their state from DetailEnablingOf, so a change of mode,
// placement or the parentheses box, each bound with a reload, shows here at once.
void CRepDetailPage::LoadOptions()
{
    const int shown = RepBodyPageRules::DetailPresetShown(options());
    control<QRadioButton>(1164)->setChecked(shown == RepBodyPageRules::kDetailAll);
    control<QRadioButton>(1165)->setChecked(shown == RepBodyPageRules::kDetailFew);
    const RepBodyPageRules::DetailEnabling e = RepBodyPageRules::DetailEnablingOf(options());
    control<QWidget>(1883)->setEnabled(e.citationSwitch);
    for (int id : {2514, 1155, 1156, 1157, 2431, 1159, 2515, 2428})
        control<QWidget>(id)->setEnabled(e.citationControls);
    for (int id : {2429, 2516})
        control<QWidget>(id)->setEnabled(e.separator);
}
