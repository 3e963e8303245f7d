// The correspondence page of the project view: the letters, calls and
// visits linked to the shown objective, found by id or by their text.
#pragma once

#include "views/research/ProjectItemsPage.h"

class CProjectCorrespondencePage : public CProjectItemsPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1702;
    explicit CProjectCorrespondencePage(CProjectView* view);

protected:
    int FindTyped(const QString& text) override;
    QString ItemName(int item) override;
    bool ItemExists(int item) override;
};
