// The drop-down list of a CAutoCompleteCombo: the combo's searches run in
// it, so finding an entry by typed text follows one rule whether the list is
// open or not.
//
// Guarantees:
// - FindString wraps round from after the start index; a whole-text match
//   (letter case ignored) wins over a prefix match; -1 when none or for an
//   empty text.
#pragma once

#include <QListView>

class CAutoCompleteList : public QListView
{
    Q_OBJECT

public:
    explicit CAutoCompleteList(QWidget* parent = nullptr);

    // The first entry after start (wrapping round) whose text equals text,
    // or without exact begins with it, letter case ignored; -1 when none.
    int FindString(int start, const QString& text, bool exact) const;
};
