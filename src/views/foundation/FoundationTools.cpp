/*
 * Puts three tool windows on the Tools menu and looks after their lifetime. Install makes one
 * CFoundationTools as a child of the main window, registers a command for each window and hands
 * the host a callback for closing them together. A command leads to a Show method, which makes its
 * dialog on first use and opens the same one again later. The members are QPointers, so a dialog
 * deleted elsewhere counts as not made.
 */
#include "views/foundation/FoundationTools.h"

#include "ui/Commands.h"
#include "ui/FrameHost.h"
#include "ui/PinnableDialog.h"
#include "views/foundation/DateCalculatorDlg.h"
#include "views/foundation/DateConverterDlg.h"
#include "views/foundation/SoundexDlg.h"

#include <QWidget>

namespace {

// Their place in the Tools menu: first, in this order.
constexpr int kDateConverterPlace = CFrameHost::kToolsMenuTools + 10;
constexpr int kDateCalculatorPlace = CFrameHost::kToolsMenuTools + 11;
constexpr int kPhoneticCodesPlace = CFrameHost::kToolsMenuTools + 12;

// Holds the one instance that Install, Current and the destructor share. The QPointer turns null
// when the object is destroyed, so Current returns null rather than a dangling pointer once the
// main window is gone.
QPointer<CFoundationTools>& FoundationToolsInstance()
{
    static QPointer<CFoundationTools> tools;
    return tools;
}

// A tool window that closes with OK or by losing the activation is
// unpinned: the pin lasts until the window closes.
template <class Dialog>
Dialog* UnpinWhenClosed(Dialog* dialog)
{
    // The dialog is also the context object, so the connection ends with it and needs no separate
    // disconnect.
    QObject::connect(dialog, &CPinnableDialog::toolClosed, dialog, [](int, CPinnableDialog* closed) {
        if (closed)
            closed->setPinned(false);
    });
    return dialog;
}

} // namespace

CFoundationTools* CFoundationTools::Install()
{
    if (FoundationToolsInstance())
        return FoundationToolsInstance();
    CFrameHost* host = CFrameHost::Main();
    // A null host gives a null frame too, so the one test below covers both a missing main window
    // and a host that is no QWidget.
    auto* frame = dynamic_cast<QWidget*>(host);
    if (!frame)
        return nullptr;
    auto* tools = new CFoundationTools(frame);
    FoundationToolsInstance() = tools;
    const auto always = [] { return true; };
    host->RegisterCommand(kCmdDateConverter, [tools] { tools->ShowDateConverter(); }, always);
    host->RegisterCommand(kCmdDateCalculator, [tools] { tools->ShowDateCalculator(); }, always);
    host->RegisterCommand(kCmdPhoneticCodes, [tools] { tools->ShowPhoneticCodes(); }, always);
    host->PlaceInToolsMenu(kCmdDateConverter, kDateConverterPlace);
    host->PlaceInToolsMenu(kCmdDateCalculator, kDateCalculatorPlace);
    host->PlaceInToolsMenu(kCmdPhoneticCodes, kPhoneticCodesPlace);
    host->WhenToolWindowsClosed(tools, [tools] { tools->DestroyToolDialogs(); });
    return tools;
}

CFoundationTools* CFoundationTools::Current()
{
    return FoundationToolsInstance();
}

CFoundationTools::CFoundationTools(QWidget* frame)
    : QObject(frame)
    , m_frame(frame)
{
    setObjectName(QStringLiteral("foundationTools"));
}

CFoundationTools::~CFoundationTools()
{
    if (FoundationToolsInstance() == this)
        FoundationToolsInstance() = nullptr;
}

CDateConverterDlg* CFoundationTools::dateConverter() const
{
    return m_dateConverter;
}

CDateCalculatorDlg* CFoundationTools::dateCalculator() const
{
    return m_dateCalculator;
}

CSoundexDlg* CFoundationTools::phoneticCodes() const
{
    return m_phoneticCodes;
}

// The date tools and the phonetic codes open pinned, without the pin.
void CFoundationTools::ShowDateConverter()
{
    if (!m_dateConverter)
        m_dateConverter = UnpinWhenClosed(new CDateConverterDlg(m_frame));
    m_dateConverter->Open(true, true);
}

void CFoundationTools::ShowDateCalculator()
{
    if (!m_dateCalculator)
        m_dateCalculator = UnpinWhenClosed(new CDateCalculatorDlg(m_frame));
    m_dateCalculator->Open(true, true);
}

void CFoundationTools::ShowPhoneticCodes()
{
    if (!m_phoneticCodes)
        m_phoneticCodes = UnpinWhenClosed(new CSoundexDlg(m_frame));
    m_phoneticCodes->Open(true, true);
}

void CFoundationTools::DestroyToolDialogs()
{
    // Deleted at once: a later use in the same turn makes a fresh one.
    delete m_dateConverter.data();
    // Deleting a null pointer does nothing, so windows not yet made need no test. Each QPointer is
    // null afterwards, which makes the next Show build a new dialog.
    delete m_dateCalculator.data();
    delete m_phoneticCodes.data();
}
