// The single-line edit of every text field of the record pages and the
// report list's in-place text editor. Plain, it filters characters and tells
// its owner when the user changed the value; with a link type it shows a
// linked record by its name, completes typed names, resolves the typed text
// to a record when the user leaves it, opens or marks the linked record.
//
// Records are reached through the installed CLinkResolver, so the commit
// and resolve rules run in tests without dialogs.
//
// Guarantees:
// - Commit answers 0 unchanged, 1 changed (the owner is told
//   kNotifyValueChanged), 2 refused: the typed text names no record and the
//   field may not keep it; the user stays in the field (unless forced).
// - A field that must name an existing record never keeps unresolved text.
// - Completion never runs after Backspace or Delete, and a prefix that found
//   nothing is not looked up again while the text still begins with it.
#pragma once

#include <QLineEdit>

class CTamrixDoc;

class CMyEdit : public QLineEdit
{
    Q_OBJECT

public:
    // Character filter bits (SetCharacterFilter).
    enum : int {
        kFilterDigits = 0x1,
        kFilterLetters = 0x2,
        kFilterBlanks = 0x4,
        kFilterPunctuation = 0x8,
        kFilterDecimal = 0x10,
        kFilterDecimalNumber = 0x11,
    };
    // Commit answers.
    enum : int { kUnchanged = 0, kChanged = 1, kRefused = 2 };

    explicit CMyEdit(QWidget* parent = nullptr);

    // ---- Link
    void SetLinkType(unsigned flags);
    unsigned GetLinkFlags() const { return m_linkFlags; }
    bool IsLinked() const { return m_typeCode >= 0; }
    void SetTypeCode(int code);
    int GetTypeCode() const { return m_typeCode; }
    void SetLinkedRecord(int id, const QString& detail = QString());
    // The linked id; a linked field whose text is empty answers 0.
    int GetLinkedRecord();
    void SetDocument(CTamrixDoc* doc) { m_doc = doc; }
    CTamrixDoc* GetDocument() const;
    void SetResolvePrompt(const QString& prompt) { m_resolvePrompt = prompt; }
    QString GetDetailText() const { return m_detail; }

    // ---- Texts and looks
    // Sets the text without completing; criteria fields show a negated name
    // with its leading "!".
    void SetText(const QString& text);
    void SetCharacterFilter(int filter) { m_charFilter = filter; }
    void SetExcludedCharacters(const QString& characters) { m_excluded = characters; }
    // Whether the character passes the filter and the excluded set.
    bool AcceptsCharacter(QChar character) const;
    void SetAlternateFont(bool on);
    void SetAutoTextFont(bool on);
    void SetHighlight(bool on);
    void SetRecordState(bool marked);
    bool IsRecordMarked() const { return m_marked; }
    void SetOptions(int word) { m_options = word; }
    void SetF5Text(const QString& text);
    QString GetOpenText() const { return m_openText; }
    QString GetChooseText() const { return m_chooseText; }
    QString GetMarkText() const { return m_markText; }
    QString GetF5Text() const { return m_f5Text; }
    void SetMenuTexts(const QString& open, const QString& choose) { m_openText = open; m_chooseText = choose; }

    // ---- Focus period
    // Starts a focus period as gaining the focus does.
    void BeginFocusPeriod();
    int Commit(bool forced);
    // 1 resolved or left as typed, 0 failed, -1 cancelled.
    int ResolveText(const QString& text);
    // The place part of ResolveText: the picker for an empty or cut-down
    // text, the leading detail kept apart, the rest looked up (or made) as
    // a place. Answers as ResolveText.
    int ResolvePlaceText(const QString& text);
    void EndInPlaceEdit();
    bool HasPendingChange() const { return m_pending; }
    void SetInPlaceMode(bool on) { m_inPlace = on; }
    bool IsInPlaceMode() const { return m_inPlace; }
    // The last key pressed (negated with Shift); Tab 9, Enter 13, Delete 46.
    int GetLastKey() const { return m_lastKey; }
    void SetLastKey(int key) { m_lastKey = key; }
    void SetTextAtFocus(const QString& text) { m_textAtFocus = text; }

    // ---- Commands of the record views
    bool IsFieldReadOnly() const;
    bool CanOpenRecord() const;
    // The open text for a linked record, else the choose text.
    QString OpenCommandText() const;
    void OpenLinkedRecord();
    void ToggleMark();
    void ClearValue();     // the delete command
    // F5: the place details dialog on a place-names field, else the owner
    // is told kNotifyNotes.
    void RunF5();

    // Runs auto-completion for the current text as a key press would.
    void CompleteTyped();

signals:
    // kNotifyValueChanged, kNotifyOpen, kNotifyMark, kNotifyDelete,
    // kNotifyTypingRefused, kNotifyNotes; the value is the last key.
    void notify(int code, int lastKey);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void OnTextEdited(const QString& text);
    void SetOwnText(const QString& text);
    void NormaliseDecimal();
    void ApplyLooks();
    QString ShownText(int id) const;
    // Looks the text up as a record of the field's type (the current record
    // and a completed one first); answers as ResolveText.
    int ResolveRecordText(const QString& value);
    // Runs the installed picker of the field's records with the typed text:
    // 1 chosen (id), -1 cancelled, 0 no picker.
    int PickRecord(const QString& typed, int& id);
    // Place fields other than header fields keep a typed detail apart.
    bool SplitsPlaceDetail() const;
    // The typed text without its leading detail; with keep the detail
    // becomes the field's (none when nothing was split off).
    QString SplitOffDetail(const QString& typed, bool keep);

    unsigned m_linkFlags = 0;
    int m_typeCode = -1;
    int m_linkedId = 0;
    int m_foundId = 0;
    QString m_detail;
    QString m_openText, m_chooseText, m_markText, m_f5Text;
    QString m_resolvePrompt;
    QString m_excluded;
    int m_charFilter = 0;
    int m_options = 0;
    CTamrixDoc* m_doc = nullptr;
    bool m_inPlace = false;
    bool m_alternateFont = false;
    bool m_autoTextFont = false;
    bool m_highlight = false;
    bool m_marked = false;

    QString m_textAtFocus;
    bool m_pending = false;
    bool m_changed = false;
    int m_lastKey = 0;
    bool m_deleting = false;
    QString m_noMatchMemo;
    bool m_resolving = false;
    bool m_settingText = false;
    bool m_refocusAfterFailure = false;
    // The resolver's look-up was cancelled by the user (ResolveRecordText).
    bool m_lookupCancelled = false;
};
