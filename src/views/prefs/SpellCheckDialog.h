// The spell-check dialog: checks the text of one rich edit sentence by
// sentence, shows the current sentence with the misspelt word marked, and
// offers Ignore, Ignore All, Add, Change, Change All, Options and Undo. The
// sentence view is the working copy of the current sentence: every change
// made there (by a button or by typing) is written back into the checked
// edit at once, formatting included.
#pragma once

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QTextDocumentFragment>

class CSpellChecker;
class QLabel;
class QListWidget;
class QPushButton;
class QTextEdit;

class SpellCheckDialog : public QDialog
{
    Q_OBJECT
public:
    SpellCheckDialog(CSpellChecker* checker, QTextEdit* target, QWidget* parent = nullptr);

    // Empties the session and looks for the first misspelt word; false when
    // the text has none (the dialog is then finished with Accepted).
    bool Start();

    void OnIgnore();
    void OnIgnoreAll();
    void OnAdd();
    void OnChange();
    void OnChangeAll();
    void OnUndo();
    void OnOptions();

    // The state a user sees (tests read it).
    QString CurrentWord() const { return m_word; }
    QString CurrentSentence() const;
    QListWidget* Suggestions() const { return m_suggestions; }
    QTextEdit* SentenceView() const { return m_sentenceView; }
    bool IsFinished() const { return m_finished; }
    QString CancelLabel() const;

    // The rules, usable without a dialog.
    // The next sentence of text from start: its start and length; false when none.
    static bool NextSentence(const QString& text, int& start, int& length);
    // The next misspelt word of sentence from position "from".
    struct WordHit
    {
        int start = -1;
        QString word;
        bool beforePeriod = false;
    };
    static bool FindNextMisspeltWord(CSpellChecker& checker, const QString& sentence, int from, WordHit& hit);

private:
    void CheckFrom(int position);
    bool GetNextSentence();
    void LoadSentenceView();
    void ShowWord();
    void FillSuggestions();
    void ReplaceWord(const QString& replacement);
    void WriteBack();
    void SetCloseLabel();
    QString FindChangeAll(const QString& word) const;
    // Every later occurrence of word is replaced without asking.
    void AddChangeAll(const QString& word, const QString& replacement);
    // A new session: from the first sentence, with no word ignored.
    void ResetSession();
    bool TakeSelectedSuggestion(QString& suggestion);
    void ContinueAfterWord();
    void Finish();

    CSpellChecker* m_checker;
    QTextEdit* m_target;
    QTextEdit* m_sentenceView;
    QListWidget* m_suggestions;
    QPushButton* m_undo;
    QPushButton* m_cancel;
    QPushButton* m_options;
    QLabel* m_wordLabel;
    int m_sentenceStart = 0;
    int m_sentenceLength = 0;
    WordHit m_hit;
    QString m_word;
    QList<QPair<QString, QString>> m_changeAll;
    struct UndoStep
    {
        int start = 0;
        int oldLength = 0;
        int newLength = 0;
        QTextDocumentFragment old;
    };
    QList<UndoStep> m_undoSteps; // every write back, to undo the last
    bool m_loading = false;
    bool m_finished = false;
};

// Runs the spell-check dialog over the edit (the record views' spelling
// command and the notes pages); returns when the dialog is closed.
void SpellCheckRichEdit(QTextEdit* edit, QWidget* parent = nullptr);
