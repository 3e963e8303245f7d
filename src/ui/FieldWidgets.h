// Small builders the record pages share for their fields: a caption label
// that leads to its field, a line edit known by its object name, and an
// assignment that leaves a record's member untouched when the value is the
// one it holds (so an unchanged row stays clean).
#pragma once

class QLabel;
class QLineEdit;
class QWidget;

// A label of the text stringId followed by a colon, whose mnemonic moves to
// buddy.
QLabel* BuddyCaption(QWidget* owner, int stringId, QWidget* buddy);

// A line edit named name (the pages and their tests find fields by it).
QLineEdit* NamedLineEdit(QWidget* parent, const char* name, bool readOnly = false);

template <class T>
void SetIfChanged(T& field, const T& value)
{
    if (field != value)
        field = value;
}
