/*
 * Finds and replaces text in one edit field or across the open database. PreparePatterns turns the
 * typed text into a LIKE pattern, which picks candidate rows, and a regular expression, which
 * decides on the match; it also resets the search position, which then lasts from call to call.
 * FindNext either searches the active field or goes through FindInNotes, where QueryNextScope
 * fills a queue of hits from one scope entry at a time and VisitHits has the installed opener show
 * each record. ReplaceAllInNotes works apart from that path and rewrites stored notes in one
 * all-or-nothing run.
 */
#include "queries/FindSettings.h"

#include "platform/CountWords.h"
#include "database/TamrixDoc.h"
#include "foundation/RegexFind.h"
#include "foundation/RtfTextDocument.h"
#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/LikePattern.h"
#include "model/ViewKind.h"
#include "queries/FindField.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>

namespace {

constexpr int kStrFound = 689;
constexpr int kStrWrapped = 2920;
constexpr int kStrNotFound = 2921;
constexpr int kStrBadPattern = 35980;
constexpr int kStrReplacingCaption = 35979;
constexpr int kStrReplaced = 35978;
constexpr int kStrReplaceCancelled = 35981;
constexpr int kStrFindNoDatabase = 35983;
constexpr int kFileCopyAnimation = 336;

// Stored texts are either plain or RTF, and the leading "{\rtf" is the only mark that tells them
// apart.
bool IsRichText(const QString& stored)
{
    return stored.startsWith(QLatin1String("{\\rtf"));
}

// Rich text goes through a document first, so that a search sees the words and not the RTF control
// words: searching for "rtf" does not match each formatted note.
QString PlainTextOf(const QString& stored)
{
    if (!IsRichText(stored))
        return stored;
    QTextDocument document;
    RichTextToDocument(stored, document);
    return document.toPlainText();
}

} // namespace

// Order matters here. QueryNextScope joins an entry at an even index with the next one when both
// have the same reference type, so a general and research pair must start at an even index. An
// entry that names a table and column is read from there, the others from the notes table.
const QList<CFindSettings::NoteScope>& CFindSettings::NoteScopes()
{
    static const QList<NoteScope> table = {
        {kScopeGeneralNotes, "I2G", "N", "G", 1573},
        {kScopeResearchNotes, "I2R", "N", "R", 1234},
        {kScopeGeneralNotes, "I4G", "C", "G", 1573},
        {kScopeResearchNotes, "I4R", "C", "R", 1234},
        {kScopeGeneralNotes, "I5G", "F", "G", 1573},
        {kScopeResearchNotes, "I5R", "F", "R", 1234},
        {kScopeGeneralNotes, "I6G", "E", "G", 1233},
        {kScopeResearchNotes, "I6R", "E", "R", 1234},
        {kScopeGeneralNotes, "I8G", "I", "G", 1573},
        {kScopeResearchNotes, "I8R", "I", "R", 1234},
        {kScopeGeneralNotes, "P1G", "A", "G", 1573},
        {kScopeResearchNotes, "P1R", "A", "R", 1234},
        {kScopeGeneralNotes, "P3G", "P", "G", 1573},
        {kScopeResearchNotes, "P3R", "P", "R", 1234},
        {kScopeGeneralNotes, "S3G", "S", "G", 1573},
        {kScopeResearchNotes, "S3R", "S", "R", 1234},
        {kScopeDatabase, "C2L", "T", "L", 1594, "Citations", "Lead Text"},
        {kScopeDatabase, "C2A", "T", "G", 1595},
        {kScopeDatabase, "T2N", "Q", "D", 1941, "Searches", "Description"},
        {kScopeDatabase, "T2F", "Q", "F", 1942, "Searches", "Findings"},
    };
    return table;
}

// The text column carries its own brackets because QueryFieldEntry puts it into the statement as
// it stands, while owner and table names get theirs there.
const QList<CFindSettings::FieldScope>& CFindSettings::FieldScopes()
{
    // The pages are the first of each window; the controls its fields. A
    // record's fields are searched in the order the scope tree lists them.
    static const QList<FieldScope> table = {
        {"I2N", "Individual Names", "Ind ID", "[Name]", kViewIndividuals, 0, 1222},
        {"P1A", "Place Names", "Place ID", "[Name]", kViewPlaces, 0, 1836},
        {"S1T", "Sources", "ID", "[Title]", kViewSources, 0, 1039},
        {"S1N", "Sources", "ID", "[Name]", kViewSources, 0, 1222},
        {"S1A", "Sources", "ID", "[Author]", kViewSources, 0, 1090},
        {"M1F", "Multimedia", "ID", "[File Name]", kViewMedia, 0, 1431},
        {"M1R", "Multimedia", "ID", "[Name]", kViewMedia, 0, 1541},
        {"M1T", "Multimedia", "ID", "[Title]", kViewMedia, 0, 1039},
        {"R1N", "Researchers", "ID", "[Name]", kViewResearchers, 0, 1222},
    };
    return table;
}

namespace {

// One opener serves all find settings. It is empty until SetHitOpener installs one, and VisitHits
// passes over its hits as long as it is empty.
CFindSettings::HitOpener& InstalledHitOpener()
{
    static CFindSettings::HitOpener opener;
    return opener;
}

// A search's texts show in the research target's window, on the search.
void LocateSearch(DbDatabase& db, int searchId, CFindSettings::Hit& hit)
{
    // A search that is not found gives an empty row, hence record 0 and view kind -1, which
    // VisitHits skips.
    const QVariantList row = db.Query(QStringLiteral("SELECT [Research ID] FROM [Searches] WHERE [ID] = ?"), {searchId}).value(0);
    hit.recordId = row.value(0).toInt();
    hit.viewKind = hit.recordId > 0 ? int(kViewResearch) : -1;
    hit.subItem = searchId;
}

} // namespace

CFindSettings::HitOpener CFindSettings::SetHitOpener(HitOpener opener)
{
    // After the swap the parameter holds the former opener, so the caller can put it back later.
    std::swap(InstalledHitOpener(), opener);
    return opener;
}

CFindSettings::CFindSettings() = default;
CFindSettings::~CFindSettings() = default;

void CFindSettings::SetActiveField(CFindField* field)
{
    m_pActiveField = field;
}

// The fields are kept as plain pointers and not owned. A field has to be forgotten before it is
// destroyed, because the next search would otherwise call into it.
void CFindSettings::ForgetField(CFindField* field)
{
    if (m_pActiveField == field)
        m_pActiveField = nullptr;
    if (m_pCurrentField == field)
        m_pCurrentField = nullptr;
}

void CFindSettings::Status(const QString& text) const
{
    if (m_StatusMessage)
        m_StatusMessage(text);
}

// Anchored text keeps its wildcards and loses only the anchors: "^Smith" gives "Smith*", "Smith$"
// gives "*Smith" and "son" gives "*son*". Other text is taken literally between two stars.
QString CFindSettings::LikePatternOf(const QString& searchText, bool anchored)
{
    if (anchored) {
        QString like = searchText;
        if (like.startsWith(QLatin1Char('^')))
            like.remove(0, 1);
        else
            like.prepend(QLatin1Char('*'));
        if (like.endsWith(QLatin1Char('$')))
            like.chop(1);
        else
            like.append(QLatin1Char('*'));
        return like;
    }
    QString like = QStringLiteral("*");
    for (const QChar c : searchText) {
        // Characters with a meaning in LIKE are put in brackets to stand for themselves: "No#5"
        // becomes "*No[#]5*".
        if (QStringLiteral("*?!#[-]").contains(c))
            like += QLatin1Char('[') + c + QLatin1Char(']');
        else
            like += c;
    }
    return like + QLatin1Char('*');
}

// Plain text is escaped first, so "a.b" as a whole word becomes "\b(?:a\.b)\b" and does not match
// "axb".
QString CFindSettings::RegexPatternOf(const QString& searchText, bool wholeWord, bool plain)
{
    const QString text = plain ? QRegularExpression::escape(searchText) : searchText;
    // The group keeps an alternation ("cat|dog") inside both word bounds.
    return wholeWord ? QStringLiteral("\\b(?:%1)\\b").arg(text) : text;
}

void CFindSettings::PreparePatterns()
{
    // While the patterns are prepared, the queue and position must survive, or each find would
    // start over. A changed search text therefore takes effect only after m_bPrepared has been
    // cleared.
    if (m_bPrepared)
        return;
    m_LikePattern = LikePatternOf(m_SearchText, m_Anchored);
    m_RegexPattern = RegexPatternOf(m_SearchText, m_WholeWord, m_bPlainText && !m_Anchored);
    // The old field is told to stop showing its selection before the pointer to it is dropped.
    if (m_pCurrentField)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = nullptr;
    m_nNextScope = 0;
    m_Hits.clear();
    m_nNextHit = 0;
    m_bFoundHere = false;
    m_bStartedAtTop = false;
    m_bPrepared = true;
}

// Needs PreparePatterns to have run, since it compiles m_RegexPattern. On a bad pattern the user
// has already been told when this returns false, so callers just give up.
bool CFindSettings::Compile(QRegularExpression& expression)
{
    try {
        expression = CRegexPattern(m_RegexPattern, m_MatchCase ? kRegexCaseSensitive : 0).expression();
        return true;
    } catch (const RegexPatternError& error) {
        // The position is shown one higher than the offset, so that an error at offset 0 reads as
        // character 1.
        ErrorBox(LoadMessageString(kStrBadPattern), m_SearchText, error.message(), error.offset() + 1);
        return false;
    }
}

// "$$" gives a dollar sign and "$0" to "$9" a captured group. With "John Smith" matched by "(\w+)
// (\w+)", the replacement "$2, $1" gives "Smith, John". Only one digit is read, so "$12" is group
// 1 followed by "2".
QString CFindSettings::ExpandReplacement(const QRegularExpressionMatch& match, const QString& replacement)
{
    QString out;
    out.reserve(replacement.size());
    for (qsizetype i = 0; i < replacement.size(); ++i) {
        const QChar c = replacement[i];
        if (c == QLatin1Char('$') && i + 1 < replacement.size()) {
            const QChar next = replacement[i + 1];
            if (next == QLatin1Char('$')) {
                out += QLatin1Char('$');
                ++i;
                continue;
            }
            // A digit above the last captured group is no reference and stays in the text as
            // written, dollar sign included.
            if (next.isDigit() && next.digitValue() <= match.lastCapturedIndex()) {
                out += match.captured(next.digitValue());
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// Each block is matched by itself, so a match cannot run across paragraphs. The edit block makes
// all replacements one undo step. Returns the number of matches replaced.
int CFindSettings::ReplaceInDocument(QTextDocument& document, const QRegularExpression& expression,
    const QString& replacement)
{
    int replaced = 0;
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString text = block.text();
        // Matches of one block, replaced from the last so that the earlier
        // positions stay valid.
        QList<QRegularExpressionMatch> matches;
        auto it = expression.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            // An empty match, as "x*" can give, has no characters to replace and no first
            // character whose format could be copied.
            if (match.capturedLength() > 0)
                matches.append(match);
        }
        for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
            // Match positions count from the start of the block, cursor positions from the start
            // of the document: in a block at 10, a match from 3 to 6 covers 13 to 16.
            const int start = block.position() + int(m->capturedStart());
            const int end = block.position() + int(m->capturedEnd());
            // A cursor reports the format of the character before it, so it must stand one past
            // the start to read the format of the first matched character.
            cursor.setPosition(start + 1);
            const QTextCharFormat format = cursor.charFormat();
            cursor.setPosition(start);
            cursor.setPosition(end, QTextCursor::KeepAnchor);
            cursor.insertText(ExpandReplacement(*m, replacement), format);
            ++replaced;
        }
    }
    cursor.endEditBlock();
    return replaced;
}

// The result has the same form as the input: rich text stays rich and plain text stays plain.
int CFindSettings::ReplaceInStoredText(const QString& stored, const QRegularExpression& expression,
    const QString& replacement, QString& out)
{
    QTextDocument document;
    if (IsRichText(stored))
        RichTextToDocument(stored, document);
    else
        document.setPlainText(stored);
    const int replaced = ReplaceInDocument(document, expression, replacement);
    // With nothing replaced the stored text is handed back untouched, because a trip through the
    // document could write the same note differently.
    if (replaced == 0) {
        out = stored;
        return 0;
    }
    out = IsRichText(stored) ? DocumentToStoredText(document) : document.toPlainText();
    return replaced;
}

// An entry is searched when its bit is in the mask, which covers a whole category, or when its own
// code is in the scope text. Either one is enough.
bool CFindSettings::IsScopeSelected(const NoteScope& entry, quint32 mask, const QString& scopeText)
{
    if (entry.bit & mask)
        return true;
    const QString code = QLatin1Char(';') + QLatin1String(entry.code) + QLatin1Char(';');
    return scopeText.contains(code);
}

bool CFindSettings::IsFieldSelected(const FieldScope& entry, const QString& scopeText)
{
    return scopeText.contains(QLatin1Char(';') + QLatin1String(entry.code) + QLatin1Char(';'));
}

// Searches from the selection to the end of the text, without wrapping; FindNext does that. False
// can mean no match, no text or a bad pattern.
bool CFindSettings::FindInRichEdit(CFindField* field)
{
    if (!field)
        return false;
    if (m_pCurrentField && m_pCurrentField != field)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = field;
    const int selStart = field->selectionStart();
    const int selEnd = field->selectionEnd();
    // From position 0 the search covers the text from its top, so FindNext need not wrap unless
    // something is found on the way.
    if (selStart == 0) {
        m_bStartedAtTop = true;
        m_bFoundHere = false;
    }
    QTextDocument* document = field->document();
    const QString text = document ? document->toPlainText() : QString();
    if (text.isEmpty())
        return false;
    QRegularExpression expression;
    if (!Compile(expression))
        return false;
    // The search goes on one character after the start of the selection, not at its end, so
    // overlapping matches are found: in "aaaa" the pattern "aa" selects 0 to 2, then 1 to 3.
    const int from = selEnd > selStart ? selStart + 1 : selStart;
    if (from > text.size())
        return false;
    return SelectMatch(field, expression, text, from);
}

// Takes the whole text and an offset instead of a shortened text, so that a word bound still sees
// the character before the offset and the captured positions are those of the field.
bool CFindSettings::SelectMatch(CFindField* field, const QRegularExpression& expression, const QString& text, int from)
{
    // A match of no characters selects nothing: the next one is taken.
    auto it = expression.globalMatch(text, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0)
            continue;
        field->select(int(match.capturedStart()), int(match.capturedEnd()));
        // An open dialog has the focus, and the field would otherwise not show what was found.
        if (m_bDialogOpen)
            field->setKeepSelectionVisible(true);
        m_pCurrentField = field;
        m_bFoundHere = true;
        Status(ResString(kStrFound));
        return true;
    }
    return false;
}

bool CFindSettings::FindNext()
{
    if (m_SearchText.isEmpty())
        return false;
    // Must come before Compile, which reads the pattern set here.
    PreparePatterns();
    QRegularExpression expression;
    if (!Compile(expression))
        return false;
    // The active-field bit wins: when it is set, the database is not searched, whatever else is
    // checked.
    if (!(m_ScopeMask & kScopeActiveField))
        return FindInNotes();
    CFindField* field = m_pActiveField;
    if (field) {
        if (FindInRichEdit(field))
            return true;
        // Wrapping makes sense only when part of the text was left out: the search began below the
        // top, or a match has moved it on since. If it started at the top and found nothing, a
        // second pass would find nothing either.
        if (m_bFoundHere || !m_bStartedAtTop) {
            field->select(0, 0);
            if (FindInRichEdit(field)) {
                Status(ResString(kStrWrapped));
                return true;
            }
        }
    }
    WarnBox(LoadMessageString(kStrNotFound), m_SearchText);
    return false;
}

// Replaces the selection in the active field and then finds the next match. Without a prepared
// search or an active field it only finds, so the first call selects a match and the next one
// replaces it.
bool CFindSettings::FindInActiveView()
{
    if (!m_bPrepared || !m_pActiveField)
        return FindNext();
    CFindField* field = m_pActiveField;
    QTextDocument* document = field->document();
    const int start = field->selectionStart();
    const int end = field->selectionEnd();
    if (document && end > start) {
        QRegularExpression expression;
        if (!Compile(expression))
            return false;
        QTextCursor cursor(document);
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        // The selection is replaced as a match when it is one (its groups
        // expanded), else by the replacement as written.
        const QRegularExpressionMatch whole = expression.match(document->toPlainText(), start,
            QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
        QString replacement = m_ReplaceText;
        // The match has to cover the selection exactly. If "cats" is selected and the pattern
        // matches only "cat", the replacement goes in as written, with just "$$" reduced to "$".
        if (whole.hasMatch() && whole.capturedEnd() == end)
            replacement = ExpandReplacement(whole, m_ReplaceText);
        else
            replacement.replace(QLatin1String("$$"), QLatin1String("$"));
        QTextCursor first(document);
        first.setPosition(start + 1);
        const QTextCharFormat format = first.charFormat();
        cursor.insertText(replacement, format);
        // The caret goes behind the new text so that it is not searched again: "cat" at 10
        // replaced by "cats" leaves the caret at 14.
        field->select(start + int(replacement.size()), start + int(replacement.size()));
        field->textReplaced();
    }
    if (m_pCurrentField && m_pCurrentField != field)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = field;
    return FindNext();
}

// Works in three steps: the rest of the field shown last, then the hits still queued, then the
// next scope entry that has hits.
bool CFindSettings::FindInNotes()
{
    CTamrixDoc* document = AppServices::activeDatabase();
    if (!document || !document->GetDatabase()) {
        WarnBox(LoadMessageString(kStrFindNoDatabase));
        return false;
    }
    QRegularExpression expression;
    if (!Compile(expression))
        return false;
    if (m_pCurrentField && FindInRichEdit(m_pCurrentField))
        return true;
    // The not-found message appears only when the queue is used up and no scope entry is left.
    if (m_nNextHit >= m_Hits.size() && !QueryNextScope(*document)) {
        WarnBox(LoadMessageString(kStrNotFound), m_SearchText);
        return false;
    }
    if (VisitHits(expression))
        return true;
    // The query's notes held no match after all: the next search goes on
    // with the next scope entry.
    if (m_pCurrentField)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = nullptr;
    return false;
}

// Fills the queue from the next selected entry that yields hits and leaves m_nNextScope behind it.
// False means both tables are done, and it stays so until PreparePatterns sets the counter back to
// 0.
bool CFindSettings::QueryNextScope(CTamrixDoc& document)
{
    const QList<NoteScope>& table = NoteScopes();
    while (m_nNextScope < table.size()) {
        const int entry = m_nNextScope;
        const NoteScope& scope = table.at(entry);
        if (!IsScopeSelected(scope, m_ScopeMask, m_ScopeText)) {
            ++m_nNextScope;
            continue;
        }
        // The two note types of one owner kind are one query when both are
        // searched and both live in the notes table.
        const bool withPartner = entry % 2 == 0 && entry + 1 < table.size() && !scope.table
            && !table.at(entry + 1).table && qstrcmp(scope.refType, table.at(entry + 1).refType) == 0
            && IsScopeSelected(table.at(entry + 1), m_ScopeMask, m_ScopeText);
        m_Hits.clear();
        m_nNextHit = 0;
        QueryScopeEntry(document, entry, withPartner);
        // Counted on before returning, so the next call does not repeat this entry; a joined pair
        // counts as two.
        m_nNextScope += withPartner ? 2 : 1;
        if (!m_Hits.isEmpty())
            return true;
    }
    // Then the fields, numbered on after the notes.
    const QList<FieldScope>& fields = FieldScopes();
    // One counter runs through both tables. With 20 note entries, the value 23 stands for field
    // entry 3, which is S1N.
    while (m_nNextScope - table.size() < fields.size()) {
        const FieldScope& field = fields.at(m_nNextScope - table.size());
        ++m_nNextScope;
        if (!IsFieldSelected(field, m_ScopeText))
            continue;
        m_Hits.clear();
        m_nNextHit = 0;
        QueryFieldEntry(document, field);
        if (!m_Hits.isEmpty())
            return true;
    }
    return false;
}

void CFindSettings::QueryFieldEntry(CTamrixDoc& document, const FieldScope& field)
{
    DbDatabase* db = document.GetDatabase();
    // Table, columns and expression are the program's own, never typed text.
    const QString sql = QStringLiteral("SELECT [%1], %2 FROM [%3] WHERE [%1] > 0 ORDER BY [%1], [ID]")
                            .arg(QLatin1String(field.owner), QLatin1String(field.text), QLatin1String(field.table));
    // The statement leaves out owners of 0 or less, so 0 equals no owner at the start, and its
    // order keeps the rows of a record together. Only a matching row sets this value, so a later
    // row of the same record still gets its chance.
    int last = 0;
    for (const QVariantList& row : db->Query(sql)) {
        const int owner = row.value(0).toInt();
        // A record is visited once, whichever of its rows matched.
        if (owner == last || !JetLikeMatch(m_LikePattern, PlainTextOf(row.value(1).toString())))
            continue;
        last = owner;
        Hit hit;
        hit.viewKind = field.viewKind;
        hit.page = field.page;
        hit.recordId = owner;
        hit.control = field.control;
        m_Hits.append(hit);
    }
}

// All three statements give the same three columns, so one loop can turn their rows into hits.
void CFindSettings::QueryScopeEntry(CTamrixDoc& document, int entry, bool withPartner)
{
    const NoteScope& scope = NoteScopes().at(entry);
    DbDatabase* db = document.GetDatabase();
    QList<QVariantList> rows; // owner id, note type, stored text
    if (scope.table) {
        // Table and column are the program's own names, never typed text.
        const QString sql = QStringLiteral("SELECT [ID], ?, [%1] FROM [%2] ORDER BY [ID]")
                                .arg(QLatin1String(scope.column), QLatin1String(scope.table));
        // The note type is bound as a constant column, because such a table has none of its own
        // and the loop below reads it from the row.
        rows = db->Query(sql, {QString::fromLatin1(scope.noteType)});
    } else if (withPartner) {
        rows = db->Query(QStringLiteral("SELECT [Ref], [Note Type], [Note] FROM [Notes] WHERE [Ref Type] = ?"
                                        " ORDER BY [Ref], [Note Type]"),
            {QString::fromLatin1(scope.refType)});
    } else {
        rows = db->Query(QStringLiteral("SELECT [Ref], [Note Type], [Note] FROM [Notes]"
                                        " WHERE [Ref Type] = ? AND [Note Type] = ? ORDER BY [Ref], [Note Type]"),
            {QString::fromLatin1(scope.refType), QString::fromLatin1(scope.noteType)});
    }
    CNotesSet locator(db);
    for (const QVariantList& row : std::as_const(rows)) {
        // The LIKE step sees the text the regular expression will search.
        if (!JetLikeMatch(m_LikePattern, PlainTextOf(row.value(2).toString())))
            continue;
        Hit hit;
        const int ref = row.value(0).toInt();
        const QString noteType = row.value(1).toString();
        // For these rows the id is that of a search, which is looked up directly instead of
        // through the notes set.
        if (qstrcmp(scope.refType, "Q") == 0) {
            LocateSearch(*db, ref, hit);
        } else {
            locator.m_RefType = QString::fromLatin1(scope.refType);
            locator.m_Ref = ref;
            locator.m_NoteType = noteType;
            // A hit whose owner cannot be located stays in the queue with view kind -1 and is
            // passed over later.
            if (!locator.LocateOwner(&hit.viewKind, &hit.recordId, &hit.page, &hit.subItem))
                hit.viewKind = -1;
        }
        // A joined query returns both note types, so the control is chosen row by row: for the
        // first pair, "G" gets 1573 and "R" gets 1234.
        for (int e = entry; e <= entry + (withPartner ? 1 : 0); ++e) {
            if (noteType == QLatin1String(NoteScopes().at(e).noteType))
                hit.control = NoteScopes().at(e).control;
        }
        m_Hits.append(hit);
    }
}

// Opens the queued hits in turn until one shows a real match. The LIKE step knows nothing of whole
// words, so a queued record may hold none.
bool CFindSettings::VisitHits(const QRegularExpression& expression)
{
    const HitOpener& open = InstalledHitOpener();
    while (m_nNextHit < m_Hits.size()) {
        // The position moves on before the record is opened, so a hit that leads nowhere is not
        // tried again.
        const Hit hit = m_Hits.at(m_nNextHit++);
        if (hit.viewKind < 0 || !open)
            continue;
        // The opener may replace the field it gave last time.
        if (m_pCurrentField)
            m_pCurrentField->setKeepSelectionVisible(false);
        m_pCurrentField = nullptr;
        CFindField* field = open(hit);
        QTextDocument* text = field ? field->document() : nullptr;
        if (!text || text->isEmpty())
            continue;
        if (SelectMatch(field, expression, text->toPlainText(), 0))
            return true;
    }
    return false;
}

// Without a document the active database is used. Returns the number of replacements, 0 when
// nothing matched, and -1 for no database, an empty search text, a bad pattern, a cancel or a
// failed write.
int CFindSettings::ReplaceAllInNotes(CTamrixDoc* document)
{
    if (!document)
        document = AppServices::activeDatabase();
    if (!document || !document->GetDatabase()) {
        WarnBox(LoadMessageString(kStrFindNoDatabase));
        return -1;
    }
    if (m_SearchText.isEmpty())
        return -1;
    // Forces the patterns to be built from the current settings. It also drops the position of a
    // running find, which will begin again at the first scope entry.
    m_bPrepared = false;
    PreparePatterns();
    QRegularExpression expression;
    if (!Compile(expression))
        return -1;
    DbDatabase* db = document->GetDatabase();

    // The notes of the scope, found before anything is written.
    QList<int> ids;
    for (const NoteScope& entry : NoteScopes()) {
        if (!IsScopeSelected(entry, m_ScopeMask, m_ScopeText))
            continue;
        const auto rows = db->Query(
            QStringLiteral("SELECT [ID] FROM [Notes] WHERE [Ref Type] = ? AND [Note Type] = ? ORDER BY [Ref]"),
            {QString::fromLatin1(entry.refType), QString::fromLatin1(entry.noteType)});
        for (const QVariantList& row : rows)
            ids.append(row.value(0).toInt());
    }
    // Sorting puts equal ids side by side, as std::unique needs. Each note is then handled once; a
    // second pass would turn "a" into "aaaa" when "a" is replaced by "aa".
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());

    CProgressWnd& progress = AppServices::progress();
    progress.SetCaption(ResString(kStrReplacingCaption));
    progress.SetAnimation(kFileCopyAnimation);
    progress.SetRange(int(ids.size()));
    progress.Show();

    int replaced = 0;
    int notesChanged = 0;
    bool cancelled = false;
    const bool kept = RunAllOrNothing(db, [&] {
        CNotesSet notes(db);
        notes.Open();
        for (const int id : ids) {
            // Handling messages here keeps the progress window alive, and a result other than 0 is
            // taken as a cancel, which ends the run with false.
            if (AppServices::pumpMessages() != 0) {
                cancelled = true;
                return false;
            }
            progress.StepIt();
            // The ids were read earlier, so a note that is no longer found is skipped.
            if (!notes.FindByID(id))
                continue;
            QString changed;
            const int count = ReplaceInStoredText(notes.m_Note, expression, m_ReplaceText, changed);
            // A note without a match is never put into edit mode or written.
            if (count == 0)
                continue;
            notes.Edit();
            notes.m_Note = changed;
            notes.Update();
            replaced += count;
            ++notesChanged;
        }
        notes.Close();
        return true;
    });
    progress.Close();
    if (!kept) {
        // An engine error was shown where it happened.
        if (cancelled)
            WarnBox(LoadMessageString(kStrReplaceCancelled));
        return -1;
    }
    // Data cached from the notes is out of date only if a note was really changed.
    if (notesChanged > 0)
        document->InvalidateCaches(0);
    // Both counts choose the wording as well as fill it, so that one and several can read
    // differently.
    InfoBox(ChooseCountWords(LoadMessageString(kStrReplaced), {replaced, notesChanged}), replaced, notesChanged);
    return replaced;
}
