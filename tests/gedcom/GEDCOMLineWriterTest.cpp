/*
 * The tests run a CGEDCOMLineWriter on a temporary file and compare the bytes that reach the disk
 * with the expected lines, mostly next to the writer's own return values. A fixture owns the
 * folder, the file and the writer; reading the output closes the file, so a test does its writing
 * first and calls Reopen for a fresh file and writer before it writes again. Longer texts are also
 * read back with the GEDCOM readers, which must give the text that went in. Citations, field codes
 * and researcher lookups come from small callbacks inside the tests, so no database is needed.
 */
#include <gtest/gtest.h>

#include "foundation/EncodedTextFile.h"
#include "foundation/NullValues.h"
#include "gedcom/GEDCOMTestSupport.h"
#include "gedcom/format/GEDCOMLineWriter.h"
#include "gedcom/format/GEDCOMLongTextReader.h"
#include "gedcom/format/GEDCOMTags.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

namespace {

// A writer on a UTF-8 file in a private folder; Lines() gives what it wrote.
class WriterFixture : public ::testing::Test
{
protected:
    // A fatal failure here keeps googletest from running the test body, so tests may use W()
    // without a check.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        Reopen();
    }
    // Gives the test an empty file under a new name and a new writer. Text options, callbacks and
    // the buffered mode set on the old writer do not carry over and must be set again after the
    // call.
    void Reopen()
    {
        m_file.Close();
        m_path = m_dir.filePath(QStringLiteral("w%1.ged").arg(++m_count));
        ASSERT_TRUE(m_file.Open(m_path, CEncodedTextFile::modeCreate | CEncodedTextFile::modeWrite
                | CEncodedTextFile::typeBinary | CEncodedTextFile::encodingUtf8));
        m_writer = std::make_unique<CGEDCOMLineWriter>(&m_file);
    }
    // The file's bytes; without its byte-order mark unless keepMark.
    QByteArray Bytes(bool keepMark = false)
    {
        // Closing brings all pending output to the disk before the file is read through a second
        // handle. After this the test can write no more until Reopen.
        m_file.Close();
        QFile f(m_path);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        QByteArray bytes = f.readAll();
        if (!keepMark && bytes.startsWith("\xEF\xBB\xBF"))
            bytes.remove(0, 3);
        return bytes;
    }
    // Every written line must end in CR LF, so the split leaves one empty text after the last
    // line, which is dropped. An empty file splits into a single empty text and so gives an empty
    // list. A lone CR or LF stays inside its line and makes the comparison fail.
    QStringList Lines()
    {
        const QString text = QString::fromUtf8(Bytes());
        EXPECT_TRUE(text.isEmpty() || text.endsWith(QLatin1String("\r\n")));
        QStringList lines = text.split(QStringLiteral("\r\n"));
        lines.removeLast();
        return lines;
    }
    // The reference dies with the next Reopen, which replaces the writer; call W() again instead
    // of keeping it.
    CGEDCOMLineWriter& W() { return *m_writer; }

    // Members are destroyed in reverse order: the writer goes before the file it points to, and
    // the folder is removed last.
    QTemporaryDir m_dir;
    CEncodedTextFile m_file;
    QString m_path;
    int m_count = 0;
    std::unique_ptr<CGEDCOMLineWriter> m_writer;
};

using GEDCOMLineWriter = WriterFixture;

TEST_F(GEDCOMLineWriter, NumberByteDoubleAndWordLines)
{
    // The write methods return 1 for a written line and 0 for a value that leaves no line. Zero
    // counts as a value for WriteNumberLine but not for WritePositiveNumberLine.
    EXPECT_EQ(W().WriteNumberLine(1, u"TAG", 0), 1);
    EXPECT_EQ(W().WriteNumberLine(1, u"TAG", -1), 0);
    EXPECT_EQ(W().WriteNumberLine(1, u"TAG", NO_VALUE), 0);
    EXPECT_EQ(W().WritePositiveNumberLine(1, u"POS", 0), 0);
    EXPECT_EQ(W().WritePositiveNumberLine(1, u"POS", NO_VALUE), 0);
    EXPECT_EQ(W().WritePositiveNumberLine(1, u"POS", 7), 1);
    // Both ends of the byte range, 0 and 255, mean no line; 1 and 254 are the outermost values
    // written.
    EXPECT_EQ(W().WriteByteLine(2, u"B", 0), 0);
    EXPECT_EQ(W().WriteByteLine(2, u"B", 1), 1);
    EXPECT_EQ(W().WriteByteLine(2, u"B", 254), 1);
    EXPECT_EQ(W().WriteByteLine(2, u"B", 255), 0);
    // The fraction is cut off, not rounded: 3.75 is written as 3.
    EXPECT_EQ(W().WriteDoubleLine(1, u"_STARTPOS", 3.75), 1);
    EXPECT_EQ(W().WriteDoubleLine(1, u"_STARTPOS", 0.0), 0);
    EXPECT_EQ(W().WriteDoubleLine(1, u"_STARTPOS", -2.0), 0);
    EXPECT_EQ(W().WriteDoubleLine(1, u"_STARTPOS", 1246576928.0), 0);
    const QStringList words = {QStringLiteral("home"), QStringLiteral("work")};
    // The index into the word list starts at 0, so 1 picks "work". An index of 2, one past the
    // end, or -1 writes nothing.
    EXPECT_EQ(W().WriteWordLine(3, u"TYPE", words, 1), 1);
    EXPECT_EQ(W().WriteWordLine(3, u"TYPE", words, 2), 0);
    EXPECT_EQ(W().WriteWordLine(3, u"TYPE", words, -1), 0);
    // Six calls above returned 1 and six lines are expected, so this also proves that the refused
    // calls left nothing in the file, not even a bare tag.
    EXPECT_EQ(Lines(), QStringList({"1 TAG 0", "1 POS 7", "2 B 1", "2 B 254", "1 _STARTPOS 3", "3 TYPE work"}));
}

TEST_F(GEDCOMLineWriter, RecordHeadsAndPointers)
{
    // In a record head the identifier stands before the tag, as in "0 @I12@ INDI", while a pointer
    // line has it after the tag, as in "1 FAMC @F3@".
    W().WriteRecordHead(u"INDI", u"I", 12);
    EXPECT_EQ(W().WritePointerLine(1, u"FAMC", u"F", 3), 1);
    // A pointer needs both a prefix and a positive number; if either is missing the whole line is
    // left out.
    EXPECT_EQ(W().WritePointerLine(1, u"FAMC", u"", 3), 0);
    EXPECT_EQ(W().WritePointerLine(1, u"FAMC", u"F", 0), 0);
    EXPECT_EQ(W().WritePointerLine(1, u"FAMC", u"F", NO_VALUE), 0);
    // With an empty text this method still writes identifier and tag, since the identifier alone
    // carries meaning. WritePointerValueLine, tested below, writes nothing in that case.
    EXPECT_EQ(W().WritePointerTextLine(1, u"NAME", u"N", 5, QString()), 1);
    EXPECT_EQ(W().WritePointerTextLine(1, u"NAME", u"N", 6, QStringLiteral("Ann /Lee/")), 1);
    EXPECT_EQ(W().WriteTagOrTextLine(2, u"CONT", QString()), 1);
    // The largest number, a deep level and a longer prefix.
    W().WriteRecordHead(u"_PLAC", u"LN", 2147483647);
    EXPECT_EQ(W().WritePointerLine(12, u"ASSO", u"I", 2147483647), 1);
    EXPECT_EQ(Lines(), QStringList({"0 @I12@ INDI", "1 FAMC @F3@", "1 @N5@ NAME", "1 @N6@ NAME Ann /Lee/", "2 CONT",
                           "0 @LN2147483647@ _PLAC", "12 ASSO @I2147483647@"}));
}

// Pointer-value lines follow the value rules: a line break or a single "@"
// in the value would read back as other lines or as a pointer.
TEST_F(GEDCOMLineWriter, PointerValueLinesGetTheValueRules)
{
    EXPECT_EQ(W().WritePointerValueLine(1, u"NAME", u"N", 5, QString()), 0);
    // The CR LF becomes one blank, so "2 NOTE" stays part of the name instead of starting a line
    // of its own, and the single "@" is doubled.
    EXPECT_EQ(W().WritePointerValueLine(1, u"NAME", u"N", 5, QStringLiteral("John\r\n2 NOTE x@y")), 1);
    // 300 characters do not fit in one line, so the value must go on in CONC lines one level
    // deeper.
    EXPECT_EQ(W().WritePointerValueLine(1, u"NOTE", u"E", 9, QString(300, u'n')), 1);
    const QStringList lines = Lines();
    // Fatal, because the checks below index up to the third line.
    ASSERT_GE(lines.size(), 3);
    EXPECT_EQ(lines.at(0), QStringLiteral("1 @N5@ NAME John 2 NOTE x@@y"));
    EXPECT_TRUE(lines.at(1).startsWith(QLatin1String("1 @E9@ NOTE nnn")));
    for (const QString& line : lines)
        EXPECT_LE(line.size() + 2, 255);
    EXPECT_TRUE(lines.at(2).startsWith(QLatin1String("2 CONC n")));

    // The reader undoes the doubling of "@" but not the blank that replaced the line break. The
    // identifier text comes back with its leading "@" and without the closing one.
    CollectingReader r(Bytes());
    ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
    EXPECT_EQ(r.reader.GetXrefText(), QStringLiteral("@N5"));
    EXPECT_EQ(r.reader.GetValue(), QStringLiteral("John 2 NOTE x@y"));
}

TEST_F(GEDCOMLineWriter, ValueRules)
{
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QString()), 0);
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QStringLiteral("a@b")), 1);
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QStringLiteral("line1\r\nline2")), 1);
    // A lone CR, a lone LF and each CR LF pair become one blank apiece, so the two pairs before
    // "d" leave two blanks.
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QStringLiteral("a\rb\nc\r\n\r\nd")), 1);
    // With the flag the RTF escape is decoded: 8364 is the decimal code of the euro sign, and the
    // "?" after it is the substitute character, which is swallowed. Without the flag, on the next
    // line, the escape is written as it stands.
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QStringLiteral("\\u8364?uro"), CGEDCOMLineWriter::kLineRtfEscapes), 1);
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QStringLiteral("\\u8364?uro")), 1);
    EXPECT_EQ(Lines(), QStringList({"1 NOTE a@@b", "1 NOTE line1 line2", "1 NOTE a b c  d", "1 NOTE €uro",
                           "1 NOTE \\u8364?uro"}));
}

TEST_F(GEDCOMLineWriter, TheLineLimitIs255WithCrLf)
{
    // "1 NOTE " is 7 characters: 246 more and CR LF make 255.
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QString(246, u'x')), 1);
    // One character more gives 7 + 247 + 2 = 256, so the value is written as a long text. That
    // splits at a narrower width: pieces of 61 characters, not of 246.
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QString(247, u'y')), 1);
    // Doubled at-signs count: 123 of them make 246.
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QString(123, u'@')), 1);
    // Doubled, these are 248 characters, two too many, although the value itself has only 124.
    EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", QString(124, u'@')), 1);
    const QStringList lines = Lines();
    EXPECT_EQ(lines.at(0), QStringLiteral("1 NOTE ") + QString(246, u'x'));
    EXPECT_EQ(lines.at(1), QStringLiteral("1 NOTE ") + QString(61, u'y'));
    EXPECT_EQ(lines.at(2), QStringLiteral("2 CONC ") + QString(61, u'y'));
    // The 247 "y" take five lines, four of 61 and one of 3, at indexes 1 to 5 after the "x" line
    // at 0. The 123 at-signs therefore stand at index 6 and the split value starts at 7.
    const qsizetype at = lines.indexOf(QStringLiteral("1 NOTE ") + QString(246, u'@'));
    EXPECT_EQ(at, 6);
    for (const QString& line : lines)
        EXPECT_LE(line.size() + 2, 255) << line.toStdString();
    EXPECT_TRUE(lines.at(7).startsWith(QLatin1String("1 NOTE @@")));
}

// Each kind of break alone, and a value whose CR LF pairs bring it back
// under the limit: a pair is one blank, so 120 + 1 + 125 characters fit.
TEST_F(GEDCOMLineWriter, EachBreakAloneAndPairsCountedOnceAtTheLimit)
{
    // The fourth value has 120 + 2 + 125 = 247 characters as passed in, one over the room of 246.
    // It stays on one line only if the length is taken after the CR LF has shrunk to one blank.
    const struct
    {
        QString value;
        QStringList lines;
    } cases[] = {
        {QStringLiteral("one\ntwo"), {QStringLiteral("1 NOTE one two")}},
        {QStringLiteral("one\rtwo"), {QStringLiteral("1 NOTE one two")}},
        {QStringLiteral("one@two"), {QStringLiteral("1 NOTE one@@two")}},
        {QString(120, u'x') + QStringLiteral("\r\n") + QString(125, u'y'),
            {QStringLiteral("1 NOTE ") + QString(120, u'x') + u' ' + QString(125, u'y')}},
        {QString(120, u'x') + QStringLiteral("\r\n\r\n") + QString(124, u'y'),
            {QStringLiteral("1 NOTE ") + QString(120, u'x') + QStringLiteral("  ") + QString(124, u'y')}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.left(20).toStdString());
        Reopen();
        EXPECT_EQ(W().WriteGEDCOMLine(1, u"NOTE", c.value), 1);
        EXPECT_EQ(Lines(), c.lines);
    }
}

TEST_F(GEDCOMLineWriter, SubmitterPointers)
{
    // The arguments are the switch for researcher export, the submitter already named in the
    // header, and the check that a researcher exists.
    W().SetResearcherExport(true, 1, [](int id) { return id == 1 || id == 2 || id == 3; });
    EXPECT_EQ(W().WriteSubmitterPointer(1, 2, false), 1);
    // The last argument turns the tag from SUBM into _SUBM; the pointer is formed the same way.
    EXPECT_EQ(W().WriteSubmitterPointer(2, 3, true), 1);
    EXPECT_EQ(W().WriteSubmitterPointer(1, 1, false), 0); // the header's submitter
    EXPECT_EQ(W().WriteSubmitterPointer(1, 9, false), 0); // no such researcher
    EXPECT_EQ(W().WriteSubmitterPointer(1, 0, false), 0);
    EXPECT_EQ(W().WriteSubmitterPointer(1, NO_VALUE, false), 0);
    // Only identifiers whose pointer was really written are collected; the header's submitter 1
    // and the unknown 9 are not.
    EXPECT_EQ(W().SubmittersWritten().keys().size(), 2);
    EXPECT_TRUE(W().SubmittersWritten().contains(2));
    EXPECT_TRUE(W().SubmittersWritten().contains(3));
    // With the export switched off nothing is written, even though this check accepts every
    // identifier.
    W().SetResearcherExport(false, 1, [](int) { return true; });
    EXPECT_EQ(W().WriteSubmitterPointer(1, 2, false), 0);
    EXPECT_EQ(Lines(), QStringList({"1 SUBM @SM2@", "2 _SUBM @SM3@"}));
}

struct LongCase
{
    // Labels the failure message and also picks the tag: the loop compares it with "research
    // note", so that name must stay the same in both places.
    const char* name;
    QString text;
    unsigned flags;
    QStringList lines;
};

// Paragraph marks, \line and CR LF become CONT lines, while text that is merely too long goes on
// in CONC lines. A break at the very end adds no line, a CR LF directly before \line counts with
// it as one break, and the formatting resets at the start vanish.
TEST_F(GEDCOMLineWriter, LongTexts)
{
    // The room for text at the default width: "1 NOTE " takes 7 characters, and with 61 more and
    // CR LF the line has 70.
    const QString room61(61, u'r');
    // When 40 "a", a blank and 40 "b" exceed the room, the cut goes back to the blank, which opens
    // the CONC line so that joining restores it. An escape is not torn: 57 + 7 characters pass 61,
    // so it moves down whole. The cut is found before decoding: in the rich note "€x" would have
    // fitted after the 57 "e", yet it still starts the next line.
    const QList<LongCase> cases = {
        {"paragraph marks only", QStringLiteral("\\par "), 0, {"1 NOTE"}},
        {"trailing paragraph mark", QStringLiteral("abc\\par "), 0, {"1 NOTE abc"}},
        {"empty paragraph", QStringLiteral("a\\par \\par b"), 0, {"1 NOTE a", "2 CONT", "2 CONT b"}},
        {"reset group and line mark", QStringLiteral("\\b0\\i0\\ul0\\cf1 a\r\n\\line b"), 0, {"1 NOTE a", "2 CONT b"}},
        {"exactly room", room61, 0, {"1 NOTE " + room61}},
        {"one more than room", room61 + u's', 0, {"1 NOTE " + room61, "2 CONC s"}},
        {"line break at the cut", room61 + QStringLiteral("\r\nnext"), 0, {"1 NOTE " + room61, "2 CONT next"}},
        {"cut at a blank", QString(40, u'a') + u' ' + QString(40, u'b'), 0,
            {"1 NOTE " + QString(40, u'a'), "2 CONC  " + QString(40, u'b')}},
        {"escape moves whole", QString(57, u'e') + QStringLiteral("\\u8364?x"), 0,
            {"1 NOTE " + QString(57, u'e'), "2 CONC \\u8364?x"}},
        {"escape decoded in a rich note", QString(57, u'e') + QStringLiteral("\\u8364?x"), CGEDCOMLineWriter::kTextRichNote,
            {"1 NOTE " + QString(57, u'e'), "2 CONC €x"}},
        {"research note", QStringLiteral("found it"), 0, {"1 NOTE found it", "2 _TYPE Research"}},
        {"line breaks only", QStringLiteral("\r\n\r\n"), 0, {"1 NOTE", "2 CONT"}},
    };
    for (const LongCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        // NOTE-RES is not written as a tag; it comes out as NOTE with a _TYPE line below it.
        const bool research = QLatin1String(c.name) == QLatin1String("research note");
        EXPECT_EQ(W().WriteLongText(1, research ? u"NOTE-RES" : u"NOTE", c.text, -1, 0, c.flags), 1);
        EXPECT_EQ(Lines(), c.lines);
    }
    Reopen();
    // An empty text writes nothing at all, whereas one made only of paragraph marks, as in the
    // first case, still writes its bare tag.
    EXPECT_EQ(W().WriteLongText(1, u"NOTE", QString()), 0);
    EXPECT_TRUE(Lines().isEmpty());
}

TEST_F(GEDCOMLineWriter, SplitModeOneCutsBetweenWords)
{
    // In this mode a cut falls between two letters of a word, so no line begins or ends with a
    // blank that a reading program might trim.
    W().TextOptions().splitMode = 1;
    QString text;
    for (int i = 0; i < 40; ++i)
        text += QStringLiteral("word%1 ").arg(i);
    text += QStringLiteral("end");
    W().WriteLongText(1, u"NOTE", text);
    const QStringList lines = Lines();
    // The text has 273 characters; without several cuts in it the checks in the loop would prove
    // nothing.
    ASSERT_GT(lines.size(), 3);
    QString joined;
    for (const QString& line : lines) {
        // "1 NOTE " and "2 CONC " are both 7 characters long, so one offset strips either.
        const QString value = line.mid(7);
        EXPECT_FALSE(value.endsWith(u' ')) << line.toStdString();
        EXPECT_FALSE(value.startsWith(u' ')) << line.toStdString();
        joined += value;
    }
    EXPECT_EQ(joined, text);
}

TEST_F(GEDCOMLineWriter, CitationMarkersGoToTheCitationWriter)
{
    W().TextOptions().citationMarkers = true;
    QStringList calls;
    W().SetCitationWriter([&](int level, int kind, int id, int number, int suffix) {
        calls << QStringLiteral("%1 %2 %3 %4 %5").arg(level).arg(kind).arg(id).arg(number).arg(suffix);
        // The callback writes through the same writer while WriteLongText is still running, which
        // places the SOUR line directly after the piece of text it belongs to.
        W().WritePointerLine(level, u"SOUR", u"S", number);
    });
    W().WriteLongText(1, u"NOTE", QStringLiteral("Born here[S12+] and \\[S5] there[S7"), 17, 44, 0);
    // Each call gets the level below the note, the 17 and 44 passed in above, the number and a
    // suffix, which is 4 for "+" and 0 for none. A marker cut off by the end of the text, "[S7",
    // still counts; the escaped "\[S5]" stays text.
    EXPECT_EQ(calls, QStringList({"2 17 44 12 4", "2 17 44 7 0"}));
    EXPECT_EQ(Lines(), QStringList({"1 NOTE", "2 CONC Born here", "2 SOUR @S12@", "2 CONC  and \\[S5] there",
                           "2 SOUR @S7@"}));
}

// The field expander of the tests: "[x]" becomes the value "v(x)" wrapped in
// value and code markers, or the value alone without markers.
QString FakeExpand(const QString& text, int, int, unsigned flags)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A "[" with no "]" after it gives -1 and is copied as plain text.
        const qsizetype close = text[i] == u'[' ? text.indexOf(u']', i) : -1;
        if (close < 0) {
            out += text[i];
            continue;
        }
        const QString code = text.mid(i, close - i + 1);
        const QString value = code == QLatin1String("[date]") ? QStringLiteral("12 May 1900") : "v" + code.mid(1, code.size() - 2);
        // Both bits must be set to get markers. "[a]" then becomes "[TDBV]va[TDBC][a][TDBE]";
        // otherwise it becomes just "va".
        if ((flags & 0x300000) == 0x300000)
            out += QStringLiteral("[TDBV]") + value + QStringLiteral("[TDBC]") + code + QStringLiteral("[TDBE]");
        else
            out += value;
        // Continues at the closing bracket, which the loop's own step then passes.
        i = close;
    }
    return out;
}

// Joins a written note the way an import would: the first good line starts the text, every later
// good one is added, and results other than 1 are skipped until -1 marks the end.
QString ReadBackText(const QByteArray& bytes)
{
    CollectingReader r(bytes);
    CGEDCOMLongTextReader text;
    bool started = false;
    int result;
    while ((result = r.reader.ReadGEDCOMLine()) != -1) {
        if (result != 1)
            continue;
        if (!started) {
            text.Begin(r.reader.GetLevel(), r.reader.GetValue());
            started = true;
        } else {
            text.AddLine(r.reader.GetLevel(), r.reader.GetTagCode(), r.reader.GetNumberSuffix(), r.reader.GetValue());
        }
    }
    return text.Finish();
}

TEST_F(GEDCOMLineWriter, FieldCodesAsValueAndCodeLinesAndBack)
{
    // Form 0 writes both the value and its code, form 1 the value alone and form 2 the code as it
    // stands in the text.
    W().TextOptions().form = 0;
    W().SetFieldCodeExpander(FakeExpand);
    const QString note = QStringLiteral("He was born [date] in Kent.");
    W().WriteLongText(1, u"NOTE", note, 1, 5, CGEDCOMLineWriter::kTextFieldCodes);
    const QByteArray bytes = Bytes();
    // The number after _VALU counts the blanks before the field: one here, none when a field opens
    // the text. The blank itself leaves the line before and leads the value line, so no line ends
    // in a blank.
    EXPECT_EQ(QString::fromUtf8(bytes).split(QStringLiteral("\r\n")),
        QStringList({"1 NOTE", "2 CONC He was born", "2 _VALU1", "2 CONC  12 May 1900", "3 _CODE [date]",
            "2 CONC  in Kent.", ""}));
    // Reading back restores the code and drops the expanded value, so the note is again the one
    // that was stored.
    EXPECT_EQ(ReadBackText(bytes), note);
}

TEST_F(GEDCOMLineWriter, FieldMarkerEdgeCases)
{
    W().SetFieldCodeExpander(FakeExpand);
    const struct {
        const char* name;
        int form;
        QString text;
        QStringList lines;
    } cases[] = {
        {"field first", 0, QStringLiteral("[a] x"), {"1 NOTE", "2 _VALU", "2 CONC va", "3 _CODE [a]", "2 CONC  x"}},
        {"blank before the code", 0, QStringLiteral("[a]"), {"1 NOTE", "2 _VALU", "2 CONC va", "3 _CODE [a]"}},
        {"no field code", 0, QStringLiteral("a < b"), {"1 NOTE", "2 CONC a < b"}},
        {"expanded", 1, QStringLiteral("On [date]."), {"1 NOTE On 12 May 1900."}},
        {"left alone", 2, QStringLiteral("On [date]."), {"1 NOTE On [date]."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reopen();
        // Reopen made a new writer, which knows neither the expander nor the form.
        W().SetFieldCodeExpander(FakeExpand);
        W().TextOptions().form = c.form;
        W().WriteLongText(1, u"NOTE", c.text, 1, 5, CGEDCOMLineWriter::kTextFieldCodes);
        EXPECT_EQ(Lines(), c.lines);
    }
}

// User text that imitates a marker is text: the writer goes on and the
// text reads back whole.
TEST_F(GEDCOMLineWriter, TextThatLooksLikeAMarkerIsWrittenAsText)
{
    W().TextOptions().form = 0;
    W().TextOptions().citationMarkers = true;
    // Returns the text unchanged, so the user's imitation markers reach the writer exactly as the
    // expander's real ones would.
    W().SetFieldCodeExpander([](const QString& text, int, int, unsigned) { return text; });
    int citations = 0;
    W().SetCitationWriter([&citations](int, int, int, int, int) { ++citations; });
    const QString text = QStringLiteral("a [TDBV] b [TDBE [TDB [S x [TDBE] end [TDBC");
    W().WriteLongText(1, u"NOTE", text, 1, 5, CGEDCOMLineWriter::kTextFieldCodes);
    // "[S x" has no number after the S and so is no citation, although citation markers are
    // switched on.
    EXPECT_EQ(citations, 0);
    const QByteArray bytes = Bytes();
    EXPECT_EQ(QString::fromUtf8(bytes), QStringLiteral("1 NOTE\r\n2 CONC ") + text + QStringLiteral("\r\n"));
    EXPECT_EQ(ReadBackText(bytes), text);

    // A whole code marker with no end marker after it is text too.
    for (const QString& lone : {QStringLiteral("x [TDBC] y"), QStringLiteral("[TDBV] v [TDBC] c")}) {
        SCOPED_TRACE(lone.toStdString());
        Reopen();
        W().TextOptions().form = 0;
        W().SetFieldCodeExpander([](const QString& text, int, int, unsigned) { return text; });
        W().WriteLongText(1, u"NOTE", lone, 1, 5, CGEDCOMLineWriter::kTextFieldCodes);
        const QByteArray loneBytes = Bytes();
        EXPECT_FALSE(loneBytes.contains("_CODE"));
        EXPECT_FALSE(loneBytes.contains("_VALU"));
        EXPECT_TRUE(QString::fromUtf8(loneBytes).contains(lone));
        EXPECT_EQ(ReadBackText(loneBytes), lone);
    }
}

// Texts of every shape, at every width and in both split modes: the writer
// ends, keeps every line within 255 characters and the text reads back.
TEST_F(GEDCOMLineWriter, AnyTextRoundTripsThroughLongTextLines)
{
    // The fixed seed repeats the same 300 texts in each run, so the round number printed on
    // failure is enough to find the text again.
    QRandomGenerator random(54);
    // The pieces are things a cut could tear or a reader misread: at-signs that get doubled, a
    // letter of two UTF-16 units, an escape, marker beginnings, and a run of 80 without a blank to
    // cut at.
    const QList<QString> pieces = {QStringLiteral(" "), QStringLiteral("word"), QStringLiteral("@"),
        QStringLiteral("@@"), QStringLiteral("\r\n"), QStringLiteral("é"), QStringLiteral("😀"),
        QStringLiteral("\\u8364?"), QStringLiteral("\\"), QStringLiteral("[S1]"), QStringLiteral("[TDB"),
        QString(80, u'x'), QStringLiteral("  ")};
    for (int round = 0; round < 300; ++round) {
        QString text;
        const int parts = int(random.bounded(1, 60));
        for (int i = 0; i < parts; ++i)
            text += pieces.at(int(random.bounded(pieces.size())));
        // Texts of nothing but blanks are kept out of the round trip.
        if (text.trimmed().isEmpty() && !text.contains(u'\n'))
            text += u'z';
        Reopen();
        // The upper bounds are exclusive: widths run from 50 to 255, split modes are 0 or 1, and
        // levels run from 0 to 11.
        W().TextOptions().lineWidth = int(random.bounded(50, 256));
        W().TextOptions().splitMode = int(random.bounded(2));
        const int level = int(random.bounded(0, 12));
        W().WriteLongText(level, u"NOTE", text);
        const QByteArray bytes = Bytes(true);
        for (const QString& line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n")))
            ASSERT_LE(line.size() + 2, 255) << round;
        CollectingReader r(bytes);
        CGEDCOMLongTextReader joined;
        ASSERT_EQ(r.reader.ReadGEDCOMLine(), 1);
        joined.Begin(r.reader.GetLevel(), r.reader.GetValue());
        // Stops at the first result other than 1, so a line the reader rejects would leave the
        // joined text short and fail the comparison below.
        while (r.reader.ReadGEDCOMLine() == 1)
            joined.AddLine(r.reader.GetLevel(), r.reader.GetTagCode(), r.reader.GetNumberSuffix(), r.reader.GetValue());
        // A final line break adds no line.
        QString expected = text;
        // Just one break is taken off; breaks before it do count and must come back.
        if (expected.endsWith(QLatin1String("\r\n")))
            expected.chop(2);
        ASSERT_EQ(joined.Finish(), expected) << round;
        // A first line deeper than 1 is a level jump for the reader; nothing
        // else may be reported.
        EXPECT_EQ(r.reports.size(), level > 1 ? 1 : 0);
    }
}

TEST_F(GEDCOMLineWriter, WritesAreNeverCapped)
{
    // A tag too long for any room still advances and writes everything.
    const QString tag = u'T' + QString(3000, u'G');
    W().WriteLongText(1, tag, QString(500, u'v'));
    const QStringList lines = Lines();
    // The offset covers the level digit, the tag and the two blanks around it; the later lines
    // have the usual 7 characters before their text.
    QString joined = lines.at(0).mid(3 + tag.size());
    for (int i = 1; i < lines.size(); ++i)
        joined += lines.at(i).mid(7);
    EXPECT_EQ(joined, QString(500, u'v'));
    EXPECT_FALSE(W().HasWriteFailed());
}

// A buffered writer hands its lines over in pieces written while the next
// are formatted: after Flush the file holds every line once, in order, the
// same bytes as line-by-line writing gives.
TEST_F(GEDCOMLineWriter, BufferedPiecesReachTheFileWholeAndInOrder)
{
    QStringList expected;
    const auto writeAll = [&expected](CGEDCOMLineWriter& writer) {
        // The list is rebuilt on each call, since the lambda runs once for the buffered and once
        // for the direct writer.
        expected.clear();
        for (int i = 0; i < 40000; ++i) {
            const QString value = QStringLiteral("Ève %1 of Łódź").arg(i);
            writer.WriteGEDCOMLine(1 + i % 3, u"NOTE", value);
            expected << QStringLiteral("%1 NOTE ").arg(1 + i % 3) + value;
        }
    };
    W().SetBuffered(true);
    writeAll(W());
    // Must come before Bytes, which closes the file: until Flush returns, pieces may still be
    // waiting or being written.
    W().Flush();
    EXPECT_FALSE(W().HasWriteFailed());
    EXPECT_EQ(W().GetLinesWritten(), 40000);
    const QByteArray buffered = Bytes(true);
    {
        // Skips the three bytes of the byte-order mark. The CR LF after the last line adds one
        // empty text, hence the one extra element.
        const QStringList lines = QString::fromUtf8(buffered.mid(3)).split(QStringLiteral("\r\n"));
        ASSERT_EQ(lines.size(), expected.size() + 1);
        EXPECT_EQ(lines.mid(0, expected.size()), expected);
        EXPECT_TRUE(lines.back().isEmpty());
    }
    Reopen();
    writeAll(W());
    EXPECT_EQ(Bytes(true), buffered);
}

// A piece the file refuses is reported once Flush returns, whichever piece
// it was.
TEST_F(GEDCOMLineWriter, ABufferedPieceTheFileRefusesIsAFailedWrite)
{
    // Frees the path, which Reopen already created, so that it can be opened again for reading
    // only.
    m_file.Close();
    CEncodedTextFile readOnly;
    ASSERT_TRUE(readOnly.Open(m_path, CEncodedTextFile::modeRead | CEncodedTextFile::typeBinary));
    CGEDCOMLineWriter writer(&readOnly);
    writer.SetBuffered(true);
    // Enough lines to fill pieces before the final Flush. The result is asked for only afterwards,
    // because a piece is written later than the call that formatted it.
    for (int i = 0; i < 30000; ++i)
        writer.WriteGEDCOMLine(1, u"NOTE", QStringLiteral("line %1").arg(i));
    writer.Flush();
    EXPECT_TRUE(writer.HasWriteFailed());
}

TEST(GEDCOMLongTextReader, CodeLinesWithContinuationsAndDrops)
{
    CGEDCOMLongTextReader text;
    // The "!" ends up after "more]", which shows that the remapper gets the code once, joined from
    // all its lines.
    text.SetCodeRemapper([](const QString& code) { return code + QStringLiteral("!"); });
    text.Begin(1, QStringLiteral("Start"), QStringLiteral(" "), QString());
    EXPECT_TRUE(text.AddLine(2, kTagConc, 0, QStringLiteral(" one")));
    // The suffix 2 asks for two blanks before the code. The value's own text, "skipped", is
    // accepted as part of the note but dropped.
    EXPECT_TRUE(text.AddLine(2, kTagValu, 2, QString()));
    EXPECT_TRUE(text.AddLine(2, kTagConc, 0, QStringLiteral("skipped")));
    EXPECT_TRUE(text.AddLine(3, kTagCode, 1, QStringLiteral("[code")));
    // At level 4 this continues the code line at level 3, not the note itself.
    EXPECT_TRUE(text.AddLine(4, kTagConc, 0, QStringLiteral(" more]")));
    EXPECT_TRUE(text.AddLine(2, kTagCont, 0, QStringLiteral("  tail")));
    // A line at the note's own level is not part of it; false tells the caller to handle that line
    // itself.
    EXPECT_FALSE(text.AddLine(1, kTagNote, 0, QStringLiteral("next")));
    EXPECT_EQ(text.Finish(), QStringLiteral("Start one  [code more]!  tail"));
}

} // namespace

// A date keeps its calendar escapes single; every other "@" is doubled and
// a line break becomes a blank.
TEST_F(WriterFixture, DateValuesKeepTheirCalendarEscapes)
{
    EXPECT_EQ(W().WriteDateValueLine(2, u"DATE", QString()), 0);
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("@#DFRENCH R@ 2 PLUV 1"));
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("FROM @#DJULIAN@ 1700 TO @#DHEBREW@ 5 TSH 5600"));
    // The escape at the start keeps its single at-signs while the lone "@" in the phrase is
    // doubled, so the two are told apart within one value.
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("INT @#DJULIAN@ 1700 (born @ home\r\nlate)"));
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("(@ sea)"));
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("3 MAR 1850"));
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("ABT 1850\nor so"));
    // A break at the very end becomes a blank as well and is not trimmed.
    W().WriteDateValueLine(2, u"DATE", QStringLiteral("BEF 1850\r"));
    EXPECT_EQ(Lines(), (QStringList{"2 DATE @#DFRENCH R@ 2 PLUV 1", "2 DATE FROM @#DJULIAN@ 1700 TO @#DHEBREW@ 5 TSH 5600",
                           "2 DATE INT @#DJULIAN@ 1700 (born @@ home late)", "2 DATE (@@ sea)", "2 DATE 3 MAR 1850",
                           "2 DATE ABT 1850 or so", "2 DATE BEF 1850 "}));
}
