// CMyRichEditCtrl's commands that tie its text to the records of the
// database: record links, field codes and the merged view.
#include "ui/controls/MyRichEditCtrl.h"

#include "foundation/RtfTextHelpers.h"
#include "platform/AppServices.h"
#include "ui/controls/LinkResolver.h"
#include "ui/controls/RichEditLinks.h"

#include <QTextCursor>

namespace {

constexpr unsigned kExpandOptions = 0x40400;
constexpr unsigned kExpandExtra = 0x80000;

// The function object is built on the first call, so it can be installed at any point of program
// start. While it is empty no dialog is installed, and InsertFieldCode does nothing.
CMyRichEditCtrl::FieldCodeDialog& InstalledFieldCodeDialog()
{
    static CMyRichEditCtrl::FieldCodeDialog dialog;
    return dialog;
}

CMyRichEditCtrl::SentenceExpander& InstalledExpander()
{
    static CMyRichEditCtrl::SentenceExpander expander;
    return expander;
}

CMyRichEditCtrl::SpellCheck& InstalledSpellCheck()
{
    static CMyRichEditCtrl::SpellCheck check;
    return check;
}

bool& ModalToolFlag()
{
    static bool on = false;
    return on;
}

// The selection kept while a merged view is shown: one for all controls,
// as only one preview is shown at a time.
struct KeptPreviewSelection
{
    int start = 0;
    int end = 0;
};
KeptPreviewSelection& PreviewSelection()
{
    static KeptPreviewSelection kept;
    return kept;
}

// Blanks in front are ignored, so "  {\rtf1" counts as RTF; the empty string does not.
bool IsRtf(const QString& text)
{
    return text.trimmed().startsWith(QStringLiteral("{\\rtf"));
}

// The selected text as typed: paragraph ends read as line ends.
QString SelectedText(const QTextEdit* edit)
{
    // Qt hands out paragraph ends in a selection as U+2029, which would not match text that holds
    // ordinary line ends.
    QString text = edit->textCursor().selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

// The limit is inclusive: a text of exactly kMaxLinkTextLength characters still passes.
bool IsLinkLength(const QString& text)
{
    return !text.isEmpty() && text.size() <= kMaxLinkTextLength;
}

} // namespace

// Hands back the dialog installed before, so a caller can put it back later. Passing an empty
// function uninstalls the dialog.
CMyRichEditCtrl::FieldCodeDialog CMyRichEditCtrl::SetFieldCodeDialog(FieldCodeDialog dialog)
{
    FieldCodeDialog previous = std::move(InstalledFieldCodeDialog());
    InstalledFieldCodeDialog() = std::move(dialog);
    return previous;
}

CMyRichEditCtrl::SentenceExpander CMyRichEditCtrl::SetSentenceExpander(SentenceExpander expander)
{
    SentenceExpander previous = std::move(InstalledExpander());
    InstalledExpander() = std::move(expander);
    return previous;
}

CMyRichEditCtrl::SpellCheck CMyRichEditCtrl::SetSpellCheck(SpellCheck check)
{
    SpellCheck previous = std::move(InstalledSpellCheck());
    InstalledSpellCheck() = std::move(check);
    return previous;
}

bool CMyRichEditCtrl::CheckSpelling()
{
    if (!InstalledSpellCheck())
        return false;
    // The earlier state is put back rather than simply cleared: when another modal tool is already
    // running, links stay unrecognised after the check ends.
    const bool wasModalTool = IsModalTool();
    SetModalTool(true);
    const bool checked = InstalledSpellCheck()(*this);
    SetModalTool(wasModalTool);
    return checked;
}

void CMyRichEditCtrl::SetModalTool(bool on)
{
    ModalToolFlag() = on;
}

bool CMyRichEditCtrl::IsModalTool()
{
    return ModalToolFlag();
}

QString CMyRichEditCtrl::GetLinkText() const
{
    if (IsModalTool())
        return {};
    const QString selected = SelectedText(this);
    if (!IsLinkLength(selected))
        return {};
    const RichEditLink link = ResolveRichEditLink(AppServices::activeDatabase(), selected);
    return RichEditLinkMenuText(link, selected);
}

bool CMyRichEditCtrl::GoToLink()
{
    const QString selected = SelectedText(this);
    if (!IsLinkLength(selected))
        return false;
    CTamrixDoc* doc = AppServices::activeDatabase();
    // The text is resolved again here instead of reusing what GetLinkText found, so the command
    // follows the database as it is now.
    const RichEditLink link = ResolveRichEditLink(doc, selected);
    const RichEditLinkTarget target = ChooseRichEditLinkTarget(doc, link, selected);
    // An id of 0 or less means there is no record to open, for whatever reason the choice ended
    // without one.
    if (target.id <= 0)
        return false;
    return GetLinkResolver().OpenRecord(doc, target.typeCode, target.id);
}

void CMyRichEditCtrl::InsertFieldCode()
{
    if (!(m_editFlags & (kSentence | kSourceTemplate)) || !InstalledFieldCodeDialog())
        return;
    int start = 0, end = 0;
    GetSel(start, end);
    const QString text = document()->toPlainText();
    // A negative end stands for the end of the text: with 12 characters, -1 becomes 12. The search
    // below needs real positions.
    if (end < 0)
        end = int(text.size());
    QString code;
    int codeStart = 0, codeEnd = 0;
    // The code's range excludes its end: a code from 5 to 9 is the 4 characters 5 to 8. Selecting
    // that whole range is what makes the final SetRichText replace the code instead of nesting a
    // new one in it.
    if (FindEnclosingFieldCode(text, start, end, codeStart, codeEnd)) {
        code = text.mid(codeStart, codeEnd - codeStart);
        if (IsProtectedFieldCode(code)) {
            // Such a code is never edited here: the new one goes before it.
            code.clear();
            SetSelection(codeStart, codeStart);
        } else {
            SetSelection(codeStart, codeEnd);
        }
    }
    // The dialog edits the code in place. When it is cancelled the text is unchanged, but the
    // selection stays where the step above put it.
    if (!InstalledFieldCodeDialog()(m_editFlags & (kSentence | kSourceTemplate), code, this))
        return;
    SetRichText(code, 0);
}

void CMyRichEditCtrl::ToggleMergedView(bool show)
{
    const bool shown = (m_editFlags & kMergedShown) != 0;
    // A source template never changes its own flag or text here. Its owner does the preview, and
    // is asked only when the wanted state differs from the flag, so repeated requests are silent.
    if (m_editFlags & kSourceTemplate) {
        if (show != shown)
            emit mergedViewAsked(this, show);
        return;
    }
    KeptPreviewSelection& kept = PreviewSelection();
    // While the preview is shown, a call ends it whatever value show has.
    if (shown) {
        m_editFlags &= ~kMergedShown;
        SetReadOnly(false);
        QString source = m_mergedSource;
        MarkupToColouredRtf(source);
        // The form is tested after the colouring has rewritten the text, because SetText must be
        // told whether it receives RTF (mode 1) or marked-up text (mode 0).
        SetText(source, IsRtf(source) ? 1 : 0);
        m_mergedSource.clear();
        SetSelection(kept.start, kept.end);
        ScrollToChar(-1);
        return;
    }
    if (!show)
        return;
    // The selection and the stored text must both be taken before SetText below replaces the
    // content; leaving the preview rebuilds the field from these two.
    GetSel(kept.start, kept.end);
    m_editFlags |= kMergedShown;
    SetReadOnly(true);
    GetAllRichText(m_mergedSource, 0);
    QString merged;
    if (m_editFlags & kSentence) {
        merged = m_mergedSource;
        MarkupToColouredRtf(merged, kColourSkipFormatCodes);
        // Without an expander the coloured sentence itself is shown. With kMergedExtra set the
        // options are 0x40400 | 0x80000 = 0xC0400.
        if (const SentenceExpander& expand = InstalledExpander())
            merged = expand(merged, m_ownerRecordId, m_sampleId1, m_sampleId2,
                            kExpandOptions | ((m_editFlags & kMergedExtra) ? kExpandExtra : 0));
    }
    SetText(merged, IsRtf(merged) ? 1 : 0);
    // A sentence that begins with "*" is told without its marker.
    if (document()->toPlainText().startsWith(QLatin1Char('*'))) {
        // A new cursor stands at position 0, so this removes the first character. It touches the
        // preview alone: m_mergedSource keeps the "*".
        QTextCursor cursor(document());
        cursor.deleteChar();
    }
    SetSelection(kept.start, kept.end);
    ScrollToChar(-1);
}
