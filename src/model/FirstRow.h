#pragma once

#include "platform/db/DbException.h"

// Moves a set to its first row for a walk over its rows. A set without rows
// is no error here: it then stands at its end and the walk reads nothing.
template <typename Set>
void MoveToFirstRow(Set& set)
{
    try {
        set.MoveFirst();
    } catch (const DbException&) {
        // A set without rows stands at its end and the walk reads nothing.
    }
}
