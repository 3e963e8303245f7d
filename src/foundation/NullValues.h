#pragma once

#include "platform/db/DbFieldExchange.h"

// NO_VALUE, the pseudo-null of 32-bit integer columns, is defined with the
// field exchange that produces it; this header adds the one way to read it.
//
// Guarantees:
//   * LongOrZero(NO_VALUE) is 0; every other value comes back unchanged.

// A Long column's value with null (the pseudo-null) read as 0.
constexpr qint32 LongOrZero(qint32 value)
{
    return value == NO_VALUE ? 0 : value;
}
