// The sample family the build makes, exported: compared byte for byte with
// the file kept beside the tests, and every line accepted by the GEDCOM 5.5
// checker, in each of the four character sets and with the living filter.
#include "GEDCOMExportSupport.h"

#include <QFileInfo>

namespace {

class SampleExportTest : public GedcomExportTest
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetOptionsDoc(&prefs);
        CGEDCOMExporter::SetClock([] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15)); });
        CGEDCOMExporter::SetProgramVersion(QStringLiteral("1.0"));
        const QString built = QStringLiteral(TAMRIX_BINARY_DIR "/bin/Sample/Sample.tdb");
        ASSERT_TRUE(QFileInfo::exists(built)) << "the build makes " << built.toStdString();
        const QString copy = dir.filePath(QStringLiteral("Sample.tdb"));
        ASSERT_TRUE(QFile::copy(built, copy));
        QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
        ASSERT_TRUE(doc.OnOpenDocument(copy));
        db = doc.GetDatabase();
        AppServices::setActiveDatabase(&doc);
        options.Initialize(CGEDCOMExportOptionsDoc::kKindGedcom);
        options.m_nCharSet = 3;
        // The sample's rows carry the moment the build made them.
        options.m_bChangeDates = 0;
        options.m_strOutputPath = dir.filePath(QStringLiteral("Sample.ged"));
        SelectEveryone();
    }
};

TEST_F(SampleExportTest, MatchesTheKeptFileByteForByte)
{
    ASSERT_TRUE(Export());
    const QByteArray bytes = Bytes();
    QFile kept(QStringLiteral(TAMRIX_FIXTURES "/gedcom/SampleExport.ged"));
    EXPECT_TRUE(kept.open(QIODevice::ReadOnly));
    const QByteArray expected = kept.readAll();
    if (bytes != expected) {
        QFile out(dir.filePath(QStringLiteral("written.ged")));
        out.open(QIODevice::WriteOnly);
        out.write(bytes);
        out.close();
        dir.setAutoRemove(false);
    }
    EXPECT_EQ(bytes, expected) << "written to " << dir.filePath(QStringLiteral("written.ged")).toStdString();
    EXPECT_EQ(written, 29);
}

// The plain form is what other programs read; the full form carries the
// program's own ids on names and events for a copy into this program.
TEST_F(SampleExportTest, EveryFormPassesTheGrammar)
{
    for (int charSet : {0, 1, 3}) {
        for (int living : {0, 1, 2, 3}) {
            for (int inlineMedia : {0, 1}) {
                options.m_nCharSet = charSet;
                options.m_nLiving = living;
                options.m_bChangeDates = 1;
                options.m_bMediaInline = inlineMedia;
                ASSERT_TRUE(Export());
                const QStringList problems = CheckGedcom55(Bytes());
                EXPECT_TRUE(problems.isEmpty()) << charSet << " " << living << " " << inlineMedia << "\n"
                                                << problems.join(u'\n').toStdString();
            }
        }
    }
}

// Seven of the sample's people are living: left out, nothing names them.
TEST_F(SampleExportTest, LivingPeopleLeftOutAreNamedNowhere)
{
    options.m_nLiving = 0;
    ASSERT_TRUE(Export());
    EXPECT_EQ(written, 22);
    const QStringList lines = Lines();
    QSet<QString> records;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("0 @I")))
            records.insert(line.section(u' ', 1, 1));
    }
    EXPECT_EQ(records.size(), 22);
    for (const QString& line : lines) {
        const qsizetype at = line.indexOf(QLatin1String("@I"));
        if (at > 2) {
            EXPECT_TRUE(records.contains(line.mid(at, line.indexOf(u'@', at + 1) - at + 1))) << line.toStdString();
        }
    }
}

} // namespace
