// Stored measurements: a signed 32-bit integer, 0 or more in thousandths of
// an inch, negative for a metric value in hundredths of a millimetre stored
// negated. Page units are hundredths of an inch. The stored forms round by
// adding 0.5 and truncating, as files written earlier did.
#pragma once

// A value typed in a dialog (inches or millimetres) in its stored form.
int DisplayValueToMeasure(float value, bool metric);
// The stored form as the dialog shows it.
double MeasureToDisplayValue(int measure, bool metric);
// The stored form times the factor in page units, rounded.
int MeasureToDeviceUnits(int measure, double factor);
// The stored form in page units, truncated.
int MeasureToPageUnitsTruncated(int measure);
