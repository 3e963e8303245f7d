#pragma once

#include <QList>
#include <QString>

// What a message box shows, described without widgets: core code fills one
// in through the message-box functions (MessageBoxes.h) and the installed
// MessageService presents it. The GUI's service shows the program's message
// dialog; the headless one (ScriptedMessageService) answers from a script.

enum class MessageIcon { None, Stop, Exclamation, Information, Question, Program };
enum class MessageBeep { None, Plain, Error, Information, Question };

struct MessageButton
{
    int id = 0;           // what Show returns when it is chosen (IDOK, IDYES, ...)
    int captionId = 0;    // string id of its caption; 0 leaves the caption to the dialog
};

struct MessageRequest
{
    QString function;     // the message-box function that asked ("ErrorBox", "YesNoBox", ...)
    QString caption;      // window caption; empty: the program's standard caption
    QString heading;      // bold line above the text; may be empty
    QString text;         // may hold the program's escaped rich-text markup
    MessageIcon icon = MessageIcon::None;
    MessageBeep beep = MessageBeep::Plain;
    QList<MessageButton> buttons;
    int defaultButton = 0; // id of the button Enter chooses
    int escapeButton = 0;  // id Escape or closing the box gives
    int flags = 0;         // ShowMessage's flags, 0 for the other functions
};

class MessageService
{
public:
    virtual ~MessageService() = default;
    // Shows the message modally and returns the id of the button chosen.
    virtual int Show(const MessageRequest& request) = 0;
};
