// The general page of the media view: the file, name, title, kind, format,
// location, condition and printed size of the record, its content note, and
// a media button showing it with the picture's size.
#pragma once

#include "ui/MyPage.h"

#include <QString>

class CMediaButton;
class CMediaView;
class CMyRichEditCtrl;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CMediaGeneralPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CMediaGeneralPage(CMediaView* view);
    ~CMediaGeneralPage() override;

    bool TransferData(bool save) override;
    void OnLeaveRecord() override;
    void OnViewActivated(bool activated) override;
    // Shows the record in the media button and the picture's size.
    void RefreshMediaButton();
    // The browse button: another file for the record.
    bool ChooseAnotherFile();
    // The view button.
    void ViewMedium();

    QLineEdit* fileEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLineEdit* titleEdit = nullptr;
    QLineEdit* formatEdit = nullptr;
    QLineEdit* locationEdit = nullptr;
    QComboBox* kindCombo = nullptr;
    QComboBox* conditionCombo = nullptr;
    QLineEdit* sizeEdit = nullptr;
    QLabel* unitLabel = nullptr;
    QLabel* changeDate = nullptr;
    QLabel* pictureSize = nullptr;
    CMyRichEditCtrl* noteEdit = nullptr;
    CMediaButton* mediaButton = nullptr;
    QPushButton* browseButton = nullptr;
    QPushButton* viewButton = nullptr;

private:
    CMediaView* m_view;
    QString m_note;
    bool m_loading = false;
};
