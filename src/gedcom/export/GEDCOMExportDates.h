// DATE values as GEDCOM 5.5 reads them. The date formatter writes a stored
// date in GEDCOM words, but some stored dates have forms the grammar lacks
// (an interpreted date without its phrase, a range with one end); these are
// brought into the grammar here, and what has no form becomes a phrase.
#pragma once

#include <QString>

// Whether the value follows the GEDCOM 5.5 date grammar (DATE_VALUE):
// exact, period, range, approximated, interpreted and phrase forms, with the
// calendar escapes of the four calendars.
bool IsGedcomDateValue(const QString& value);

// The value brought into the grammar: unchanged when it follows it; an
// interpreted date without a phrase takes the stored text as its phrase; a
// range with only its start or its end becomes AFT or BEF; anything else is
// the stored text (else the value) as a phrase in parentheses. Empty in,
// empty out.
QString GedcomGrammarDate(const QString& value, const QString& storedText);
