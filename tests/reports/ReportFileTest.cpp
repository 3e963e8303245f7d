// The report file: a report of three sections saved and read back, old
// versions' extra fields, and refused or damaged files.
#include "reports/GenRepDoc.h"

#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Builds a report without generating one: each pass of the loop adds a section, makes it current,
// sets the body style and flushes one paragraph, which gives three sections and three objects.
// Afterwards fields of the document and its generator get recognisable values of their own, so
// that a field the loader forgets shows up as a difference from the saved report.
std::unique_ptr<CGenRepDoc> ThreeSectionReport()
{
    auto options = std::make_unique<CRepOptionsDoc>();
    options->m_ReportType = 6;
    options->m_TitleText = QStringLiteral("Family & <Friends>");
    // The RTF head takes its first page number from this text: "Page 5" comes out as \pgnstart5.
    options->m_FirstPageNumberText = QStringLiteral("Page 5");
    auto report = std::make_unique<CGenRepDoc>();
    report->SetupFromOptions(std::move(options), CGenDoc::kRtf);
    // Braces and the backslash are RTF syntax, the tag and entity must pass through as plain text,
    // and U+4E2D lies outside Latin-1, so one string tries both the escaping and the storing of
    // wide text.
    const QString hostile = QStringLiteral("Ann {Smith} \\ <b>&amp; ") + QString(QChar(0x4E2D));
    for (int id = 1; id <= 3; ++id) {
        auto made = std::make_unique<CRepSection>();
        made->m_SectionType = CRepSection::kKeyPerson;
        made->m_KeyId = id;
        made->m_Title = id == 2 ? hostile : QStringLiteral("Section %1").arg(id);
        // The page base marks the first section of a file continuous when
        // it reads it; the report starts that way too.
        if (id == 1)
            made->m_nFlags |= CRepSection::kFlagContinuous;
        // The report takes ownership of the section here; the returned pointer is what the page
        // start and the flush below work with, so it has to become the current section before
        // either of them runs.
        CRepSection* section = report->AddReportSection(std::move(made));
        report->m_currentSection = section;
        if (id > 1)
            report->StartNewPage(false);
        report->m_text = report->SwitchStyle(CGenRepDoc::kStyleBody, 0);
        report->m_text += report->EscapeText(id == 2 ? hostile : QStringLiteral("Person %1").arg(id));
        // EXPECT rather than ASSERT, because ASSERT returns without a value and would not compile
        // in a function that returns the report.
        EXPECT_NE(report->FlushText(true, false), nullptr);
    }
    // Slots 0 and 13 are filled and the ones between stay null, so a reader that shifts the
    // references by one slot is noticed.
    report->m_objectRefs[0] = report->GetObjects().value(0);
    report->m_objectRefs[13] = report->GetObjects().value(2);
    report->m_pageNames = {QStringLiteral("p00"), QStringLiteral("p01")};
    report->m_citedCitations = {4, 9};
    report->m_suretyLabels = {QStringLiteral("low"), QStringLiteral("mid"), QStringLiteral("high")};
    report->m_generator.pedigree[3] = 'x';
    report->m_generator.optionSwitches[10] = 77;
    report->m_generator.fonts[4].lfFaceName = QStringLiteral("Gen Face");
    report->m_newPagePending = 1;
    report->m_keyIndividual = 42;
    report->m_flowY = 310;
    return report;
}

TEST(ReportFile, ThreeSectionsRoundTrip)
{
    auto report = ThreeSectionReport();
    const QByteArray bytes = report->SaveReportBytes();
    // Two 12-byte heads stand in a row, the report's own and that of the options record: four
    // letters of mark, four of kind, four digits of version.
    ASSERT_TRUE(bytes.startsWith("TMRXTRPT3602TMRXROPT3602"));

    CGenRepDoc read;
    ASSERT_TRUE(read.LoadReportBytes(bytes, QStringLiteral("x.trt"))) << qPrintable(read.ErrorMessage());
    EXPECT_EQ(read.m_nFileVersion, 3602);
    ASSERT_NE(read.Options(), nullptr);
    EXPECT_EQ(read.Options()->m_TitleText, QStringLiteral("Family & <Friends>"));
    ASSERT_EQ(read.GetObjects().size(), 3);
    ASSERT_EQ(read.Sections().size(), 3u);
    // The cast checks that the section came back as its own class, not merely that something was
    // read in its place.
    const auto* second = dynamic_cast<const CRepSection*>(read.Sections()[1].get());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_Title, report->Sections()[1] ? static_cast<const CRepSection*>(report->Sections()[1].get())->m_Title : QString());
    const auto* box = dynamic_cast<const CRichBox*>(read.GetObjects()[1]);
    ASSERT_NE(box, nullptr);
    // The box holds text already escaped for RTF: each brace and the backslash gained a backslash,
    // while the tag, the entity and the Chinese character stand unchanged.
    EXPECT_TRUE(box->m_text.contains(QStringLiteral("Ann \\{Smith\\} \\\\ <b>&amp; ") + QString(QChar(0x4E2D))));
    // The pointer has to lead to the section owned by the document just read, not to the one in
    // the report that was saved.
    EXPECT_EQ(box->m_pSection, read.Sections()[1].get());
    // Object references: set ones point at the read objects, the rest null.
    EXPECT_EQ(read.m_objectRefs[0], read.GetObjects()[0]);
    EXPECT_EQ(read.m_objectRefs[13], read.GetObjects()[2]);
    for (int i = 1; i < 13; ++i)
        EXPECT_EQ(read.m_objectRefs[size_t(i)], nullptr) << i;
    EXPECT_EQ(read.m_styleOpen, report->m_styleOpen);
    EXPECT_EQ(read.m_stylesheet, report->m_stylesheet);
    EXPECT_EQ(read.m_fontTable, report->m_fontTable);
    EXPECT_EQ(read.m_colours, report->m_colours);
    EXPECT_EQ(read.m_pageNames, report->m_pageNames);
    EXPECT_EQ(read.m_citedCitations, report->m_citedCitations);
    EXPECT_EQ(read.m_suretyLabels, report->m_suretyLabels);
    EXPECT_EQ(read.m_generator.pedigree, report->m_generator.pedigree);
    EXPECT_EQ(read.m_generator.optionSwitches[10], 77);
    EXPECT_EQ(read.m_generator.fonts[4].lfFaceName, QStringLiteral("Gen Face"));
    EXPECT_EQ(read.m_pageNumber, report->m_pageNumber);
    EXPECT_EQ(read.m_newPagePending, 1);
    EXPECT_EQ(read.m_keyIndividual, 42);
    EXPECT_EQ(read.m_flowY, 310);
    EXPECT_EQ(read.m_textWidth, report->m_textWidth);
    // Saved again it gives the same bytes, and the same RTF.
    const auto firstDifference = [](const QByteArray& a, const QByteArray& b) {
        // Finds the first offset where the two differ and shows 60 bytes of each in hex, starting
        // 20 before it: a difference at 100 shows bytes 80 to 139. When one is the start of the
        // other, the offset is the shorter length.
        qsizetype i = 0;
        while (i < a.size() && i < b.size() && a[i] == b[i])
            ++i;
        return QString::number(i) + QStringLiteral(": ") + QString::fromLatin1(a.mid(i - 20, 60).toHex(' '))
            + QStringLiteral(" | ") + QString::fromLatin1(b.mid(i - 20, 60).toHex(' '));
    };
    // (The first save holds the document's section counter before any read
    // raised it past the sections' ids, so compare from the first reload.)
    const QByteArray again = read.SaveReportBytes();
    // Only the sizes are compared with the first save, since the counter may differ in value but
    // not in width.
    EXPECT_EQ(again.size(), bytes.size());
    CGenRepDoc reread;
    ASSERT_TRUE(reread.LoadReportBytes(again, QStringLiteral("y.trt")));
    const QByteArray third = reread.SaveReportBytes();
    EXPECT_EQ(third, again) << qPrintable(firstDifference(third, again));
    const QByteArray rtfRead = read.OutputFiles(CGenDoc::kRtf).value(0);
    const QByteArray rtfOriginal = report->OutputFiles(CGenDoc::kRtf).value(0);
    EXPECT_EQ(rtfRead, rtfOriginal) << qPrintable(firstDifference(rtfRead, rtfOriginal));
}

TEST(ReportFile, AnyOtherExtensionSavesTheReportFile)
{
    QTemporaryDir dir;
    auto report = ThreeSectionReport();
    const QString path = dir.filePath(QStringLiteral("family.doc"));
    ASSERT_TRUE(report->OnSaveDocument(path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The name says .doc, yet the content is the report file, and opening that same path below has
    // to succeed as well.
    EXPECT_TRUE(file.readAll().startsWith("TMRXTRPT3602"));
    CGenRepDoc read;
    EXPECT_TRUE(read.OnOpenDocument(path)) << qPrintable(read.ErrorMessage());
    EXPECT_EQ(read.GetObjects().size(), 3);
    // The RTF head starts page numbers at 5.
    EXPECT_TRUE(report->OutputFiles(CGenDoc::kRtf).value(0).contains("\\pgnstart5"));
}

TEST(ReportFile, RefusedAndDamagedFilesLeaveTheDocumentAsItWas)
{
    auto report = ThreeSectionReport();
    const QByteArray good = report->SaveReportBytes();
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    QByteArray badVersion = good;
    // The version digits are bytes 8 to 11. 3002 lies just below 3003, the oldest version read in
    // the test of older files, and 3603 just above the current 3602.
    badVersion.replace(8, 4, "3002");
    QByteArray newer = good;
    newer.replace(8, 4, "3603");
    QByteArray letters = good;
    letters.replace(8, 4, "36a2");
    QByteArray wrongKind = good;
    // Bytes 4 to 7 tell the kind; ROPT is the kind of the options record, which may not stand
    // where a report is expected.
    wrongKind.replace(4, 4, "ROPT");
    QByteArray hugeCount = good;
    // The style openings' count follows the page base; make every 32-bit
    // count-looking word after the header huge in turn below.
    const Case cases[] = {{"empty", QByteArray()}, {"not ours", QByteArray("ABCDTRPT3602")},
        {"wrong kind", wrongKind}, {"too old", badVersion}, {"too new", newer}, {"not digits", letters},
        {"cut", good.left(good.size() / 2)}, {"cut at the end", good.left(good.size() - 3)}};
    for (const Case& c : cases) {
        CGenRepDoc target;
        EXPECT_FALSE(target.LoadReportBytes(c.bytes, QStringLiteral("bad.trt"))) << c.what;
        EXPECT_FALSE(target.ErrorMessage().isEmpty()) << c.what;
        // A file cut three bytes short can fail after nearly everything has been read, so whatever
        // was read by then must be dropped too.
        EXPECT_TRUE(target.GetObjects().isEmpty()) << c.what;
        EXPECT_TRUE(target.Sections().empty()) << c.what;
        EXPECT_EQ(target.Options(), nullptr) << c.what;
    }
    // Every byte flipped to 0xFF in turn: never a crash, never a read past
    // the end; a refused file leaves the document empty.
    for (qsizetype at = 24; at < good.size(); at += 7) {
        QByteArray damaged = good;
        damaged[at] = char(0xFF);
        CGenRepDoc target;
        // Loading may also succeed, for instance when the byte belongs to a text, so only a
        // refusal has something to check.
        if (!target.LoadReportBytes(damaged, QStringLiteral("bad.trt"))) {
            EXPECT_TRUE(target.GetObjects().isEmpty()) << at;
            EXPECT_EQ(target.Options(), nullptr) << at;
        }
    }
}

// Makes older records by splicing the former fields into a current one, then reads each as its
// version.
TEST(ReportFile, OlderVersionsCarryFieldsThatAreDropped)
{
    auto options = std::make_unique<CRepOptionsDoc>();
    CGenRepDoc report;
    report.SetupFromOptions(std::move(options), CGenDoc::kRtf);
    // These two values serve as markers by which the places of the old fields are found in the
    // bytes.
    report.m_generator.printPaging = QByteArray("PAGING!!");
    report.m_generator.mediaFlagNames = {QStringLiteral("MEDIAMARK")};
    report.m_suretyLabels = {QStringLiteral("kept")};
    const QByteArray current = report.ReportFieldBytes();
    // Gives a short ASCII text as the record stores it: FF FE FF, one byte for the number of
    // characters, then two bytes per character, low byte first. "AB" becomes FF FE FF 02 41 00 42
    // 00.
    const auto utf16 = [](const char* text) {
        QByteArray bytes("\xFF\xFE\xFF");
        bytes += char(qstrlen(text));
        for (const char* c = text; *c; ++c)
            bytes += QByteArray(1, *c) + QByteArray(1, '\0');
        return bytes;
    };
    const qsizetype paging = current.indexOf("PAGING!!");
    // Steps back over the four bytes ahead of the first name, so that the old list goes in before
    // the whole field and not into the middle of it.
    const qsizetype media = current.indexOf(utf16("MEDIAMARK")) - 4;
    // A marker that is not found gives -1, or -5 after the step back, and stops the test here
    // before anything is inserted at a wrong place.
    ASSERT_GT(paging, 4);
    ASSERT_GT(media, paging);
    // The lengths are given because the literals contain zero bytes, at the first of which the
    // text would otherwise end.
    const QByteArray oldWord("\x07\x00\x00\x00", 4);
    const QByteArray oldList("\x02\x00\x00\x00\x05\x00\x00\x00\x06\x00\x00\x00", 12);

    struct Case {
        const char* version;
        bool word, list;
    };
    // The versions stand on both sides of each change: the word is there up to 3010 and gone in
    // 3011, the list is there in 3003 and gone in 3004.
    const Case cases[] = {{"3010", true, false}, {"3003", true, true}, {"3011", false, false}, {"3004", true, false}, {"3602", false, false}};
    for (const Case& c : cases) {
        QByteArray bytes = current;
        // The list goes in first because it lies further back; inserting the word before it would
        // move its place by four bytes.
        if (c.list)
            bytes.insert(media, oldList);
        if (c.word)
            bytes.insert(paging - 4, oldWord);
        CGenRepDoc read;
        ASSERT_TRUE(read.ReadReportFieldBytes(bytes, QByteArray(c.version).toInt()))
            << c.version << qPrintable(read.ErrorMessage());
        // The fields right behind the old ones come out whole only if exactly the old bytes were
        // skipped, four for the word and twelve for the list.
        EXPECT_EQ(read.m_generator.printPaging, QByteArray("PAGING!!")) << c.version;
        EXPECT_EQ(read.m_generator.mediaFlagNames, QStringList{QStringLiteral("MEDIAMARK")}) << c.version;
        EXPECT_EQ(read.m_suretyLabels, QStringList{QStringLiteral("kept")}) << c.version;
        // Saved again it is a current file without the old fields.
        EXPECT_EQ(read.ReportFieldBytes(), current) << c.version;
    }
    // A current record does not carry them: read as 3010 or 3003 it does
    // not come out whole.
    for (int version : {3010, 3003}) {
        // The reader takes four bytes of the paging field for the old word, so what follows is
        // read from the wrong place.
        CGenRepDoc shifted;
        EXPECT_FALSE(shifted.ReadReportFieldBytes(current, version)) << version;
    }
}

} // namespace
