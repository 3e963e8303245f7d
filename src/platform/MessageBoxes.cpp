/*
 * Builds a message request for each kind of box, hands it to the installed message service and
 * reduces the chosen button id to the result the caller expects. The finished texts go through
 * unchanged; only the functions that load a format by string id escape their argument here.
 * Headings, formats and the confirmation caption come through one shared string loader hook, which
 * has to be installed before such a box is shown. Button captions travel as string ids and are not
 * loaded here.
 */
#include "platform/MessageBoxes.h"

#include "platform/AppServices.h"
#include "platform/MessageService.h"

namespace {

// A function-local static exists from the first call on, even one made while other globals are
// still being set up. It starts empty, and LoadMessageString tests for that because calling an
// empty std::function throws.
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

// A box's heading: the loaded string in capitals with ":" behind.
QString BoxHeading(int stringId)
{
    QString heading = LoadMessageString(stringId).toUpper();
    // "Error" and "Error:" both become "ERROR:". An id that loads as "" stays empty, so that no
    // lone colon is shown.
    if (!heading.isEmpty() && !heading.endsWith(u':'))
        heading += u':';
    return heading;
}

int Show(const MessageRequest& request)
{
    return AppServices::messages().Show(request);
}

QString FormatOne(int stringId, const FormatArg& argument)
{
    const QString format = LoadMessageString(stringId);
    // Without an argument the format is not run through the formatter, so a "%" in it stays as
    // written.
    if (argument.kind() == FormatArg::Kind::None)
        return format;
    // Only text can hold markup characters; an argument of another kind keeps its kind, which the
    // formatter needs to match it to the format.
    const FormatArg escaped = argument.kind() == FormatArg::Kind::Text
        ? FormatArg(EscapeMessageText(argument.toText()))
        : argument;
    return FormatTextArgs(format, &escaped, 1);
}

} // namespace

// Reads value once and builds a separate string, so the bars it adds are not escaped again, as
// they would be by replacing in place one character after another. "a|{" becomes "a||'7c||{".
// Escaping a text twice would show the escapes themselves, so it must happen once per argument.
QString EscapeMessageText(const QString& value)
{
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'{': escaped += QStringLiteral("||{"); break;
        case u'}': escaped += QStringLiteral("||}"); break;
        case u'|': escaped += QStringLiteral("||'7c"); break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::function<QString(int id)> SetStringLoaderHook(std::function<QString(int id)> hook)
{
    // After the swap the parameter holds the earlier hook, which is what goes back to the caller.
    std::swap(StringLoaderHook(), hook);
    return hook;
}

QString LoadMessageString(int id)
{
    const std::function<QString(int)>& hook = StringLoaderHook();
    return hook ? hook(id) : QString();
}

namespace {

// The boxes with OK alone: error, warning, plain and information.
int ShowOkBox(const char* function, const QString& text, int headingId, MessageIcon icon, MessageBeep beep)
{
    MessageRequest request = Request(function, text);
    // Id 0 means no heading and skips the loader altogether.
    if (headingId != 0)
        request.heading = BoxHeading(headingId);
    request.icon = icon;
    request.beep = beep;
    request.buttons = {{IDOK, kStrButtonOk}};
    request.defaultButton = request.escapeButton = IDOK;
    return Show(request);
}

} // namespace

int ShowErrorText(const QString& text)
{
    ShowOkBox("ErrorBox", text, kStrErrorHeading, MessageIcon::Stop, MessageBeep::Error);
    return IDOK;
}

int ShowWarningText(const QString& text)
{
    // Gives 1 or 0 rather than a button id; WarnBox tests it against 0.
    return ShowOkBox("WarnBox", text, kStrWarningHeading, MessageIcon::Exclamation, MessageBeep::Error) == IDOK;
}

int ShowPlainText(const QString& text)
{
    ShowOkBox("PlainBox", text, 0, MessageIcon::Program, MessageBeep::Plain);
    return IDOK;
}

int ShowInfoText(const QString& text)
{
    ShowOkBox("InfoBox", text, 0, MessageIcon::Information, MessageBeep::Information);
    return IDOK;
}

bool AskYesNoText(const QString& text)
{
    MessageRequest request = Request("YesNoBox", text);
    request.icon = MessageIcon::Question;
    request.beep = MessageBeep::Question;
    request.buttons = {{IDYES, kStrButtonYes}, {IDNO, kStrButtonNo}};
    request.defaultButton = IDYES;
    // No cancel button: Escape and the close box do nothing, the user answers.
    request.escapeButton = 0;
    // Any answer other than IDYES, an unexpected id included, counts as No.
    return Show(request) == IDYES;
}

int AskYesNoCancelText(const QString& caption, const QString& text)
{
    // Both caption variants end here, so the function name is picked by the caption. A caption box
    // called with an empty caption is reported as "YesNoCancelBox".
    MessageRequest request = Request(caption.isEmpty() ? "YesNoCancelBox" : "YesNoCancelCaptionBox", text);
    request.caption = caption;
    request.icon = MessageIcon::Question;
    request.beep = MessageBeep::Question;
    request.buttons = {{IDYES, kStrButtonYes}, {IDNO, kStrButtonNo}, {IDCANCEL, kStrButtonCancel}};
    request.defaultButton = IDYES;
    request.escapeButton = IDCANCEL;
    const int answer = Show(request);
    // An id that is not among the answers, such as 0, becomes IDCANCEL, so callers have three
    // results to handle.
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
    // As in AskYesNoCancelText, an id outside the offered answers falls back to IDCANCEL, the
    // choice that agrees to nothing.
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
    // Enter gives Cancel here, unlike in ConfirmText, so that a key pressed too quickly does not
    // start the action.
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
    // The text goes on unescaped because FormatOne escapes it.
    return ErrorBoxRes(stringId, FormatArg(text));
}

int InfoBoxRes(int stringId, const FormatArg& argument)
{
    return ShowInfoText(FormatOne(stringId, argument));
}

// Heading and text are used as given: the heading gets no capitals or colon, and data inside
// either must already be escaped by the caller.
bool ShowMessage(int flags, const QString& heading, const QString& text, const QString& caption)
{
    MessageRequest request = Request("ShowMessage", text);
    request.heading = heading;
    request.caption = caption;
    request.flags = flags;
    request.icon = MessageIcon::Program;
    if (flags & kMessageStop) {
        request.icon = MessageIcon::Stop;
        request.beep = MessageBeep::Error;
    }
    // Tested after the stop flag so that it wins: flags 0x82 give the stop icon without a sound.
    if (flags & kMessageNoBeep)
        request.beep = MessageBeep::None;
    // The button flags exclude one another in this order, so 0x14 shows Yes and No and ignores
    // kMessageAnswerCancel.
    if (flags & kMessageYesNo) {
        request.buttons = {{IDYES, kStrButtonYes}, {IDNO, kStrButtonNo}};
        request.escapeButton = 0;
    } else if (flags & (kMessageTwoAnswers | kMessageTwoAnswersAlt)) {
        // With both two-answer flags set, 0x48, alt is false and the captions are Replace and
        // Keep.
        const bool alt = !(flags & kMessageTwoAnswers);
        request.buttons = {{IDYES, alt ? kStrButtonMerge : kStrButtonReplace}, {IDNO, alt ? kStrButtonSkip : kStrButtonKeep}};
        request.escapeButton = 0;
    } else if (flags & kMessageAnswerCancel) {
        request.buttons = {{IDYES, kStrButtonContinue}, {IDCANCEL, kStrButtonCancel}};
        request.escapeButton = 0;
    } else {
        request.buttons = {{IDOK, kStrButtonOk}};
        request.escapeButton = 0;
    }
    // Appended last, so it does not become the default: 0x24 gives Yes, No and the further button,
    // with Yes the default.
    if (flags & kMessageExtraButton)
        request.buttons.append({IDEXTRA, kStrButtonExtra});
    // Each branch above sets at least one button, so first() has an element to return.
    request.defaultButton = request.buttons.first().id;
    // False for a box with OK alone, since its button returns IDOK, and also when the further
    // button is chosen.
    return Show(request) == IDYES;
}

bool MessageBoxRes(int flags, int stringId, const QString& text, const QString& caption)
{
    // The loaded string is the heading and is not formatted; text is shown beneath it as passed.
    return ShowMessage(flags, LoadMessageString(stringId), text, caption);
}
