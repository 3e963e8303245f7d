#include "platform/MessageBoxes.h"

#include "platform/AppServices.h"
#include "platform/MessageService.h"

namespace {

std::function<QString(int)>& StringLoaderHook()
{
    static std::function<QString(int)> hook;
    return hook;
}

MessageRequest Request(const char* function, const QString& text)
{
    MessageRequest request;
    request.function = QString::fromLatin1(function);
    request.text = text;
    return request;
}

int Show(const MessageRequest& request)
{
    return AppServices::messages().Show(request);
}

QString FormatOne(int stringId, const FormatArg& argument)
{
    return FormatTextArgs(LoadMessageString(stringId), &argument, argument.kind() == FormatArg::Kind::None ? 0 : 1);
}

} // namespace

std::function<QString(int id)> SetStringLoaderHook(std::function<QString(int id)> hook)
{
    std::swap(StringLoaderHook(), hook);
    return hook;
}

QString LoadMessageString(int id)
{
    const std::function<QString(int)>& hook = StringLoaderHook();
    return hook ? hook(id) : QString();
}

int ShowErrorText(const QString& text)
{
    MessageRequest request = Request("ErrorBox", text);
    request.heading = LoadMessageString(kStrErrorHeading);
    request.icon = MessageIcon::Exclamation;
    request.beep = MessageBeep::Error;
    request.buttons = {{IDOK, kStrButtonOk}};
    request.defaultButton = request.escapeButton = IDOK;
    Show(request);
    return IDOK;
}

int ShowInfoText(const QString& text)
{
    MessageRequest request = Request("InfoBox", text);
    request.icon = MessageIcon::Information;
    request.beep = MessageBeep::Information;
    request.buttons = {{IDOK, kStrButtonOk}};
    request.defaultButton = request.escapeButton = IDOK;
    Show(request);
    return IDOK;
}

bool AskYesNoText(const QString& text)
{
    MessageRequest request = Request("YesNoBox", text);
    request.icon = MessageIcon::Question;
    request.beep = MessageBeep::Question;
    request.buttons = {{IDYES, kStrButtonYes}, {IDNO, kStrButtonNo}};
    request.defaultButton = IDYES;
    request.escapeButton = IDNO;
    return Show(request) == IDYES;
}

int AskYesNoCancelText(const QString& caption, const QString& text)
{
    MessageRequest request = Request(caption.isEmpty() ? "YesNoCancelBox" : "YesNoCancelCaptionBox", text);
    request.caption = caption;
    request.icon = MessageIcon::Question;
    request.beep = MessageBeep::Question;
    request.buttons = {{IDYES, kStrButtonYes}, {IDNO, kStrButtonNo}, {IDCANCEL, kStrButtonCancel}};
    request.defaultButton = IDYES;
    request.escapeButton = IDCANCEL;
    const int answer = Show(request);
    return answer == IDYES || answer == IDNO ? answer : IDCANCEL;
}

int AskYesToAllText(const QString& text)
{
    MessageRequest request = Request("YesToAllBox", text);
    request.icon = MessageIcon::Question;
    request.beep = MessageBeep::Question;
    request.buttons = {{IDYES, kStrButtonYes},
                       {IDYESTOALL, kStrButtonYesToAll},
                       {IDNO, kStrButtonNo},
                       {IDNOTOALL, kStrButtonNoToAll},
                       {IDCANCEL, kStrButtonCancel}};
    request.defaultButton = IDYES;
    request.escapeButton = IDCANCEL;
    const int answer = Show(request);
    switch (answer) {
    case IDYES:
    case IDYESTOALL:
    case IDNO:
    case IDNOTOALL:
        return answer;
    default:
        return IDCANCEL;
    }
}

bool ConfirmText(const QString& text)
{
    MessageRequest request = Request("ConfirmBox", text);
    request.caption = LoadMessageString(kStrConfirmCaption);
    request.icon = MessageIcon::Question;
    request.beep = MessageBeep::Question;
    request.buttons = {{IDOK, kStrButtonOk}, {IDCANCEL, kStrButtonCancel}};
    request.defaultButton = IDOK;
    request.escapeButton = IDCANCEL;
    return Show(request) == IDOK;
}

bool WarnConfirmText(const QString& text)
{
    MessageRequest request = Request("WarnConfirmBox", text);
    request.icon = MessageIcon::Exclamation;
    request.beep = MessageBeep::Error;
    request.buttons = {{IDOK, kStrButtonOk}, {IDCANCEL, kStrButtonCancel}};
    request.defaultButton = IDCANCEL;
    request.escapeButton = IDCANCEL;
    return Show(request) == IDOK;
}

int ErrorBoxRes(int stringId, const FormatArg& argument)
{
    ShowErrorText(FormatOne(stringId, argument));
    return 0;
}

int ErrorBoxResStr(int stringId, const QString& text)
{
    return ErrorBoxRes(stringId, FormatArg(text));
}

int InfoBoxRes(int stringId, const FormatArg& argument)
{
    return ShowInfoText(FormatOne(stringId, argument));
}

bool ShowMessage(int flags, const QString& heading, const QString& text, const QString& caption)
{
    MessageRequest request = Request("ShowMessage", text);
    request.heading = heading;
    request.caption = caption;
    request.flags = flags;
    if (flags & kMessageStop) {
        request.icon = MessageIcon::Stop;
        request.beep = MessageBeep::Error;
    }
    if (flags & kMessageNoBeep)
        request.beep = MessageBeep::None;
    if (flags & kMessageYesNo) {
        request.buttons = {{IDYES, kStrButtonYes}, {IDNO, kStrButtonNo}};
        request.escapeButton = IDNO;
    } else if (flags & (kMessageTwoAnswers | kMessageTwoAnswersAlt)) {
        request.buttons = {{IDYES, 0}, {IDNO, 0}};
        request.escapeButton = IDNO;
    } else if (flags & kMessageAnswerCancel) {
        request.buttons = {{IDYES, 0}, {IDCANCEL, kStrButtonCancel}};
        request.escapeButton = IDCANCEL;
    } else {
        request.buttons = {{IDOK, kStrButtonOk}};
        request.escapeButton = IDOK;
    }
    if (flags & kMessageExtraButton)
        request.buttons.append({IDEXTRA, kStrButtonExtra});
    request.defaultButton = request.buttons.first().id;
    return Show(request) == IDYES;
}

bool MessageBoxRes(int flags, int stringId, const QString& text, const QString& caption)
{
    return ShowMessage(flags, LoadMessageString(stringId), text, caption);
}
