// The order of a picker's rows by the texts of a column, as a list's
// compare callback wants it: letter case aside, in the user's locale; the
// sign of the list's sort parameter gives the direction.
#pragma once

#include <QString>

inline int CompareRowTexts(const QString& left, const QString& right, int parameter)
{
    int order = QString::localeAwareCompare(left.toCaseFolded(), right.toCaseFolded());
    order = order < 0 ? -1 : (order > 0 ? 1 : 0);
    return parameter < 0 ? -order : order;
}

// Rows of equal text keep the order of their ids.
inline int CompareRowIds(int left, int right, int parameter)
{
    const int order = left < right ? -1 : (left > right ? 1 : 0);
    return parameter < 0 ? -order : order;
}
