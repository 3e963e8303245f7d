// The links page of the research view: the project objectives the shown
// target serves; the add button links one chosen in the objective picker.
#pragma once

#include "views/research/ObjectiveLinksPage.h"

class CResearchView;
class QPushButton;

class CResearchLinksPage : public CObjectiveLinksPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1654;
    explicit CResearchLinksPage(CResearchView* view);

    // Runs the objective picker (one objective) and links the one chosen;
    // its id, 0 when none.
    int AddLink();
    // Links the objective to the shown target and shows its row.
    bool LinkObjective(int objective);

    QPushButton* addButton = nullptr;

private:
    CResearchView* m_research;
};
