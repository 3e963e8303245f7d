// The research and correspondence pages of the project view: the items
// (research targets or letters) linked to the shown objective, to every
// objective, or to the objective and everything below it, each item once.
// An item is linked by typing its id or its text into the trailing row;
// deleting a row removes its links (this objective's, or every objective's
// in the other modes); opening a row shows the item in its own view.
#pragma once

#include "research/ObjectiveLinks.h"
#include "ui/MyPage.h"

#include <QSet>

class CMyListCtrl;
class CProjectView;
class QComboBox;
class QPushButton;
struct ListNotification;

class CProjectItemsPage : public CMyPage
{
    Q_OBJECT

public:
    CProjectItemsPage(CProjectView* view, ObjectiveItems kind, int templateId, const QString& caption);

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;

    // Lists the items of the mode.
    void Fill();
    void SetMode(int mode);
    int mode() const { return m_mode; }
    // The trailing row's id cell takes the typing.
    void StartNewLink();
    // Links the item a typed id or text names; false (the user told) when
    // it names none.
    bool LinkTyped(const QString& typed);
    bool LinkItem(int item);
    // Deletes a row's links after asking; false when declined.
    bool DeleteRow(int row);
    bool OpenRow(int row);

    CMyListCtrl* list = nullptr;
    QComboBox* modeCombo = nullptr;
    QPushButton* pickButton = nullptr; // research targets only

protected:
    // The item a typed text names (0: none).
    virtual int FindTyped(const QString& text) = 0;
    // The item's text in the list; empty when it is missing.
    virtual QString ItemName(int item) = 0;
    virtual bool ItemExists(int item) = 0;

    int m_unknownIdMessage = 0;
    int m_deleteOneMessage = 0;
    int m_deleteAllMessage = 0;
    int m_itemViewKind = 0;
    int m_nameHeader = 0;
    QList<int> m_widthSlots;
    ObjectiveItems m_kind;
    CProjectView* m_view;

private:
    void OnListNotify(const ListNotification& note);
    int m_mode = kLinksOfObjective;
    QSet<int> m_listed;
    bool m_filling = false;
};
