// How the preference pages turn what the user typed into stored values, and
// the sample date the dates page shows; pure, so that the rules are tried
// without a window.
#pragma once

#include <QString>

namespace PrefsPageValues {

// The sample of one date format: day, month and year 1962 in the order
// given (0 day-month-year, 2 year-month-day, any other month-day-year).
// An empty separator shows as a blank; the second separator is followed by
// a blank when it is empty or a comma, so "," reads "12 Feb, 1962".
QString DateSample(int order, const QString& day, const QString& month, const QString& separator,
    const QString& secondSeparator);

// A date separator as stored: the first character of the text, a blank
// when it is empty.
QString StoredSeparator(const QString& typed);

// The whole number the text begins with ("120%" is 120); 0 when it does
// not begin with a digit. Values too large for an int are capped.
int LeadingNumber(const QString& typed);

// The text expansion as the fonts page shows it ("120%").
QString PercentText(int value);

// How a new preferred folder is to be handled, given the last folder text
// the page handled: nothing (the same text), only remembered (a trailing
// path separator added or removed), or a real change of folder.
enum class FolderChange { Same, SeparatorOnly, Moved };
FolderChange ClassifyFolderChange(const QString& remembered, const QString& typed);

} // namespace PrefsPageValues
