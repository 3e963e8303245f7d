#pragma once

// The pseudo-null of 32-bit integer columns: a field holds this value while
// its column is null (a new row, no date, no coordinate).
constexpr int NO_VALUE = 0x4A4D4120;
