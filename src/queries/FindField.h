// A formatted-text field in which the find settings search and replace: the
// widgets adapt their rich-text edit to it, so that the search rules stay
// free of widgets.
#pragma once

class QTextDocument;

class CFindField
{
public:
    virtual ~CFindField() = default;
    // The field's text; replacing in it keeps the formatting around.
    virtual QTextDocument* document() = 0;
    // The selection, as character positions (equal when nothing is selected).
    virtual int selectionStart() const = 0;
    virtual int selectionEnd() const = 0;
    // Selects the range and scrolls it into view.
    virtual void select(int start, int end) = 0;
    // Keeps the selection shown while the field has no focus (a find or
    // replace dialog is in front).
    virtual void setKeepSelectionVisible(bool keep) = 0;
    // Tells the field's owner that its text changed.
    virtual void textReplaced() {}
};
