// The defaults page of the setup window: the database's researcher, the
// three surety labels and the data folder. When the data folder changes,
// the media files stored below it can be stored relative to it.
#pragma once

#include "ui/MyPage.h"

class CMyEdit;
class CTamrixDoc;
class QComboBox;
class QLineEdit;
class QPushButton;

class CCustomizeDefaults : public CMyPage
{
    Q_OBJECT

public:
    explicit CCustomizeDefaults(CTamrixDoc* document, QWidget* parent = nullptr);

    // The researcher field: a researcher's name, picked, completed or (a new
    // name, once the user agrees) made a new researcher.
    CMyEdit* researcherEdit() const { return m_researcher; }
    QComboBox* suretyCombo(int index) const { return m_surety[index]; }
    QLineEdit* folderEdit() const { return m_folder; }

    bool OnSetActive() override;
    // Writes the row; false (said) when the write failed. A changed
    // researcher becomes the database's current one. A changed data folder
    // then offers to store the media files below it relative to it: asked
    // once, when the change is committed, never at each keystroke.
    bool SaveRecord() override;
    void Reload();
    void OnBrowseDataFolder();
    bool wasSetUp() const { return m_built; }

private:
    void OfferMediaRebase(const QString& before, const QString& after);

    CTamrixDoc* m_document = nullptr;
    CMyEdit* m_researcher = nullptr;
    QComboBox* m_surety[3] = {nullptr, nullptr, nullptr};
    QLineEdit* m_folder = nullptr;
    QPushButton* m_browse = nullptr;
    QString m_storedFolder;
    bool m_built = false;
    bool m_loading = false;
};
