/*
 * Turns a message request into a filled dialog and runs it. CreateBox copies the caption, heading,
 * text, icon and buttons into a new box, and Show gets its box from there, beeps when asked, then
 * waits in DoModal and passes its result back. The box belongs to Show and goes away when Show
 * returns.
 */
#include "ui/RichMessageService.h"

#include "platform/MessageBoxes.h"
#include "ui/RichMessageBox.h"

#include <QApplication>

namespace {

int IconId(MessageIcon icon)
{
    switch (icon) {
    case MessageIcon::Stop: return CRichMessageBox::kIconStop;
    case MessageIcon::Exclamation: return CRichMessageBox::kIconExclamation;
    case MessageIcon::Information: return CRichMessageBox::kIconInformation;
    case MessageIcon::Question: return CRichMessageBox::kIconQuestion;
    case MessageIcon::Program: return CRichMessageBox::kIconProgram;
    case MessageIcon::None: break;
    }
    return 0;
}

} // namespace

std::unique_ptr<CRichMessageBox> RichMessageService::CreateBox(const MessageRequest& request)
{
    auto box = std::make_unique<CRichMessageBox>();
    // An empty caption leaves the one the box was built with.
    if (!request.caption.isEmpty())
        box->m_caption = request.caption;
    box->SetHeading(request.heading);
    box->SetMessage(request.text);
    box->SetIconType(IconId(request.icon));
    for (const MessageButton& button : request.buttons) {
        // Without a captionId of its own, a button's id doubles as the number of its string.
        QString caption = LoadMessageString(button.captionId > 0 ? button.captionId : button.id);
        // Before any string file is loaded, OK must still be readable.
        if (caption.isEmpty() && button.id == IDOK)
            caption = QStringLiteral("OK");
        // An escapeButton of 0 means none, so a button whose id is 0 is not taken for it.
        box->AddButtonText(button.id, button.id == request.defaultButton,
            request.escapeButton != 0 && button.id == request.escapeButton, caption);
    }
    return box;
}

int RichMessageService::Show(const MessageRequest& request)
{
    std::unique_ptr<CRichMessageBox> box = CreateBox(request);
    if (request.beep != MessageBeep::None)
        QApplication::beep();
    // Other windows take no input while the question is open.
    return box->DoModal();
}
