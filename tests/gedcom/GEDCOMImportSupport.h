// A GEDCOM import test: a new family database made from the built-in empty
// one, a private log folder, the preferences installed, and the import run
// on a file written from lines.
#pragma once

#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "database/TamrixDoc.h"
#include "gedcom/GEDCOMDoc.h"
#include "gedcom/import/GEDCOMImportOptionsDoc.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"
#include "support/TestFiles.h"
#include "support/TestLogFolder.h"

#include <QRandomGenerator>
#include <QStringList>
#include <QTemporaryDir>

// A file's lines changed at random in one to four places: a word replaced
// by or a word inserted from pieces, a line removed or another repeated.
inline QStringList MutatedLines(QStringList lines, const QStringList& pieces, QRandomGenerator& random)
{
    const int changes = 1 + random.bounded(4);
    for (int k = 0; k < changes; ++k) {
        const int at = 1 + random.bounded(int(lines.size()) - 1);
        QStringList words = lines[at].split(u' ');
        switch (random.bounded(4)) {
        case 0:
            words[random.bounded(int(words.size()))] = pieces[random.bounded(int(pieces.size()))];
            break;
        case 1:
            words.insert(random.bounded(int(words.size()) + 1), pieces[random.bounded(int(pieces.size()))]);
            break;
        case 2:
            lines.removeAt(at);
            continue;
        default:
            lines.insert(at, lines[random.bounded(int(lines.size()))]);
            continue;
        }
        lines[at] = words.join(u' ');
    }
    return lines;
}

class GedcomImportTest : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(logs.isValid());
        SetOptionsDoc(&prefs);
        doc.SetTemplateFile(dir.filePath(QStringLiteral("none.tdz")));
        ASSERT_TRUE(doc.OnNewDocument(dir.filePath(QStringLiteral("Family.tdb"))));
        db = doc.GetDatabase();
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // Writes the lines (joined by CR LF) as family.ged and analyses it.
    GedcomOpenResult Analyse(const QStringList& lines, const QByteArray& tail = QByteArray())
    {
        return AnalyseBytes(lines.join(QStringLiteral("\r\n")).toUtf8() + "\r\n" + tail);
    }
    GedcomOpenResult AnalyseBytes(const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("family.ged"));
        WriteFile(path, bytes);
        return options.OpenSource(path);
    }
    // Analyses and imports; true when the import completed.
    bool Import(const QStringList& lines)
    {
        if (Analyse(lines) != GedcomOpenResult::Analysed)
            return false;
        return options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false);
    }
    // The file with a header and trailer around the records.
    static QStringList File(const QStringList& records, const QString& source = QStringLiteral("OTHER"))
    {
        return QStringList{QStringLiteral("0 HEAD"), QStringLiteral("1 SOUR ") + source, QStringLiteral("1 CHAR UTF-8")}
            + records + QStringList{QStringLiteral("0 TRLR")};
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }
    qlonglong count(const QString& table)
    {
        return db->QueryValue(QStringLiteral("SELECT count(*) FROM [%1]").arg(table)).toLongLong();
    }
    // The names of a person as "name|principal|flags" in row order.
    QStringList names(int person)
    {
        QStringList out;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [Name], [Principal], [Flags] FROM "
                                                                "[Individual Names] WHERE [Ind ID] = ? ORDER BY [ID]"),
                 {person}))
            out << QStringLiteral("%1|%2|%3").arg(row[0].toString()).arg(row[1].toInt()).arg(row[2].toInt());
        return out;
    }
    QString log() const { return logs.Text(QStringLiteral("family")); }
    std::string logText() const { return log().toStdString(); }

    QTemporaryDir dir;
    TestLogFolder logs;
    ScopedAppServices services;
    COptionsDoc prefs;
    CTamrixDoc doc;
    DbDatabase* db = nullptr;
    CGEDCOMImportOptionsDoc options;
};
