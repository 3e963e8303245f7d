/*
 * Initialises a dialog once per window, on its first non-spontaneous show or an earlier Create:
 * list data goes in first, then UpdateData(false) shows the members, and a failure in either ends
 * the dialog with -1.
 */
#include "ui/MyDialog.h"

#include "foundation/TextEncoding.h"
#include "ui/DlgInit.h"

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
    // Set before OnInitDialog so that a show or Create from inside it does not start it again.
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
    return ExecuteDlgInit() && UpdateData(false);
}

bool CMyDialog::ExecuteDlgInit()
{
    const QByteArray data = m_dlgInitData.isEmpty() ? LoadDlgInitResource(m_templateId) : m_dlgInitData;
    // No data counts as success, so UpdateData still runs.
    return data.isEmpty() || ExecuteDlgInit(data);
}

bool CMyDialog::ExecuteDlgInit(QByteArrayView data)
{
    return ExecuteDlgInitData(*this, data, {UserInterfaceCodePage(), SystemAnsiCodePage()});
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
