/*
 * Shows ten read-only facts about a chart as label texts. SetChartDocument keeps the facts,
 * Refresh turns them into texts, and UpdateFields copies the texts to the labels, so new facts
 * must pass through Refresh to be seen.
 */
#include "views/charts/ChartSizeDialog.h"

#include "foundation/StringLoader.h"
#include "prefs/OptionsDoc.h"
#include "ui/ControlNames.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kStrNoChart = 1786;
// Ids, words, the labels in the constructor and the texts from ChartSizeTexts are matched by
// position alone; a new row needs the same place in each, and the loop's count raised.
constexpr int kFieldIds[10] = {2070, 2071, 1979, 2073, 2076, 2077, 2074, 2144, 2079, 2075};
const char16_t* const kFieldWords[10] = {u"objectsLabel", u"personsLabel", u"familiesLabel", u"treesLabel",
    u"personLevelsLabel", u"levelsLabel", u"linksNotAdjacentLabel", u"widthLabel", u"heightLabel", u"pagesLabel"};

} // namespace

CChartSizeDialog::CChartSizeDialog(QWidget* parent)
    : CPinnableDialog(kTemplateId, parent)
{
    setWindowTitle(tr("Chart size"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    const QStringList labels = {tr("Objects:"), tr("Persons:"), tr("Families:"), tr("Trees:"), tr("Person levels:"),
        tr("Levels:"), tr("Links not adjacent:"), tr("Width:"), tr("Height:"), tr("Pages:")};
    for (int i = 0; i < 10; ++i) {
        auto* value = new QLabel(this);
        NameControl(value, kFieldWords[i], kFieldIds[i]);
        m_fields << value;
        form->addRow(labels[i], value);
    }
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { OnOK(); });
    layout->addWidget(buttons);
    // Called from the constructor, this runs the class's own Refresh, not an override in a derived
    // class.
    Refresh(false);
}

void CChartSizeDialog::SetChartDocument(const std::optional<ChartOptionsPages::ChartSizeFacts>& facts)
{
    m_facts = facts;
    Refresh(false);
}

void CChartSizeDialog::Refresh(bool save)
{
    if (save)
        return; // the fields only show
    // A null pointer stands for no chart.
    m_values = ChartOptionsPages::ChartSizeTexts(
        m_facts ? &*m_facts : nullptr, GetOptionsDoc().MeasurementSystem != 0, ResString(kStrNoChart));
    // A count the chart does not keep (given as negative) stays empty.
    if (m_facts) {
        // These follow the order of the first seven fields: roots of -1 clear m_values[3], the
        // "Trees:" row. Width, height and pages are not checked.
        const int counts[7] = {m_facts->objects, m_facts->persons, m_facts->families, m_facts->roots,
            m_facts->personLevels, m_facts->levels, m_facts->nonAdjacentLinks};
        for (int i = 0; i < 7; ++i)
            if (counts[i] < 0)
                m_values[i].clear();
    }
    UpdateFields(false);
}

void CChartSizeDialog::UpdateFields(bool save)
{
    if (save)
        return;
    // value(i) gives an empty string past the end of the list, so a shorter list leaves the
    // remaining labels blank.
    for (int i = 0; i < m_fields.size(); ++i)
        m_fields[i]->setText(m_values.value(i));
}
