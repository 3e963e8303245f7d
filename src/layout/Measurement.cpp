/*
 * Converts lengths between dialog values, the signed stored form and page units, with the sign of
 * the stored integer deciding which unit it holds.
 */
#include "layout/Measurement.h"

namespace {
constexpr double kInchesPerHundredthMm = 0.39370078740157477; // thousandths of an inch per 1/100 mm
constexpr double kPageUnitsPerHundredthMm = 0.03937007874015748;
} // namespace

int DisplayValueToMeasure(float value, bool metric)
{
    if (metric)
        return -int(double(value) * 100 + 0.5);
    return int(double(value) * 1000 + 0.5);
}

double MeasureToDisplayValue(int measure, bool metric)
{
    if (!metric) {
        const int thousandths = measure >= 0 ? measure : int(0.5 - measure * kInchesPerHundredthMm);
        return thousandths * 0.001;
    }
    if (measure < 0)
        return -double(measure) * 0.01;
    return int(measure * 2.54 + 0.5) * double(0.01f);
}

int MeasureToDeviceUnits(int measure, double factor)
{
    const double v = measure * factor;
    if (measure >= 0)
        return int(v * 0.1 + 0.5);
    // A metric measure makes v negative for a positive factor, so subtracting it turns the result
    // positive: -2540 at factor 1 gives about 100.5, truncated to 100.
    return int(0.5 - v * kPageUnitsPerHundredthMm);
}

int MeasureToPageUnitsTruncated(int measure)
{
    const int thousandths = measure >= 0 ? measure : int(0.5 - measure * kInchesPerHundredthMm);
    return thousandths / 10;
}
