/*
 * Sets up the shared objective links page for correspondence; the base class does the work and no
 * behaviour is added here.
 */
#include "views/research/CorrespondenceLinksPage.h"

#include "foundation/StringLoader.h"
#include "views/research/CorrespondenceView.h"

CCorrespondenceLinksPage::CCorrespondenceLinksPage(CCorrespondenceView* view)
    : CObjectiveLinksPage(view, ObjectiveItems::Correspondence, kTemplateId, ResString(42411), {10, 11, 12},
          QStringLiteral("DELETE Link from this Correspondence Target to Project/Objective\r\n"))
{
}
