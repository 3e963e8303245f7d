// The page that lists the project objectives a record is linked to (a
// letter's or a research target's), with each objective's name and
// priority. Deleting a row removes only that link, after asking; opening a
// row shows the objective in the project view.
#pragma once

#include "research/ObjectiveLinks.h"
#include "ui/MyPage.h"

#include <QList>

class CMyDaoRecordView;
class CMyListCtrl;
struct ListNotification;

class CObjectiveLinksPage : public CMyPage
{
    Q_OBJECT

public:
    CObjectiveLinksPage(CMyDaoRecordView* view, ObjectiveItems kind, int templateId, const QString& caption);

    void SetupControls() override;
    void ApplyColumnWidths() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;

    // Lists the objectives (unless counting); their number.
    int Fill(bool countOnly);
    // Deletes the link of a row's objective after asking; false when
    // declined or the row has none.
    bool DeleteRow(int row);
    bool OpenRow(int row);

    CMyListCtrl* list = nullptr;

protected:
    // The column-width slots and the text before the objective's name in
    // the delete question.
    QList<int> m_widthSlots;
    QString m_deleteQuestion;
    ObjectiveItems m_kind;

private:
    void OnListNotify(const ListNotification& note);
    CMyDaoRecordView* m_view;
};
