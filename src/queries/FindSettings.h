// The find settings the main window keeps from one search to the next: the
// search text, its options and scope, the replacement text and where the
// search stands. The replace dialog edits them; the search engine here finds
// the next match in the active formatted-text field, replaces the selected
// match, and replaces every match in the notes of the scope.
//
// Guarantees:
// - The replace dialog's search text is a regular expression (RegexFind.h);
//   the find dialog's stands for itself (m_bPlainText) unless the anchored
//   option makes it a pattern. A pattern the engine rejects is reported once
//   with its error and offset, and nothing is searched or changed.
// - Searching the database, the notes of the scope are searched first, then
//   the record fields it names (names, titles, authors...), each opened in
//   the window and on the page that shows it.
// - Searching the notes of the database, a note is first chosen by its LIKE
//   pattern and then searched by the regular expression, both on its plain
//   text (a formatted note is compared without its markup), so that the two
//   steps agree on plain text; the typed text reaches SQL only as a bound
//   value. Citation lead texts and search descriptions and findings are read
//   from the columns of their own rows.
// - A replacement keeps the formatting of the text it replaces: the new text
//   takes the character format of the match's first character, the rest of
//   the field is untouched. "$0" to "$9" in the replacement stand for the
//   match and its groups, "$$" for a dollar sign.
// - Replacing in the notes of the database is one all-or-nothing change: it
//   runs with the progress window, and an engine error or a cancel leaves
//   every note as it was (and says so).
// - User-interface thread only.
#pragma once

#include <QList>
#include <QRegularExpression>
#include <QString>

#include <functional>

class CFindField;
class CTamrixDoc;
class QTextDocument;

class CFindSettings
{
public:
    // Scope bits.
    enum : quint32 {
        kScopeActiveField = 0x1,
        kScopeDatabase = 0x2,
        kScopeNotes = 0x100000,
        kScopeGeneralNotes = 0x200000,
        kScopeResearchNotes = 0x400000,
    };
    // One entry of the note scope table: which notes a scope item searches.
    struct NoteScope
    {
        quint32 bit;
        const char* code;
        const char* refType;
        const char* noteType;
        int control;
        // Texts kept in a column of their owner's row: its table and column;
        // none for the notes table.
        const char* table = nullptr;
        const char* column = nullptr;
    };
    // One field of the records that the database search reads: the scope
    // code that selects it, its table, the column of the record the window
    // shows (the owner) and the text searched (a column or an expression of
    // the program's own), and where the window shows it.
    struct FieldScope
    {
        const char* code;
        const char* table;
        const char* owner;
        const char* text;
        int viewKind;
        int page;
        int control;
    };
    // One note that the LIKE step chose: where the record page shows it (a
    // negative view kind when nowhere) and the control on that page.
    struct Hit
    {
        int viewKind = -1;
        int page = -1;
        int recordId = 0;
        int subItem = -1;
        int control = 0;
    };
    // Opens the record page of a hit and gives the field that shows its text
    // (none when the page lacks it); installed by the windows, replaced by
    // tests.
    using HitOpener = std::function<CFindField*(const Hit& hit)>;
    static HitOpener SetHitOpener(HitOpener opener);
    static const QList<NoteScope>& NoteScopes();
    // Searched after the notes, in this order.
    static const QList<FieldScope>& FieldScopes();

    CFindSettings();
    ~CFindSettings();
    CFindSettings(const CFindSettings&) = delete;
    CFindSettings& operator=(const CFindSettings&) = delete;

    // The scope: the checked items' bits and ";"-joined codes.
    quint32 m_ScopeMask = kScopeActiveField;
    QString m_ScopeText;
    QString m_SearchText;
    QString m_ReplaceText;
    bool m_MatchCase = false;    // first option
    bool m_WholeWord = false;    // second option
    bool m_Anchored = false;     // third option: the search text is a pattern, anchored where it says so
    // The search text stands for itself unless m_Anchored (the find
    // dialog's reading); false: it is a regular expression as typed.
    bool m_bPlainText = false;
    // Cleared to start the next search from the beginning.
    bool m_bPrepared = false;
    // The patterns PreparePatterns derived from the search text.
    QString m_RegexPattern;
    QString m_LikePattern;
    bool m_bFoundHere = false;
    bool m_bStartedAtTop = false;

    // The formatted-text field of the active record window (none when it
    // has none); set by the window that has it.
    void SetActiveField(CFindField* field);
    CFindField* activeField() const { return m_pActiveField; }
    // The field the last match was selected in.
    CFindField* currentField() const { return m_pCurrentField; }
    // A field goes away: the settings forget it.
    void ForgetField(CFindField* field);
    // Where status texts go (the main window's status bar); none: nowhere.
    std::function<void(const QString&)> m_StatusMessage;
    // Whether a find or replace dialog is open: the current field then keeps
    // its selection visible.
    bool m_bDialogOpen = false;

    // Derives both patterns from the search text and the options and resets
    // the search position (nothing when already prepared).
    void PreparePatterns();
    // Finds the next match in the field from its selection; true when one was
    // selected. A pattern the engine rejects is reported; false.
    bool FindInRichEdit(CFindField* field);
    // The next match from the current position: in the active field (which
    // wraps to the top once), or in the notes of the database scope. A
    // warning when there is none.
    bool FindNext();
    // The replace step: when the active field's selection is a match, it is
    // replaced (groups expanded); then FindNext.
    bool FindInActiveView();
    // Replaces every match in the notes of the scope of the active database
    // (or the one given), with progress and cancel, all or nothing. The
    // number of replacements, or -1 when nothing was changed because of an
    // error or a cancel (reported).
    int ReplaceAllInNotes(CTamrixDoc* document = nullptr);

    // --- The rules, without the settings ------------------------------------
    // The LIKE pattern of a search text (contains-pattern unless anchored).
    static QString LikePatternOf(const QString& searchText, bool anchored);
    // The regular expression of a search text: as typed, or (plain) the
    // text itself, its special characters escaped.
    static QString RegexPatternOf(const QString& searchText, bool wholeWord, bool plain = false);
    // The replacement for one match: "$0"-"$9" the match and its groups,
    // "$$" a dollar sign; everything else as written.
    static QString ExpandReplacement(const QRegularExpressionMatch& match, const QString& replacement);
    // Replaces every match in a document, each taking the format of its
    // first character; the number replaced.
    static int ReplaceInDocument(QTextDocument& document, const QRegularExpression& expression,
        const QString& replacement);
    // The same on a stored text (plain or RTF); the new stored text in out.
    static int ReplaceInStoredText(const QString& stored, const QRegularExpression& expression,
        const QString& replacement, QString& out);
    // Whether a note scope entry is selected by a mask and scope text.
    static bool IsScopeSelected(const NoteScope& entry, quint32 mask, const QString& scopeText);
    // A field is selected by its code alone (the field items share their bit).
    static bool IsFieldSelected(const FieldScope& entry, const QString& scopeText);

    // The hits of the last note query and the next one to visit.
    const QList<Hit>& hits() const { return m_Hits; }
    int nextHit() const { return m_nNextHit; }
    int nextScope() const { return m_nNextScope; }

private:
    // The compiled search pattern; false (reported) when it is not valid.
    bool Compile(QRegularExpression& expression);
    bool FindInNotes();
    // Runs the note queries from the next scope entry until one gives
    // hits; false when the table ended without any.
    bool QueryNextScope(CTamrixDoc& document);
    void QueryScopeEntry(CTamrixDoc& document, int entry, bool withPartner);
    void QueryFieldEntry(CTamrixDoc& document, const FieldScope& field);
    bool VisitHits(const QRegularExpression& expression);
    // Selects the first match from a position in the field's text and makes
    // the field the current one; false when there is none.
    bool SelectMatch(CFindField* field, const QRegularExpression& expression, const QString& text, int from);
    void Status(const QString& text) const;

    CFindField* m_pActiveField = nullptr;
    CFindField* m_pCurrentField = nullptr;
    int m_nNextScope = 0;
    QList<Hit> m_Hits;
    int m_nNextHit = 0;
};
