#pragma once

#include "ui/controls/RichEditWrapper.h"

#include <QColor>
#include <QString>

#include <functional>

class CLogFontEx;

// A character format handed to the selection: which attributes (mask) take
// which values. Bits as the stored formats name them.
struct CCharFormat
{
    enum : unsigned {
        kMaskBold = 0x00000001,
        kMaskItalic = 0x00000002,
        kMaskUnderline = 0x00000004,
        kMaskStrikeOut = 0x00000008,
        kMaskCharSet = 0x08000000,
        kMaskFace = 0x20000000,
        kMaskColour = 0x40000000,
        kMaskSize = 0x80000000,
        kMaskDefault = 0xE800000F, // bold, italic, underline, strike-out, size, colour, face, character set
    };
    enum : unsigned { kBold = 0x1, kItalic = 0x2, kUnderline = 0x4, kStrikeOut = 0x8 };

    unsigned mask = 0;
    unsigned effects = 0;
    int sizeTwips = 0;      // twentieths of a point
    QColor colour;
    QString face;
};

// A range of characters: the first and the one after the last (-1: to the
// end).
struct CCharRange
{
    int start = 0;
    int end = 0;
};

// The formatted-text field of every editor. It loads a stored value (plain
// text with markup codes, or RTF) and gives it back in the stored form, in the
// font the preferences give texts; its edit flags make it read-only, choose
// its font, its Tab and paste behaviour and its background; it keeps its
// selection across focus changes and tells its owner when it gained or lost
// the focus and whether the text changed meanwhile.
//
// Guarantees:
// - Ctrl+V with kPrimaryFont inserts the whole clipboard text, however long
//   (RTF as rich text, else plain text); nothing else changes the text on a
//   paste that offers neither.
// - In markup mode 1 the character-format commands wrap the selection in
//   "[BOLD]...[BOLD0]", "[ITAL]...[ITAL0]" or "[UNDL]...[UNDL0]" and unwrap a
//   selection that is so wrapped: applying the same effect twice restores the
//   text.
// - The kept selection is reset to (0, 0) only when the shown record changes.
class CMyRichEditCtrl : public CRichEditWrapper
{
    Q_OBJECT

public:
    // Edit flags.
    enum : int {
        kRecordData = 0x001,      // locked by the "Editing" preference
        kReadOnlyFlag = 0x002,
        kTemplateEditor = 0x004,
        kSentence = 0x008,
        kMergedShown = 0x010,
        kHighlight = 0x020,
        kPrimaryFont = 0x040,     // primary font, own Ctrl+V, Tab moves the focus
        kSourceTemplate = 0x080,
        kTabMovesFocus = 0x100,
        kNormalBackground = 0x200, // a read-only control keeps the normal background
        kMergedExtra = 0x400,
    };
    // Notification codes sent with focusNotify.
    enum : int { kNotifyFocusLost = 0x8004, kNotifyFocusGained = 0x800E };

    explicit CMyRichEditCtrl(QWidget* parent = nullptr);
    ~CMyRichEditCtrl() override;

    // Set before the control is shown: the parent paints the background.
    void SetTransparent(bool transparent);
    bool IsTransparent() const { return m_transparent; }

    void SetEditFlags(int flags);
    int GetEditFlags() const { return m_editFlags; }
    // Another record clears the kept selection.
    void SetRecordId(int id);
    int GetRecordId() const { return m_recordId; }
    void SetOwnerRecord(int id) { m_ownerRecordId = id; }
    // The citation data-item code of the text (-1: it takes no citations):
    // what the record view cites a source for at the caret.
    void SetCitationItemCode(int code) { m_citationItemCode = code; }
    int citationItemCode() const { return m_citationItemCode; }
    int GetOwnerRecord() const { return m_ownerRecordId; }
    void SetReference(int fieldNumber, const QString& recordType, const QString& noteType, const QString& noteTypes);
    int textFieldNumber() const { return m_textField; }
    QString noteRecordType() const { return m_noteRecordType; }
    QString noteType() const { return m_noteType; }
    QString noteTypes() const { return m_noteTypes; }
    void SetSampleIds(int first, int second) { m_sampleId1 = first; m_sampleId2 = second; }
    // 1: format commands write markup codes; any other value formats the text.
    void SetMarkupMode(int mode) { m_markupMode = mode; }
    int markupMode() const { return m_markupMode; }

    void SetHighlightBackground(bool on);
    virtual bool SetReadOnly(bool readOnly);
    // The background the flags and the read-only state ask for.
    QColor BackgroundColour() const;

    // Inserts at the selection: mode 0 marked-up text (bit 0 set: the text is
    // RTF already); bit 1 colours its field codes.
    void SetRichText(const QString& text, int mode);
    // Replaces everything by the text.
    void SetText(const QString& text, int mode);
    // The selection as RTF: mode bit 0 clear gives the stored form (a
    // fragment), set gives the document with trailing blanks, line ends and a
    // final paragraph mark trimmed. Empty for an empty control.
    void GetRichText(QString& out, int mode) const;
    // The same for the whole text; the selection is kept.
    void GetAllRichText(QString& out, int mode) const;
    void ReplaceSelection(const QString& text, bool undoable);
    bool FindAndReplace(const QString& find, const QString& replace);
    void SetSelection(int start, int end);
    void SetSelectionRange(const CCharRange& range) { SetSelection(range.start, range.end); }
    void GetSel(int& start, int& end) const;
    int keptSelectionStart() const { return m_keptStart; }
    int keptSelectionEnd() const { return m_keptEnd; }
    // Scrolls the line of position (-1: the caret) into view with three lines
    // of context.
    void ScrollToChar(int position);

    // The default character format, applied only when it differs.
    void ApplyDefaultFont(const CLogFontEx& font);
    // The preference font the flags choose (notes, or primary with kPrimaryFont).
    void ApplyPreferenceFont();
    // mask 0 means kMaskDefault.
    void SetSelectionFont(const CLogFontEx& font, unsigned mask);
    // Markup mode 1: toggles the code of the first of italic, bold and
    // underline in the mask around the selection; 1 when it did (0 when the
    // effect is being cleared, which unwraps nothing). Otherwise formats the
    // selection; 1.
    int ApplyCharFormat(const CCharFormat& format);

    // Ctrl+V as the control handles it with kPrimaryFont: the clipboard's RTF
    // as rich text, else its plain text. False when it offers neither.
    bool PasteClipboard();

    int lastKey() const { return m_lastKey; }
    bool textChanged() const { return m_textChanged; }

    // ---- Record links, field codes and the merged view
    // (MyRichEditCtrlLinks.cpp; the rules are in RichEditLinks.h)
    // The text of the open-record command for the selected text ("Go to
    // ...", "Add ..."); empty when no command applies (nothing or 80 and
    // more characters selected, or a modal tool running).
    QString GetLinkText() const;
    // Opens the record the selected text names (asking when it names
    // several, adding when it names none) through the installed link
    // resolver; true when a record was opened.
    bool GoToLink();
    // The field-code dialog at the caret; a code the caret is inside is
    // replaced by the dialog's result.
    void InsertFieldCode();
    // Shows (or leaves) the read-only preview of the text merged with the
    // owner record's data. A source-template text asks its owner instead
    // (mergedViewAsked).
    void ToggleMergedView(bool show);
    bool IsMergedViewShown() const { return (m_editFlags & kMergedShown) != 0; }
    QString mergedSource() const { return m_mergedSource; }

    // The field-code dialog of the flags' kind (kSentence, kSourceTemplate),
    // given the current code; false when cancelled. The program installs
    // the real dialogs.
    using FieldCodeDialog = std::function<bool(int editFlags, QString& code, QWidget* parent)>;
    static FieldCodeDialog SetFieldCodeDialog(FieldCodeDialog dialog);
    // Expands a sentence with the data of the owner record and the two
    // sample records (RTF in, RTF out); none installed: the preview shows
    // the sentence with its field codes coloured.
    using SentenceExpander =
        std::function<QString(const QString& sentence, int ownerId, int sample1, int sample2, unsigned options)>;
    static SentenceExpander SetSentenceExpander(SentenceExpander expander);
    // The interactive spelling check of a control's text: the preferences
    // windows install their spell-check dialog. False when none is
    // installed or no checker is there to run it.
    using SpellCheck = std::function<bool(CMyRichEditCtrl& control)>;
    static SpellCheck SetSpellCheck(SpellCheck check);
    // Checks this control's text (links are not recognised meanwhile);
    // false when nothing could check it.
    bool CheckSpelling();
    // Set while the spell-check dialog or the font dialog runs: links are
    // not recognised meanwhile.
    static void SetModalTool(bool on);
    static bool IsModalTool();

signals:
    // kNotifyFocusGained or kNotifyFocusLost.
    void focusNotify(CMyRichEditCtrl* control, int code);
    // A source-template text was asked to show (or leave) the merged view:
    // its owner previews it.
    void mergedViewAsked(CMyRichEditCtrl* control, bool show);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void RememberSelection();
    void ApplyBackground();
    unsigned ConversionHeaderFlags() const;
    bool HandleTab(QKeyEvent* event);
    bool HandleDelete();

    bool m_transparent = false;
    int m_editFlags = 0;
    int m_textField = -1;
    int m_recordId = 0;
    int m_ownerRecordId = 0;
    int m_citationItemCode = -1;
    int m_markupMode = 2;
    QString m_noteRecordType;
    QString m_noteType;
    QString m_noteTypes;
    int m_keptStart = 0;
    int m_keptEnd = 0;
    int m_sampleId1 = 0;
    int m_sampleId2 = 0;
    int m_lastKey = 0;
    bool m_textChanged = false;
    QString m_textAtFocus;
    QString m_mergedSource; // the text the merged view stands in for
};
