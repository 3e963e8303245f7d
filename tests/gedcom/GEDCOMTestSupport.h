// Small helpers shared by the GEDCOM format tests: a reader over bytes that
// collects its problem reports, and byte forms of texts.
#pragma once

#include "gedcom/format/GEDCOMLineReader.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtEndian>

struct CollectingReader
{
    CGEDCOMLineReader reader;
    QStringList reports;

    explicit CollectingReader(const QByteArray& bytes)
    {
        reader.SetLogSink([this](const QString& text) { reports.append(text); });
        reader.OpenBytes(bytes);
        reader.BeginPass(true);
    }
    // Reads lines up to and including the last, returning the last result.
    int ReadAll(int lines)
    {
        int result = CGEDCOMLineReader::kEndOfFile;
        for (int i = 0; i < lines; ++i)
            result = reader.ReadGEDCOMLine();
        return result;
    }
};

inline QByteArray Utf16Bytes(const QString& text, bool bigEndian)
{
    QByteArray bytes(text.size() * 2, '\0');
    if (bigEndian)
        qToBigEndian<quint16>(text.utf16(), text.size(), bytes.data());
    else
        qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return bytes;
}
