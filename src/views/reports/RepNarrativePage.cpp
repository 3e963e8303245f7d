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

CRepNarrativePage::CRepNarrativePage()
    : CRepBodyPage(1617, kNarrative, RepStr::kNarrativeTexts)
{
}

void CRepNarrativePage::BindOptions()
{
    CRepOptionsDoc& o = options();
    const int type = o.m_ReportType;
    auto* grid = new QGridLayout(this);
    QRadioButton* full = MakeRadio(1284, Text(0));
    QRadioButton* given = MakeRadio(1285, Text(1));
    BindChoice(MakeGroup({full, given}), o.m_NarrativeRadio);
    grid->addWidget(full, 0, 0);
    grid->addWidget(given, 0, 1);
    const std::pair<int, int> switches[] = {{1824, 0}, {1825, 1}, {1286, 2}, {1872, 3}, {1874, 4}, {1873, 5}};
    const int switchTexts[] = {3, 2, 20, 4, 5, 6};
    for (int i = 0; i < 6; ++i) {
        QCheckBox* box = MakeCheck(switches[i].first, Text(switchTexts[i]));
        BindCheck(box, o.m_NarrativeSwitch[size_t(switches[i].second)]);
        grid->addWidget(box, 1 + i / 2, i % 2);
    }
    const struct
    {
        int id, choice, items, label;
    } choices[] = {{1320, 0, RepStr::kNarrativeForebears, 7}, {1322, 1, RepStr::kNarrativeNumberForms, 8},
        {1679, 2, RepStr::kNarrativeNumbering, 9}, {1693, 3, RepStr::kNarrativeMarriage, 10},
        {1692, 4, RepStr::kNarrativeChoice5, 11}, {2441, 5, RepStr::kNarrativeClauses, 12},
        {2442, 6, RepStr::kNarrativeClauses, 13}};
    int row = 4;
    for (const auto& c : choices) {
        QComboBox* combo = MakeCombo(c.id, Items(c.items));
        BindIndex(combo, o.m_NarrativeChoice[size_t(c.choice)]);
        QLabel* label = MakeLabel(c.id == 1693 ? 1911 : 3000 + c.id, Text(c.label));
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
    const std::pair<int, int*> lists[] = {{kBoldList, &o.m_PersonGroupMask1}, {kCapsList, &o.m_PersonGroupMask2}};
    int label = 14;
    for (const auto& [id, member] : lists) {
        auto* list = new CCheckComboBox(this);
        NameControl(list, QStringLiteral("control%1").arg(id), id);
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
        const ChangeShape shape = id == kCapsList ? ChangeShape::StoreNotifyReload : ChangeShape::Notify;
        connect(list, &CCheckComboBox::selectionChanged, this, [this, shape] { Changed(shape); });
        grid->addWidget(MakeLabel(id == kBoldList ? 1912 : 1913, Text(label++)), row, 0);
        grid->addWidget(list, row++, 1);
    }
    QLineEdit* indent1 = MakeEdit(1040, 80);
    BindMeasure(indent1, o.m_NarrativeIndent1, Units());
    QLineEdit* indent2 = MakeEdit(1910, 80);
    BindMeasure(indent2, o.m_NarrativeIndent2, Units());
    grid->addWidget(new QLabel(Text(16), this), row, 0);
    grid->addWidget(indent1, row++, 1);
    grid->addWidget(new QLabel(Text(17), this), row, 0);
    grid->addWidget(indent2, row, 1);
    grid->addWidget(MakeLabel(1454, QString()), row++, 2);
    QPushButton* preset1 = MakeButton(kPreset1, Text(18));
    QPushButton* preset2 = MakeButton(kPreset2, Text(19));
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

void CRepNarrativePage::ApplyPreset(int preset)
{
    StoreChangeLoad([this, preset] { RepBodyPageRules::ApplyNarrativePreset(options(), preset); });
}

void CRepNarrativePage::LoadOptions()
{
    control<QLabel>(1454)->setText(UnitName());
    const bool indents = RepBodyPageRules::NarrativeIndentsEnabled(options());
    control<QWidget>(1040)->setEnabled(indents);
    control<QWidget>(1910)->setEnabled(indents);
    control<QWidget>(1825)->setEnabled(options().m_PersonGroupMask2 > 0);
}
