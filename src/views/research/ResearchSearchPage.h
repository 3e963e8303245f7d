// The searches page of the research view: one search of the shown target
// at a time (where and when it was made, its priority, description and
// findings), with paging between the target's searches and buttons for a
// new search and to delete the shown one. A target without searches opens
// on a new empty search; one left empty is never written.
#pragma once

#include "ui/MyPage.h"

#include <QList>

#include <memory>

class CMyEdit;
class CMyRichEditCtrl;
class CResearchView;
class CSearchesSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CResearchSearchPage : public CMyPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1651;

    explicit CResearchSearchPage(CResearchView* view);
    ~CResearchSearchPage() override;

    void SetupControls() override;
    void LoadRecord() override;
    bool SaveRecord() override;
    bool WritePendingRows() override;
    void PendingRowsWritten() override;
    void PendingRowsLost() override;
    void CancelEdit() override;
    void UpdateSheetTab() override;
    void DoDataExchange(CDataExchange& dx) override;
    bool TransferData(bool save) override;
    int GetSubItemID() override;
    bool SelectSubItem(int subRecordId) override { return ShowSearch(subRecordId); }

    // Shows a search of the target (the pending one saved first).
    bool ShowSearch(int id);
    // Starts a new search; false with the editing lock on.
    bool NewSearch();
    // Deletes the shown search after asking; false when declined or locked.
    bool DeleteShownSearch();
    // Pages by the scroll bar's actions (QAbstractSlider::SliderAction).
    void Page(int action);
    void DateLeft(QLineEdit* edit);

    const QList<int>& searchIds() const { return m_ids; }
    int shownIndex() const { return m_index; }
    CSearchesSet* searches() const { return m_set.get(); }

    QLabel* numberLabel = nullptr;
    QLineEdit* startEdit = nullptr;
    QLineEdit* stopEdit = nullptr;
    CMyEdit* sourceEdit = nullptr;
    CMyEdit* repositoryEdit = nullptr;
    QComboBox* priorityCombo = nullptr;
    QLineEdit* whereEdit = nullptr;
    CMyRichEditCtrl* descriptionEdit = nullptr;
    CMyRichEditCtrl* findingsEdit = nullptr;
    QScrollBar* scrollBar = nullptr;
    QPushButton* newButton = nullptr;
    QPushButton* deleteButton = nullptr;

private:
    void CollectIds();
    // Writes the shown search at once, as a change of its own (paging, a
    // new search); the view's save writes it with the target instead.
    bool SaveSearch();
    // Takes what was typed into the row; due tells whether it is to be
    // written (an empty new search or an unchanged one is dropped).
    bool TakeTypedSearch(bool& due);
    bool WriteTakenSearch();
    void SearchWritten(bool adding);
    bool EnsureOpen();

    CResearchView* m_view;
    std::unique_ptr<CSearchesSet> m_set;
    QList<int> m_ids;
    int m_index = -1;
    bool m_loading = false;
    bool m_due = false;       // taken by SaveRecord, to be written with the target
    bool m_dueAdding = false; // the search due was a new one
};
