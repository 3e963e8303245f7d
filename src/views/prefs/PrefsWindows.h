// The windows page: how new windows are sized and maximised, and grid lines.
#pragma once

#include "views/prefs/PrefsPage.h"

class QCheckBox;

class CPrefsWindows : public CPrefsPage
{
    Q_OBJECT

public:
    explicit CPrefsWindows(COptionsDoc& options, QWidget* parent = nullptr);

    QCheckBox* maxAllViewsBox() const { return m_maxAll; }
    QCheckBox* maxIndsBox() const { return m_maxInds; }
    QCheckBox* maxChartsBox() const { return m_maxCharts; }
    QCheckBox* maxReportsBox() const { return m_maxReports; }
    void OnDefaults();

private:
    QCheckBox* m_maxAll = nullptr;
    QCheckBox* m_maxInds = nullptr;
    QCheckBox* m_maxCharts = nullptr;
    QCheckBox* m_maxReports = nullptr;
};
