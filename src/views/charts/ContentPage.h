// The content page of the chart options: the box style sets as a list (the
// first applies to every box, each further one to the boxes its rule picks),
// and what the selected set puts into boxes: the content choices of the
// person, of the partner or of both at once, the fixed text, and the picture
// choices of the person, the partner, both or the family.
//
// Guarantees:
// - Reordering the rows moves the sets by their rows, never by rule id: sets
//   with the same id (saved queries) are neither lost nor doubled.
// - In the mode for both, a choice on which person and partner differ is
//   shown undecided and kept as it is unless the user sets it.
// - The first set is never removed.
#pragma once

#include "charts/ChartStyleSet.h"
#include "charts/ChartOptionsPages.h"
#include "views/charts/ChartOptionsPage.h"

#include <array>
#include <functional>

class CCheckComboBox;
class CChartStyleSet;
class CTamrixDoc;
class QListWidget;
class QPushButton;

class CContentPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    enum GroupMode : int { kPerson = 0, kPartner = 1, kBoth = 2, kFamily = 3 };

    explicit CContentPage(CChartOptionsDoc* options, QWidget* parent = nullptr);

    // The saved-query prompt, replaceable by tests: false when cancelled.
    using QueryPrompt = std::function<bool(QString& path)>;
    static QueryPrompt SetQueryPrompt(QueryPrompt prompt);

    int selectedSet() const { return m_selected; }
    QListWidget* list() const { return m_list; }
    CCheckComboBox* contentCombo(int index) const { return m_content[size_t(index)]; }
    // Whether a content choice is shown undecided (both groups, differing).
    bool isUndecided(int index) const { return (m_definite & (1 << index)) == 0; }

    // The list is rebuilt from the sets at the next load.
    void ResetList();
    // --- The page's commands -------------------------------------------------
    void OnAddBuiltInLists(int firstCode);
    void OnAddSavedQuery();
    // A set for what the user picks in the database browser, for records of
    // the letter ("I" individuals, "Y" event types): the category or list
    // its tree shows, or each record its list shows. The index of the last
    // set added or found; -1 when nothing was picked.
    int OnAddFromBrowser(const QString& letter);
    void OnResetSet();
    void OnResetAll();
    void OnRemoveRuleSets();
    void OnRowSelected(int row);
    void OnDeleteRow(int row);
    // A row opened: a saved query's file in its own window, a list or
    // category in the database browser. False when the row's set is
    // neither (or the window could not be opened).
    bool OnOpenRow(int row);
    // The icon of the picture group shown: chosen in the icon chooser;
    // cancelling over an icon offers to remove it.
    void OnChooseIcon();
    ChartOptionsPages::ChartIconChoice shownIcon() const { return m_icon; }
    QPushButton* iconButton() const { return m_iconButton; }
    // What opening the row of a set shows (the content and styles pages).
    static bool OpenRuleOfSet(CTamrixDoc* doc, const CChartStyleSet& set);
    // The rows now stand in this order of the sets as they were.
    void OnRowsMoved(const QList<int>& order);

protected:
    void LoadOptions() override;
    // The five content check-combos filled from the options' item lists.
    void FillContentCombos();
    void StoreOptions() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void RebuildList();
    void ShowContent();
    void ShowPictures();
    void ShowIcon();
    void Enable();
    // The choices as the combos show them now.
    CChartStyleSet::Content ShownContent() const;
    CChartStyleSet* SelectedSet() const;

    QListWidget* m_list = nullptr;
    std::array<CCheckComboBox*, 5> m_content{};
    std::array<QComboBox*, 3> m_pictures{};
    QLineEdit* m_fixedText = nullptr;
    int m_selected = 0;
    int m_contentMode = kBoth;
    int m_pictureMode = kBoth;
    int m_contentModeInForce = kBoth;
    int m_pictureModeInForce = kBoth;
    QPushButton* m_iconButton = nullptr;
    ChartOptionsPages::ChartIconChoice m_icon;
    int m_definite = 0x1F;      // the content choices shown decided
    int m_definitePictures = 0x7;
    // What the load showed: a choice the user left as it was is not
    // written back, so that a value the set does not hold stays unheld.
    CChartStyleSet::Content m_loadedContent;
    std::array<int, 3> m_loadedPictures{};
    bool m_fixedTextChanged = false;
    bool m_busy = false;
};
