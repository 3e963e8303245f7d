// The narrative page.
#include "views/reports/RepBodyPages.h"

#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

// Builds the narrative options page and ties its controls to the report options. BindOptions
// creates the controls, gives them numeric ids and binds them to option fields; the other methods
// find them again by id, so it has to run before LoadOptions. LoadOptions refreshes what depends
// on the current options: the unit name and which controls are enabled. The two preset buttons go
// through ApplyPreset, which changes the options as a whole rather than control by control.
CRepNarrativePage::CRepNarrativePage()
    : CRepBodyPage(1617, kNarrative, RepStr::kNarrativeTexts)
{
}

// The report type is read once, here, and decides which controls are hidden and which list items
// exist. The bindings keep references and pointers into the options object, so that object must
// outlive them.
void CRepNarrativePage::BindOptions()
{
    CRepOptionsDoc& o = options();
    const int type = o.m_ReportType;
    auto* grid = new QGridLayout(this);
    QRadioButton* full = MakeRadio(u"fullNameRadio", 1284, Text(0));
    QRadioButton* given = MakeRadio(u"firstGivenNameRadio", 1285, Text(1));
    BindChoice(MakeGroup({full, given}), o.m_NarrativeRadio);
    grid->addWidget(full, 0, 0);
    grid->addWidget(given, 0, 1);
    // Each pair holds a control id and its slot in m_NarrativeSwitch. The texts and names below
    // are matched by position, so reordering one array means reordering all three.
    const std::pair<int, int> switches[] = {{1824, 0}, {1825, 1}, {1286, 2}, {1872, 3}, {1874, 4}, {1873, 5}};
    const int switchTexts[] = {3, 2, 20, 4, 5, 6};
    const char16_t* const switchWords[] = {u"relativeCapitalsCheck", u"surnameCapitalsOnlyCheck",
        u"spousesParentsNamedCheck", u"forebearsItalicCheck", u"noteNumbersBracketsCheck", u"superscriptNumbersCheck"};
    for (int i = 0; i < 6; ++i) {
        QCheckBox* box = MakeCheck(switchWords[i], switches[i].first, Text(switchTexts[i]));
        BindCheck(box, o.m_NarrativeSwitch[size_t(switches[i].second)]);
        grid->addWidget(box, 1 + i / 2, i % 2);
    }
    const struct
    {
        const char16_t* word;
        const char16_t* labelWord;
        int id, choice, items, label;
    } choices[] = {{u"forebearsCombo", u"forebearsLabel", 1320, 0, RepStr::kNarrativeForebears, 7},
        {u"numberFormCombo", u"numberFormLabel", 1322, 1, RepStr::kNarrativeNumberForms, 8},
        {u"numberingCombo", u"numberingLabel", 1679, 2, RepStr::kNarrativeNumbering, 9},
        {u"marriageSentencesCombo", u"marriageSentencesLabel", 1693, 3, RepStr::kNarrativeMarriage, 10},
        {u"choice5Combo", u"choice5Label", 1692, 4, RepStr::kNarrativeChoice5, 11},
        {u"firstClauseCombo", u"firstClauseLabel", 2441, 5, RepStr::kNarrativeClauses, 12},
        {u"secondClauseCombo", u"secondClauseLabel", 2442, 6, RepStr::kNarrativeClauses, 13}};
    // The six check boxes fill rows 1 to 3, two to a row (i = 5 lands in row 3, column 1), so the
    // combos start at row 4.
    int row = 4;
    for (const auto& c : choices) {
        QComboBox* combo = MakeCombo(c.word, c.id, Items(c.items));
        BindIndex(combo, o.m_NarrativeChoice[size_t(c.choice)]);
        // A label's id is 3000 plus its combo's id, so combo 1320 has label 4320. Combo 1693 is
        // the exception with 1911, the id by which the family case below hides the label.
        QLabel* label = MakeLabel(c.labelWord, c.id == 1693 ? 1911 : 3000 + c.id, Text(c.label));
        grid->addWidget(label, row, 0);
        grid->addWidget(combo, row++, 1);
    }
    if (type == ReportType::kFamily) {
        control<QWidget>(1693)->hide();
        control<QWidget>(1911)->hide();
    }

    // Whose names are bold and whose in capitals: everybody, or persons of
    // the two groups by kind.
    const QStringList groups = Items(RepStr::kNarrativeGroups);
    // Mask bits: 1 is everybody, 2 and 4 are the two groups, 8 to 64 the four kinds of the first
    // group and 128 to 1024 those of the second. With all kinds offered the mask is 2047; a
    // pedigree offers the groups without kinds, which gives 7.
    const std::pair<int, int*> lists[] = {{kBoldList, &o.m_PersonGroupMask1}, {kCapsList, &o.m_PersonGroupMask2}};
    int label = 14;
    for (const auto& [id, member] : lists) {
        auto* list = new CCheckComboBox(this);
        NameControl(list, id == kBoldList ? u"boldNamesList" : u"capitalNamesList", id);
        list->AddItem(groups.value(0), 1, 0);
        int offered = 1;
        for (int group = 0; group < 2; ++group) {
            list->AddItem(groups.value(1 + group), 2 << group, 1);
            offered |= 2 << group;
            if (type == ReportType::kPedigree)
                continue;
            for (int kind = 0; kind < 4; ++kind) {
                list->AddItem(groups.value(3 + kind), (8 << kind) << (4 * group), 2);
                offered |= (8 << kind) << (4 * group);
            }
        }
        // Bits the list offers no item for stay as they are.
        BindRow({list, [list, member] { list->SetSelection(*member, QString()); }, {},
            [list, member, offered] { *member = (*member & ~offered) | (list->GetCheckedMask() & offered); }});
        // LoadOptions enables control 1825 according to the capitals mask, so a change in that
        // list asks for a reload as well; the bold list has no such dependent.
        const ChangeShape shape = id == kCapsList ? ChangeShape::StoreNotifyReload : ChangeShape::Notify;
        connect(list, &CCheckComboBox::selectionChanged, this, [this, shape] { Changed(shape); });
        grid->addWidget(MakeLabel(id == kBoldList ? u"boldNamesLabel" : u"capitalNamesLabel",
                            id == kBoldList ? 1912 : 1913, Text(label++)), row, 0);
        grid->addWidget(list, row++, 1);
    }
    QLineEdit* indent1 = MakeEdit(u"firstIndentEdit", 1040, 80);
    BindMeasure(indent1, o.m_NarrativeIndent1, Units());
    QLineEdit* indent2 = MakeEdit(u"secondIndentEdit", 1910, 80);
    BindMeasure(indent2, o.m_NarrativeIndent2, Units());
    grid->addWidget(new QLabel(Text(16), this), row, 0);
    grid->addWidget(indent1, row++, 1);
    grid->addWidget(new QLabel(Text(17), this), row, 0);
    grid->addWidget(indent2, row, 1);
    // Created empty because LoadOptions fills in the unit name.
    grid->addWidget(MakeLabel(u"indentUnitLabel", 1454, QString()), row++, 2);
    QPushButton* preset1 = MakeButton(u"preset1Button", kPreset1, Text(18));
    QPushButton* preset2 = MakeButton(u"preset2Button", kPreset2, Text(19));
    connect(preset1, &QPushButton::clicked, this, [this] { ApplyPreset(1); });
    connect(preset2, &QPushButton::clicked, this, [this] { ApplyPreset(2); });
    if (type == ReportType::kOutline) {
        preset1->hide();
        preset2->hide();
    }
    grid->addWidget(preset1, row, 0);
    grid->addWidget(preset2, row++, 1);
    grid->setRowStretch(row, 1);
}

// Both captures go by value or through this, so the change does not depend on the button handler's
// locals.
void CRepNarrativePage::ApplyPreset(int preset)
{
    StoreChangeLoad([this, preset] { RepBodyPageRules::ApplyNarrativePreset(options(), preset); });
}

// The two indent edits follow one rule, and control 1825 is enabled while the capitals mask has a
// positive value.
void CRepNarrativePage::LoadOptions()
{
    control<QLabel>(1454)->setText(UnitName());
    const bool indents = RepBodyPageRules::NarrativeIndentsEnabled(options());
    control<QWidget>(1040)->setEnabled(indents);
    control<QWidget>(1910)->setEnabled(indents);
    control<QWidget>(1825)->setEnabled(options().m_PersonGroupMask2 > 0);
}
