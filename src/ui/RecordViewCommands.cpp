/*
 * Decides whether an editing command of a record view is available, with its text and check mark,
 * and carries it out. UpdateForView sorts the command: formatting, field codes and citing go to
 * the active rich edit, item commands to the active page, and the rest to Update with the focused
 * control. RunForView and Run ask the matching update first and stop when it says disabled, so
 * their branches rely on the control that the update found. A change to the conditions of one side
 * therefore has to be matched on the other. Read-only state comes from the Editing preference, the
 * view and the control's own flags.
 */
#include "ui/RecordViewCommands.h"

#include "ui/MyPage.h"
#include "ui/MySheet.h"

#include "foundation/StringLoader.h"
#include "foundation/TextEncoding.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/MyDaoRecordView.h"
#include "ui/controls/MyEdit.h"
#include "ui/list/MyListCtrl.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/RecordViewCitations.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QRegularExpression>
#include <QTextCursor>
#include <QTextEdit>

namespace {

QTextEdit* AsRichEdit(QWidget* widget)
{
    return qobject_cast<QTextEdit*>(widget);
}

CMyListCtrl* AsList(QWidget* widget)
{
    // The list's own editors act for the list only when they are the focus.
    return qobject_cast<CMyListCtrl*>(widget);
}

// Tells whether Delete has a character to act on. In "abc" a caret at 2 gives 2 < 3 and Delete is
// offered; a caret at 3 gives nothing to delete.
bool PlainSelectionStartsBeforeEnd(const QLineEdit* edit)
{
    const int start = edit->hasSelectedText() ? edit->selectionStart() : edit->cursorPosition();
    return start < edit->text().size();
}

CommandState Disabled(const QString& text = {})
{
    CommandState state;
    state.text = text;
    return state;
}

CommandState Enabled(const QString& text = {})
{
    CommandState state;
    state.enabled = true;
    state.text = text;
    return state;
}

// The linked-record edit refuses cut and paste while its field is read-only.
bool RefusesTyping(QWidget* focused)
{
    // Asked ahead of the plain line edit test, so that for this control the state of the field
    // decides.
    if (auto* edit = qobject_cast<CMyEdit*>(focused))
        return edit->IsFieldReadOnly();
    if (auto* line = qobject_cast<QLineEdit*>(focused))
        return line->isReadOnly();
    if (auto* rich = AsRichEdit(focused))
        return rich->isReadOnly();
    return false;
}

// Runs the same member on whichever of two controls has the focus (the
// command's update already made sure one of them does).
template <typename First, typename Second, typename Action>
bool OnFocused(First* first, Second* second, Action action)
{
    // When the first is null the second is used unchecked, so a caller must know that one of the
    // two is there.
    if (first)
        action(first);
    else
        action(second);
    return true;
}

bool IsFormatCommand(int command)
{
    // Relies on the format commands being numbered without a gap from bold to align right; a
    // command numbered between them is treated as formatting.
    return command >= kCmdBold && command <= kCmdAlignRight;
}

// The active rich edit may not be formatted: its text is record data while
// the database is read-only, or it is read-only by its flags.
bool RichEditLocked(const CMyRichEditCtrl* rich)
{
    // No rich edit counts as not locked; the callers test for null themselves and disable the
    // command.
    if (!rich)
        return false;
    const int flags = rich->GetEditFlags();
    return ((flags & CMyRichEditCtrl::kRecordData) && GetOptionsDoc().Editing == 1)
        || (flags & CMyRichEditCtrl::kReadOnlyFlag);
}

// The page commands the derived views pass to their active page: disabled
// in the base, with their texts.
int PageCommandString(int command)
{
    switch (command) {
    case kCmdAddItem: return 2057;
    case kCmdDeleteItem: return 1986;
    case kCmdDuplicateItem: return 2126;
    // Zero also tells UpdateForView that the command is not an item command, so a string number of
    // 0 cannot be used above.
    default: return 0;
    }
}

// Insert field code and the merged view act on the active rich edit when
// it takes field codes (a sentence or a source template) and is not locked;
// the merged view also needs a view that cites (a citation item code) and
// is checked while it is shown.
CommandState UpdateFieldCodeCommand(CMyDaoRecordView& view, int command)
{
    CommandState state;
    const CMyRichEditCtrl* rich = view.GetActiveRichEdit();
    // Set before the early return, so the check mark stays right while the command is disabled.
    if (command == kCmdMergedView)
        state.checked = rich && rich->IsMergedViewShown() ? 1 : 0;
    if (!rich || RichEditLocked(rich))
        return state;
    // Either flag is enough, as the bitwise test is nonzero for a sentence as well as for a source
    // template.
    const bool takesCodes = rich->GetEditFlags() & (CMyRichEditCtrl::kSentence | CMyRichEditCtrl::kSourceTemplate);
    state.enabled = takesCodes
        && (command == kCmdInsertFieldCode ? !rich->isReadOnly() : view.citationItemCode() >= 0);
    return state;
}

} // namespace

// The active rich edit used for formatting need not have the focus, while the commands that reach
// the default case depend on the view's focused widget.
CommandState CRecordViewCommands::UpdateForView(CMyDaoRecordView& view, int command)
{
    const bool readOnly = GetOptionsDoc().Editing == 1 || view.isRecordReadOnly();
    if (IsFormatCommand(command))
        return UpdateFormat(command, view.GetActiveRichEdit(), RichEditLocked(view.GetActiveRichEdit()));
    if (const int text = PageCommandString(command)) {
        CommandState state;
        // The text for duplicating takes the name of the view's kind; a view without a kind name
        // fills in an empty string.
        state.text = command == kCmdDuplicateItem
            ? FormatMessage(ResString(text), view.kindNameString() ? ResString(view.kindNameString()) : QString())
            : ResString(text);
        // A page with items of its own answers the item commands itself.
        if (CMyPage* page = view.sheet() ? view.sheet()->GetActivePage() : nullptr)
            page->OnUpdatePageCommand(command, state);
        // Applied after the page has answered, so a locked database overrides a page that enabled
        // the command.
        if (GetOptionsDoc().Editing == 1)
            state.enabled = false;
        return state;
    }
    switch (command) {
    case kCmdInsertFieldCode:
    case kCmdMergedView:
        return UpdateFieldCodeCommand(view, command);
    case kCmdCiteSource:
        return CRecordViewCitations::UpdateCiteSource(view);
    case kCmdQuery: {
        CommandState state;
        state.enabled = true;
        return state;
    }
    default:
        return Update(command, view.focusWidget(), readOnly);
    }
}

bool CRecordViewCommands::RunForView(CMyDaoRecordView& view, int command)
{
    // Asking again here is what lets the field code and merged view cases below use the active
    // rich edit without a null test.
    if (!UpdateForView(view, command).enabled)
        return false;
    const bool readOnly = GetOptionsDoc().Editing == 1 || view.isRecordReadOnly();
    if (IsFormatCommand(command))
        return RunFormat(command, view.GetActiveRichEdit(), RichEditLocked(view.GetActiveRichEdit()));
    switch (command) {
    case kCmdInsertFieldCode:
        view.GetActiveRichEdit()->InsertFieldCode();
        return true;
    case kCmdMergedView:
        view.GetActiveRichEdit()->ToggleMergedView(true);
        return true;
    case kCmdCiteSource:
        // The result is dropped: true from here means that the command was handled, not that a
        // citation was shown.
        CRecordViewCitations::OnCiteSource(view);
        return true;
    case kCmdQuery: {
        const auto& open = TheRecordViewServices().openView;
        // False when no service is installed or it gives no window, although the update offers the
        // command regardless.
        return open && open(view.database(), CRecordViewCitations::kQueryView, true);
    }
    case kCmdAddItem:
    case kCmdDeleteItem:
    case kCmdDuplicateItem: {
        CMyPage* page = view.sheet() ? view.sheet()->GetActivePage() : nullptr;
        if (!page)
            return false;
        if (command == kCmdAddItem)
            page->OnAddItem();
        else if (command == kCmdDeleteItem)
            page->OnDeleteItem();
        else
            page->OnItemResearch();
        return true;
    }
    default:
        return Run(command, view.focusWidget(), readOnly);
    }
}

// Gives the plain text for pasting a clipboard that holds HTML: the clipboard's own text when it
// has one, otherwise text worked out of the HTML fragment. The result is empty without HTML, so
// the caller checks for HTML first.
QString CRecordViewCommands::HtmlPasteText(const QMimeData* data)
{
    if (!data || !data->hasHtml())
        return {};
    if (data->hasText())
        return data->text();
    // The raw bytes are preferred, and the decoded HTML is turned back into UTF-8 only when there
    // are none, so the steps below work on bytes in both cases.
    QByteArray html = data->data(QStringLiteral("text/html"));
    if (html.isEmpty())
        html = data->html().toUtf8();
    // The fragment between the markers; without an end marker, the rest of
    // the data and nothing beyond it.
    static const QByteArray start("<!--StartFragment-->");
    static const QByteArray end("<!--EndFragment-->");
    qsizetype from = html.indexOf(start);
    // Without a start marker the data is read from its beginning. For
    // "<!--StartFragment-->Hi<!--EndFragment-->" the range runs from 20 to 22, which is just "Hi".
    from = from < 0 ? 0 : from + start.size();
    qsizetype to = html.indexOf(end, from);
    if (to < 0)
        to = html.size();
    // The end is searched for from the start position on, or is the size of the data, so the
    // length is never negative and the slice stays inside the array.
    QString text = Utf8ToHtmlText(QByteArrayView(html).sliced(from, to - from));
    HtmlToPlainText(text);
    // Character references ("&#246;", "&#xF6;") become their characters too.
    static const QRegularExpression reference(QStringLiteral("&#(x[0-9A-Fa-f]{1,6}|[0-9]{1,7});"));
    QString decoded;
    qsizetype done = 0;
    for (QRegularExpressionMatchIterator it = reference.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QString number = match.captured(1);
        bool ok = false;
        // The "x" chooses base 16 and is cut off before the conversion: "xF6" and "246" both give
        // 246, the letter "ö".
        const uint code = number.startsWith(QLatin1Char('x')) ? number.mid(1).toUInt(&ok, 16) : number.toUInt(&ok, 10);
        decoded += QStringView(text).sliced(done, match.capturedStart() - done);
        // A reference to zero, to a number above the Unicode range or to an unprintable character
        // stays as written; "&#10;" is not turned into a line break.
        if (ok && code > 0 && code <= 0x10FFFF && QChar::isPrint(char32_t(code)))
            decoded += QString::fromUcs4(reinterpret_cast<const char32_t*>(&code), 1);
        else
            decoded += match.captured();
        done = match.capturedEnd();
    }
    // Adds what follows the last reference, or the whole text when there was none.
    decoded += QStringView(text).sliced(done);
    return decoded;
}

CommandState CRecordViewCommands::Update(int command, QWidget* focused, bool readOnly)
{
    auto* line = qobject_cast<QLineEdit*>(focused);
    auto* rich = AsRichEdit(focused);
    auto* edit = qobject_cast<CMyEdit*>(focused);
    CMyListCtrl* list = AsList(focused);
    switch (command) {
    case kCmdCopy:
        return (line && line->hasSelectedText()) || (rich && rich->textCursor().hasSelection()) ? Enabled() : Disabled();
    case kCmdCut:
        // Copy has no such test, so text can still be copied from a read-only control.
        if (readOnly || RefusesTyping(focused))
            return Disabled();
        return (line && line->hasSelectedText()) || (rich && rich->textCursor().hasSelection()) ? Enabled() : Disabled();
    case kCmdPaste: {
        // Pasting needs a line edit or a rich edit in focus; a list takes no paste.
        if (readOnly || !(line || rich) || RefusesTyping(focused))
            return Disabled();
        const QMimeData* data = QApplication::clipboard()->mimeData();
        // A clipboard that holds only an image, for example, leaves the command disabled.
        return data && (data->hasText() || data->hasHtml()) ? Enabled() : Disabled();
    }
    case kCmdUndo:
        return (line && line->isUndoAvailable()) || (rich && rich->document()->isUndoAvailable()) ? Enabled() : Disabled();
    case kCmdDelete: {
        const QString fallback = ResString(2128);
        if (readOnly || !focused)
            return Disabled(fallback);
        if (list) {
            // The list answers through its text: an empty one means that nothing can be deleted,
            // and the general text is shown on the disabled command.
            const QString text = list->DeleteCommandText();
            return text.isEmpty() ? Disabled(fallback) : Enabled(text);
        }
        if (line)
            return PlainSelectionStartsBeforeEnd(line) ? Enabled(fallback) : Disabled(fallback);
        // Unlike a line edit, a rich edit offers Delete only with a selection; a bare caret is not
        // enough.
        if (rich)
            return rich->textCursor().hasSelection() ? Enabled(fallback) : Disabled(fallback);
        return Disabled(fallback);
    }
    case kCmdSelectAll:
        return line || rich || list ? Enabled() : Disabled();
    case kCmdOpen: {
        QString text;
        if (edit)
            text = edit->OpenCommandText();
        else if (list)
            text = list->OpenCommandText();
        else if (auto* links = qobject_cast<CMyRichEditCtrl*>(focused))
            text = links->GetLinkText();
        // An empty text stands for no record or link to open, so the text decides both the label
        // and whether the command is enabled.
        return text.isEmpty() ? Disabled(ResString(2127)) : Enabled(text);
    }
    case kCmdMark: {
        QString text;
        // An edit that is not linked to a record has nothing to mark.
        if (edit && edit->GetLinkedRecord() > 0)
            text = edit->GetMarkText();
        else if (list)
            text = list->MarkCommandText();
        return text.isEmpty() ? Disabled(ResString(2220)) : Enabled(text);
    }
    case kCmdNotes:
    case kCmdNotesNewWindow: {
        QString text;
        if (edit)
            text = edit->GetF5Text();
        else if (list)
            text = list->NotesCommandText();
        const int fallback = command == kCmdNotes ? 2129 : 2130;
        return text.isEmpty() ? Disabled(ResString(fallback)) : Enabled(text);
    }
    case kCmdResetColumnWidths:
        return list ? Enabled() : Disabled();
    default:
        return Disabled();
    }
}

bool CRecordViewCommands::Run(int command, QWidget* focused, bool readOnly)
{
    // Past this test at least one of the pointers below suits the command, which is why the final
    // branches use theirs without a null test.
    if (!Update(command, focused, readOnly).enabled)
        return false;
    auto* line = qobject_cast<QLineEdit*>(focused);
    auto* rich = AsRichEdit(focused);
    auto* edit = qobject_cast<CMyEdit*>(focused);
    CMyListCtrl* list = AsList(focused);
    switch (command) {
    case kCmdCopy:
        return OnFocused(line, rich, [](auto* control) { control->copy(); });
    case kCmdCut:
        return OnFocused(line, rich, [](auto* control) { control->cut(); });
    case kCmdPaste: {
        const QMimeData* data = QApplication::clipboard()->mimeData();
        if (data && data->hasHtml()) {
            // Inserted here as plain text; the clipboard stays the user's.
            const QString text = HtmlPasteText(data);
            // A line edit holds a single line, so "a\r\nb" goes in as "a b"; the rich edit keeps
            // its line breaks.
            if (line)
                line->insert(QString(text).replace(QLatin1String("\r\n"), QLatin1String(" ")));
            else
                rich->insertPlainText(text);
            return true;
        }
        // Reached only when the clipboard has no HTML, so the control's own paste brings no
        // foreign formatting from there.
        return OnFocused(line, rich, [](auto* control) { control->paste(); });
    }
    case kCmdUndo:
        return OnFocused(line, rich, [](auto* control) { control->undo(); });
    case kCmdDelete:
        if (list) {
            list->RequestDelete();
            return true;
        }
        // Tested before the line edit, because a read-only field is emptied as a whole instead of
        // losing single characters.
        if (edit && edit->IsFieldReadOnly()) {
            edit->ClearValue();
            return true;
        }
        if (line) {
            // With the caret at 2 in "abcd" this selects "c", which is then deleted. The update
            // has made sure that a character follows the caret.
            if (!line->hasSelectedText())
                line->setSelection(line->cursorPosition(), 1);
            line->del();
            return true;
        }
        rich->textCursor().removeSelectedText();
        return true;
    case kCmdSelectAll:
        if (list) {
            list->SelectAllRows();
        } else if (line) {
            line->selectAll();
        } else {
            rich->selectAll();
            QTextCursor cursor = rich->textCursor();
            if (cursor.hasSelection()) {
                cursor.movePosition(QTextCursor::PreviousCharacter, QTextCursor::KeepAnchor);
                rich->setTextCursor(cursor);
            }
        }
        return true;
    case kCmdOpen:
        // Tried first because a rich edit is neither of the two controls below; it answers for
        // itself whether the link was followed.
        if (auto* links = qobject_cast<CMyRichEditCtrl*>(focused))
            return links->GoToLink();
        return OnFocused(edit, list, [](auto* control) { control->OpenLinkedRecord(); });
    case kCmdMark:
        return OnFocused(edit, list, [](auto* control) { control->ToggleMark(); });
    case kCmdNotes:
    case kCmdNotesNewWindow:
        // An edit runs the same action for both notes commands; only a list tells the new window
        // apart.
        if (edit)
            edit->RunF5();
        else
            list->ShowNotes(command == kCmdNotesNewWindow);
        return true;
    case kCmdResetColumnWidths:
        list->ApplyColumnWidths();
        return true;
    default:
        return false;
    }
}

// The check marks describe the cursor's character format and paragraph alignment, and RunFormat
// reads them to decide which way to toggle.
CommandState CRecordViewCommands::UpdateFormat(int command, QTextEdit* active, bool readOnly)
{
    if (!active || active->isReadOnly() || readOnly)
        return Disabled();
    CommandState state = Enabled();
    const QTextCursor cursor = active->textCursor();
    const QTextCharFormat format = cursor.charFormat();
    switch (command) {
    // Weights heavier than bold count as bold too, so the command turns them back to normal.
    case kCmdBold: state.checked = format.fontWeight() >= QFont::Bold ? 1 : 0; break;
    case kCmdItalic: state.checked = format.fontItalic() ? 1 : 0; break;
    case kCmdUnderline: state.checked = format.fontUnderline() ? 1 : 0; break;
    // The alignment is a set of flags that can hold more than the horizontal one, hence the bit
    // test instead of a comparison.
    case kCmdAlignLeft: state.checked = (active->alignment() & Qt::AlignLeft) ? 1 : 0; break;
    case kCmdAlignCentre: state.checked = (active->alignment() & Qt::AlignHCenter) ? 1 : 0; break;
    case kCmdAlignRight: state.checked = (active->alignment() & Qt::AlignRight) ? 1 : 0; break;
    default: return Disabled();
    }
    return state;
}

bool CRecordViewCommands::RunFormat(int command, QTextEdit* active, bool readOnly)
{
    const CommandState state = UpdateFormat(command, active, readOnly);
    if (!state.enabled)
        return false;
    // Holds only the one property that changes, so merging it leaves the font, size and other
    // styles of the selection alone.
    QTextCharFormat change;
    switch (command) {
    case kCmdBold: change.setFontWeight(state.checked == 1 ? QFont::Normal : QFont::Bold); break;
    case kCmdItalic: change.setFontItalic(state.checked != 1); break;
    case kCmdUnderline: change.setFontUnderline(state.checked != 1); break;
    // Alignment belongs to the paragraph, so it is set directly and skips the character format
    // merge. It is not a toggle: choosing it again keeps it.
    case kCmdAlignLeft: active->setAlignment(Qt::AlignLeft); return true;
    case kCmdAlignCentre: active->setAlignment(Qt::AlignHCenter); return true;
    case kCmdAlignRight: active->setAlignment(Qt::AlignRight); return true;
    default: return false;
    }
    active->mergeCurrentCharFormat(change);
    return true;
}
