/*
 * Runs the combo's text search over the list's own model, answering -1 without one.
 */
#include "ui/controls/AutoCompleteList.h"

#include "ui/controls/MyComboBox.h"

CAutoCompleteList::CAutoCompleteList(QWidget* parent)
    : QListView(parent)
{
}

int CAutoCompleteList::FindString(int start, const QString& text, bool exact) const
{
    return model() ? FindComboString(*model(), start, text, exact) : -1;
}
