/*
 * Normalises line ends before splitting; empty lines are kept, so a final newline logs an empty
 * line.
 */
#include "gedcom/import/ImportLog.h"

#include "platform/ProgramLog.h"

#include <QStringList>

void WriteImportLog(const QString& text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    for (const QString& line : lines.split(QLatin1Char('\n')))
        WriteLogLine(line);
}
