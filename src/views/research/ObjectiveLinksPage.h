// The page that lists the project objectives a record is linked to (a
// letter's or a research target's), with each objective's name and
// priority (the shared links tab). Deleting a row removes only that link,
// after asking; opening a row shows the objective in the project view.
#pragma once

#include "research/ObjectiveLinks.h"
#include "ui/tabs/LinksTab.h"

#include <QList>

class CMyDaoRecordView;

class CObjectiveLinksPage : public CLinksTab
{
    Q_OBJECT

public:
    // The column-width slots, and the words before the objective's name in
    // the delete question.
    CObjectiveLinksPage(CMyDaoRecordView* view, ObjectiveItems kind, int templateId, const QString& caption,
        const QList<int>& widthSlots, const QString& deleteQuestion);

    // Lists the objectives (unless counting); their number.
    int Fill(bool countOnly) { return FillList(countOnly); }
};
