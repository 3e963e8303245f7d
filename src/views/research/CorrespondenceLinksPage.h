// The links page of the correspondence view: the project objectives the
// shown letter serves.
#pragma once

#include "views/research/ObjectiveLinksPage.h"

class CCorrespondenceView;

class CCorrespondenceLinksPage : public CObjectiveLinksPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1703;
    explicit CCorrespondenceLinksPage(CCorrespondenceView* view);
};
