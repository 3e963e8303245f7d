// The general page of the researchers view: the researcher's name (shown
// formatted, edited in its stored form with the surname between "/"
// marks), the individual who is the researcher, languages, record file
// number, a note, the choice of the database's current researcher, and
// the strip of the researcher's pictures.
#pragma once

#include "views/media/MediaPage.h"

class CKeptRatioSplitter;
class CMyEdit;
class CMyRichEditCtrl;
class CResearchersView;
class QLineEdit;
class QRadioButton;

class CResearchersGeneralPage : public CMediaPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1695;

    explicit CResearchersGeneralPage(CResearchersView* view);

    void SetupControls() override;
    void UpdateSheetTab() override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool TransferData(bool save) override;

    // The name box got or lost the focus: the stored form while it is
    // edited, the formatted name otherwise.
    void NameFocused(bool in);
    // The current-researcher button: saves and shows the page again.
    void CurrentChosen();
    // Both splitters forget their ratios and show the default split.
    void ResetLayout();

    // The preferences' ratio slots of splitters 2269 and 2268.
    static constexpr int kPicturesSplitterSlot = 28;
    static constexpr int kNotesSplitterSlot = 29;

    QLineEdit* nameEdit = nullptr;
    CMyEdit* individualEdit = nullptr;
    QLineEdit* languagesEdit = nullptr;
    QLineEdit* rfnEdit = nullptr;
    CMyRichEditCtrl* noteEdit = nullptr;
    QRadioButton* currentButton = nullptr;
    // Between the fields with the note and the pictures (2269), and between
    // the fields and the note (2268).
    CKeptRatioSplitter* picturesSplitter = nullptr;
    CKeptRatioSplitter* notesSplitter = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CResearchersView* m_view;
    QString m_nameBuffer;
    QString m_note;
    QString m_loadedNote;
    bool m_nameFocused = false;
    bool m_loading = false;
};
