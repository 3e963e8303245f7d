#pragma once

#include "platform/MessageService.h"

#include <memory>

class CRichMessageBox;

// The message service of the running program: every message box of the core
// is shown in the program's message dialog. Installed at start-up
// (AppServices::installMessageService) and taken out before the widgets go.
class RichMessageService : public MessageService
{
public:
    int Show(const MessageRequest& request) override;

    // The dialog a request becomes, filled but not yet shown.
    static std::unique_ptr<CRichMessageBox> CreateBox(const MessageRequest& request);
};
