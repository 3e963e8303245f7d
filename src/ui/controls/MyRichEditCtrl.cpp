/*
 * Edits rich text in a QTextEdit-based control and moves it in and out as RTF or as marked-up
 * text. Incoming RTF or markup is first built in a temporary document with the preferred font,
 * then inserted over the selection; outgoing text is copied to a temporary document, converted and
 * finished for the requested mode. A kept selection, refreshed by edits, keys and loss of focus,
 * brings the caret back when focus returns other than by the mouse. The flag word steers font,
 * background and Tab handling, so set it before loading text that depends on it.
 */
#include "ui/controls/MyRichEditCtrl.h"

#include "foundation/ColorHelpers.h"
#include "foundation/RtfConverter.h"
#include "foundation/RtfTextDocument.h"
#include "platform/LogFontEx.h"
#include "prefs/OptionsDoc.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPalette>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include <cstdlib>

namespace {

// The clipboard formats that carry RTF.
const QStringList& RtfMimeTypes()
{
    // The order is the order of preference: both paste paths take the first of these formats that
    // the data offers.
    static const QStringList types = {QStringLiteral("text/rtf"), QStringLiteral("application/rtf"),
        QStringLiteral("text/richtext"), QStringLiteral("application/x-qt-windows-mime;value=\"Rich Text Format\"")};
    return types;
}

// Qt marks paragraph and line breaks in a selection with U+2029 and U+2028. Each is swapped for
// one newline, so the length stays the same and can still be used to compute cursor positions.
QString SelectedPlainText(const QTextCursor& cursor)
{
    QString text = cursor.selectedText();
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

// The RTF streamed out, in the form the mode asks for: the stored form
// (bit 0 clear), or the document with its trailing blanks, line ends and
// final paragraph mark trimmed.
QString FinishRichText(QString rtf, int mode)
{
    if (!(mode & 1)) {
        CRtfConverter converter; // one per call: never re-enters a conversion in progress
        converter.ConvertParagraph(rtf);
        return rtf;
    }
    // Trailing white space has to go first, or the test for the final paragraph mark would miss
    // it. For example "{\rtf1 abc\par }" followed by a line end becomes "{\rtf1 abc}": the last 6
    // characters are cut and the closing brace is put back. One paragraph mark is removed, so
    // earlier blank paragraphs stay.
    while (!rtf.isEmpty() && (rtf.back() == QLatin1Char(' ') || rtf.back() == QLatin1Char('\r') || rtf.back() == QLatin1Char('\n')))
        rtf.chop(1);
    if (rtf.endsWith(QStringLiteral("\\par }")))
        rtf = rtf.left(rtf.size() - 6) + QLatin1Char('}');
    return rtf;
}

} // namespace

CMyRichEditCtrl::CMyRichEditCtrl(QWidget* parent)
    : CRichEditWrapper(parent)
{
    setTabChangesFocus(false);
}

CMyRichEditCtrl::~CMyRichEditCtrl() = default;

void CMyRichEditCtrl::SetTransparent(bool transparent)
{
    m_transparent = transparent;
    // The parent's background shows through: neither the frame nor the
    // text area paints its own.
    viewport()->setAutoFillBackground(!transparent);
    setAttribute(Qt::WA_TranslucentBackground, transparent);
    setFrameShape(transparent ? QFrame::NoFrame : QFrame::StyledPanel);
    // Runs last because the colour it sets depends on m_transparent.
    ApplyBackground();
}

void CMyRichEditCtrl::SetEditFlags(int flags)
{
    // Stored before the calls below, since the background colour is worked out from these flags.
    m_editFlags = flags;
    // Compared with the widget's real state and not with the old flags, because SetReadOnly can
    // change that state without touching the flag word.
    if (((flags & kReadOnlyFlag) != 0) != isReadOnly())
        SetReadOnly((flags & kReadOnlyFlag) != 0);
    // The same two flags are tested again in HandleTab; keep both places in step.
    setTabChangesFocus((flags & (kPrimaryFont | kTabMovesFocus)) != 0);
    ApplyBackground();
}

// Another record's text makes the kept positions meaningless, so they go back to the start.
// Setting the same id again keeps the user's place.
void CMyRichEditCtrl::SetRecordId(int id)
{
    if (id != m_recordId) {
        m_keptStart = 0;
        m_keptEnd = 0;
    }
    m_recordId = id;
}

void CMyRichEditCtrl::SetReference(int fieldNumber, const QString& recordType, const QString& noteType,
    const QString& noteTypes)
{
    m_textField = fieldNumber;
    m_noteRecordType = recordType;
    m_noteType = noteType;
    m_noteTypes = noteTypes;
}

// The order decides: a read-only field shows the preview colour even when highlighted, unless
// kNormalBackground is set. With that flag a read-only field is coloured like an editable one, by
// its highlight or else by the palette.
QColor CMyRichEditCtrl::BackgroundColour() const
{
    const COptionsDoc& options = GetOptionsDoc();
    if (isReadOnly() && !(m_editFlags & kNormalBackground))
        return ToQColor(options.Preview);
    if (m_editFlags & kHighlight)
        return ToQColor(options.Excluded);
    return QApplication::palette().color(QPalette::Base);
}

void CMyRichEditCtrl::ApplyBackground()
{
    QPalette pal = palette();
    pal.setColor(QPalette::Base, m_transparent ? QColor(Qt::transparent) : BackgroundColour());
    setPalette(pal);
}

// Changes the one bit and leaves the others; a later SetEditFlags replaces the whole word and with
// it this setting.
void CMyRichEditCtrl::SetHighlightBackground(bool on)
{
    if (on)
        m_editFlags |= kHighlight;
    else
        m_editFlags &= ~kHighlight;
    ApplyBackground();
}

bool CMyRichEditCtrl::SetReadOnly(bool readOnly)
{
    setReadOnly(readOnly);
    ApplyBackground();
    return true;
}

// Translates the edit flags into header options for marked-up text. The bits are combined, so
// kSourceTemplate and kNormalBackground together still set the plain code colours once.
unsigned CMyRichEditCtrl::ConversionHeaderFlags() const
{
    unsigned flags = 0;
    if (m_editFlags & kPrimaryFont)
        flags |= CRtfConverter::kHeaderPrimaryFont;
    if (m_editFlags & kSourceTemplate)
        flags |= CRtfConverter::kHeaderPlainCodeColours;
    if (m_editFlags & kNormalBackground)
        flags |= CRtfConverter::kHeaderPlainCodeColours | CRtfConverter::kHeaderDefaultsColour;
    return flags;
}

// ---- Text transfer ------------------------------------------------------------

void CMyRichEditCtrl::SetRichText(const QString& text, int mode)
{
    // Must come before the temporary document is made, which copies the default font. This is also
    // where a changed kPrimaryFont flag takes effect on the font.
    ApplyPreferenceFont();
    QTextDocument incoming;
    incoming.setDefaultFont(document()->defaultFont());
    // Marked-up text gets the header (font and colour tables) first; RTF
    // brings its own.
    RichTextToDocument(text, incoming, (mode & 1) ? 0 : ConversionHeaderFlags());
    // textCursor returns a copy, so the edited cursor has to be set back on the widget. The
    // fragment replaces the selection, or goes in at the caret if there is none.
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    cursor.insertFragment(QTextDocumentFragment(&incoming));
    setTextCursor(cursor);
    // The kept range spans the inserted text while the visible caret stands after it. A later
    // focus gain by keyboard therefore selects what was inserted.
    m_keptStart = start;
    m_keptEnd = cursor.position();
    viewport()->update();
}

void CMyRichEditCtrl::SetText(const QString& text, int mode)
{
    // Emptying first makes the text land at position 0, so the kept range covers the whole new
    // content.
    clear();
    selectAll();
    SetRichText(text, mode);
}

// Converts the selection. An empty document gives an empty string at once, without header or
// braces.
void CMyRichEditCtrl::GetRichText(QString& out, int mode) const
{
    out.clear();
    if (document()->isEmpty())
        return;
    const QTextCursor cursor = textCursor();
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(cursor.selection());
    out = FinishRichText(DocumentToRtf(part), mode);
}

void CMyRichEditCtrl::GetAllRichText(QString& out, int mode) const
{
    out.clear();
    if (document()->isEmpty())
        return;
    // Works on a copy of the whole document instead of selecting everything, so the user's
    // selection and scroll position are not disturbed.
    QTextDocument whole;
    whole.setDefaultFont(document()->defaultFont());
    QTextCursor(&whole).insertFragment(QTextDocumentFragment(document()));
    out = FinishRichText(DocumentToRtf(whole), mode);
}

void CMyRichEditCtrl::ReplaceSelection(const QString& text, bool undoable)
{
    QTextCursor cursor = textCursor();
    // Turning undo off also clears the document's undo stack, so a replacement that is not
    // undoable drops the earlier steps too. The previous setting is restored, not simply switched
    // on, because undo may have been off already.
    const bool undo = document()->isUndoRedoEnabled();
    if (!undoable)
        document()->setUndoRedoEnabled(false);
    cursor.insertText(text);
    if (!undoable)
        document()->setUndoRedoEnabled(undo);
    setTextCursor(cursor);
    // The caret now stands after the inserted text, so the kept range becomes empty at that point.
    RememberSelection();
}

// Replaces one occurrence per call, searching from the start of the document and ignoring case,
// and cannot be undone. A caller that repeats until false needs a replacement that does not
// contain the search text, or the loop never ends.
bool CMyRichEditCtrl::FindAndReplace(const QString& find, const QString& replace)
{
    if (find.isEmpty())
        return false;
    const QTextCursor found = document()->find(find, 0);
    if (found.isNull())
        return false;
    setTextCursor(found);
    ReplaceSelection(replace, false);
    return true;
}

void CMyRichEditCtrl::SetSelection(int start, int end)
{
    // characterCount includes the final paragraph separator: "abc" counts 4, so the last valid
    // position is 3. Both ends are clamped to this range, and a negative end means the end of the
    // text, so (0, -1) selects everything.
    const int length = qMax(0, document()->characterCount() - 1);
    QTextCursor cursor(document());
    cursor.setPosition(qBound(0, start, length));
    cursor.setPosition(end < 0 ? length : qBound(0, end, length), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
    RememberSelection();
}

// Gives the lower position first, whichever way the selection was made.
void CMyRichEditCtrl::GetSel(int& start, int& end) const
{
    const QTextCursor cursor = textCursor();
    start = cursor.selectionStart();
    end = cursor.selectionEnd();
}

void CMyRichEditCtrl::RememberSelection()
{
    GetSel(m_keptStart, m_keptEnd);
}

// A negative position stands for the present caret.
void CMyRichEditCtrl::ScrollToChar(int position)
{
    QTextCursor cursor = textCursor();
    if (position >= 0) {
        cursor = QTextCursor(document());
        cursor.setPosition(qBound(0, position, qMax(0, document()->characterCount() - 1)));
    }
    if (lineWrapMode() == QTextEdit::NoWrap && document()->blockCount() <= 1) {
        ensureCursorVisible();
        return;
    }
    // The rectangle is in viewport coordinates, so a negative top lies above the visible part.
    // With a line spacing of 15 the context is 45: a caret top at -20 moves the bar by -65, and a
    // bottom at 250 in a viewport 200 high moves it by 95. A caret already in view causes no
    // scrolling.
    const QRect caret = cursorRect(cursor);
    const int context = 3 * fontMetrics().lineSpacing();
    QScrollBar* bar = verticalScrollBar();
    if (caret.top() < 0)
        bar->setValue(bar->value() + caret.top() - context);
    else if (caret.bottom() > viewport()->height())
        bar->setValue(bar->value() + caret.bottom() - viewport()->height() + context);
}

// ---- Fonts and formats ------------------------------------------------------

void CMyRichEditCtrl::ApplyPreferenceFont()
{
    const COptionsDoc& options = GetOptionsDoc();
    ApplyDefaultFont((m_editFlags & kPrimaryFont) ? options.PrimaryFont : options.NotesFont);
}

void CMyRichEditCtrl::ApplyDefaultFont(const CLogFontEx& font)
{
    // Only a real change is applied: applying resets the typing format, which
    // would lose what the user chose for the next characters.
    const QFont current = document()->defaultFont();
    // Heights are tenths of a point and may be negative, so -100 means 10 points. The lower bound
    // of 0.1 below keeps zero out of qFuzzyCompare, which does not work for it.
    const double points = std::abs(font.lfHeight) / 10.0;
    const bool same = current.family() == font.lfFaceName && qFuzzyCompare(current.pointSizeF(), qMax(0.1, points))
        && current.bold() == (font.lfWeight >= 700) && current.italic() == font.lfItalic
        && current.underline() == font.lfUnderline && current.strikeOut() == font.lfStrikeOut;
    if (same)
        return;
    SetDefaultCharFormat(font);
    // Read again after the call above, so that the style bits are added to the font now in force.
    QFont base = document()->defaultFont();
    base.setBold(font.lfWeight >= 700);
    base.setItalic(font.lfItalic);
    base.setUnderline(font.lfUnderline);
    base.setStrikeOut(font.lfStrikeOut);
    document()->setDefaultFont(base);
}

void CMyRichEditCtrl::SetSelectionFont(const CLogFontEx& font, unsigned mask)
{
    CCharFormat format;
    // A mask of 0 asks for the default set of properties, not for none.
    format.mask = mask == 0 ? unsigned(CCharFormat::kMaskDefault) : mask;
    if (font.lfWeight >= 700)
        format.effects |= CCharFormat::kBold;
    if (font.lfItalic)
        format.effects |= CCharFormat::kItalic;
    if (font.lfUnderline)
        format.effects |= CCharFormat::kUnderline;
    if (font.lfStrikeOut)
        format.effects |= CCharFormat::kStrikeOut;
    // Tenths of a point become twips: a height of -100 gives 200, which ApplyCharFormat divides by
    // 20 to get 10 points.
    format.sizeTwips = 2 * std::abs(font.lfHeight);
    // Red is in the lowest byte, then green, then blue, so 0x0000FF is pure red.
    format.colour = QColor(int(font.colour & 0xFF), int((font.colour >> 8) & 0xFF), int((font.colour >> 16) & 0xFF));
    format.face = font.lfFaceName;
    ApplyCharFormat(format);
}

// Answers 1 when the format was applied and 0 when markup mode has nothing to do. In markup mode
// the effect is written into the text as codes; otherwise the real character format is changed.
int CMyRichEditCtrl::ApplyCharFormat(const CCharFormat& format)
{
    QTextCursor cursor = textCursor();
    if (m_markupMode == 1) {
        const char* code = nullptr;
        unsigned bit = 0;
        // One effect is handled per call, in the order italic, bold, underline, and the first one
        // in the mask wins. A mask with none of them, such as size alone, ends in the return of 0
        // below.
        if (format.mask & CCharFormat::kMaskItalic)
            code = "ITAL", bit = CCharFormat::kItalic;
        else if (format.mask & CCharFormat::kMaskBold)
            code = "BOLD", bit = CCharFormat::kBold;
        else if (format.mask & CCharFormat::kMaskUnderline)
            code = "UNDL", bit = CCharFormat::kUnderline;
        if (!code || !(format.effects & bit))
            return 0; // clearing an effect unwraps nothing: applying it again does
        const QString open = QLatin1Char('[') + QLatin1String(code) + QLatin1Char(']');
        const QString close = QLatin1Char('[') + QLatin1String(code) + QStringLiteral("0]");
        QString text = SelectedPlainText(cursor);
        // Works as a toggle: "abc" becomes "[BOLD]abc[BOLD0]", and applied to that selection it
        // becomes "abc" again. The length test keeps the count passed to mid from going negative.
        if (text.startsWith(open) && text.endsWith(close) && text.size() >= open.size() + close.size())
            text = text.mid(open.size(), text.size() - open.size() - close.size());
        else
            text = open + text + close;
        const int start = cursor.selectionStart();
        cursor.insertText(text);
        // The result stays selected, so that the same command undoes it.
        cursor.setPosition(start);
        cursor.setPosition(start + int(text.size()), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        RememberSelection();
        return 1;
    }
    // Starts empty and receives just the properties named in the mask, so merging leaves all other
    // formatting of the selection as it was. A size of 0, an invalid colour or an empty face is
    // skipped even when its mask bit is set.
    QTextCharFormat chars;
    if (format.mask & CCharFormat::kMaskBold)
        chars.setFontWeight((format.effects & CCharFormat::kBold) ? QFont::Bold : QFont::Normal);
    if (format.mask & CCharFormat::kMaskItalic)
        chars.setFontItalic((format.effects & CCharFormat::kItalic) != 0);
    if (format.mask & CCharFormat::kMaskUnderline)
        chars.setFontUnderline((format.effects & CCharFormat::kUnderline) != 0);
    if (format.mask & CCharFormat::kMaskStrikeOut)
        chars.setFontStrikeOut((format.effects & CCharFormat::kStrikeOut) != 0);
    if ((format.mask & CCharFormat::kMaskSize) && format.sizeTwips > 0)
        chars.setFontPointSize(format.sizeTwips / 20.0);
    if ((format.mask & CCharFormat::kMaskColour) && format.colour.isValid())
        chars.setForeground(format.colour);
    if ((format.mask & CCharFormat::kMaskFace) && !format.face.isEmpty())
        chars.setFontFamilies({format.face});
    cursor.mergeCharFormat(chars);
    // Also changes the typing format, so that with nothing selected the next typed characters take
    // the new look.
    mergeCurrentCharFormat(chars);
    RememberSelection();
    return 1;
}

// ---- Clipboard ------------------------------------------------------------------

bool CMyRichEditCtrl::PasteClipboard()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    if (!data)
        return false;
    for (const QString& type : RtfMimeTypes()) {
        if (data->hasFormat(type)) {
            // RTF on the clipboard is 8-bit text; characters beyond are in
            // its own escapes.
            const QString rtf = QString::fromLatin1(data->data(type));
            // Data offered as RTF may still lack the RTF opening; it is then read as marked-up
            // text and given a header. Trimming serves the test alone, and the data is passed on
            // whole.
            SetRichText(rtf, rtf.trimmed().startsWith(QStringLiteral("{\\rtf")) ? 1 : 0);
            return true;
        }
    }
    if (data->hasText()) {
        ReplaceSelection(data->text(), true); // all of it, however long
        return true;
    }
    return false;
}

// QTextEdit brings its own paste and dropped data here, so both get the same RTF handling as
// PasteClipboard. SetRichText has already set the kept range, hence the early return; other data
// goes to the base class.
void CMyRichEditCtrl::insertFromMimeData(const QMimeData* source)
{
    if (source) {
        for (const QString& type : RtfMimeTypes()) {
            if (source->hasFormat(type)) {
                const QString rtf = QString::fromLatin1(source->data(type));
                SetRichText(rtf, rtf.trimmed().startsWith(QStringLiteral("{\\rtf")) ? 1 : 0);
                return;
            }
        }
    }
    CRichEditWrapper::insertFromMimeData(source);
    RememberSelection();
}

// ---- Focus and keys ---------------------------------------------------------------

void CMyRichEditCtrl::focusInEvent(QFocusEvent* event)
{
    // A mouse click sets its own caret, so the kept selection is restored for other reasons alone.
    // The positions are clamped because the text may have become shorter since they were kept.
    if (event->reason() != Qt::MouseFocusReason) {
        QTextCursor cursor(document());
        const int length = qMax(0, document()->characterCount() - 1);
        cursor.setPosition(qBound(0, m_keptStart, length));
        cursor.setPosition(qBound(0, m_keptEnd, length), QTextCursor::KeepAnchor);
        setTextCursor(cursor);
        ScrollToChar(-1);
    }
    CRichEditWrapper::focusInEvent(event);
    m_lastKey = 0;
    // Taken before the signal, so that the comparison when focus leaves has its starting point
    // even if a receiver changes the text.
    m_textAtFocus = toPlainText();
    emit focusNotify(this, kNotifyFocusGained);
}

void CMyRichEditCtrl::focusOutEvent(QFocusEvent* event)
{
    // Compares plain text, so a change of formatting alone does not count, nor does typing
    // something and removing it again. Set before the signal so that receivers can read the
    // result.
    m_textChanged = toPlainText() != m_textAtFocus;
    CRichEditWrapper::focusOutEvent(event);
    RememberSelection();
    emit focusNotify(this, kNotifyFocusLost);
}

// Types a tab character only in an editable field without either focus flag, with no selection and
// without Ctrl or Shift. In other cases the focus moves, so Tab never overwrites selected text.
// The key counts as handled both ways.
bool CMyRichEditCtrl::HandleTab(QKeyEvent* event)
{
    const bool typesTab = !isReadOnly() && !(m_editFlags & (kPrimaryFont | kTabMovesFocus))
        && !textCursor().hasSelection() && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier));
    if (typesTab) {
        ReplaceSelection(QStringLiteral("\t"), true);
        return true;
    }
    focusNextPrevChild(!(event->modifiers() & Qt::ShiftModifier));
    return true;
}

// Without a selection the next character is selected and removed. At the end of the text nothing
// can be selected and nothing changes, but the key is still reported as handled.
bool CMyRichEditCtrl::HandleDelete()
{
    if (isReadOnly())
        return true;
    QTextCursor cursor = textCursor();
    if (!cursor.hasSelection())
        cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor);
    if (cursor.hasSelection()) {
        setTextCursor(cursor);
        ReplaceSelection(QString(), true);
    }
    return true;
}

bool CMyRichEditCtrl::event(QEvent* event)
{
    // Tab reaches keyPressEvent only when the widget does not move the focus
    // with it first.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            // Recorded here because these keys return before keyPressEvent, which notes the
            // others.
            m_lastKey = key->key();
            if (key->key() == Qt::Key_Backtab) {
                focusNextPrevChild(false);
                return true;
            }
            return HandleTab(key);
        }
    }
    return CRichEditWrapper::event(event);
}

void CMyRichEditCtrl::keyPressEvent(QKeyEvent* event)
{
    m_lastKey = event->key();
    // Delete with a modifier, such as Ctrl+Delete, is left to the base class.
    if (event->key() == Qt::Key_Delete && event->modifiers() == Qt::NoModifier) {
        HandleDelete();
        event->accept();
        return;
    }
    // Fields with the primary font paste through PasteClipboard; a read-only one swallows the key.
    // Elsewhere the base class handles the shortcut.
    if ((m_editFlags & kPrimaryFont) && event->matches(QKeySequence::Paste)) {
        if (!isReadOnly())
            PasteClipboard();
        event->accept();
        return;
    }
    CRichEditWrapper::keyPressEvent(event);
    // Arrow keys and typing move the caret, so the kept selection is brought up to date after the
    // base class has acted.
    RememberSelection();
}
