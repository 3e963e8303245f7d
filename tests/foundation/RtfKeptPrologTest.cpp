// Texts that share a prolog are read on from the state kept after it: the
// documents must be the ones a reading from the start gives.
#include <gtest/gtest.h>

#include "foundation/QStringPrinter.h"
#include "foundation/RtfTextDocument.h"
#include "prefs/OptionsDoc.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

// A report's prolog: fonts (one with a Greek character set), colours and a
// style sheet, with a size and bold set before the tables.
const QString kProlog = QStringLiteral(
    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\fs28\\b{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
    "{\\f1\\froman\\fcharset0 Times New Roman;}{\\f2\\fswiss\\fcharset161 Greek Sans;}}\n"
    "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
    "{\\stylesheet{\\s1\\b\\fs40 Heading;}}");

// Everything of a document that shows: per block its format and per
// fragment its text and character format; tables by their cells.
QString DescribeKeptPrologDocument(const QTextDocument& document)
{
    QString out;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QTextBlockFormat blockFormat = block.blockFormat();
        out += QStringLiteral("[block align=%1 li=%2 tabs=%3 table=%4]")
                   .arg(int(blockFormat.alignment()))
                   .arg(blockFormat.leftMargin())
                   .arg(blockFormat.tabPositions().size())
                   .arg(qobject_cast<QTextTable*>(QTextCursor(block).currentFrame()) != nullptr);
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat format = fragment.charFormat();
            out += QStringLiteral("<%1|%2|w%3 i%4 u%5 pt%6 fg%7 v%8>")
                       .arg(fragment.text(), format.fontFamilies().toStringList().join(u','))
                       .arg(format.fontWeight())
                       .arg(format.fontItalic())
                       .arg(format.fontUnderline())
                       .arg(format.fontPointSize())
                       .arg(format.foreground().color().name())
                       .arg(int(format.verticalAlignment()));
        }
    }
    return out;
}

struct DocumentRead {
    QString description;
    QString html;
    QList<QTextFormat> formats;
};

DocumentRead ReadKeptPrologInto(const QString& rtf, bool undo = true)
{
    QTextDocument document;
    document.setUndoRedoEnabled(undo);
    RichTextToDocument(rtf, document);
    return {DescribeKeptPrologDocument(document), document.toHtml(), document.allFormats()};
}

class RtfKeptPrologTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetOptionsDoc(&m_options);
        ForgetKeptRtfPrologs();
    }
    void TearDown() override
    {
        ForgetKeptRtfPrologs();
        SetOptionsDoc(nullptr);
    }
    COptionsDoc m_options;
};

TEST_F(RtfKeptPrologTest, DocumentsReadOnFromAKeptPrologEqualThoseReadWhole)
{
    const QString bodies[] = {
        QStringLiteral("\\pard\\qc Page 1\\par }"),
        QStringLiteral("\\pard\\qr\\li720 {\\i Page} 2\\par }"),
        QStringLiteral("\\plain\\f1\\cf2 blue {\\b\\cf1 red} blue\\line next\\par }"),
        QStringLiteral("\\pard\\tx1440\\tqr\\tx4000 a\\tab b\\tab c\\par }"),
        QStringLiteral("\\f2 \\'e1\\'e2 \\uc1\\u916?x\\par }"),
        QStringLiteral("\\trowd\\cellx1000\\cellx2000 \\pard\\intbl one\\cell two\\cell\\row \\pard after\\par }"),
        QStringLiteral("{\\super 1}\\s1 styled\\par }"),
    };
    // Each text read from its start...
    std::vector<DocumentRead> whole;
    for (const QString& body : bodies) {
        ForgetKeptRtfPrologs();
        whole.push_back(ReadKeptPrologInto(kProlog + body));
    }
    // ... and read on from the prolog the first reading kept.
    ForgetKeptRtfPrologs();
    for (size_t i = 0; i < std::size(bodies); ++i) {
        SCOPED_TRACE(bodies[i].toStdString());
        const DocumentRead kept = ReadKeptPrologInto(kProlog + bodies[i]);
        EXPECT_EQ(kept.description, whole[i].description);
        EXPECT_EQ(kept.html, whole[i].html);
        EXPECT_EQ(kept.formats, whole[i].formats);
    }
    // What the prolog set shows: Arial (the default font), 14 points and bold
    // (until "\\plain").
    EXPECT_TRUE(whole[0].description.contains(QStringLiteral("<Page 1|Arial|w700 i0 u0 pt14")))
        << whole[0].description.toStdString();
    EXPECT_TRUE(whole[2].description.contains(QStringLiteral("<red|Times New Roman|w700 i0 u0 pt12 fg#ff0000")))
        << whole[2].description.toStdString();
    EXPECT_TRUE(whole[4].description.contains(QStringLiteral("<\u03B1\u03B2 \u0394x|Greek Sans|w700")))
        << whole[4].description.toStdString();
    EXPECT_TRUE(whole[5].description.contains(QStringLiteral("table=1]<one|")))
        << whole[5].description.toStdString();
}

TEST_F(RtfKeptPrologTest, DocumentsWithoutUndoAreBuiltTheSame)
{
    // A document without undo is built in one edit; what it holds is the
    // same, tables included.
    const QString texts[] = {
        kProlog + QStringLiteral("\\pard\\qc Page 1\\par\\pard\\li720 {\\i two} lines\\line three\\par }"),
        kProlog + QStringLiteral("\\trowd\\cellx1000\\cellx2000 \\pard\\intbl one\\cell two\\cell\\row "
                                 "\\trowd\\cellx1000\\cellx2000\\cellx3000 \\pard\\intbl a\\cell b\\tab c\\cell d\\cell\\row "
                                 "\\pard after\\par }"),
        QStringLiteral("{\\b bold} fragment\\par second"),
        QStringLiteral("plain line\r\nsecond"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const DocumentRead withUndo = ReadKeptPrologInto(text, true);
        const DocumentRead withoutUndo = ReadKeptPrologInto(text, false);
        EXPECT_EQ(withoutUndo.description, withUndo.description);
        EXPECT_EQ(withoutUndo.html, withUndo.html);
        EXPECT_EQ(withoutUndo.formats, withUndo.formats);
    }
    const DocumentRead table = ReadKeptPrologInto(texts[1], false);
    EXPECT_TRUE(table.description.contains(QStringLiteral("table=1]<a|"))) << table.description.toStdString();
    EXPECT_TRUE(table.description.contains(QStringLiteral("table=0]<after|"))) << table.description.toStdString();
}

TEST_F(RtfKeptPrologTest, TextsThatShareMoreThanThePrologReadTheirOwnEnds)
{
    // Header texts differ only after a group that already holds text: no
    // state after written text may serve another text.
    const QString first = kProlog + QStringLiteral("\\pard {\\i Page} 1\\par }");
    const QString second = kProlog + QStringLiteral("\\pard {\\i Page} 2\\par }");
    ForgetKeptRtfPrologs();
    const DocumentRead secondWhole = ReadKeptPrologInto(second);
    ForgetKeptRtfPrologs();
    ReadKeptPrologInto(first);
    const DocumentRead secondKept = ReadKeptPrologInto(second);
    EXPECT_EQ(secondKept.description, secondWhole.description);
    EXPECT_TRUE(secondKept.description.contains(QStringLiteral("<Page|Arial|w700 i1"))) << secondKept.description.toStdString();
    EXPECT_TRUE(secondKept.description.contains(QStringLiteral("< 2|Arial|w700 i0"))) << secondKept.description.toStdString();
}

TEST_F(RtfKeptPrologTest, AChangedPrologIsReadAfresh)
{
    const QString body = QStringLiteral("\\pard\\cf1\\f1 text\\par }");
    QString redToGreen = kProlog;
    redToGreen.replace(QStringLiteral("\\red255\\green0"), QStringLiteral("\\red0\\green255"));
    QString otherFont = kProlog;
    otherFont.replace(QStringLiteral("Times New Roman"), QStringLiteral("Courier New"));
    QString longerTable = kProlog;
    longerTable.replace(QStringLiteral("Arial;}"), QStringLiteral("Arial;}{\\f3 Extra;}"));
    QString cutShort = kProlog; // the same characters up to the style sheet, which is gone
    cutShort.truncate(cutShort.indexOf(QStringLiteral("{\\stylesheet")));

    const struct {
        const char* name;
        QString prolog;
        const char* expected;
    } cases[] = {
        {"the original", kProlog, "<text|Times New Roman|w700 i0 u0 pt14 fg#ff0000"},
        {"another colour", redToGreen, "<text|Times New Roman|w700 i0 u0 pt14 fg#00ff00"},
        {"another font", otherFont, "<text|Courier New|w700 i0 u0 pt14 fg#ff0000"},
        {"a longer font table", longerTable, "<text|Times New Roman|w700 i0 u0 pt14 fg#ff0000"},
        {"no style sheet", cutShort, "<text|Times New Roman|w700 i0 u0 pt14 fg#ff0000"},
    };
    // The original prolog is kept first; every other is read after it.
    ReadKeptPrologInto(kProlog + body);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const DocumentRead afterKept = ReadKeptPrologInto(c.prolog + body);
        EXPECT_TRUE(afterKept.description.contains(QLatin1String(c.expected))) << afterKept.description.toStdString();
        ForgetKeptRtfPrologs();
        const DocumentRead whole = ReadKeptPrologInto(c.prolog + body);
        EXPECT_EQ(afterKept.description, whole.description);
        EXPECT_EQ(afterKept.html, whole.html);
        ReadKeptPrologInto(kProlog + body); // the original kept again for the next case
    }
}

TEST_F(RtfKeptPrologTest, FragmentsAndPlainTextsAreUnaffected)
{
    // Fragments get the engine's header, plain texts none: each reads the
    // same after any other.
    const QString texts[] = {
        QStringLiteral("plain line\r\nsecond"),
        QStringLiteral("{\\b bold} fragment"),
        kProlog + QStringLiteral("\\pard x\\par }"),
        QStringLiteral("{\\i italic} fragment"),
        QStringLiteral("plain line\r\nsecond"),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        const DocumentRead afterOthers = ReadKeptPrologInto(text);
        ForgetKeptRtfPrologs();
        const DocumentRead whole = ReadKeptPrologInto(text);
        EXPECT_EQ(afterOthers.description, whole.description);
        EXPECT_EQ(afterOthers.html, whole.html);
    }
}

} // namespace
