// A list report of every person of the sample family in each layout, written
// as RTF, HTML and text and compared with goldens; the same list read from
// a saved query.
#include "support/GoldenFiles.h"
#include "support/SampleDocumentFixture.h"

#include "reports/GenRepDoc.h"
#include "reports/ListSection.h"

#include "database/LineageStruct.h"
#include "layout/DrawTable.h"
#include "platform/db/DbDatabase.h"
#include "queries/QueryDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Builds a field whose shown label and heading label are the same. The tags, when given, limit an
// event field to those events, as ";BIRT;" does for the birth columns.
CRepField SampleField(int kind, int subKind, const char* label, const QString& tags = QString())
{
    CRepField field;
    field.m_FieldKind = kind;
    field.m_Variant = subKind;
    field.m_ShownLabel = field.m_HeadingLabel = QString::fromUtf8(label);
    // The id column gets 60 and the others 180. These numbers shape the output, so changing them
    // changes the goldens.
    field.m_FieldOptionB = kind == 12 && subKind == 0 ? 60 : 180;
    // The selection bits and the list are set together; a field without tags keeps the default for
    // both.
    if (!tags.isEmpty()) {
        field.m_SelectBits = 4;
        field.m_SelectList = tags;
    }
    return field;
}

class ListSampleReportTest : public SampleDocumentTest
{
protected:
    // The order is fixed by id because the output is compared with stored files; rows in a
    // different order would fail the comparison with the same people in them.
    QList<int> everyone()
    {
        QList<int> ids;
        for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] ORDER BY [ID]")))
            ids.append(row.first().toInt());
        return ids;
    }

    // Builds a report that is ready for a list section: options first, then the section with its
    // title, then the header parts. The label measures are given for every layout, so one function
    // serves the label sheet and the others alike.
    std::unique_ptr<CGenRepDoc> Report(int layout, int format, const QList<int>& members)
    {
        auto options = std::make_unique<CRepOptionsDoc>();
        options->m_ReportType = 8;
        options->m_ReportSubtype = layout;
        // Explicit margins keep the page area of the goldens independent of the default options.
        options->m_LeftMargin = options->m_RightMargin = options->m_TopMargin = options->m_BottomMargin = 1000;
        options->m_LabelsAcross = 2;
        options->m_LabelsDown = 5;
        options->m_LabelWidth = 3000;
        options->m_LabelHeight = 1500;
        options->m_Fields = {SampleField(12, 0, "ID"), SampleField(12, 1, "Name"),
                             SampleField(7, 6, "Born", QStringLiteral(";BIRT;")),
                             SampleField(7, 8, "Birthplace", QStringLiteral(";BIRT;"))};
        options->GetLineage().m_Members = members;
        auto report = std::make_unique<CGenRepDoc>();
        // Takes ownership of the options. Later changes have to go through report->Options(), as
        // the tests below do.
        report->SetupFromOptions(std::move(options), format);
        auto made = std::make_unique<CRepSection>();
        made->m_Title = QStringLiteral("Everyone");
        // The report takes over the section object, and the current section must be set before the
        // next line dereferences it.
        report->m_currentSection = report->AddReportSection(std::move(made));
        report->BuildHeaderParts(*report->m_currentSection);
        return report;
    }

    // A format may be written as several files; joining them gives one byte array to compare or
    // search.
    static QByteArray Whole(CGenRepDoc& report, int format)
    {
        return JoinedOutputFiles(report.OutputFiles(format));
    }
};

// Seven layouts in three formats make 21 goldens, named like "list-everyone-0.rtf".
TEST_F(ListSampleReportTest, EveryPersonInEachLayoutAndFormat)
{
    const QList<int> ids = everyone();
    // A nearly empty sample would make the comparisons below say little, so the test stops here if
    // it has five people or fewer.
    ASSERT_GT(ids.size(), 5);
    const struct {
        int format;
        const char* extension;
    } formats[] = {{CGenDoc::kRtf, "rtf"}, {CGenDoc::kHtml, "html"}, {CGenDoc::kText, "txt"}};
    QString firstName;
    for (int layout = 0; layout <= 6; ++layout) {
        for (const auto& f : formats) {
            auto report = Report(layout, f.format, ids);
            CListSection section(*report, doc);
            // Has to be set before Write, which is what produces the output.
            section.separatorText = QStringLiteral("* * *");
            ASSERT_TRUE(section.Write()) << layout;
            EXPECT_EQ(section.KeptRecords().size(), ids.size());
            const QByteArray output = Whole(*report, f.format);
            ExpectReportGolden(output, QStringLiteral("list-everyone-%1.%2").arg(layout).arg(QString::fromLatin1(f.extension)));
            // Every person's name is in the output.
            if (firstName.isEmpty()) {
                // Taken on the first pass, in layout 0, where the section has a table, and reused
                // for the other passes. Reading it anew in every layout would not work, since
                // layouts 4 to 6 can leave Table() null.
                firstName = section.Table()->Row(1)->Cell(1)->m_lines.first();
                ASSERT_FALSE(firstName.isEmpty());
            }
            // Only plain text is searched, because RTF and HTML may write some characters of a
            // name in escaped form.
            if (f.format == CGenDoc::kText) {
                EXPECT_TRUE(output.contains(firstName.toUtf8())) << layout;
            }
        }
    }
}

TEST_F(ListSampleReportTest, ASavedQueryListsTheSamePeople)
{
    const QList<int> ids = everyone();
    auto direct = Report(2, CGenDoc::kText, ids);
    CListSection directSection(*direct, doc);
    ASSERT_TRUE(directSection.Write());

    // The member -1 stands for a saved query, and its path comes from m_MemberNames. The callback
    // below ignores the path, so no such file has to exist.
    auto fromQuery = Report(2, CGenDoc::kText, {-1});
    fromQuery->Options()->GetLineage().m_MemberNames = {QStringLiteral("everyone.tqr")};
    CListSection querySection(*fromQuery, doc);
    // The callback supplies SQL and bound values in place of a file. With 0 bound, the query gives
    // the positive ids in the same order as everyone().
    querySection.savedQuery = [](const QString&, QString* sql, QVariantList* params) {
        *sql = QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [ID] > ? ORDER BY [ID]");
        *params = {0};
        return true;
    };
    ASSERT_TRUE(querySection.Write());
    EXPECT_EQ(querySection.KeptRecords(), directSection.KeptRecords());
    // Equal ids alone would not show that the rows were built alike, so the complete text output
    // is compared too.
    EXPECT_EQ(Whole(*fromQuery, CGenDoc::kText), Whole(*direct, CGenDoc::kText));
}

// No savedQuery callback is set here, so the section has to read the query file itself.
TEST_F(ListSampleReportTest, ASavedQueryFileIsRunByTheQueryEngine)
{
    CQueryDoc query(&doc);
    // Only the first of the four groups is in use, so its sex condition alone decides who is
    // listed.
    query.m_bGroupUsed = {1, 0, 0, 0};
    query.m_Groups[0].m_nNameType = -1;
    query.m_Groups[0].m_nName2Type = -1;
    // Lower case here, while the expected ids below are read with 'F'; the query must find the
    // same people.
    query.m_Groups[0].m_strSex = QStringLiteral("f");
    const QString path = dir.filePath(QStringLiteral("women.tqy"));
    ASSERT_TRUE(query.OnSaveDocument(path));

    QList<qint64> women;
    for (const QVariantList& row : db->Query(QStringLiteral("SELECT [ID] FROM [Individuals] WHERE [Sex] = 'F'")))
        women.append(row.first().toLongLong());
    // Without this check an empty result on both sides would pass as equal.
    ASSERT_FALSE(women.isEmpty());

    // A missing file is passed over; the second -1 takes the second path.
    auto report = Report(0, CGenDoc::kText, {-1, -1});
    report->Options()->GetLineage().m_MemberNames = {dir.filePath(QStringLiteral("missing.tqy")), path};
    CListSection section(*report, doc);
    // The missing file must not make Write fail; if it does fail, the section's messages are
    // printed.
    ASSERT_TRUE(section.Write()) << qPrintable(section.Messages().join(u'\n'));
    QList<qint64> kept = section.KeptRecords();
    // Neither side promises an order, as the direct query has no ORDER BY, so both lists are
    // sorted before they are compared.
    std::sort(kept.begin(), kept.end());
    std::sort(women.begin(), women.end());
    EXPECT_EQ(kept, women);
}

} // namespace

// The list takes the separator and the indent step the report prepared from
// its options; nothing is set on the section by hand.
TEST_F(ListSampleReportTest, RunningTextAndIndentsFollowTheReportOptions)
{
    const QList<int> ids = everyone();
    auto running = Report(4, CGenDoc::kText, ids);
    // Set on the report and before WriteListSection, which creates the section itself and so
    // leaves no chance to set it there.
    running->m_separatorText = QStringLiteral("~ ~ ~");
    ASSERT_TRUE(running->WriteListSection(doc));
    const QString text = QString::fromUtf8(Whole(*running, CGenDoc::kText));
    // One separator after each record, the last one included.
    EXPECT_EQ(text.count(QStringLiteral("~ ~ ~")), ids.size()) << qPrintable(text);
    EXPECT_FALSE(text.startsWith(QStringLiteral("~")));

    // Builds a new report for each spacing. The section takes the step when it is constructed, so
    // the option must be set before that, and no Write is needed to read it.
    const auto indents = [&](int spacing) {
        auto report = Report(5, CGenDoc::kRtf, ids);
        report->Options()->m_FormatSpacing[3] = spacing;
        CListSection section(*report, doc);
        return section.indentStep;
    };
    EXPECT_EQ(indents(500), 500);
    EXPECT_EQ(indents(0), 250); // an unset step keeps the default
}
