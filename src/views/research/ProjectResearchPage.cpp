/*
 * Fits the item list page to research targets: the constructor fills in the ids and widths the
 * base class reads, and the overrides look targets up in a CResearchSet made for each call. A set
 * that cannot be opened counts as nothing found.
 */
#include "views/research/ProjectResearchPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IDNameSet.h"
#include "model/ResearchSet.h"
#include "ui/controls/LinkFlags.h"
#include "views/research/ProjectView.h"

#include <QPushButton>

CProjectResearchPage::CProjectResearchPage(CProjectView* view)
    : CProjectItemsPage(view, ObjectiveItems::Research, kTemplateId, ResString(42422))
{
    m_unknownIdMessage = 2373;
    m_deleteOneMessage = 2649;
    m_deleteAllMessage = 2650;
    m_itemViewKind = LinkFlags::kCodeResearch;
    m_nameHeader = 41752;
    m_widthSlots = {109, 110};
    // The base constructor has already made pickButton, because the kind passed to it is Research.
    connect(pickButton, &QPushButton::clicked, this, [this] { PickAndLink(); });
}

int CProjectResearchPage::FindTyped(const QString& text)
{
    CResearchSet research(m_view->database()->GetDatabase());
    return research.OpenChecked() ? research.FindOrAddByName(text, 0) : 0;
}

bool CProjectResearchPage::PickAndLink()
{
    CResearchSet research(m_view->database()->GetDatabase());
    if (!research.OpenChecked())
        return false;
    // No name is passed, so the choice is left to the picker; a result of 0 or less links nothing.
    const int chosen = research.FindOrAddByName(QString(), 0);
    return chosen > 0 && LinkItem(chosen);
}

QString CProjectResearchPage::ItemName(int item)
{
    CResearchSet research(m_view->database()->GetDatabase());
    return research.OpenChecked() && research.FindByID(item) ? research.GetDisplayName() : QString();
}

bool CProjectResearchPage::ItemExists(int item)
{
    CResearchSet research(m_view->database()->GetDatabase());
    return research.OpenChecked() && research.FindByID(item);
}
