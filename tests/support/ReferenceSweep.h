// A sweep of every reference column of the catalogue, for tests of deletes,
// merges, splits and moves. Header only: it links into the test programs of
// the layers that have the catalogue.
#pragma once

#include "model/ReferenceCatalogue.h"

#include <gtest/gtest.h>

#include <QStringList>

// Success when no reference of the database names a missing record; else a
// failure listing the first dangling references.
inline ::testing::AssertionResult NoDanglingReferences(DbDatabase& db)
{
    const QList<DanglingReference> dangling = FindDanglingReferences(db);
    if (dangling.isEmpty())
        return ::testing::AssertionSuccess();
    QStringList lines;
    for (const DanglingReference& d : dangling.mid(0, 20))
        lines.append(d.Describe());
    return ::testing::AssertionFailure() << dangling.size() << " dangling references:\n"
                                         << lines.join(QLatin1Char('\n')).toStdString();
}
