/*
 * Adds a button to the list of linked objectives and carries out what it starts. AddLink lets the
 * user pick one objective and hands its id to LinkObjective, which writes the link, refills the
 * list and selects the new row. Both ask the view for the shown target's id, and an id of 0 or
 * less stops them before anything is written.
 */
#include "views/research/ResearchLinksPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/ProjecttoResearchSet.h"
#include "prefs/OptionsDoc.h"
#include "ui/list/MyListCtrl.h"
#include "views/research/ProjectPickDialog.h"
#include "views/research/ResearchView.h"
#include "ui/ControlNames.h"

#include <QBoxLayout>
#include <QPushButton>

CResearchLinksPage::CResearchLinksPage(CResearchView* view)
    : CObjectiveLinksPage(view, ObjectiveItems::Research, kTemplateId, ResString(42411), {126, 127, 128},
          QStringLiteral("DELETE Link from this Research Target to Project/Objective\r\n"))
    , m_research(view)
{
    addButton = new QPushButton(ResString(42448), this);
    NameControl(addButton, u"addButton", 2511);
    if (auto* box = qobject_cast<QBoxLayout*>(layout()))
        box->addWidget(addButton, 0, Qt::AlignLeft);
    connect(addButton, &QPushButton::clicked, this, [this] { AddLink(); });
}

int CResearchLinksPage::AddLink()
{
    if (GetOptionsDoc().Editing == 1 || m_research->GetShownID() <= 0)
        return 0;
    CProjectPickDialog picker(this);
    picker.m_Document = m_research->database();
    picker.m_Caption = ResString(2402);
    picker.m_UseListAllowed = false;
    // A runner set on the view replaces DoModal, so it must return the same result codes and leave
    // the pick in m_ChosenID.
    const auto& run = m_research->pickerRunner();
    const int result = run ? run(picker) : picker.DoModal();
    if (result != CPickDialog::kPickOne || picker.m_ChosenID <= 0)
        return 0;
    return LinkObjective(picker.m_ChosenID) ? picker.m_ChosenID : 0;
}

bool CResearchLinksPage::LinkObjective(int objective)
{
    const int target = m_research->GetShownID();
    if (objective <= 0 || target <= 0)
        return false;
    CProjecttoResearchSet links(m_research->database()->GetDatabase());
    if (!links.AddLink(objective, target, -1))
        return false;
    // The refill comes first because the row can be found by its objective id only once it is in
    // the list.
    Fill(false);
    list->SelectItem(list->FindItemByData(objective), true);
    UpdateSheetTab();
    return true;
}
