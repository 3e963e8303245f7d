// The image metadata reader: the IPTC texts of JPEG and TIFF files, built
// here byte by byte and taken from real camera files, and its safety on
// truncated, looping and mutated input.
#include "foundation/QStringPrinter.h"
#include "media/IptcReader.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QTemporaryDir>

#include <random>

namespace {

// Builds small JPEG and TIFF files in memory and checks which texts CIptcReader takes from them.
// The helpers nest: datasets form a block, the block goes into a Photoshop segment or a TIFF
// entry, and that into a whole file, which is read through a buffer or from a temporary directory.
// Tests that need damage patch or cut these finished files, so they depend on the exact offsets
// the builders produce. One reader serves all reads of a test, which makes its members show the
// last read.
QByteArray BigEndian16(int value)
{
    QByteArray out;
    out.append(char((value >> 8) & 0xFF)).append(char(value & 0xFF));
    return out;
}

QByteArray BigEndian32(quint32 value)
{
    return BigEndian16(int(value >> 16)) + BigEndian16(int(value & 0xFFFF));
}

// The header is five bytes: the marker 1C, record, number and a two-byte length. The length is cut
// to 16 bits, so data must stay below 65536 bytes.
QByteArray Dataset(int record, int number, const QByteArray& data)
{
    return QByteArray("\x1C") + char(record) + char(number) + BigEndian16(int(data.size())) + data;
}

// A block with a headline, a caption, two keywords and a creation date.
QByteArray SampleBlock()
{
    // The first dataset holds a zero byte, so its length is given explicitly; a plain literal
    // would end at once. The last one, number 99, has no member in ExpectSample and checks that an
    // unused dataset does not stop the parse.
    return Dataset(2, 0, QByteArray("\x00\x04", 2)) + Dataset(2, 105, "Old Barn") + Dataset(2, 120, "Hay loft\r\nwest side")
        + Dataset(2, 25, "barn") + Dataset(2, 25, "farm") + Dataset(2, 55, "19230704") + Dataset(2, 5, "barn-1923")
        + Dataset(2, 40, "Do not crop") + Dataset(2, 90, "Ashby") + Dataset(2, 101, "England") + Dataset(2, 80, "A. Smith")
        + Dataset(2, 116, "(c) family") + Dataset(2, 20, "rural") + Dataset(2, 99, "skipped");
}

QByteArray Segment(int marker, const QByteArray& payload)
{
    // The length of a JPEG segment counts its own two bytes but not the marker, hence the + 2.
    return QByteArray("\xFF") + char(marker) + BigEndian16(int(payload.size() + 2)) + payload;
}

// The Photoshop segment holding the IPTC resource, after another resource.
QByteArray PhotoshopSegment(const QByteArray& block, const QByteArray& name = QByteArray())
{
    // 14 bytes take in the zero that ends the 13 characters of the signature.
    QByteArray payload("Photoshop 3.0", 14);
    // A complete resource with another id, an empty name and two data bytes. The reader has to
    // step over it by its size to reach the IPTC one.
    payload += QByteArray("8BIM\x03\xED\x00\x00", 8) + BigEndian32(2) + QByteArray(2, '\0');
    // The name is a length byte plus text, padded to an even total: "ab" takes 3 bytes and gets a
    // zero, "abc" takes 4 and gets none, an empty name takes 1 and becomes 2.
    QByteArray pascal = char(name.size()) + name;
    if (pascal.size() % 2)
        pascal += '\0';
    payload += QByteArray("8BIM\x04\x04", 6) + pascal + BigEndian32(quint32(block.size())) + block;
    return Segment(0xED, payload);
}

QByteArray Jpeg(const QByteArray& segments)
{
    // The image data is 16 bytes of 55, so it holds no FF that could pass for a marker.
    return QByteArray("\xFF\xD8", 2) + Segment(0xE0, QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14)) + segments
        + QByteArray("\xFF\xDA\x00\x02", 4) + QByteArray(16, '\x55') + QByteArray("\xFF\xD9", 2);
}

// A TIFF of two directories: the first with an ordinary entry, the second
// with the IPTC entry (type 4: the count is in longs).
QByteArray Tiff(bool bigEndian, const QByteArray& block, bool loop = false)
{
    // Both lambdas build the big-endian form and turn it round for an "II" file, so the layout
    // below is written once for both byte orders.
    auto word = [&](int v) {
        QByteArray b = BigEndian16(v);
        if (!bigEndian)
            std::swap(b[0], b[1]);
        return b;
    };
    auto dword = [&](quint32 v) {
        QByteArray b = BigEndian32(v);
        if (!bigEndian)
            std::reverse(b.begin(), b.end());
        return b;
    };
    QByteArray padded = block;
    // The entry counts in longs, so the block must fill whole groups of four. The zeros added are
    // no tag marker, and the dataset parser stops at them.
    while (padded.size() % 4)
        padded += '\0';
    const quint32 first = 8;
    // A directory with one entry takes 2 bytes for the count, 12 for the entry and 4 for the next
    // offset. That puts the first at 8, the second at 26 and the data at 44; the tests below patch
    // and cut the file at these offsets.
    const quint32 second = first + 2 + 12 + 4;
    const quint32 data = second + 2 + 12 + 4;
    QByteArray out = (bigEndian ? QByteArray("MM") : QByteArray("II")) + word(42) + dword(first);
    // The entry's value is a 16-bit one, which stands first in its four-byte field in either byte
    // order; the zero word fills the rest. With loop set the next offset is 8, this directory
    // again.
    out += word(1) + word(256) + word(3) + dword(1) + word(640) + word(0) + dword(loop ? first : second);
    if (loop)
        return out;
    // The offset 0 at the end closes the chain of directories.
    out += word(1) + word(33723) + word(4) + dword(quint32(padded.size() / 4)) + dword(data) + dword(0);
    return out + padded;
}

bool ReadBytes(CIptcReader& reader, const QByteArray& bytes, CIptcReader::Format format)
{
    // The bytes are set before the open, because QBuffer ignores setData while it is open. This
    // path names the format itself, so no file extension plays a part.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    return reader.ReadDevice(buffer, format);
}

void ExpectSample(const CIptcReader& reader)
{
    EXPECT_EQ(reader.m_Headline, QStringLiteral("Old Barn"));
    EXPECT_EQ(reader.m_Caption, QStringLiteral("Hay loft\r\nwest side"));
    EXPECT_EQ(reader.m_Keywords, QStringList({QStringLiteral("barn"), QStringLiteral("farm")}));
    EXPECT_EQ(reader.m_SupplementalCategories, QStringList({QStringLiteral("rural")}));
    EXPECT_EQ(reader.m_DateCreated, QStringLiteral("19230704"));
    // The sort date is the eight digits of the date followed by a 2: 19230704 * 10 + 2.
    EXPECT_EQ(reader.CreationSortDate(), 192307042);
    EXPECT_EQ(reader.m_ObjectName, QStringLiteral("barn-1923"));
    EXPECT_EQ(reader.m_SpecialInstructions, QStringLiteral("Do not crop"));
    EXPECT_EQ(reader.m_City, QStringLiteral("Ashby"));
    EXPECT_EQ(reader.m_Country, QStringLiteral("England"));
    EXPECT_EQ(reader.m_ByLine, QStringLiteral("A. Smith"));
    EXPECT_EQ(reader.m_RightsNotice, QStringLiteral("(c) family"));
    // The block has no dataset for these two, so they also show that nothing slipped into a wrong
    // member.
    EXPECT_TRUE(reader.m_Credit.isEmpty());
    EXPECT_TRUE(reader.m_Writer.isEmpty());
}

// Gives each test a reader and a temporary directory of its own; the directory and the files
// written to it go away with the fixture.
class IptcReaderTest : public ::testing::Test
{
protected:
    QString Write(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        WriteFile(path, bytes);
        return path;
    }
    static QString Fixture(const char* name) { return QStringLiteral(TAMRIX_FIXTURES "/media/") + QLatin1String(name); }

    QTemporaryDir dir;
    CIptcReader reader;
};

TEST_F(IptcReaderTest, AJpegsPhotoshopSegmentGivesTheTexts)
{
    // An EXIF segment in front makes the reader pass a segment it has no use for.
    const QByteArray exif = Segment(0xE1, QByteArray("Exif\0\0II*\0", 10));
    ASSERT_TRUE(reader.ReadFile(Write(QStringLiteral("barn.JPG"), Jpeg(exif + PhotoshopSegment(SampleBlock(), "ab")))))
        << "an upper-case extension is read";
    ExpectSample(reader);
    // A name of odd length needs no padding; one of even length does.
    ASSERT_TRUE(reader.ReadFile(Write(QStringLiteral("barn.jpeg"), Jpeg(PhotoshopSegment(SampleBlock(), "abc")))));
    ExpectSample(reader);
}

TEST_F(IptcReaderTest, RepeatedDatasetsKeepTheLastOrAppend)
{
    // The headline is a single text and is overwritten; keywords are a list and grow.
    reader.ParseDatasets(Dataset(2, 105, "First") + Dataset(2, 105, "Second") + Dataset(2, 25, "a") + Dataset(2, 25, "b"));
    EXPECT_EQ(reader.m_Headline, QStringLiteral("Second"));
    EXPECT_EQ(reader.m_Keywords, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
    // A block that starts with record 1 yields nothing; parsing stops at the
    // first byte that is no tag marker.
    reader.Clear();
    // The members were cleared first, so an empty headline can be put down to this block and not
    // to the one before.
    reader.ParseDatasets(Dataset(1, 90, "x") + Dataset(2, 105, "Never"));
    EXPECT_TRUE(reader.m_Headline.isEmpty());
    // The zero byte stands where a marker is due, so the valid caption after it must stay unread.
    reader.ParseDatasets(Dataset(2, 105, "Kept") + QByteArray(1, '\0') + Dataset(2, 120, "Never"));
    EXPECT_EQ(reader.m_Headline, QStringLiteral("Kept"));
    EXPECT_TRUE(reader.m_Caption.isEmpty());
    // A dataset cut short by the end of the block is not read.
    reader.Clear();
    // The caption's dataset is 5 + 9 = 14 bytes. Cut to 12 it still announces nine characters but
    // holds seven, and the whole dataset is dropped, not shortened.
    reader.ParseDatasets(Dataset(2, 105, "Kept") + Dataset(2, 120, "Cut short").left(12));
    EXPECT_EQ(reader.m_Headline, QStringLiteral("Kept"));
    EXPECT_TRUE(reader.m_Caption.isEmpty());
    // Texts come from the ANSI code page.
    reader.ParseDatasets(Dataset(2, 90, "K\xF6ln"));
    // The single byte F6 is no valid UTF-8, so decoding the text as UTF-8 would lose the umlaut.
    EXPECT_EQ(reader.m_City, QStringLiteral("K\u00F6ln"));
}

TEST_F(IptcReaderTest, JpegOutcomesByContent)
{
    // The result is not "texts were found": a JPEG without the Photoshop segment counts as read,
    // while one whose ED segment has a wrong signature or no IPTC resource does not. The last row
    // shows that the search ends where the image data begins.
    const struct {
        const char* what;
        QByteArray bytes;
        bool read;
    } cases[] = {
        {"no Photoshop segment", Jpeg(Segment(0xE1, "Exif")), true},
        {"a segment that is not Photoshop's", Jpeg(Segment(0xED, "Adobe_Photoshop2.5:")), false},
        {"no IPTC resource", Jpeg(Segment(0xED, QByteArray("Photoshop 3.0\0" "8BIM\x03\xED\0\0\0\0\0\0", 26))), false},
        {"not a JPEG", QByteArray("\xFF\xD9\xFF\xED", 4), false},
        {"empty", QByteArray(), false},
        {"the segment after the image data", QByteArray("\xFF\xD8\xFF\xDA\0\2", 6) + PhotoshopSegment(SampleBlock()), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReadBytes(reader, c.bytes, CIptcReader::Format::Jpeg), c.read) << c.what;
        EXPECT_TRUE(reader.m_Headline.isEmpty()) << c.what;
    }
}

TEST_F(IptcReaderTest, TiffsInBothByteOrdersFindTheEntryInALaterDirectory)
{
    for (bool bigEndian : {true, false}) {
        ASSERT_TRUE(reader.ReadFile(Write(QStringLiteral("scan.tif"), Tiff(bigEndian, SampleBlock())))) << bigEndian;
        ExpectSample(reader);
    }
    ASSERT_TRUE(reader.ReadFile(Write(QStringLiteral("scan.TIFF"), Tiff(true, SampleBlock()))));
    // The bytes are a valid TIFF; the extension alone turns the file down.
    EXPECT_FALSE(reader.ReadFile(Write(QStringLiteral("scan.png"), Tiff(true, SampleBlock())))) << "other extensions";
    EXPECT_TRUE(reader.m_Headline.isEmpty()) << "a read clears the members first";
    EXPECT_FALSE(reader.ReadFile(dir.filePath(QStringLiteral("missing.jpg"))));
    EXPECT_FALSE(ReadBytes(reader, QByteArray("II\x2B\0\x08\0\0\0", 8), CIptcReader::Format::Tiff)) << "not 42";
    // The first 26 bytes are the header and the first directory, whose next offset then points
    // just past the end.
    EXPECT_FALSE(ReadBytes(reader, Tiff(true, QByteArray()).left(26), CIptcReader::Format::Tiff)) << "no IPTC entry";
}

TEST_F(IptcReaderTest, HostileStructuresEndWithoutReadingPastTheData)
{
    // A directory that names itself as the next; a huge block size; an
    // offset past the end; a JPEG segment length below two; a resource
    // whose size runs past its segment.
    QByteArray huge = Tiff(true, SampleBlock());
    // The second directory starts at 26 and its entry at 28; after tag and type the count stands
    // at 32. As a number of longs, 7FFFFFFF times four no longer fits in 32 bits.
    huge.replace(26 + 6, 4, BigEndian32(0x7FFFFFFF));
    QByteArray pastEnd = Tiff(true, SampleBlock());
    // The data offset follows the count, at 36.
    pastEnd.replace(26 + 10, 4, BigEndian32(0x7FFFFFF0));
    QByteArray longResource = Jpeg(PhotoshopSegment(SampleBlock()));
    // The size field comes after the signature (4), the id (2) and the padded empty name (2). The
    // search includes the id, so it does not stop at the resource before.
    const qsizetype sizeAt = longResource.indexOf("8BIM\x04\x04") + 8;
    longResource.replace(sizeAt, 4, BigEndian32(0xFFFFFFF0));
    const struct {
        const char* what;
        QByteArray bytes;
        CIptcReader::Format format;
        bool read;
    } cases[] = {
        {"looping directories", Tiff(false, QByteArray(), true), CIptcReader::Format::Tiff, false},
        {"huge block", huge, CIptcReader::Format::Tiff, false},
        {"offset past the end", pastEnd, CIptcReader::Format::Tiff, false},
        {"segment length 0", QByteArray("\xFF\xD8\xFF\xE1\0\0", 6) + PhotoshopSegment(SampleBlock()), CIptcReader::Format::Jpeg, true},
        {"resource size past the segment", longResource, CIptcReader::Format::Jpeg, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadBytes(reader, c.bytes, c.format), c.read) << c.what;
    // This looks at the result of the last row, so the resource with the oversized length must
    // stay last in the table.
    EXPECT_EQ(reader.m_Headline, QStringLiteral("Old Barn")) << "what the segment holds is read";
}

TEST_F(IptcReaderTest, EveryTruncationOfAValidFileIsSafe)
{
    const QByteArray jpeg = Jpeg(PhotoshopSegment(SampleBlock()));
    const QByteArray tiff = Tiff(false, SampleBlock());
    int readJpeg = 0;
    for (qsizetype n = 0; n < jpeg.size(); ++n)
        readJpeg += ReadBytes(reader, jpeg.left(n), CIptcReader::Format::Jpeg) ? 1 : 0;
    for (qsizetype n = 0; n < tiff.size(); ++n) {
        const bool read = ReadBytes(reader, tiff.left(n), CIptcReader::Format::Tiff);
        // 44 is where the second directory ends. From there on either result is accepted, since
        // only part of the block may be present.
        EXPECT_FALSE(read && n < 44) << "cut at " << n << ": the IPTC entry is not there yet";
    }
    EXPECT_GT(readJpeg, 0) << "a JPEG cut inside its image data still has its segment";
}

// Mutated bytes of valid files: every result is safe, and no text is longer
// than the file (nothing is read from outside it).
TEST_F(IptcReaderTest, MutatedFilesNeverReadOutsideTheirBytes)
{
    const QByteArray seeds[] = {Jpeg(PhotoshopSegment(SampleBlock(), "n")), Tiff(true, SampleBlock()),
        Tiff(false, SampleBlock()), Tiff(false, SampleBlock(), true)};
    // The fixed seed makes the same mutations on every run, so a failing round can be repeated by
    // its number.
    std::mt19937 random(48);
    for (int round = 0; round < 4000; ++round) {
        const int seed = round % 4;
        QByteArray bytes = seeds[seed];
        const int edits = 1 + int(random() % 8);
        for (int e = 0; e < edits; ++e) {
            // The remainder needs a size above zero; the truncation below keeps at least one byte
            // for this reason.
            const qsizetype at = qsizetype(random() % quint32(bytes.size()));
            switch (random() % 4) {
            case 0: bytes[at] = char(random()); break;
            case 1: bytes[at] = char(0xFF); break;
            case 2: bytes.truncate(qMax<qsizetype>(1, at)); break;
            default: bytes.insert(at, char(random())); break;
            }
        }
        // The result is ignored: an edit may or may not destroy the way to the texts. Seed 0 is
        // the JPEG, the other three are TIFFs, the last with looping directories.
        ReadBytes(reader, bytes, seed == 0 ? CIptcReader::Format::Jpeg : CIptcReader::Format::Tiff);
        const qsizetype texts = reader.m_Headline.size() + reader.m_Caption.size() + reader.m_Keywords.join(QString()).size();
        ASSERT_LE(texts, bytes.size()) << "round " << round;
    }
}

TEST_F(IptcReaderTest, RealCameraFilesRead)
{
    // EXIF only: read, nothing found.
    ASSERT_TRUE(reader.ReadFile(Fixture("camera-exif.jpg")));
    EXPECT_TRUE(reader.m_Headline.isEmpty() && reader.m_Caption.isEmpty() && reader.m_Keywords.isEmpty());
    // An IPTC resource without datasets: read, nothing found.
    ASSERT_TRUE(reader.ReadFile(Fixture("empty-iptc.jpg")));
    EXPECT_TRUE(reader.m_ObjectName.isEmpty());
    // A Photoshop segment without the IPTC resource.
    EXPECT_FALSE(reader.ReadFile(Fixture("photoshop-without-iptc.jpg")));
    // The camera file with our segment after its EXIF segment reads it.
    QByteArray camera = ReadFile(Fixture("camera-exif.jpg"));
    ASSERT_GT(camera.size(), 8);
    // The first segment follows the two bytes of the start marker, so its length stands at 4 and 5
    // and, as it counts itself, the segment ends at 4 + length. The casts keep bytes from 80
    // upwards from turning negative where char is signed.
    const qsizetype exifEnd = 4 + ((uchar(camera[4]) << 8) | uchar(camera[5]));
    camera.insert(exifEnd, PhotoshopSegment(SampleBlock()));
    ASSERT_TRUE(reader.ReadFile(Write(QStringLiteral("camera.jpg"), camera)));
    ExpectSample(reader);
}

TEST_F(IptcReaderTest, CreationDatesAndLineBreaks)
{
    const struct {
        const char* text;
        int sortDate;
    } dates[] = {{"19230704", 192307042}, {"1923070", 0}, {"1923-7-4", 0}, {"", 0}, {"+1923070", 0}};
    for (const auto& d : dates) {
        reader.m_DateCreated = QString::fromLatin1(d.text);
        EXPECT_EQ(reader.CreationSortDate(), d.sortDate) << d.text;
    }
    // A carriage return with a line feed is one break, either of them alone is one too. The blank
    // after \line ends the RTF control word and is not part of the text.
    EXPECT_EQ(CIptcReader::WithLineBreaks(QStringLiteral("a\r\nb\rc\nd")), QStringLiteral("a\\line b\\line c\\line d"));
}

} // namespace
