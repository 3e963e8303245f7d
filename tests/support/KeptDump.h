// A dump of rows compared with the copy kept beside the tests, line by line,
// naming the first line that differs and the table ("## " heading) it lies
// in. With TAMRIX_UPDATE_FIXTURES=1 the kept copy is written again instead:
// check its difference by hand before committing it.
#pragma once

#include <gtest/gtest.h>

#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <algorithm>

inline void ExpectKeptDump(const QStringList& dump, const QString& keptFile)
{
    if (qEnvironmentVariableIntValue("TAMRIX_UPDATE_FIXTURES") == 1) {
        QSaveFile out(keptFile);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write((dump.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8());
        ASSERT_TRUE(out.commit());
        return;
    }
    QFile kept(keptFile);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly)) << keptFile.toStdString();
    QStringList expected = QString::fromUtf8(kept.readAll()).split(QLatin1Char('\n'));
    if (!expected.isEmpty() && expected.last().isEmpty())
        expected.removeLast();
    QString table;
    for (qsizetype i = 0; i < std::min(dump.size(), expected.size()); ++i) {
        if (expected[i].startsWith(QLatin1String("## ")))
            table = expected[i];
        ASSERT_EQ(dump[i].toStdString(), expected[i].toStdString())
            << "line " << (i + 1) << " in " << table.toStdString();
    }
    EXPECT_EQ(dump.size(), expected.size());
}
