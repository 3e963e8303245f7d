// Small builders the record pages share for their fields: a caption label
// that leads to its field, a line edit known by its object name, and an
// assignment that leaves a record's member untouched when the value is the
// one it holds (so an unchanged row stays clean).
#pragma once

class QLabel;
class QLineEdit;
class QString;
class QStringView;
class QWidget;

// A label of the text stringId followed by a colon, whose mnemonic moves to
// buddy.
QLabel* BuddyCaption(QWidget* owner, int stringId, QWidget* buddy);

// A line edit named by its word, its number kept beside it (see
// ui/ControlNames.h).
QLineEdit* NamedLineEdit(QWidget* parent, QStringView word, int id, bool readOnly = false);

// Shows a stored text in a field, unless the field already says it up to
// the spaces at its ends: a page that reloads while the user types keeps
// the space just typed and the cursor where it is. A field shown anew
// without the focus shows the beginning of its text.
void ShowFieldText(QLineEdit* edit, const QString& stored);

template <class T>
void SetIfChanged(T& field, const T& value)
{
    if (field != value)
        field = value;
}
