// The research page of the project view: the research targets linked to
// the shown objective. A typed text finds a target (or adds one when the
// user agrees); the pick button links a target chosen in the picker.
#pragma once

#include "views/research/ProjectItemsPage.h"

class CProjectResearchPage : public CProjectItemsPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1656;
    explicit CProjectResearchPage(CProjectView* view);

    // Runs the research target picker and links the target chosen.
    bool PickAndLink();

protected:
    int FindTyped(const QString& text) override;
    QString ItemName(int item) override;
    bool ItemExists(int item) override;
};
