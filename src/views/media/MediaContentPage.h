// The content page of the media view: what the medium shows (subject and
// setting), when it was made, its description, and its media flags, with a
// media button showing it.
#pragma once

#include "ui/MyPage.h"

#include <memory>

class CMediaButton;
class CMediaFlagsSet;
class CMediaView;
class CMyRichEditCtrl;
class CPickerFlagList;
class QComboBox;
class QLineEdit;
class QPushButton;

class CMediaContentPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CMediaContentPage(CMediaView* view);
    ~CMediaContentPage() override;

    bool TransferData(bool save) override;
    void OnLeaveRecord() override;
    void OnViewActivated(bool activated) override;
    // Fills the flag list from the database's media flags.
    void BuildFlagList();
    // Saves the page into the record and shows it again (the flags are
    // written and the date shown in its display form).
    void SaveAndReload();

    QComboBox* subjectCombo = nullptr;
    QComboBox* settingCombo = nullptr;
    QLineEdit* dateEdit = nullptr;
    CMyRichEditCtrl* descriptionEdit = nullptr;
    CPickerFlagList* flagList = nullptr;
    CMediaButton* mediaButton = nullptr;
    QPushButton* viewButton = nullptr;

private:
    CMediaView* m_view;
    std::unique_ptr<CMediaFlagsSet> m_flags;
    bool m_loading = false;
};
