/*
 * Builds the controls that edit the lineage record of the chart options, plus four values of the
 * options themselves. The constructor creates the controls and ties them to the ints they edit,
 * mostly through the base page's Bind helpers and, where a plain binding does not fit, through a
 * row with its own load and store function. Those bindings keep addresses inside the options
 * document, so the options have to outlive the page. LoadOptions moves no values: it shows, hides
 * and enables controls by their number, from the chart type and the stored lineage. The numbers
 * used there must therefore match those given out in the constructor.
 */
#include "views/charts/ChartLineagePage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"
#include "database/LineageStruct.h"
#include "foundation/DateFormatter.h"
#include "foundation/DateParser.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <limits>

namespace {

using LineageShape = COptionsPage::ChangeShape;
// Control numbers of the relation boxes, in the order of the texts and words in the constructor:
// index 3 is 1386, "Foster", fosterCheck. The same index runs through m_relations and the checks
// of RelationShown, so an entry can only move together with all of them.
constexpr int kRelationControls[8] = {1380, 1381, 1382, 1386, 1159, 1158, 1384, 2044};

} // namespace

// The options are read at once and must not be null. The outer grid has the two walks in row 0,
// the relations in row 1, the further limits in row 2 and the switches in row 3.
CChartLineagePage::CChartLineagePage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1515, tr("Persons"), parent)
{
    CLineageStruct& lineage = options->GetLineage();
    auto* grid = new QGridLayout(this);

    // Ancestors and descendants: a mode each, with its count or date.
    // Named "ancestorsGroup", "ancestorsAllRadio", "ancestorsCountEdit" ...
    const auto generations = [this](const QString& walk, int box, int firstRadio, int count, int date,
                                 const QString& title, int& mode, int& generations, int& dateLimit, int maximum) {
        // The control numbers of the four radios follow on from firstRadio, and their names are
        // the walk's word plus a fixed ending.
        auto* group = new QGroupBox(title, this);
        NameControl(group, walk + QStringLiteral("Group"), box);
        auto* layout = new QGridLayout(group);
        const QStringList texts = {tr("All"), tr("Key persons only"), tr("Generations:"), tr("Until the date:")};
        const QStringList words = {QStringLiteral("AllRadio"), QStringLiteral("KeyPersonsRadio"),
            QStringLiteral("GenerationsRadio"), QStringLiteral("UntilDateRadio")};
        QList<QRadioButton*> radios;
        // The order of the entries fixes the numbers: with firstRadio 1114 the date radio is 1117,
        // with 1118 it is 1121. LoadOptions hides the date radios by these two numbers, so a new
        // entry before the last one would make it hide the wrong radio.
        for (int i = 0; i < 4; ++i) {
            radios << MakeRadio(walk + words[i], firstRadio + i, texts[i]);
            layout->addWidget(radios.last(), i, 0);
        }
        QLineEdit* countEdit = MakeEdit(walk + QStringLiteral("CountEdit"), count);
        QLineEdit* dateEdit = MakeEdit(walk + QStringLiteral("DateEdit"), date);
        countEdit->setMaximumWidth(60);
        dateEdit->setMaximumWidth(140);
        // The edits stand in rows 2 and 3, beside the radios for generations and date that they
        // belong to.
        layout->addWidget(countEdit, 2, 1);
        layout->addWidget(dateEdit, 3, 1);
        BindChoice(MakeRadioGroup(radios), mode, LineageShape::StoreNotifyReload);
        BindNumber(countEdit, generations, 0, maximum, LineageShape::StoreNotifyReload);
        // The date does not share the StoreNotifyReload shape of the mode and the count, because a
        // half-typed date should not be parsed at each key; BindDate has its own row.
        BindDate(dateEdit, dateLimit);
        return group;
    };
    // Side by side; a kind that draws one direction only hides the other.
    auto* walks = new QHBoxLayout;
    // Radios 1114 to 1117; the count is bound with the range 0 to 999.
    walks->addWidget(generations(QStringLiteral("ancestors"), 1389, 1114, 1039, 1085, tr("Ancestors"), lineage.m_AncestorMode,
        lineage.m_AncestorGenerations, lineage.m_AncestorDateLimit, 999));
    // Radios 1118 to 1121; the count has no upper bound but that of an int.
    walks->addWidget(generations(QStringLiteral("descendants"), 1390, 1118, 1040, 1086, tr("Descendants"), lineage.m_DescendantMode,
        lineage.m_DescendantGenerations, lineage.m_DescendantDateLimit, std::numeric_limits<int>::max()));
    grid->addLayout(walks, 0, 0, 1, 2);

    // The relations followed.
    auto* relations = new QGroupBox(tr("Relations"), this);
    NameControl(relations, u"relationsGroup", 2052);
    auto* relationLayout = new QGridLayout(relations);
    m_preferred = MakeRadio(u"preferredRadio", 1154, tr("Preferred parents only"));
    m_all = MakeRadio(u"allRadio", 1379, tr("All relations"));
    relationLayout->addWidget(m_preferred, 0, 0);
    relationLayout->addWidget(m_all, 0, 1);
    const QStringList relationTexts = {tr("Birth"), tr("Adopted"), tr("Step"), tr("Foster"), tr("Related"),
        tr("Guardian"), tr("Sealed"), tr("Unknown")};
    const char16_t* const relationWords[] = {u"birthCheck", u"adoptedCheck", u"stepCheck", u"fosterCheck",
        u"relatedCheck", u"guardianCheck", u"sealedCheck", u"unknownCheck"};
    for (int i = 0; i < 8; ++i) {
        // The three lists are read at the same index, and the box is kept at that index for
        // BindRelations.
        m_relations[size_t(i)] = MakeCheck(relationWords[i], kRelationControls[i], relationTexts[i]);
        // Four boxes a row below the radios: index 5, "Guardian", lands in row 2, column 1.
        relationLayout->addWidget(m_relations[size_t(i)], 1 + i / 4, i % 4);
    }
    grid->addWidget(relations, 1, 0, 1, 2);
    // Comes after the radios and all eight boxes are made, since it connects to them and uses
    // their pointers without a check.
    BindRelations();

    // The two further limits.
    const auto limit = [this](const QString& walk, int box, int firstRadio, int count, const QString& title, int& mode,
                           int& generations) {
        // Built like the walks above, but with three radios and no date. The radio numbers again
        // follow on from firstRadio: 1130 to 1132 upwards, 1127 to 1129 downwards.
        auto* group = new QGroupBox(title, this);
        NameControl(group, walk + QStringLiteral("Group"), box);
        auto* layout = new QGridLayout(group);
        const QStringList texts = {tr("All"), tr("None"), tr("Generations:")};
        const QStringList words = {
            QStringLiteral("AllRadio"), QStringLiteral("NoneRadio"), QStringLiteral("GenerationsRadio")};
        QList<QRadioButton*> radios;
        for (int i = 0; i < 3; ++i) {
            radios << MakeRadio(walk + words[i], firstRadio + i, texts[i]);
            layout->addWidget(radios.last(), i, 0);
        }
        QLineEdit* countEdit = MakeEdit(walk + QStringLiteral("CountEdit"), count);
        countEdit->setMaximumWidth(60);
        layout->addWidget(countEdit, 2, 1);
        BindChoice(MakeRadioGroup(radios), mode, LineageShape::StoreNotifyReload);
        BindNumber(countEdit, generations, 0, std::numeric_limits<int>::max(), LineageShape::StoreNotifyReload);
        return group;
    };
    grid->addWidget(limit(QStringLiteral("upwards"), 2054, 1130, 1042, tr("Relatives upwards"), lineage.m_UpwardMode, lineage.m_UpwardGenerations),
        2, 0);
    grid->addWidget(
        limit(QStringLiteral("downwards"), 2055, 1127, 1041, tr("Relatives downwards"), lineage.m_DownwardMode, lineage.m_DownwardGenerations), 2, 1);

    // Switches.
    auto* switches = new QGridLayout;
    QCheckBox* limitSwitch = MakeCheck(u"limitSwitchCheck", 1062, tr("Combine the relatives walks"));
    BindCheck(limitSwitch, lineage.m_LimitSwitch, LineageShape::StoreNotifyReload);
    QCheckBox* bit0 = MakeCheck(u"unmarriedPartnersCheck", 1888, tr("Partners without marriage"));
    // Bit 0x1 of the option bits; the next box keeps bit 0x2 of the same int, so neither may write
    // the whole value.
    BindBits(bit0, lineage.m_OptionBits, 0x1, LineageShape::StoreNotifyReload);
    // Taken at the next store only.
    QCheckBox* bit1 = MakeCheck(u"keyPartnersCheck", 1889, tr("Show the key persons' partners"));
    int* bits = &lineage.m_OptionBits;
    // The store changes bit 0x2 and leaves the others: 0x5 becomes 0x7 when the box is checked and
    // stays 0x5 when it is not. No click handler is connected here, so the bit waits for a store
    // started elsewhere.
    BindRow({bit1, [bit1, bits] { bit1->setChecked((*bits & 0x2) != 0); }, {},
        [bit1, bits] { *bits = bit1->isChecked() ? (*bits | 0x2) : (*bits & ~0x2); }});
    QComboBox* choice = MakeCombo(u"selectionKindCombo", 1777, {tr("Individuals"), tr("Lists"), tr("Saved queries")});
    int* choiceValue = &lineage.m_OptionChoice;
    // A value beyond the list shows as no selection instead of a wrong entry: with three entries,
    // 3 gives index -1.
    BindRow({choice, [choice, choiceValue] { choice->setCurrentIndex(*choiceValue < choice->count() ? *choiceValue : -1); },
        {}, [choice, choiceValue] {
            // With no selection the stored value is left alone, so a value the list cannot show
            // survives a load and a store.
            if (choice->currentIndex() >= 0)
                *choiceValue = choice->currentIndex();
        }});
    QComboBox* detail = MakeCombo(u"detailCombo", 1061, {tr("Full boxes"), tr("Names only"), tr("Names and dates")});
    // From here on the bound ints belong to the options' value table, not to the lineage record.
    BindIndex(detail, options->Value(CChartOptionsDoc::kValueDetailMode), LineageShape::StoreNotifyReload);
    QCheckBox* base = MakeCheck(u"livingCheck", 1710, tr("Show living persons"));
    BindCheck(base, options->Value(CChartOptionsDoc::kValueShowLiving), LineageShape::StoreNotifyReload);
    QCheckBox* privateItems = MakeCheck(u"privateItemsCheck", 1711, tr("Include private items"));
    BindCheck(privateItems, options->Value(CChartOptionsDoc::kValueIncludePrivate), LineageShape::StoreNotifyReload);
    QCheckBox* alternate = MakeCheck(u"alternateCheck", 1887, tr("Include alternate events"));
    BindCheck(alternate, options->Value(CChartOptionsDoc::kValueAlternateEvents), LineageShape::StoreNotifyReload);
    int at = 0;
    // Filled in two columns in list order: the fourth entry, privateItems, has at = 3 and lands in
    // row 1, column 1. Six boxes take rows 0 to 2, which is why the row of combos below is put in
    // row 3; a seventh box would collide with it.
    for (QWidget* w : std::initializer_list<QWidget*>{limitSwitch, bit0, bit1, privateItems, alternate, base}) {
        switches->addWidget(w, at / 2, at % 2);
        ++at;
    }
    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(MakeLabel(u"boxesLabel", 2053, tr("Boxes:")));
    boxRow->addWidget(detail);
    boxRow->addWidget(MakeLabel(u"startFromLabel", 1776, tr("Start from:")));
    boxRow->addWidget(choice);
    switches->addLayout(boxRow, 3, 0, 1, 2);
    grid->addLayout(switches, 3, 0, 1, 2);
    // The empty row 4 takes the spare height, so the groups keep together at the top.
    grid->setRowStretch(4, 1);
}

// Binds a date edit to a date kept as an int: loading formats the int, storing parses the text.
// The change is heard through textEdited, which setText does not raise, so a load does not report
// itself as a change by the user.
void CChartLineagePage::BindDate(QLineEdit* edit, int& sortDate)
{
    // The functions of the row run long after this call, so they hold copies of the two pointers;
    // the int itself must live as long as the page.
    int* value = &sortDate;
    BindRow({edit, [edit, value] { edit->setText(FormatDate(*value, QString())); }, {},
        [edit, value] {
            QString text = edit->text();
            *value = ParseDate(text);
        }});
    // Typing a date only tells the view; the date is taken at the next store.
    connect(edit, &QLineEdit::textEdited, this, [this] { Changed(ChangeShape::Notify); });
}

// Binds the two radios and the eight boxes as one row, since together they show a single int, the
// relation filter. The row is registered on the preferred radio, but its load and store handle all
// ten controls.
void CChartLineagePage::BindRelations()
{
    int* filter = &chartOptions()->GetLineage().m_RelationFilter;
    BindRow({m_preferred,
        [this, filter] {
            const ChartOptionsPages::RelationShown shown = ChartOptionsPages::ShowRelationFilter(*filter);
            // Qt refuses to uncheck the checked button of an exclusive group, so exclusiveness is
            // lifted first; otherwise a filter that matches neither radio would leave the old one
            // checked. Signals are blocked so that a load is not heard as a change.
            for (QRadioButton* radio : {m_preferred, m_all}) {
                radio->setAutoExclusive(false);
                radio->blockSignals(true);
            }
            m_preferred->setChecked(shown.radio == ChartOptionsPages::kRelationPreferred);
            m_all->setChecked(shown.radio == ChartOptionsPages::kRelationAll);
            // Exclusiveness has to be back before the user clicks again, or both radios could be
            // checked at once.
            for (QRadioButton* radio : {m_preferred, m_all}) {
                radio->setAutoExclusive(true);
                radio->blockSignals(false);
            }
            for (size_t i = 0; i < m_relations.size(); ++i) {
                // blockSignals answers the former state, which is put back afterwards, so a block
                // set by a caller stays in force.
                const bool blocked = m_relations[i]->blockSignals(true);
                m_relations[i]->setChecked(shown.checks[i]);
                m_relations[i]->blockSignals(blocked);
            }
        },
        {},
        [this, filter] {
            // Collects the state of all ten controls first, because the filter is computed from
            // the radio and the boxes together.
            ChartOptionsPages::RelationShown shown;
            shown.radio = m_preferred->isChecked() ? ChartOptionsPages::kRelationPreferred
                : m_all->isChecked()               ? ChartOptionsPages::kRelationAll
                                                   : ChartOptionsPages::kRelationNoRadio;
            for (size_t i = 0; i < m_relations.size(); ++i)
                shown.checks[i] = m_relations[i]->isChecked();
            *filter = ChartOptionsPages::StoreRelationFilter(shown);
        }});
    // clicked comes from the user's click and not from setChecked, so the load above does not
    // start another store.
    for (QRadioButton* radio : {m_preferred, m_all})
        connect(radio, &QRadioButton::clicked, this, [this] { Changed(ChangeShape::StoreNotifyReload); });
    for (QCheckBox* box : m_relations) {
        connect(box, &QCheckBox::clicked, this, [this] {
            // A relation of its own: neither radio any more.
            for (QRadioButton* radio : {m_preferred, m_all}) {
                // As in the load, the checked radio can be cleared only while it is not exclusive.
                radio->setAutoExclusive(false);
                radio->setChecked(false);
                radio->setAutoExclusive(true);
            }
            // Comes after the radios are cleared: the store reads them, and a radio still checked
            // would be stored as the user's choice.
            Changed(ChangeShape::StoreNotifyReload);
        });
    }
}

// Arranges the page for the chart type and the current modes. It looks controls up by number and
// passes over those it does not find.
void CChartLineagePage::LoadOptions()
{
    const CChartOptionsDoc* options = chartOptions();
    const ChartOptionsPages::SelectionArrangement arrangement = ChartOptionsPages::ArrangementOf(options->ChartType());
    const auto show = [this](int id, bool shown) {
        if (QWidget* w = control<QWidget>(id))
            w->setVisible(shown);
    };
    show(1389, arrangement.ancestorShown);
    show(1390, arrangement.descendantShown);
    // The two date radios (1114 + 3 and 1118 + 3) and their edits go together; they are hidden
    // just where the key partners box below is shown.
    for (int id : {1117, 1085, 1121, 1086})
        show(id, !arrangement.relatedExtras);
    show(1889, arrangement.relatedExtras);
    for (int id : {2054, 2055})
        show(id, arrangement.furtherLimits);
    // Computed from the stored lineage, not from the radios on screen, so a mode must be stored
    // before its count or date edit can be enabled here.
    const ChartOptionsPages::SelectionEnabling enabling = ChartOptionsPages::EnablingOf(options->GetLineage());
    const auto enable = [this](int id, bool on) {
        if (QWidget* w = control<QWidget>(id))
            w->setEnabled(on);
    };
    enable(1039, enabling.ancestorCount);
    enable(1085, enabling.ancestorDate);
    enable(1040, enabling.descendantCount);
    enable(1086, enabling.descendantDate);
    // 1042 is the count of the upwards group and 1041 that of the downwards group.
    enable(1042, enabling.firstLimitCount);
    enable(1041, enabling.secondLimitCount);
    enable(1062, enabling.limitSwitch);
}
