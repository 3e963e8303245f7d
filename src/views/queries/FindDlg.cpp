#include "views/queries/FindDlg.h"

#include "queries/FindSettings.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

CFindDlg::CFindDlg(CFindSettings& settings, QWidget* parent)
    : CReplaceDlg(kTemplateId, settings, parent)
{
    setWindowTitle(tr("Find"));
    if (auto* form = findChild<QFormLayout*>())
        form->setRowVisible(replaceEdit(), false);
    button(kReplaceButton)->hide();
    button(kReplaceAllButton)->hide();
    QPushButton* find = button(kFindNextButton);
    disconnect(find, &QPushButton::clicked, this, nullptr);
    connect(find, &QPushButton::clicked, this, &CFindDlg::OnOK);
}

bool CFindDlg::OnOK()
{
    UpdateData(true);
    if (!settings().FindNext())
        return false;
    accept();
    return true;
}
