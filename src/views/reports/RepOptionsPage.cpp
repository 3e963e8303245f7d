/*
 * Ties a page to its view by keeping pointers to the view and to its live options.
 */
#include "views/reports/RepOptionsPage.h"

#include "views/reports/RepOptionsView.h"

CRepOptionsPage::CRepOptionsPage(int templateId, const QString& caption, QWidget* parent)
    : COptionsPage(templateId, caption, parent)
{
}

void CRepOptionsPage::Attach(CRepOptionsView* view)
{
    m_view = view;
    m_options = &view->options();
    SetOwnerView(view);
}
