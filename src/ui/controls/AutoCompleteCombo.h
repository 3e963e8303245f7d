// The combo box a report list opens over a cell of a choice column: it finds
// entries by typing (a case-insensitive prefix search; in drop-down lists a
// type-ahead buffer that a pause of a second empties) and reports the end of
// the edit to its list, which treats it like an in-place edit.
//
// Guarantees:
// - Tab, Enter and Esc end the edit exactly once; Esc reports no text, and
//   the list then leaves the cell as it was.
// - FindString searches its drop-down list (CAutoCompleteList): they wrap
//   round from after the start index; a whole-text match wins over a prefix
//   match.
#pragma once

#include <QComboBox>
#include <QStringList>

class CAutoCompleteList;
class QTimer;

class CAutoCompleteCombo : public QComboBox
{
    Q_OBJECT

public:
    explicit CAutoCompleteCombo(bool dropList, QWidget* parent = nullptr);

    void Fill(int row, int column, const QStringList& choices, int initialSelection);
    // Sends the end of the edit: the text (empty when cancelled) and the
    // index of the selected choice.
    void EndEdit();
    // The first item after start (wrapping round) whose text equals text, or
    // with prefix begins with it, letter case ignored; -1 when none.
    int FindString(int start, const QString& text, bool exact) const;
    int SelectString(int start, const QString& text);
    // The drop-down list part.
    CAutoCompleteList* ListPart() const { return m_list; }

    int row() const { return m_row; }
    int column() const { return m_column; }
    int endKey() const { return m_endKey; }
    bool isCancelled() const { return m_cancelled; }
    // The type-ahead buffer (drop-down lists), and the seam that ends its
    // one-second pause in tests.
    static QString typeAheadBuffer();
    static void expireTypeAhead();

signals:
    // The edit ended: text empty when cancelled.
    void editEnded(int row, int column, const QString& text, int index, int endKey);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    CAutoCompleteList* m_list = nullptr;
    int m_row = -1;
    int m_column = -1;
    int m_endKey = 0;
    bool m_cancelled = false;
    bool m_ended = false;
};
