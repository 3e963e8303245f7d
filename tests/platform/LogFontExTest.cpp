// Font descriptions: equality, case, assignment, and the stored forms of
// every format version.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDataStream>

#include <cstdlib>

#include "platform/LogFontEx.h"

namespace {

// Most fields differ from what Reset leaves, so a field lost on the way shows up. The height is
// negative because the written form stores it so, and a positive one would not come back equal.
// The last letter of the face name, U+0107, does not fit in one byte and so needs the wide form of
// the name.
CLogFontEx Sample()
{
    CLogFontEx font;
    font.lfHeight = -120;
    font.lfWidth = 3;
    font.lfEscapement = 900;
    font.lfOrientation = 900;
    font.lfWeight = 700;
    font.lfItalic = true;
    font.lfUnderline = true;
    font.lfStrikeOut = false;
    font.lfCharSet = 0;
    font.lfOutPrecision = 3;
    font.lfClipPrecision = 2;
    font.lfQuality = 1;
    font.lfPitchAndFamily = 0x22;
    font.lfFaceName = QStringLiteral("Liberation Séri\u0107");
    font.colour = 0x00336699;
    font.letterCase = CLogFontEx::kCaseUpper;
    font.sampleWidth = 412;
    font.sampleHeight = 17;
    font.referenceScale = 1.25;
    return font;
}

QByteArray Written(const CLogFontEx& font)
{
    QByteArray bytes;
    // The stream keeps its big-endian default. The little-endian bytes the tests expect must
    // therefore come from Write itself, and Read must likewise set its own order.
    QDataStream out(&bytes, QIODevice::WriteOnly);
    font.Write(out);
    return bytes;
}

bool ReadBack(const QByteArray& bytes, CLogFontEx& font)
{
    QDataStream in(bytes);
    return font.Read(in);
}

// The little-endian pieces of an archive.
struct Archive
{
    // Appends the lowest byte first: 3111 is 0x0C27 and gives 27 0C 00 00. The cast to unsigned
    // makes the shifts of a negative value plain bit moves, so -80 gives B0 FF FF FF.
    void Int(qint32 value)
    {
        for (int i = 0; i < 4; ++i)
            bytes.append(char((quint32(value) >> (8 * i)) & 0xFF));
    }
    void Double(double value)
    {
        // Append keeps the pieces already gathered; WriteOnly alone would start the array afresh.
        // The precision is set so that the value takes eight bytes.
        QDataStream out(&bytes, QIODevice::Append);
        out.setByteOrder(QDataStream::LittleEndian);
        out.setFloatingPointPrecision(QDataStream::DoublePrecision);
        out << value;
    }
    // The 8-bit logical font after its height: width ... pitch, 32-byte face.
    void NarrowTail(const char* face, int weight)
    {
        Int(0);
        Int(0);
        Int(0);
        Int(weight);
        // The length is given because the literal holds zero bytes, at the first of which a plain
        // C string would end. With four integers, these 8 bytes and the 32 of the name, the tail
        // is 56 bytes long, or 60 with the height before it.
        bytes.append(QByteArray("\x01\x00\x00\x00\x00\x00\x00\x12", 8));
        QByteArray name(face);
        name.resize(32, '\0');
        bytes.append(name);
    }
    // The wide logical font (92 bytes) of a newer archive.
    void WideFont(int height, const QString& face)
    {
        // Five integers, 8 single bytes and 64 bytes of name make up the 92.
        Int(height);
        Int(0);
        Int(0);
        Int(0);
        Int(400);
        bytes.append(QByteArray("\x00\x01\x00\x00\x00\x00\x00\x22", 8));
        QByteArray name(64, '\0');
        // Each UTF-16 unit goes in low byte first and the rest of the name stays zero. The loop
        // has no limit of its own, so a face must not be longer than 32 units.
        for (int i = 0; i < face.size(); ++i) {
            name[2 * i] = char(face.at(i).unicode() & 0xFF);
            name[2 * i + 1] = char(face.at(i).unicode() >> 8);
        }
        bytes.append(name);
    }
    QByteArray bytes;
};

TEST(LogFontEx, TheCurrentFormRoundTripsEveryField)
{
    const CLogFontEx font = Sample();
    const QByteArray bytes = Written(font);
    // The parts in order: version, wide font, colour, sampleWidth, scale, letter case and
    // sampleHeight, 120 bytes in all. The older archives further down are this layout with pieces
    // missing from its end, or the narrow form.
    EXPECT_EQ(bytes.size(), 4 + 92 + 4 + 4 + 8 + 4 + 4);
    EXPECT_EQ(bytes.left(4), QByteArray("\x28\x0c\x00\x00", 4)) << "version 3112, little-endian";
    CLogFontEx back;
    ASSERT_TRUE(ReadBack(bytes, back));
    EXPECT_TRUE(back.IsEqual(font));
    // IsEqual passes over the measured values, so these are compared one by one.
    EXPECT_EQ(back.lfFaceName, font.lfFaceName);
    EXPECT_EQ(back.sampleWidth, 412);
    EXPECT_EQ(back.sampleHeight, 17);
    EXPECT_DOUBLE_EQ(back.referenceScale, 1.25);
    EXPECT_EQ(back.letterCase, CLogFontEx::kCaseUpper);
    EXPECT_EQ(back.lfOutPrecision, 3);
    EXPECT_EQ(back.lfQuality, 1);
}

TEST(LogFontEx, ReadsEveryOlderVersion)
{
    struct Case {
        const char* what;
        QByteArray bytes;
        int height;
        const char* face;
        int letterCase;
        int styleWord;
        double scale;
        int secondStyle;
    };
    QList<Case> cases;
    {
        Archive a; // 3111: no second style word
        a.Int(3111);
        a.WideFont(100, QStringLiteral("Arial"));
        a.Int(0xFF);
        a.Int(55);
        a.Double(2.0);
        a.Int(2);
        // The stored height of 100 is positive and is expected back as -100, while the -90 of the
        // next archive stays as it is.
        cases.append({"3111", a.bytes, -100, "Arial", 2, 55, 2.0, 0});
    }
    {
        Archive a; // 3100: neither case nor second style word
        a.Int(3100);
        a.WideFont(-90, QStringLiteral("Courier"));
        a.Int(0);
        a.Int(7);
        a.Double(0.5);
        cases.append({"3100", a.bytes, -90, "Courier", 0, 7, 0.5, 0});
    }
    {
        Archive a; // the oldest form with a scale (3014)
        a.Int(110);
        a.NarrowTail("Times", 700);
        a.Int(0x123456);
        // The narrow form begins with the height, and its version number comes only after the
        // colour. Any leading integer below 3100 is thus a height, here 110, which this version
        // turns into -110.
        a.Int(3014);
        a.Int(9);
        a.Double(1.5);
        cases.append({"3014", a.bytes, -110, "Times", 0, 9, 1.5, 0});
    }
    {
        Archive a; // the oldest form with a style word but no scale (3007)
        a.Int(-80);
        a.NarrowTail("Symbol", 400);
        a.Int(0);
        a.Int(3007);
        a.Int(4);
        cases.append({"3007", a.bytes, -80, "Symbol", 0, 4, 1.0, 0});
    }
    {
        Archive a; // the oldest form of all: the next integer is the case
        a.Int(120);
        a.NarrowTail("Caf\xe9", 400);
        a.Int(0);
        // A 1 stands where a version could be, and is taken as the letter case. The 3005 below is
        // just a label, as these bytes hold no version. This form keeps its height positive, and
        // the single byte E9 in the name becomes é.
        a.Int(1);
        cases.append({"3005", a.bytes, 120, "Caf\u00e9", 1, 0, 1.0, 0});
    }
    for (const Case& c : cases) {
        // Reading starts from a filled description, so whatever an archive lacks must be set to
        // its default and not left over. For 3007 the scale has to go from 1.25 to 1.0 and
        // sampleHeight from 17 to 0.
        CLogFontEx font = Sample();
        ASSERT_TRUE(ReadBack(c.bytes, font)) << c.what;
        EXPECT_EQ(font.lfHeight, c.height) << c.what;
        EXPECT_EQ(font.lfFaceName, QString::fromUtf8(c.face)) << c.what;
        EXPECT_EQ(font.letterCase, c.letterCase) << c.what;
        EXPECT_EQ(font.sampleWidth, c.styleWord) << c.what;
        EXPECT_DOUBLE_EQ(font.referenceScale, c.scale) << c.what;
        EXPECT_EQ(font.sampleHeight, c.secondStyle) << c.what;
        // Every form reads back through the current one unchanged.
        // (the current form stores the character height: a cell height
        // comes back negated)
        CLogFontEx again;
        ASSERT_TRUE(ReadBack(Written(font), again));
        CLogFontEx expected = font;
        // Only the 3005 case is changed by this, from 120 to -120; the other heights are negative
        // already.
        expected.lfHeight = -std::abs(font.lfHeight);
        EXPECT_TRUE(again.IsEqual(expected)) << c.what;
    }
}

TEST(LogFontEx, AShortStreamLeavesTheDescriptionAsItWas)
{
    const QByteArray bytes = Written(Sample());
    CLogFontEx font;
    const CLogFontEx before = font;
    // The cuts fall before the version, inside it, inside the wide font, right after the colour (4
    // + 92 + 4 = 100) and one byte before the end. Read must therefore have every piece in hand
    // before it changes the description.
    for (const int cut : {0, 3, 50, 100, int(bytes.size()) - 1}) {
        EXPECT_FALSE(ReadBack(bytes.left(cut), font)) << cut;
        EXPECT_TRUE(font.IsEqual(before)) << cut;
    }
}

TEST(LogFontEx, EqualityAssignmentAndCase)
{
    CLogFontEx a = Sample();
    CLogFontEx b = a;
    b.referenceScale = 9.0;
    b.sampleWidth = 1;
    EXPECT_TRUE(a.IsEqual(b)) << "measured values do not count";
    b.letterCase = CLogFontEx::kCaseLower;
    EXPECT_FALSE(a.IsEqual(b));

    CLogFontEx assigned;
    // A value that differs from the 17 in a shows that the assignment overwrites even a field
    // IsEqual ignores.
    assigned.sampleHeight = 99;
    assigned = a;
    EXPECT_EQ(assigned.sampleHeight, a.sampleHeight) << "assignment copies every field";
    CLogFontEx copied;
    copied.Copy(a);
    EXPECT_EQ(copied.sampleHeight, a.sampleHeight);

    QString text = QStringLiteral("Smith");
    a.letterCase = CLogFontEx::kCaseUpper;
    a.ApplyCase(text);
    EXPECT_EQ(text, QStringLiteral("SMITH"));
    a.letterCase = CLogFontEx::kCaseLower;
    a.ApplyCase(text);
    EXPECT_EQ(text, QStringLiteral("smith"));
    // This setting leaves the text alone, so the lower case of the step before remains.
    a.letterCase = CLogFontEx::kCaseOther;
    a.ApplyCase(text);
    EXPECT_EQ(text, QStringLiteral("smith"));

    CLogFontEx reset = Sample();
    reset.Reset();
    EXPECT_EQ(reset.lfHeight, 0);
    EXPECT_EQ(reset.lfCharSet, 1);
    EXPECT_TRUE(reset.lfFaceName.isEmpty());
    EXPECT_DOUBLE_EQ(reset.referenceScale, 1.0);
}

TEST(LogFontEx, OnlyTheDefaultCharacterSetIsFixed)
{
    // Each row: the stored character set, the system's, the set afterwards.
    const int cases[][3] = {
        {1, 0, 0},       // default on a Western system
        {1, 238, 238},   // default on a Central European system
        {0, 238, 0},     // a chosen set stays
        {204, 0, 204},
        {255, 0, 255},   // mixed stays mixed
    };
    for (const auto& c : cases) {
        CLogFontEx font = Sample();
        font.lfCharSet = c[0];
        // Only a stored 1 gives way to the system's set: 1 on 238 becomes 238, but 0 on 238 stays
        // 0.
        font.FixCharset(c[1]);
        EXPECT_EQ(font.lfCharSet, c[2]) << c[0] << " on " << c[1];
        CLogFontEx back;
        ASSERT_TRUE(ReadBack(Written(font), back));
        EXPECT_EQ(back.lfCharSet, c[2]) << "the fixed set is what is stored";
    }
}

TEST(LogFontEx, ALeadingIntegerOf3099IsAHeightAnd3100AVersion)
{
    Archive oldest;
    oldest.Int(3099);
    oldest.NarrowTail("Times", 400);
    oldest.Int(0);
    oldest.Int(2);
    CLogFontEx font;
    ASSERT_TRUE(ReadBack(oldest.bytes, font));
    // No version follows in this archive, so the height is not negated as it is for 3014. The 2 at
    // its end is the letter case.
    EXPECT_EQ(font.lfHeight, 3099) << "the oldest form keeps its height as read";
    EXPECT_EQ(font.lfFaceName, QStringLiteral("Times"));
    EXPECT_EQ(font.letterCase, CLogFontEx::kCaseLower);

    Archive newer;
    newer.Int(3100);
    newer.WideFont(-80, QStringLiteral("Times"));
    newer.Int(0);
    newer.Int(0);
    newer.Double(1.0);
    // The same description is read into again while it still holds lower case from the first
    // archive. Version 3100 stores no case, so Read has to put back kCaseAsTyped.
    ASSERT_TRUE(ReadBack(newer.bytes, font));
    EXPECT_EQ(font.lfHeight, -80);
    EXPECT_EQ(font.letterCase, CLogFontEx::kCaseAsTyped);
}

} // namespace
