#include "ui/MyDialog.h"

#include <QMetaObject>
#include <QShowEvent>

CMyDialog::CMyDialog(int templateId, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags)
    , m_templateId(templateId)
{
}

bool CMyDialog::Create()
{
    if (m_created)
        return true;
    m_created = true;
    if (OnInitDialog())
        return true;
    m_created = false;
    setResult(-1);
    // A dialog that is being shown (exec) must end through its event loop.
    if (isVisible())
        QMetaObject::invokeMethod(this, [this] { done(-1); }, Qt::QueuedConnection);
    return false;
}

bool CMyDialog::OnInitDialog()
{
    // Controls are made in code, each with its items in the program's own
    // text encoding, so there is no initialisation data to convert here.
    return UpdateData(false);
}

bool CMyDialog::UpdateData(bool /*save*/)
{
    return true;
}

void CMyDialog::showEvent(QShowEvent* event)
{
    if (!m_created && !event->spontaneous())
        Create();
    QDialog::showEvent(event);
}
