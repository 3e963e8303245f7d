// A private folder for the program log while one test runs, and the reading
// of the logs written there. Header only: the log lives in the platform
// layer, so every test program can use it.
#pragma once

#include "platform/ProgramLog.h"
#include "support/TestFiles.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class TestLogFolder
{
public:
    // Sends the program log here until the folder goes; a test checks
    // isValid before it relies on the folder.
    TestLogFolder()
    {
        if (m_dir.isValid())
            SetLogFolder(m_dir.path());
    }
    ~TestLogFolder() { SetLogFolder(QString()); }
    TestLogFolder(const TestLogFolder&) = delete;
    TestLogFolder& operator=(const TestLogFolder&) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // The whole text of the log of that name ("name.log").
    QString Text(const QString& name) const
    {
        return QString::fromUtf8(ReadFile(m_dir.filePath(name + QStringLiteral(".log"))));
    }
    // The log's heading line.
    QString Heading(const QString& name) const { return Text(name).section(QStringLiteral("\r\n"), 0, 0); }
    // The log's lines after its heading line.
    QStringList Lines(const QString& name) const
    {
        QStringList lines = Text(name).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        if (!lines.isEmpty())
            lines.removeFirst();
        return lines;
    }

private:
    QTemporaryDir m_dir;
};
