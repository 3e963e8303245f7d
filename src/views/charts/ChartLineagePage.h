// The person selection page of the chart options: how far a chart goes
// towards ancestors and descendants (generations or a limiting date), which
// relations it follows, two further limits and a few switches, and four
// values of the options that control how persons are shown.
#pragma once

#include "views/charts/ChartOptionsPage.h"

#include <array>

class QCheckBox;

class CChartLineagePage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CChartLineagePage(CChartOptionsDoc* options, QWidget* parent = nullptr);

protected:
    void LoadOptions() override;

private:
    void BindRelations();
    void BindDate(QLineEdit* edit, int& sortDate);

    std::array<QCheckBox*, 8> m_relations{};
    QRadioButton* m_preferred = nullptr;
    QRadioButton* m_all = nullptr;
};
