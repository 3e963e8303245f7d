#pragma once

#include <QString>

// The text the source field-code picker inserts into a citation template:
// a code with its options, and that text made ready for the rich edit.
struct SourceFieldCodeOptions
{
    bool query = false;        // "?" before the code
    bool bangBefore = false;   // "!" before the code (and before a "?")
    bool bangAfter = false;    // "!" after the code
    bool parentheses = false;  // the code between "(" and ")"
};

// The code text with its options. A code of the plain-character category
// goes in as it is, but for "CR" and "TAB", which are bracketed; any other
// code is bracketed, inside its parentheses when asked.
QString BuildSourceFieldCode(const QString& code, const SourceFieldCodeOptions& options, bool plainCategory);

// The built (or edited) text as the rich edit takes it: "\", "{" and "}"
// escaped, and a code of any category but the plain characters coloured
// in the field-code colour. Empty stays empty.
QString SourceFieldCodeInsertion(const QString& text, bool coloured);
