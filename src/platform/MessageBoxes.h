#pragma once

#include "platform/FormatText.h"

#include <QString>

#include <functional>

// The program's message boxes for core code. Each formats its text
// printf-style through FormatText and hands it to the installed message
// service (AppServices::messages()): the real dialog in the GUI, scripted
// answers in tests and batch runs. Pass engine error texts, file names and
// loaded strings as arguments, never as the format.
//
// Message texts may hold the program's rich-text markup ("||b " for bold,
// "{...}" groups). Text arguments are escaped (EscapeMessageText) before they
// are formatted in, so that a name holding "{", "}", "\" or "||" shows as
// written; markup of the program's own passed as an argument is wrapped in
// MarkedText. A box called with a format alone shows it as it stands (it is
// not formatted, so a "%" in it stays).

// Button ids the boxes return.
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDEXTRA = 18;     // ShowMessage's further button (flag 0x20): shows the program log
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;
inline constexpr int IDYESTOALL = 16;
inline constexpr int IDNOTOALL = 17;

// ShowMessage flags.
inline constexpr int kMessageStop = 0x02;        // stop icon and error beep
inline constexpr int kMessageYesNo = 0x04;       // Yes and No
inline constexpr int kMessageTwoAnswers = 0x08;  // two answer buttons with captions of the dialog's
inline constexpr int kMessageAnswerCancel = 0x10; // an answer button and Cancel
inline constexpr int kMessageExtraButton = 0x20; // adds a further button (IDEXTRA)
inline constexpr int kMessageTwoAnswersAlt = 0x40;
inline constexpr int kMessageNoBeep = 0x80;

// String ids of the boxes' fixed texts.
inline constexpr int kStrButtonOk = 41528;
inline constexpr int kStrButtonCancel = 41529;
inline constexpr int kStrButtonYes = 41530;
inline constexpr int kStrButtonNo = 41531;
inline constexpr int kStrButtonYesToAll = 41656;
inline constexpr int kStrButtonNoToAll = 41657;
inline constexpr int kStrButtonExtra = 41797;
inline constexpr int kStrErrorHeading = 41663;
inline constexpr int kStrWarningHeading = 41664;
inline constexpr int kStrButtonAbort = 41660;
inline constexpr int kStrButtonRetry = 41661;
inline constexpr int kStrButtonIgnore = 41662;
inline constexpr int kStrButtonContinue = 41596;
inline constexpr int kStrButtonReplace = 41702;
inline constexpr int kStrButtonKeep = 41730;
inline constexpr int kStrButtonMerge = 41801;
inline constexpr int kStrButtonSkip = 41802;
inline constexpr int kStrConfirmCaption = 2474;

// A value made safe for a message text: "{" and "}" become literal braces and
// every "|" a literal bar, so that neither opens markup. A backslash needs
// nothing: the message dialog shows every backslash as written.
QString EscapeMessageText(const QString& value);

// An argument that holds markup of the program's own (already escaped data
// inside): formatted in as it stands.
struct MarkedText
{
    QString text;
};

inline FormatArg MessageArg(const MarkedText& value)
{
    return FormatArg(value.text);
}
template <typename T>
FormatArg MessageArg(const T& value)
{
    FormatArg arg(value);
    return arg.kind() == FormatArg::Kind::Text ? FormatArg(EscapeMessageText(arg.toText())) : arg;
}

// The message of a box: the format alone as it stands, or formatted with its
// arguments escaped.
template <typename... Args>
QString FormatMessage(const QString& format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        const FormatArg list[] = {MessageArg(args)..., FormatArg()};
        return FormatTextArgs(format, list, int(sizeof...(Args)));
    }
}

// The "Res" functions load their texts by string id through this hook. The
// string loader installs it at start-up (and tests install their own); until
// then, and after an empty function is installed, every id loads as "".
// Returns the hook installed before, so that a test can put it back.
std::function<QString(int id)> SetStringLoaderHook(std::function<QString(int id)> hook);
QString LoadMessageString(int id);

// The boxes on finished texts; the templates below format and call these.
int ShowErrorText(const QString& text);
int ShowInfoText(const QString& text);
int ShowWarningText(const QString& text);
int ShowPlainText(const QString& text);
bool AskYesNoText(const QString& text);
int AskYesNoCancelText(const QString& caption, const QString& text);
int AskYesToAllText(const QString& text);
bool ConfirmText(const QString& text);
bool WarnConfirmText(const QString& text);

// The error and the warning: an error (something failed) has the heading
// 41663 ("ERROR:"), the stop icon and the error beep; a warning (something
// to heed, nothing failed) has the heading 41664 ("WARNING:") and the
// exclamation icon.
// Error: OK. Returns IDOK.
template <typename... Args>
int ErrorBox(const QString& format, const Args&... args)
{
    return ShowErrorText(FormatMessage(format, args...));
}

// Warning: OK. True when OK was pressed.
template <typename... Args>
bool WarnBox(const QString& format, const Args&... args)
{
    return ShowWarningText(FormatMessage(format, args...)) != 0;
}

// A plain message with the program's icon and OK.
template <typename... Args>
int PlainBox(const QString& format, const Args&... args)
{
    return ShowPlainText(FormatMessage(format, args...));
}

// Information: information icon, OK. Returns IDOK.
template <typename... Args>
int InfoBox(const QString& format, const Args&... args)
{
    return ShowInfoText(FormatMessage(format, args...));
}

// Yes (default) and No; true on Yes.
template <typename... Args>
bool YesNoBox(const QString& format, const Args&... args)
{
    return AskYesNoText(FormatMessage(format, args...));
}

// Yes, No and Cancel: IDYES, IDNO or IDCANCEL.
template <typename... Args>
int YesNoCancelBox(const QString& format, const Args&... args)
{
    return AskYesNoCancelText(QString(), FormatMessage(format, args...));
}

// The same under a caption of the caller's (empty: the standard one).
template <typename... Args>
int YesNoCancelCaptionBox(const QString& caption, const QString& format, const Args&... args)
{
    return AskYesNoCancelText(caption, FormatMessage(format, args...));
}

// Yes (default), Yes to all, No, No to all and Cancel (also Escape):
// IDYES, IDYESTOALL, IDNO, IDNOTOALL or IDCANCEL.
template <typename... Args>
int YesToAllBox(const QString& format, const Args&... args)
{
    return AskYesToAllText(FormatMessage(format, args...));
}

// Confirmation under caption 2474, OK (default) and Cancel; true on OK.
template <typename... Args>
bool ConfirmBox(const QString& format, const Args&... args)
{
    return ConfirmText(FormatMessage(format, args...));
}

// Confirmation of a risky action: OK and Cancel, Cancel the default; true on OK.
template <typename... Args>
bool WarnConfirmBox(const QString& format, const Args&... args)
{
    return WarnConfirmText(FormatMessage(format, args...));
}

// Loads string id, formats it with the one argument and shows it as an
// error. Returns 0, so that callers can return it as their failure.
int ErrorBoxRes(int stringId, const FormatArg& argument = FormatArg());
int ErrorBoxResStr(int stringId, const QString& text);
// The same as information; returns IDOK.
int InfoBoxRes(int stringId, const FormatArg& argument = FormatArg());

// The general message: heading above text, the caption replaced when given.
// Flags as above. True when the first answer (IDYES) was chosen.
bool ShowMessage(int flags, const QString& heading, const QString& text, const QString& caption = QString());
// ShowMessage with string id as the heading.
bool MessageBoxRes(int flags, int stringId, const QString& text, const QString& caption = QString());
