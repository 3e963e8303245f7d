/*
 * Fits the shared project items page to correspondence: the constructor fills in the base's
 * settings, and three lookups find, name and check a letter. Each lookup opens a set of its own
 * for that call, so it moves no set used elsewhere. A table that fails to open reads as nothing
 * found: 0, an empty name or false.
 */
#include "views/research/ProjectCorrespondencePage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/CorrespondenceSet.h"
#include "ui/controls/LinkFlags.h"
#include "views/research/ProjectView.h"

CProjectCorrespondencePage::CProjectCorrespondencePage(CProjectView* view)
    : CProjectItemsPage(view, ObjectiveItems::Correspondence, kTemplateId, ResString(468))
{
    m_unknownIdMessage = 2158;
    m_deleteOneMessage = 2648;
    m_deleteAllMessage = 2647;
    m_itemViewKind = LinkFlags::kCodeCorrespondence;
    m_nameHeader = 468;
    m_widthSlots = {103, 104};
}

int CProjectCorrespondencePage::FindTyped(const QString& text)
{
    CCorrespondenceSet letters(m_view->database()->GetDatabase());
    return letters.OpenChecked() ? letters.FindByName(text, true) : 0;
}

QString CProjectCorrespondencePage::ItemName(int item)
{
    CCorrespondenceSet letters(m_view->database()->GetDatabase());
    return letters.OpenChecked() && letters.FindByID(item) ? letters.GetDisplayName() : QString();
}

bool CProjectCorrespondencePage::ItemExists(int item)
{
    CCorrespondenceSet letters(m_view->database()->GetDatabase());
    return letters.OpenChecked() && letters.FindByID(item);
}
