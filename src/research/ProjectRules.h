// The rules of an objective's general data that do not need a window: the
// hours box (hundredths of an hour), the completion spin in quarters and the
// way status and percentage complete follow each other.
//
// Guarantees:
//   * Pure functions of their arguments.
//   * Hours are read as decimal text, digit by digit, so that a value the
//     user typed is rounded as written ("1.255" is 126 hundredths), never
//     as its nearest binary fraction.
#pragma once

#include <QString>

// Objective status values with a meaning of their own.
enum : int {
    kObjectiveNotStarted = 0,
    kObjectiveInProgress = 1,
    kObjectiveComplete = 4,
};

// The hours typed (a decimal number with "." or ",") in hundredths of an
// hour, rounded half up; 0 for an empty box. False in *ok (when given) for
// text that is no number; the result is then 0.
int ParseObjectiveHours(const QString& text, bool* ok = nullptr);
// The hours box: "%1.2f" of hundredths / 100; empty for 0.
QString FormatObjectiveHours(int hundredths);
// The hours spin: a quarter of an hour up or down, never below 0.
int StepObjectiveHours(int hundredths, bool up);

// The completion spin: up to the next quarter (25, 50, 75, 100), down to
// the previous one (0, 25, 50, 75).
int StepObjectiveComplete(int complete, bool up);
// The status that follows a new percentage complete: 100 is complete; 0
// takes a complete or in-progress objective back to not started; 1 to 99
// makes a complete or not-started objective in progress; other statuses
// stay.
int StatusForComplete(int status, int complete);
// The percentage complete a chosen status allows: not started is 0,
// complete 100, any other status keeps the value within 0 and 100.
int CompleteForStatus(int status, int complete);
