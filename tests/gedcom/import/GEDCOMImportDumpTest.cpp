// The whole database an import of a generated file of every record kind
// leaves, row by row and with its indexes and triggers, against the dump
// kept beside the tests: a change to how the import writes its rows (the
// order, the ids, a derived column, an index put back) shows as the first
// line that differs. TAMRIX_UPDATE_FIXTURES=1 writes the dump again.
#include "gedcom/GEDCOMImportSupport.h"

#include "../../../bench/GedcomFileGenerator.h"
#include "platform/db/DbDateTime.h"
#include "support/KeptDump.h"
#include "support/ReferenceSweep.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace {

const QString kDumpFile = QStringLiteral(TAMRIX_FIXTURES "/gedcom/GeneratedImport.dump");

QString DumpValue(const QVariant& v, bool stampColumn, double now)
{
    if (v.isNull())
        return QStringLiteral("-");
    switch (v.typeId()) {
    case QMetaType::Double: {
        const double d = v.toDouble();
        // The import's own time differs from run to run.
        if (stampColumn && std::fabs(d - now) < 2.0)
            return QStringLiteral("NOW");
        return QString::number(d, 'g', 17);
    }
    case QMetaType::QByteArray:
        return QStringLiteral("x'") + QString::fromLatin1(v.toByteArray().toHex()) + QLatin1Char('\'');
    case QMetaType::LongLong:
    case QMetaType::Int:
        return QString::number(v.toLongLong());
    default: {
        QString text = v.toString();
        // The new database's description names the time and the file's folder.
        static const QRegularExpression created(QStringLiteral("Created on [^\\r\\n]*"));
        text.replace(created, QStringLiteral("Created on (when, from where)"));
        text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
        text.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
        text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
        text.replace(QLatin1Char('|'), QStringLiteral("\\|"));
        return QLatin1Char('"') + text + QLatin1Char('"');
    }
    }
}

// Every table's rows in row order, then the schema's indexes and triggers.
QStringList DumpDatabase(DbDatabase& db)
{
    const double now = DbDateTime::CurrentDateTime().GetDays();
    QStringList out;
    const QList<QVariantList> tables = db.Query(QStringLiteral(
        "SELECT [name] FROM sqlite_master WHERE [type] = 'table' AND [name] NOT LIKE 'sqlite%' ORDER BY [name]"));
    for (const QVariantList& t : tables) {
        const QString table = t.value(0).toString();
        QStringList columns;
        QList<bool> stamps;
        for (const QVariantList& c : db.Query(QStringLiteral("SELECT [name] FROM pragma_table_info(?) ORDER BY [cid]"), {table})) {
            const QString name = c.value(0).toString();
            columns << name;
            stamps << (name.contains(QLatin1String("Date"), Qt::CaseInsensitive)
                || name.contains(QLatin1String("Time"), Qt::CaseInsensitive)
                || name.contains(QLatin1String("Stamp"), Qt::CaseInsensitive));
        }
        out << QStringLiteral("## ") + table + QStringLiteral(" (") + columns.join(QStringLiteral(", ")) + QLatin1Char(')');
        for (const QVariantList& row : db.Query(QStringLiteral("SELECT * FROM [%1] ORDER BY rowid").arg(table))) {
            QStringList cells;
            for (qsizetype i = 0; i < row.size(); ++i)
                cells << DumpValue(row[i], i < stamps.size() && stamps[i], now);
            out << cells.join(QLatin1Char('|'));
        }
    }
    out << QStringLiteral("## schema");
    for (const QVariantList& s : db.Query(QStringLiteral("SELECT [type], [name], [tbl_name], [sql] FROM sqlite_master "
                                                         "WHERE [type] IN ('index', 'trigger') ORDER BY [type], [name]")))
        out << QStringLiteral("%1|%2|%3|%4").arg(s[0].toString(), s[1].toString(), s[2].toString(),
                   s[3].toString().simplified());
    return out;
}

TEST_F(GedcomImportTest, AGeneratedFileOfEveryKindLeavesTheKeptDatabase)
{
    const QString path = dir.filePath(QStringLiteral("generated.ged"));
    const GeneratedGedcom info = GenerateGedcomFile(path, 4000, GedcomGenCharSet::Utf8, true);
    ASSERT_GT(info.citations, 10);
    ASSERT_EQ(options.OpenSource(path), GedcomOpenResult::Analysed);
    ASSERT_TRUE(options.GetGEDCOMDoc()->ImportGEDCOM(options, doc, false)) << logText();
    EXPECT_TRUE(NoDanglingReferences(*db));
    const QStringList dump = DumpDatabase(*db);
    ASSERT_GT(dump.size(), 1000);

    ExpectKeptDump(dump, kDumpFile);
}

} // namespace
