/*
 * Turns typed hours into hundredths and back, steps hours and completion by quarters, and keeps an
 * objective's status and percentage in step. Nothing is kept between calls: the caller passes in
 * the current value and stores the one returned. Parsing and formatting pair up, with an empty box
 * standing for 0 in both directions.
 */
#include "research/ProjectRules.h"

namespace {

constexpr int kQuarter = 25;
constexpr int kWhole = 100;

} // namespace

int ParseObjectiveHours(const QString& text, bool* ok)
{
    if (ok)
        *ok = true;
    const QString typed = text.trimmed();
    if (typed.isEmpty())
        return 0;
    qint64 whole = 0;
    int fraction = 0; // hundredths
    int roundDigit = 0;
    int fractionDigits = 0;
    bool inFraction = false;
    bool digits = false;
    for (const QChar c : typed) {
        if (c == QLatin1Char('.') || c == QLatin1Char(',')) {
            if (inFraction)
                break;
            inFraction = true;
            continue;
        }
        if (!c.isDigit()) {
            if (ok)
                *ok = false;
            return 0;
        }
        digits = true;
        const int digit = c.digitValue();
        if (!inFraction) {
            if (whole < 10000000)
                whole = whole * 10 + digit;
        } else if (fractionDigits < 2) {
            // Gathering digits as integers keeps the rounding decimal: "1.255" leaves 25 here and
            // 5 in roundDigit, and later digits no longer count.
            fraction = fraction * 10 + digit;
            ++fractionDigits;
        } else if (fractionDigits == 2) {
            roundDigit = digit;
            ++fractionDigits;
        }
    }
    // A lone "." or "," gets this far without a digit and is refused.
    if (!digits) {
        if (ok)
            *ok = false;
        return 0;
    }
    // A single decimal means tenths, so the 5 of "1.5" has to become 50.
    for (; fractionDigits < 2; ++fractionDigits)
        fraction *= 10;
    // Rounding up can carry into the hours: "1.995" gives 100 + 99 + 1 = 200.
    return int(whole * kWhole + fraction + (roundDigit >= 5 ? 1 : 0));
}

QString FormatObjectiveHours(int hundredths)
{
    if (hundredths == 0)
        return QString();
    return QString::asprintf("%1.2f", hundredths / 100.0);
}

int StepObjectiveHours(int hundredths, bool up)
{
    // The value is not snapped to a quarter: 110 steps up to 135, and 10 steps down to 0.
    return qMax(0, hundredths + (up ? kQuarter : -kQuarter));
}

int StepObjectiveComplete(int complete, bool up)
{
    if (up) {
        if (complete < kQuarter)
            return kQuarter;
        if (complete >= 3 * kQuarter)
            return kWhole;
        return (complete / kQuarter + 1) * kQuarter;
    }
    if (complete > 3 * kQuarter)
        return 3 * kQuarter;
    // 1 to 25 go to 0, 26 to 50 to 25, 51 to 75 to 50.
    return qMax(0, (complete - 1) / kQuarter * kQuarter);
}

int StatusForComplete(int status, int complete)
{
    if (complete >= kWhole)
        return kObjectiveComplete;
    if (complete < 1)
        return status == kObjectiveComplete || status == kObjectiveInProgress ? kObjectiveNotStarted : status;
    return status == kObjectiveComplete || status == kObjectiveNotStarted ? kObjectiveInProgress : status;
}

int CompleteForStatus(int status, int complete)
{
    if (status == kObjectiveNotStarted)
        return 0;
    if (status == kObjectiveComplete)
        return kWhole;
    return qBound(0, complete, kWhole);
}
