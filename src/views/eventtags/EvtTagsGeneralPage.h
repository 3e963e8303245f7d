// The general page of the event tag view: the shown row's code, names,
// class, secondary kind, labels, flags and main sentence, for either side of
// a directional tag; and, on its left, the tag list with its group and
// language filters, through which the view moves. With several rows
// selected in the list the page edits their flag words together.
#pragma once

#include "eventtags/EventTagChanges.h"
#include "eventtags/EventTagList.h"
#include "ui/MyPage.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CEventTagsSet;
class CEvtTagsView;
class CMyListCtrl;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CEvtTagsGeneralPage : public CMyPage
{
    Q_OBJECT

public:
    explicit CEvtTagsGeneralPage(CEvtTagsView* view);
    ~CEvtTagsGeneralPage() override;

    void SetupControls() override;
    void LoadRecord() override;
    bool TransferData(bool save) override;
    bool SaveRecord() override;
    bool SelectSubItem(int id) override;

    // True when the shown row's code may be kept (asks for a rename).
    bool ValidateTag();

    // --- The list -------------------------------------------------------------
    // Fills the list under the filters; unless forced only when a filter
    // changed. False when a probe met the shown row unlisted.
    bool FillTagList(bool force, bool probe);
    void MarkListForRefill() { m_appliedGroup = -1; }
    bool MoveInList(int command);
    // The view's delete: asks and deletes the selected rows.
    void DeleteSelected();
    bool isSeveralRows() const { return m_severalRows; }
    const QList<int>& listedIds() const { return m_listedIds; }
    int languageFilter() const { return m_filter.language; }
    // Chooses a filter as the user would in its control.
    void ChooseGroupFilter(int group);
    void ChooseLanguageFilter(int language);
    void ChooseBestLanguage(bool best);
    // A flag box clicked (its bit).
    void ClickFlag(qint32 bit);
    // The side toggle.
    void ToggleSide();
    int side() const { return m_side; }

    CMyListCtrl* tagList = nullptr;
    QComboBox* groupCombo = nullptr;
    QComboBox* languageCombo = nullptr;
    QCheckBox* bestLanguageBox = nullptr;
    QLineEdit* tagEdit = nullptr;
    QLineEdit* nameEdit = nullptr;
    QLabel* languageName = nullptr;
    QComboBox* classCombo = nullptr;
    QComboBox* secondaryCombo = nullptr;
    QComboBox* secTypeCombo = nullptr;
    QLineEdit* secondaryLabel = nullptr;
    QLineEdit* chartLabel = nullptr;
    QLineEdit* placeEdit = nullptr;
    QLineEdit* localEdit = nullptr;
    QLineEdit* detailEdit = nullptr;
    QPlainTextEdit* sentenceEdit = nullptr;
    QCheckBox* directionalBox = nullptr;
    QPushButton* sideButton = nullptr;
    QPushButton* copyButton = nullptr;
    QHash<qint32, QCheckBox*> flagBoxes;

private:
    void BuildControls();
    void ReadRow(CEventTagsSet& set);
    void WriteRow(CEventTagsSet& set);
    void UpdateControlState();
    void ShowFilters();
    QString CellText(int row, int column);
    void OnListNotify(int code, int row);
    void AfterFilterChange();
    void SaveFilters();
    FlagBoxes BoxesFromControls() const;
    void ShowBoxes(const FlagBoxes& boxes);

    CEvtTagsView* m_view;
    QLabel* m_secondaryCaption = nullptr;
    QLabel* m_secTypeCaption = nullptr;
    std::unique_ptr<CEventTagsSet> m_listSet;
    QList<int> m_listedIds;
    EventTagListFilter m_filter;
    EventTagListFilter m_applied;
    int m_appliedGroup = -1;     // -1: the list must be filled again
    bool m_filtersRestored = false;
    int m_shownTagRow = 0;
    bool m_severalRows = false;
    bool m_navigating = false;
    bool m_busy = false;
    int m_side = 0;              // 0 forward, 1 reverse
    qint32 m_lastClickedBit = 0;
    QString m_previousTag;
    bool m_validating = false;
};
