// Every report type about people and every list, in every output, of a
// generated family imported from GEDCOM, read for what no reader should
// meet: a sentence left open, a markup or citation code printed raw, the
// parents of a link marked private. TAMRIX_SCAN_GEDCOM names another file
// to scan the same way (a larger generated family).
#include "ReportReaderFixture.h"

#include "ImportedFamilyFixture.h"

#include <QFile>
#include <QSet>

#include <gtest/gtest.h>

namespace {

class ReportScanTest : public ImportedFamilyTest
{
protected:
    void SetUp() override
    {
        QString path = qEnvironmentVariable("TAMRIX_SCAN_GEDCOM");
        if (path.isEmpty())
            path = QStringLiteral(TAMRIX_FIXTURES "/reports/generated-family.ged");
        ImportFamily(path);
    }

    QString Report(int type, const QList<int>& members, int key, int format)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->SetDefaults(type);
        options->m_Sections.clear();
        options->m_pDatabaseDoc = &doc;
        options->GetLineage().m_Members = members;
        if (!options->m_ContentSets.isEmpty())
            options->m_ContentSets[0].m_EventBits = 0x1;
        options->m_WebOutput = format == CGenDoc::kHtml ? 1 : 0;
        const bool list = type >= ReportType::kIndividualsList;
        auto section = std::make_unique<CRepSection>();
        section->m_SectionType = list ? CRepSection::kListBody : CRepSection::kKeyPerson;
        section->m_KeyId = key;
        section->m_NewPage = 1;
        section->m_Title = QStringLiteral("Family of [KEY]");
        options->m_Sections.push_back(std::move(section));
        for (const int kind : {int(CRepSection::kSources), int(CRepSection::kEndnotes), int(CRepSection::kIndex)}) {
            auto more = std::make_unique<CRepSection>();
            more->m_SectionType = kind;
            more->m_NewPage = 1;
            more->m_Title = QStringLiteral("More");
            options->m_Sections.push_back(std::move(more));
        }
        CGenRepDoc report;
        report.m_plainTextOutput = format == CGenDoc::kText;
        if (report.Generate(std::move(options), nullptr) != 1)
            return QString();
        const QList<QByteArray> files = report.OutputFiles(format);
        // TAMRIX_SCAN_DUMP names a folder that receives every output, to be
        // opened in a word processor or a browser.
        const QString dump = qEnvironmentVariable("TAMRIX_SCAN_DUMP");
        if (!dump.isEmpty()) {
            static const char* const kScanDumpEndings[] = {"rtf", "html", "txt"};
            for (int i = 0; i < files.size(); ++i) {
                QFile out(QStringLiteral("%1/type%2-key%3-%4.%5").arg(dump).arg(type).arg(key).arg(i).arg(
                    QString::fromLatin1(kScanDumpEndings[format == CGenDoc::kRtf ? 0 : format == CGenDoc::kHtml ? 1 : 2])));
                if (out.open(QIODevice::WriteOnly))
                    out.write(files.at(i));
            }
        }
        return ReadableText(files, format);
    }
};

TEST_F(ReportScanTest, NoOpenSentenceRawCodeOrPrivateParentsInAnyReport)
{
    // The first person has the most descendants; the last born the most
    // ancestors.
    const int root = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    const int leaf = db->QueryValue(QStringLiteral("SELECT [Child Ref] FROM [Child to Family Links] AS c JOIN "
                                                   "[Individuals] AS i ON i.[ID] = c.[Child Ref] ORDER BY "
                                                   "i.[From Date] DESC, i.[ID] LIMIT 1")).toInt();
    ASSERT_GT(root, 0);
    ASSERT_GT(leaf, 0);
    // Every third child's link to its parents is marked private.
    db->Execute(QStringLiteral("UPDATE [Child to Family Links] SET [Flags] = coalesce([Flags], 0) | 1024 "
                               "WHERE [ID] % 3 = 0"));
    // What a report would say of such a child: "Anna Berg, daughter of
    // Olaf Berg".
    const auto shown = [](const QString& name) { return QString(name).remove(QLatin1Char('/')).simplified(); };
    // (Names repeat in a generated family: what a link not marked private
    // may say is left out of the check.)
    const auto clauses = [&](bool privateLinks) {
        QSet<QString> said;
        for (const QVariantList& row : db->Query(QStringLiteral(
                 "SELECT i.[Name], coalesce(p.[Name], m.[Name]) FROM [Child to Family Links] AS c JOIN [Families] "
                 "AS f ON f.[ID] = c.[Family Ref] JOIN [Individuals] AS i ON i.[ID] = c.[Child Ref] LEFT JOIN "
                 "[Individuals] AS p ON p.[ID] = f.[Father] LEFT JOIN [Individuals] AS m ON m.[ID] = f.[Mother] "
                 "WHERE (coalesce(c.[Flags], 0) & 1024) = ? AND coalesce(p.[Name], m.[Name]) IS NOT NULL"),
                 {privateLinks ? 1024 : 0})) {
            for (const char* word : {", son of ", ", daughter of ", ", child of "})
                said << shown(row.at(0).toString()) + QLatin1String(word) + shown(row.at(1).toString());
        }
        return said;
    };
    const QStringList privateParents = (clauses(true) - clauses(false)).values();
    ASSERT_FALSE(privateParents.isEmpty());
    QList<int> everyone;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
        everyone << row.at(0).toInt();

    // The reports about people start from every couple's eldest line: each
    // person without parents (descendants) and each person without
    // children (ancestors), up to the number asked for.
    const int keys = qEnvironmentVariableIntValue("TAMRIX_SCAN_KEYS") > 0
        ? qEnvironmentVariableIntValue("TAMRIX_SCAN_KEYS") : 3;
    const auto people = [&](const char* sql) {
        QList<int> ids;
        for (const QVariantList& row : db->Query(QString::fromLatin1(sql) + QStringLiteral(" LIMIT %1").arg(keys)))
            ids << row.at(0).toInt();
        return ids;
    };
    const QList<int> roots = QList<int>{root} + people("SELECT [ID] FROM [Individuals] WHERE [ID] > (SELECT min([ID]) "
        "FROM [Individuals]) AND [ID] NOT IN (SELECT [Child Ref] FROM [Child to Family Links]) ORDER BY [ID]");
    const QList<int> leaves = QList<int>{leaf} + people("SELECT [ID] FROM [Individuals] WHERE [ID] NOT IN (SELECT "
        "[Father] FROM [Families] UNION SELECT [Mother] FROM [Families]) ORDER BY [ID] DESC");
    qint64 characters = 0;
    int scanned = 0;
    for (int type = ReportType::kFirst; type <= ReportType::kLast; ++type) {
        if (type == ReportType::kBare || type == ReportType::kCalendar)
            continue;
        const bool lineUp = type == ReportType::kAncestor || type == ReportType::kPedigree;
        const bool list = type >= ReportType::kIndividualsList;
        for (const int key : list ? QList<int>{root} : lineUp ? leaves : roots)
        for (const Output& out : kOutputs) {
            const QString text = Report(type, list ? everyone : QList<int>{key}, key, out.format);
            characters += text.size();
            if (text.isEmpty())
                continue;
            ++scanned;
            QStringList faults = ReaderFaults(text);
            for (const QString& told : std::as_const(privateParents)) {
                if (text.contains(told))
                    faults << told;
            }
            EXPECT_TRUE(faults.isEmpty()) << "type " << type << " " << out.name << ": " << faults.size()
                                          << " faults, the first:\n"
                                          << faults.mid(0, 8).join(u'\n').toStdString();
        }
    }
    EXPECT_GT(scanned, 20);
    RecordProperty("scanned_reports", scanned);
    RecordProperty("scanned_characters", QString::number(characters).toStdString());
}

// Standard events the new database had no tag for (christenings,
// occupations, residences) are told in words, under their names.
TEST_F(ReportScanTest, ImportedStandardEventsAreToldInWords)
{
    const int root = db->QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    for (const char* tag : {"CHR", "OCCU", "RESI"})
        EXPECT_GT(db->QueryValue(QStringLiteral("SELECT count(*) FROM [Events] WHERE [Tag] = ?"),
                                 {QString::fromLatin1(tag)}).toInt(), 0) << tag;
    EXPECT_EQ(db->QueryValue(QStringLiteral("SELECT [Name] FROM [Event Tags] WHERE [Tag] = 'CHR'")).toString(),
              QStringLiteral("Christening"));
    const QString text = Report(ReportType::kDescendant, {root}, root, CGenDoc::kText);
    for (const char* told : {"was christened", " lived "})
        EXPECT_TRUE(text.contains(QString::fromLatin1(told))) << told << "\n" << text.toStdString();
    for (const char* raw : {"participated in a", "occu", "resi", "CHR:", "RESI:"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(raw))) << raw << "\n" << text.toStdString();
}

} // namespace
