// Goldens: output kept in the source tree after a person read it, compared
// byte for byte with what a test makes. TAMRIX_UPDATE_GOLDEN=1 writes the
// new output over the kept file first (only for a change meant and read).
#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QString>

inline void ExpectGoldenFile(const QByteArray& actual, const QString& path, const QString& label)
{
    if (qEnvironmentVariableIsSet("TAMRIX_UPDATE_GOLDEN")) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly)) << path.toStdString();
        out.write(actual);
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    EXPECT_EQ(file.readAll(), actual) << label.toStdString();
}

// The golden of this name among the report tests' (tests/reports/golden/).
inline void ExpectReportGolden(const QByteArray& actual, const QString& name)
{
    ExpectGoldenFile(actual, QStringLiteral(TAMRIX_SOURCE_DIR "/tests/reports/golden/") + name, name);
}
inline void ExpectReportGolden(const QByteArray& actual, const char* name)
{
    ExpectReportGolden(actual, QString::fromLatin1(name));
}

// The files of one output laid end to end, each closed by a line of "=====",
// as one golden holds them.
inline QByteArray JoinedOutputFiles(const QList<QByteArray>& files)
{
    QByteArray all;
    for (const QByteArray& file : files)
        all += file + QByteArray("\n=====\n");
    return all;
}
