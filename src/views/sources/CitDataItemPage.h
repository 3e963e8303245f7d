// The data-item page of the citation view: what the shown citation cites
// (the owning record, the item's name, a line naming the cited record and
// the item's content), the item's citation level chosen with five buttons,
// and the list of every citation of the item, whose assessments are edited
// in place, reordered, and added to with another source.
#pragma once

#include "sources/CitationItemContent.h"
#include "sources/CitationSiblings.h"
#include "ui/MyPage.h"

#include <QList>
#include <QStringList>

class CCitationsView;
class CMyEdit;
class CMyListCtrl;
class CMyRichEditCtrl;
class QCheckBox;
class QLabel;
class QToolButton;
struct ListNotification;

class CCitDataItemPage : public CMyPage
{
    Q_OBJECT

public:
    // The list's columns.
    enum : int { kColId, kColSourceId, kColSource, kColSupport, kColCredibility, kColRationale, kColExclude };

    explicit CCitDataItemPage(CCitationsView* view);

    void SetupControls() override;
    bool TransferData(bool save) override;
    // Stores the level chosen on the cited record (nothing when it holds
    // that level already). False when the engine refused.
    bool WritePending();

    // A level button: stores level 1 to 5 on the cited record at once (even
    // below the level it held) and shows what the record then reports.
    bool ChooseLevel(int level);
    // The level the buttons show (5 down to 1), 0 when none is pushed.
    int ShownLevel() const;
    // A cell of the list edited by the user (the new-row line included).
    bool CommitCell(int row, int column, const QString& text);
    // The rows were dragged into this order of citation ids: each citation
    // takes its position as [Sequence]. False when the change was not
    // written (nothing changed).
    bool RenumberSequence(const QList<int>& ids);
    // Opens the owner's record view; false when there is none to open.
    bool OpenOwner();
    // The list is filled again at the next load.
    void MarkListStale() { m_listedCitation = -1; }
    void FillList();

    const CitationItemContent& item() const { return m_item; }

    QLabel* itemName = nullptr;
    QLabel* ownerCaption = nullptr;
    CMyEdit* ownerEdit = nullptr;
    CMyEdit* researcherEdit = nullptr;
    QCheckBox* flagBox = nullptr;
    QList<QToolButton*> levelButtons; // levels 5, 4, 3, 2, 1
    CMyRichEditCtrl* recordLine = nullptr;
    CMyRichEditCtrl* itemContent = nullptr;
    CMyListCtrl* citationList = nullptr;

private:
    void OnListNotify(const ListNotification& note);
    void ShowLevel(int level, int researcher);
    bool EditSibling(int id, const std::function<bool(class CCitationsSet&)>& change);

    CCitationsView* m_view;
    CitationItemContent m_item;
    QList<CitationSibling> m_siblings;
    QStringList m_credibilityWords;
    int m_levelChoice = -1; // 0 to 4: level 5 down to 1
    int m_listedCitation = -1;
};
