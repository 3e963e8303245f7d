// The settings page of the source view: the short name, where the source
// is stored, its medium, the two user flags and the change date.
#pragma once

#include "ui/MyPage.h"

class CSourcesView;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class CSrcSettingsPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CSrcSettingsPage(CSourcesView* view);

    void UpdateSheetTab() override;
    bool TransferData(bool save) override;

    QLineEdit* shortNameEdit = nullptr;
    QLineEdit* storageEdit = nullptr;
    QComboBox* mediumCombo = nullptr;
    QCheckBox* flagBox = nullptr;
    QCheckBox* highlightBox = nullptr;
    QLabel* changeDate = nullptr;

private:
    CSourcesView* m_view;
};
