// The settings page of the template view: whether the template may be
// edited and whether it is hidden from new sources, its change date, and
// the template of its sources' default names.
#pragma once

#include "ui/MyPage.h"

class CMyRichEditCtrl;
class CTemplatesView;
class QCheckBox;
class QLabel;

class CTemplatesSettingsPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CTemplatesSettingsPage(CTemplatesView* view);

    void UpdateSheetTab() override;
    bool TransferData(bool save) override;

    QCheckBox* editableBox = nullptr;
    QCheckBox* hiddenBox = nullptr;
    QLabel* changeDate = nullptr;
    CMyRichEditCtrl* defaultName = nullptr;

private:
    CTemplatesView* m_view;
};
