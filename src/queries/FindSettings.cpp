#include "queries/FindSettings.h"

#include "database/TamrixDoc.h"
#include "foundation/RegexFind.h"
#include "foundation/RtfTextDocument.h"
#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "platform/AppServices.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "platform/db/DbDatabase.h"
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
constexpr int kStrNotesFound = 35982;
constexpr int kStrNoDatabase = 35983;
constexpr int kFileCopyAnimation = 336;

bool IsRichText(const QString& stored)
{
    return stored.startsWith(QLatin1String("{\\rtf"));
}

QString PlainTextOf(const QString& stored)
{
    if (!IsRichText(stored))
        return stored;
    QTextDocument document;
    RichTextToDocument(stored, document);
    return document.toPlainText();
}

} // namespace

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
        {kScopeDatabase, "C2L", "T", "L", 1594},
        {kScopeDatabase, "C2A", "T", "G", 1595},
        {kScopeDatabase, "T2N", "Q", "D", 1941},
        {kScopeDatabase, "T2F", "Q", "F", 1942},
    };
    return table;
}

CFindSettings::CFindSettings() = default;
CFindSettings::~CFindSettings() = default;

void CFindSettings::SetActiveField(CFindField* field)
{
    m_pActiveField = field;
}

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
        if (QStringLiteral("*?!#[-]").contains(c))
            like += QLatin1Char('[') + c + QLatin1Char(']');
        else
            like += c;
    }
    return like + QLatin1Char('*');
}

QString CFindSettings::RegexPatternOf(const QString& searchText, bool wholeWord)
{
    // The group keeps an alternation ("cat|dog") inside both word bounds.
    return wholeWord ? QStringLiteral("\\b(?:%1)\\b").arg(searchText) : searchText;
}

void CFindSettings::PreparePatterns()
{
    if (m_bPrepared)
        return;
    m_LikePattern = LikePatternOf(m_SearchText, m_Anchored);
    m_RegexPattern = RegexPatternOf(m_SearchText, m_WholeWord);
    if (m_pCurrentField)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = nullptr;
    m_nNextScope = 0;
    m_bFoundHere = false;
    m_bStartedAtTop = false;
    m_bPrepared = true;
}

bool CFindSettings::Compile(QRegularExpression& expression)
{
    try {
        expression = CRegexPattern(m_RegexPattern, m_MatchCase ? kRegexCaseSensitive : 0).expression();
        return true;
    } catch (const RegexPatternError& error) {
        ErrorBox(LoadMessageString(kStrBadPattern), m_SearchText, error.message(), error.offset() + 1);
        return false;
    }
}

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
            if (match.capturedLength() > 0)
                matches.append(match);
        }
        for (auto m = matches.crbegin(); m != matches.crend(); ++m) {
            const int start = block.position() + int(m->capturedStart());
            const int end = block.position() + int(m->capturedEnd());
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

int CFindSettings::ReplaceInStoredText(const QString& stored, const QRegularExpression& expression,
    const QString& replacement, QString& out)
{
    QTextDocument document;
    if (IsRichText(stored))
        RichTextToDocument(stored, document);
    else
        document.setPlainText(stored);
    const int replaced = ReplaceInDocument(document, expression, replacement);
    if (replaced == 0) {
        out = stored;
        return 0;
    }
    out = IsRichText(stored) ? DocumentToStoredText(document) : document.toPlainText();
    return replaced;
}

bool CFindSettings::IsScopeSelected(const NoteScope& entry, quint32 mask, const QString& scopeText)
{
    if (entry.bit & mask)
        return true;
    const QString code = QLatin1Char(';') + QLatin1String(entry.code) + QLatin1Char(';');
    return scopeText.contains(code);
}

bool CFindSettings::FindInRichEdit(CFindField* field)
{
    if (!field)
        return false;
    if (m_pCurrentField && m_pCurrentField != field)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = field;
    const int selStart = field->selectionStart();
    const int selEnd = field->selectionEnd();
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
    const int from = selEnd > selStart ? selStart + 1 : selStart;
    if (from > text.size())
        return false;
    // A match of no characters selects nothing: the next one is taken.
    auto it = expression.globalMatch(text, from);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        if (match.capturedLength() == 0)
            continue;
        field->select(int(match.capturedStart()), int(match.capturedEnd()));
        if (m_bDialogOpen)
            field->setKeepSelectionVisible(true);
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
    PreparePatterns();
    QRegularExpression expression;
    if (!Compile(expression))
        return false;
    if (!(m_ScopeMask & kScopeActiveField))
        return FindInNotes();
    CFindField* field = m_pActiveField;
    if (field) {
        if (FindInRichEdit(field))
            return true;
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
        if (whole.hasMatch() && whole.capturedEnd() == end)
            replacement = ExpandReplacement(whole, m_ReplaceText);
        else
            replacement.replace(QLatin1String("$$"), QLatin1String("$"));
        QTextCursor first(document);
        first.setPosition(start + 1);
        const QTextCharFormat format = first.charFormat();
        cursor.insertText(replacement, format);
        field->select(start + int(replacement.size()), start + int(replacement.size()));
        field->textReplaced();
    }
    if (m_pCurrentField && m_pCurrentField != field)
        m_pCurrentField->setKeepSelectionVisible(false);
    m_pCurrentField = field;
    return FindNext();
}

bool CFindSettings::FindInNotes()
{
    CTamrixDoc* document = AppServices::activeDatabase();
    if (!document || !document->GetDatabase()) {
        WarnBox(LoadMessageString(kStrNoDatabase));
        return false;
    }
    QRegularExpression expression;
    if (!Compile(expression))
        return false;
    DbDatabase* db = document->GetDatabase();
    int found = 0;
    for (const NoteScope& entry : NoteScopes()) {
        if (!IsScopeSelected(entry, m_ScopeMask, m_ScopeText))
            continue;
        const auto rows = db->Query(QStringLiteral("SELECT [Note] FROM [Notes] WHERE [Ref Type] = ? AND [Note Type] = ?"),
            {QString::fromLatin1(entry.refType), QString::fromLatin1(entry.noteType)});
        for (const QVariantList& row : rows) {
            if (expression.match(PlainTextOf(row.value(0).toString())).hasMatch())
                ++found;
        }
    }
    if (found == 0) {
        WarnBox(LoadMessageString(kStrNotFound), m_SearchText);
        return false;
    }
    InfoBox(LoadMessageString(kStrNotesFound), found, m_SearchText);
    return true;
}

int CFindSettings::ReplaceAllInNotes(CTamrixDoc* document)
{
    if (!document)
        document = AppServices::activeDatabase();
    if (!document || !document->GetDatabase()) {
        WarnBox(LoadMessageString(kStrNoDatabase));
        return -1;
    }
    if (m_SearchText.isEmpty())
        return -1;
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
            if (AppServices::pumpMessages() != 0) {
                cancelled = true;
                return false;
            }
            progress.StepIt();
            if (!notes.FindByID(id))
                continue;
            QString changed;
            const int count = ReplaceInStoredText(notes.m_Note, expression, m_ReplaceText, changed);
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
    if (notesChanged > 0)
        document->InvalidateCaches(0);
    InfoBox(LoadMessageString(kStrReplaced), replaced, notesChanged);
    return replaced;
}
