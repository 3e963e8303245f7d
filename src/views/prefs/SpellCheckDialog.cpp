/*
 * Walks a text edit sentence by sentence, stops at a misspelt word and writes corrections straight
 * back. Start resets the session and calls CheckFrom, which fetches sentences, searches them,
 * applies remembered replacements and returns once a word is on show. The buttons act on that word
 * and mostly call CheckFrom again, until no sentence is left and Finish closes the dialog. The
 * sentence's start and length in the target tie the steps together, so code that changes the text
 * must keep them right. Run the dialog only when Start returns true.
 */
#include "views/prefs/SpellCheckDialog.h"

#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "prefs/SpellChecker.h"
#include "prefs/SpellWordMatching.h"
#include "ui/controls/MyRichEditCtrl.h"

#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

// Numbers of message strings. kStrNoSuggestions is the placeholder row in an empty list,
// kStrNoSuggestion the message shown when that row is chosen.
constexpr int kStrSpellCheckClose = 569;
constexpr int kStrSelectSuggestion = 1958;
constexpr int kStrNoSuggestion = 1959;
constexpr int kStrCheckComplete = 1960;
constexpr int kStrNoSuggestions = 41849;

// Accented letters do not count, so a period directly before one ends a sentence in NextSentence.
inline bool IsAsciiLetter(QChar ch)
{
    const ushort code = ch.unicode();
    return (code >= 'A' && code <= 'Z') || (code >= 'a' && code <= 'z');
}

// The dialog's own word ends for names: the checker's plus the apostrophe, so
// "O'Brien Smith" is looked up as the names around it.
inline bool IsNameEnd(QChar ch)
{
    return ch == QLatin1Char('\'') || IsSpellSeparator(ch);
}

int EndOfName(const QString& text, int from)
{
    while (from < text.size() && !IsNameEnd(text.at(from)))
        ++from;
    return from;
}

// QTextDocument gives paragraph ends as U+2029 in selections; the rules read
// line feeds.
QString PlainText(const QTextEdit* edit)
{
    // Each paragraph end becomes one line feed, so an index into this string is also a cursor
    // position in the document. All sentence and word offsets rely on that.
    return edit->document()->toPlainText();
}

} // namespace

SpellCheckDialog::SpellCheckDialog(CSpellChecker* checker, QTextEdit* target, QWidget* parent)
    : QDialog(parent), m_checker(checker), m_target(target)
{
    setWindowTitle(tr("Spelling"));
    m_wordLabel = new QLabel(this);
    m_sentenceView = new QTextEdit(this);
    m_sentenceView->setTabChangesFocus(true);
    m_sentenceView->setMinimumHeight(80);
    m_suggestions = new QListWidget(this);
    auto* grid = new QGridLayout;
    const auto addButton = [this, grid](const QString& text, int row, void (SpellCheckDialog::*slot)()) {
        auto* button = new QPushButton(text, this);
        grid->addWidget(button, row, 1);
        connect(button, &QPushButton::clicked, this, slot);
        return button;
    };
    grid->addWidget(m_suggestions, 0, 0, 8, 1);
    addButton(tr("&Ignore"), 0, &SpellCheckDialog::OnIgnore);
    addButton(tr("I&gnore All"), 1, &SpellCheckDialog::OnIgnoreAll);
    addButton(tr("&Add"), 2, &SpellCheckDialog::OnAdd);
    addButton(tr("&Change"), 3, &SpellCheckDialog::OnChange);
    addButton(tr("Change A&ll"), 4, &SpellCheckDialog::OnChangeAll);
    m_options = addButton(tr("&Options..."), 5, &SpellCheckDialog::OnOptions);
    m_undo = addButton(tr("&Undo"), 6, &SpellCheckDialog::OnUndo);
    m_cancel = new QPushButton(tr("Cancel"), this);
    grid->addWidget(m_cancel, 7, 1);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_wordLabel);
    layout->addWidget(m_sentenceView);
    layout->addLayout(grid);
    m_undo->setEnabled(false);
    m_options->setEnabled(CSpellChecker::HasOptionsSheet());
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] { OnChange(); });
    // Typing in the sentence goes to the target at once; m_loading keeps the dialog's own filling
    // and replacing from doing the same.
    connect(m_sentenceView, &QTextEdit::textChanged, this, [this] {
        if (m_loading)
            return;
        WriteBack();
    });
}

QString SpellCheckDialog::CancelLabel() const { return m_cancel->text(); }

QString SpellCheckDialog::CurrentSentence() const { return PlainText(m_sentenceView); }

bool SpellCheckDialog::Start()
{
    ResetSession();
    // -1 makes CheckFrom fetch a sentence first. If it reaches the end of the text, Finish has
    // already shown its message and there is nothing to open.
    CheckFrom(-1);
    return !m_finished;
}

void SpellCheckDialog::ResetSession()
{
    // NextSentence begins by adding length to start, so both must be 0 to begin at the top of the
    // text.
    m_sentenceStart = 0;
    m_sentenceLength = 0;
    if (m_checker)
        m_checker->ClearAcceptedWords();
}

// Moves start and length from one sentence to the next; false means only blanks or nothing remain.
// In "Born 1850. Died 1900." the first call gives start 0 and length 10, the period included. The
// second starts at 10, skips the blank and gives start 11 and length 10. The third begins at 21,
// the end, and returns false.
bool SpellCheckDialog::NextSentence(const QString& text, int& start, int& length)
{
    start += length;
    length = 0;
    const qsizetype stop = text.indexOf(QStringLiteral(". "), start);
    const int end = stop < 0 ? int(text.size()) : int(stop) + 1;
    QString sentence;
    QString breakRun;
    for (int i = start; i < end; ++i) {
        const QChar ch = text.at(i);
        // Leading blanks and breaks move start instead of joining the sentence, so start keeps
        // pointing at its first character.
        if (sentence.isEmpty() && (ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch == QLatin1Char(' '))) {
            ++start;
            continue;
        }
        sentence += ch;
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            // Two breaks in a row end a sentence without punctuation, such as a heading:
            // "Title\n\nText" gives "Title\n\n", length 7. A single break does not, and any other
            // character clears the run.
            breakRun += ch;
            if (breakRun == QLatin1String("\r\r") || breakRun == QLatin1String("\n\n")
                || breakRun == QLatin1String("\r\n\r\n"))
                break;
            continue;
        }
        breakRun.clear();
        if (ch == QLatin1Char('.') || ch == QLatin1Char('!') || ch == QLatin1Char('?')) {
            // "e.g." keeps going; a period before a blank or a digit ends it.
            if (i + 1 >= end || !IsAsciiLetter(text.at(i + 1)))
                break;
        }
    }
    length = int(sentence.size());
    return length >= 1;
}

// Gathers characters into a word until a separator, then asks the checker. The loop takes one step
// beyond the last character, so a word at the very end is checked too. hit.start counts from the
// start of the sentence, not of the text.
bool SpellCheckDialog::FindNextMisspeltWord(CSpellChecker& checker, const QString& sentence, int from, WordHit& hit)
{
    const COptionsDoc& options = GetOptionsDoc();
    const bool lookUpNames = (options.IgnorePlaces || options.IgnoreIndNames) && !options.IgnoreCaps;
    hit = WordHit();
    QString word;
    const int size = int(sentence.size());
    for (int i = std::max(from, 0); i <= size; ++i) {
        const QChar ch = i < size ? sentence.at(i) : QChar(0);
        bool wordEnd = i >= size || IsSpellSeparator(ch);
        if (wordEnd && i < size && options.IgnoreAddresses && QStringLiteral("/\\:@.").contains(ch)
            && i + 1 < size && sentence.at(i + 1) != QLatin1Char(' '))
            wordEnd = false; // mail and web addresses and paths stay one word
        if (!wordEnd) {
            if (word.isEmpty()) {
                hit.start = i;
                if (lookUpNames && ch.isUpper()) {
                    // Extends over following capitalised words, each one blank apart. In "John
                    // Smith was" end moves from 4 to 10 and words becomes 2; if the checker knows
                    // "John Smith", the scan resumes at 11, with "was".
                    int end = EndOfName(sentence, i);
                    int words = 1;
                    while (end + 1 < size && sentence.at(end) == QLatin1Char(' ') && sentence.at(end + 1).isUpper()) {
                        end = EndOfName(sentence, end + 1);
                        ++words;
                    }
                    if (words >= 2 && checker.IsKnownNamePhrase(sentence.mid(i, end - i))) {
                        hit.start = -1;
                        i = end; // the phrase is skipped whole
                        continue;
                    }
                }
            }
            word += ch;
            continue;
        }
        hit.beforePeriod = ch == QLatin1Char('.');
        if (!word.isEmpty()) {
            QStringList ignored;
            const int flags = hit.beforePeriod ? CSpellChecker::kPeriodFollows : 0;
            // Only the verdict matters here. Suggestions are collected in FillSuggestions, for the
            // word actually shown.
            if (!checker.CheckWord(word, ignored, flags)) {
                hit.word = word;
                return true;
            }
        }
        word.clear();
        hit.start = -1;
    }
    hit = WordHit();
    return false;
}

bool SpellCheckDialog::GetNextSentence()
{
    return NextSentence(PlainText(m_target), m_sentenceStart, m_sentenceLength);
}

void SpellCheckDialog::LoadSentenceView()
{
    QTextCursor source(m_target->document());
    source.setPosition(m_sentenceStart);
    source.setPosition(m_sentenceStart + m_sentenceLength, QTextCursor::KeepAnchor);
    m_loading = true;
    m_sentenceView->clear();
    QTextCursor into(m_sentenceView->document());
    into.insertFragment(source.selection());
    // Without this the view's own undo could bring back the empty view from before the sentence
    // was loaded.
    m_sentenceView->document()->clearUndoRedoStacks();
    m_loading = false;
}

void SpellCheckDialog::ShowWord()
{
    // The mark is an extra selection: it never enters the text written back.
    QTextEdit::ExtraSelection mark;
    mark.cursor = QTextCursor(m_sentenceView->document());
    mark.cursor.setPosition(m_hit.start);
    mark.cursor.setPosition(m_hit.start + int(m_word.size()), QTextCursor::KeepAnchor);
    mark.format.setForeground(Qt::red);
    mark.format.setFontWeight(QFont::Bold);
    m_sentenceView->setExtraSelections({mark});
    QTextCursor visible = mark.cursor;
    visible.clearSelection();
    m_sentenceView->setTextCursor(visible);
    m_sentenceView->ensureCursorVisible();
    m_wordLabel->setText(m_word);
}

void SpellCheckDialog::FillSuggestions()
{
    QStringList list;
    if (m_checker) {
        m_checker->CheckWord(m_word, list, CSpellChecker::kCollectSuggestions);
        SpellRankSuggestions(m_word, list, m_hit.beforePeriod);
    }
    m_suggestions->clear();
    if (list.isEmpty()) {
        m_suggestions->addItem(QLatin1Char('(') + LoadMessageString(kStrNoSuggestions) + QLatin1Char(')'));
    } else {
        m_suggestions->addItems(list);
    }
    m_suggestions->setCurrentRow(0);
}

// A position of 0 or more continues inside the current sentence; a negative one fetches the next.
// The loop runs on through sentences without a hit and through words with a remembered
// replacement, and ends with a word on show or with Finish.
void SpellCheckDialog::CheckFrom(int position)
{
    while (true) {
        if (position < 0) {
            if (!GetNextSentence()) {
                Finish();
                return;
            }
            position = 0;
        }
        const QString sentence = PlainText(m_target).mid(m_sentenceStart, m_sentenceLength);
        if (!m_checker || !FindNextMisspeltWord(*m_checker, sentence, position, m_hit)) {
            position = -1;
            continue;
        }
        m_word = m_hit.word;
        LoadSentenceView();
        const QString replacement = FindChangeAll(m_word);
        // Null means no remembered pair, which an empty replacement would not.
        if (!replacement.isNull()) {
            ReplaceWord(replacement);
            // Resumes behind the replacement and the character after it, counted with the new
            // length: "hous" at 4 turned into "house" gives 4 + 5 + 1 = 10.
            position = m_hit.start + int(replacement.size()) + 1;
            continue;
        }
        ShowWord();
        FillSuggestions();
        return;
    }
}

void SpellCheckDialog::Finish()
{
    m_finished = true;
    m_sentenceView->setExtraSelections({});
    InfoBoxRes(kStrCheckComplete);
    done(QDialog::Accepted);
}

void SpellCheckDialog::ReplaceWord(const QString& replacement)
{
    // The replacement takes the format of the word's first character.
    QTextCursor cursor(m_sentenceView->document());
    cursor.setPosition(m_hit.start);
    cursor.setPosition(m_hit.start + int(m_word.size()), QTextCursor::KeepAnchor);
    // Silences textChanged, so the WriteBack below is the only one and a replacement makes a
    // single undo step.
    m_loading = true;
    cursor.insertText(replacement);
    m_loading = false;
    // ContinueAfterWord counts on from the length of m_word, so it must hold the text now in the
    // sentence.
    m_word = replacement;
    WriteBack();
}

void SpellCheckDialog::WriteBack()
{
    QTextCursor target(m_target->document());
    target.setPosition(m_sentenceStart);
    target.setPosition(m_sentenceStart + m_sentenceLength, QTextCursor::KeepAnchor);
    QTextCursor whole(m_sentenceView->document());
    whole.select(QTextCursor::Document);
    // Taken before the insertion, while the target still holds the old sentence. newLength tells
    // OnUndo how much text to select and swap for the old fragment.
    UndoStep step;
    step.start = m_sentenceStart;
    step.oldLength = m_sentenceLength;
    step.old = target.selection();
    step.newLength = int(PlainText(m_sentenceView).size());
    m_undoSteps.append(step);
    m_undo->setEnabled(true);
    target.beginEditBlock();
    target.insertFragment(whole.selection());
    target.endEditBlock();
    // NextSentence adds this length to find the following sentence, so it must match the text just
    // inserted.
    m_sentenceLength = int(PlainText(m_sentenceView).size());
    SetCloseLabel();
}

// Changes are already in the target and closing does not take them back, so the button no longer
// reads Cancel.
void SpellCheckDialog::SetCloseLabel()
{
    m_cancel->setText(LoadMessageString(kStrSpellCheckClose));
}

// Case and outer blanks do not matter: a pair for "teh" also matches "Teh", and its replacement is
// returned exactly as stored. The earliest matching pair wins.
QString SpellCheckDialog::FindChangeAll(const QString& word) const
{
    const QString key = word.trimmed().toUpper();
    for (const auto& pair : m_changeAll)
        if (pair.first.trimmed().toUpper() == key)
            return pair.second;
    return QString();
}

void SpellCheckDialog::AddChangeAll(const QString& word, const QString& replacement)
{
    m_changeAll.append({word, replacement});
}

void SpellCheckDialog::ContinueAfterWord()
{
    m_sentenceView->setExtraSelections({});
    CheckFrom(m_hit.start + int(m_word.size()) + 1);
}

void SpellCheckDialog::OnIgnore()
{
    SetCloseLabel();
    ContinueAfterWord();
}

void SpellCheckDialog::OnIgnoreAll()
{
    // The checker keeps the accepted word until ResetSession clears the list, so this lasts for
    // the session only, unlike OnAdd.
    if (m_checker)
        m_checker->AcceptWord(m_word);
    SetCloseLabel();
    ContinueAfterWord();
}

void SpellCheckDialog::OnAdd()
{
    if (m_checker && m_checker->GetUserDictionary())
        m_checker->GetUserDictionary()->AddWord(m_word);
    ContinueAfterWord();
}

bool SpellCheckDialog::TakeSelectedSuggestion(QString& suggestion)
{
    const QListWidgetItem* item = m_suggestions->currentItem();
    if (!item) {
        InfoBoxRes(kStrSelectSuggestion);
        return false;
    }
    // The opening bracket marks the placeholder row that FillSuggestions adds when there is
    // nothing to offer.
    if (item->text().startsWith(QLatin1Char('('))) {
        InfoBoxRes(kStrNoSuggestion);
        return false;
    }
    suggestion = item->text();
    return true;
}

void SpellCheckDialog::OnChange()
{
    QString suggestion;
    if (!TakeSelectedSuggestion(suggestion))
        return;
    if (m_hit.beforePeriod && suggestion.endsWith(QLatin1Char('.')))
        suggestion.chop(1); // the text already has the period
    ReplaceWord(suggestion);
    ContinueAfterWord();
}

void SpellCheckDialog::OnChangeAll()
{
    QString suggestion;
    if (!TakeSelectedSuggestion(suggestion))
        return;
    // Must come before ReplaceWord, which overwrites m_word with the replacement.
    AddChangeAll(m_word, suggestion);
    ReplaceWord(suggestion);
    ContinueAfterWord();
}

void SpellCheckDialog::OnUndo()
{
    if (m_undoSteps.isEmpty())
        return;
    // Steps are undone newest first, because a step's start and lengths only fit the text as it
    // stood right after that step.
    const UndoStep step = m_undoSteps.takeLast();
    QTextCursor target(m_target->document());
    target.setPosition(step.start);
    target.setPosition(step.start + step.newLength, QTextCursor::KeepAnchor);
    target.insertFragment(step.old);
    m_undo->setEnabled(!m_undoSteps.isEmpty());
    // Check the restored sentence again from its start.
    m_sentenceView->setExtraSelections({});
    // The old length goes back with the old text; CheckFrom cuts the sentence out of the target by
    // these two values.
    m_sentenceStart = step.start;
    m_sentenceLength = step.oldLength;
    CheckFrom(0);
}

void SpellCheckDialog::OnOptions()
{
    if (!m_checker || !m_checker->ShowOptions())
        return;
    // Other dictionaries or auto-corrections may suggest other words.
    if (!m_finished && !m_word.isEmpty())
        FillSuggestions();
}

void SpellCheckRichEdit(QTextEdit* edit, QWidget* parent)
{
    if (!edit || !g_pSpellChecker)
        return;
    // Links are not recognised while the dialog runs.
    struct ModalTool
    {
        // Tied to scope, so the mode is switched off on leaving, after the dialog declared below
        // has been destroyed.
        ModalTool() { CMyRichEditCtrl::SetModalTool(true); }
        ~ModalTool() { CMyRichEditCtrl::SetModalTool(false); }
    } modalTool;
    SpellCheckDialog dialog(g_pSpellChecker, edit, parent);
    if (dialog.Start())
        dialog.exec();
}
