// The tool dialog that shows the size of the chart in the active chart
// view: its objects, persons, families, roots, levels, non-adjacent couple
// links, its paged extent and its pages across and down. The chart view
// gives the facts of its chart document each time it opens the dialog.
#pragma once

#include "charts/ChartOptionsPages.h"
#include "ui/PinnableDialog.h"

#include <QList>
#include <QStringList>

#include <optional>

class QLabel;

class CChartSizeDialog : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1685;

    explicit CChartSizeDialog(QWidget* parent = nullptr);

    // The chart's facts; none when no chart is shown. A negative count is
    // one the chart does not keep: its field stays empty.
    void SetChartDocument(const std::optional<ChartOptionsPages::ChartSizeFacts>& facts);
    virtual void Refresh(bool save);
    void UpdateFields(bool save) override;

    // The ten values in the dialog's order.
    const QStringList& values() const { return m_values; }
    QLabel* field(int index) const { return m_fields.value(index); }

private:
    std::optional<ChartOptionsPages::ChartSizeFacts> m_facts;
    QStringList m_values;
    QList<QLabel*> m_fields;
};
