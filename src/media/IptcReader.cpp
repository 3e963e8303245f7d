/*
 * Reads the IPTC texts embedded in a JPEG or TIFF file into the reader's members. ReadFile picks
 * the format by extension and passes the open file to ReadDevice, which clears old results and
 * calls ReadJpeg or ReadTiff. Both only locate the data block; ParseDatasets then splits it and
 * StoreDataset files each text under its number. Sizes and offsets come from the file, so they are
 * compared with the bytes at hand before use.
 */
#include "media/IptcReader.h"

#include "foundation/TextEncoding.h"
#include "platform/CodePages.h"
#include "platform/FilePaths.h"

#include <QFile>
#include <QSet>

#include <cstring>

namespace {

constexpr char kPhotoshopSignature[] = "Photoshop 3.0"; // followed by a zero byte
// Thirteen characters and the zero byte, which the comparison includes.
constexpr qsizetype kPhotoshopSignatureSize = 14;
constexpr int kIptcTiffTag = 33723;
constexpr int kPhotoshopTiffTag = 34152;
constexpr int kTiffLong = 4;

quint32 BigEndian16(const uchar* bytes)
{
    return (quint32(bytes[0]) << 8) | bytes[1];
}

quint32 BigEndian32(const uchar* bytes)
{
    // The first byte is widened before the shift, as a plain int would overflow when its top bit
    // is set.
    return (quint32(bytes[0]) << 24) | (quint32(bytes[1]) << 16) | (quint32(bytes[2]) << 8) | bytes[3];
}

// Checks no bounds: the caller must know that the bytes it goes on to read exist.
const uchar* Bytes(const QByteArray& data, qsizetype at)
{
    return reinterpret_cast<const uchar*>(data.constData()) + at;
}

// Reads exactly count bytes at offset; false on a short read or a seek
// outside the device. count is capped by the caller.
bool ReadAt(QIODevice& device, qint64 offset, qint64 count, QByteArray& out)
{
    // The count is compared with what remains after the offset, as adding the two could overflow.
    if (offset < 0 || count < 0 || offset > device.size() || count > device.size() - offset)
        return false;
    if (!device.seek(offset))
        return false;
    out = device.read(count);
    return out.size() == count;
}

// Numbers of a TIFF file in its byte order.
struct TiffOrder {
    bool bigEndian = false;
    quint32 Word(const QByteArray& data, qsizetype at) const
    {
        const uchar* b = Bytes(data, at);
        return bigEndian ? BigEndian16(b) : (quint32(b[1]) << 8) | b[0];
    }
    quint32 Long(const QByteArray& data, qsizetype at) const
    {
        const uchar* b = Bytes(data, at);
        return bigEndian ? BigEndian32(b)
                         : (quint32(b[3]) << 24) | (quint32(b[2]) << 16) | (quint32(b[1]) << 8) | b[0];
    }
};

} // namespace

void CIptcReader::Clear()
{
    *this = CIptcReader();
}

// Compares with lower-case names exactly. The format is set only when the result is true, so it
// must not be used otherwise.
bool CIptcReader::FormatOfExtension(const QString& extension, Format* format)
{
    if (extension == QLatin1String("jpg") || extension == QLatin1String("jpeg")) {
        *format = Format::Jpeg;
        return true;
    }
    if (extension == QLatin1String("tif") || extension == QLatin1String("tiff")) {
        *format = Format::Tiff;
        return true;
    }
    return false;
}

bool CIptcReader::ReadFile(const QString& path)
{
    Clear();
    Format format;
    if (!FormatOfExtension(GetFileExtension(path), &format))
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ReadDevice(file, format);
}

bool CIptcReader::ReadDevice(QIODevice& device, Format format)
{
    Clear();
    // Both readers need the device's size and move about in it, which a sequential device does not
    // offer.
    if (!device.isOpen() || device.isSequential())
        return false;
    return format == Format::Jpeg ? ReadJpeg(device) : ReadTiff(device);
}

// The segments of a JPEG come before its image data, so only the head of
// the file is read: up to the cap, which no real header reaches.
bool CIptcReader::ReadJpeg(QIODevice& device)
{
    QByteArray data;
    const qint64 size = qMin(device.size(), kMaxHeaderBytes);
    if (!ReadAt(device, 0, size, data) || data.size() < 2 || Bytes(data, 0)[0] != 0xFF || Bytes(data, 0)[1] != 0xD8)
        return false;
    // Past the two-byte start marker just checked.
    qsizetype at = 2;
    qsizetype payload = -1;
    qsizetype payloadSize = 0;
    while (at + 4 <= data.size()) {
        const uchar* segment = Bytes(data, at);
        // 0xDA starts the image data, after which no more segments can be walked.
        if (segment[0] != 0xFF || segment[1] == 0xDA)
            break;
        const qsizetype length = BigEndian16(segment + 2);
        if (length < 2)
            break; // a length that counts less than itself would never move on
        if (segment[1] == 0xED) {
            payload = at + 4;
            // The length counts its own two bytes but not the marker. A segment that runs past the
            // bytes read is cut to what is there.
            payloadSize = qMin<qsizetype>(length - 2, data.size() - payload);
            break;
        }
        // A segment at 2 with length 16 ends at 20: two marker bytes and the 16.
        at += 2 + length;
    }
    if (payload < 0)
        return true; // no IPTC data: read, with every member empty
    const QByteArray segment = data.mid(payload, payloadSize);
    if (segment.size() < kPhotoshopSignatureSize
        || std::memcmp(segment.constData(), kPhotoshopSignature, kPhotoshopSignatureSize) != 0)
        return false;
    // Image resources: "8BIM", the id, a padded Pascal name, a data size.
    for (qsizetype i = kPhotoshopSignatureSize; i + 6 <= segment.size(); ++i) {
        const uchar* r = Bytes(segment, i);
        // Looks for the resource with id 0x0404, the IPTC data, at each byte in turn, so the
        // resources before it need not be parsed.
        if (std::memcmp(r, "8BIM", 4) != 0 || r[4] != 0x04 || r[5] != 0x04)
            continue;
        qsizetype at = i + 6;
        if (at >= segment.size())
            return false;
        const qsizetype nameLength = Bytes(segment, at)[0];
        // An empty name takes 2 bytes, one of 3 characters takes 4 and one of 4 takes 6.
        at += (nameLength + 2) & ~qsizetype(1); // the length byte and the name, padded to even
        if (at + 4 > segment.size())
            return false;
        const qsizetype dataSize = qsizetype(BigEndian32(Bytes(segment, at)));
        at += 4;
        ParseDatasets(segment.mid(at, qMin(dataSize, segment.size() - at)));
        return true;
    }
    return false;
}

bool CIptcReader::ReadTiff(QIODevice& device)
{
    QByteArray header;
    // The byte order mark, the number 42 and the offset of the first directory.
    if (!ReadAt(device, 0, 8, header))
        return false;
    TiffOrder order;
    if (header.startsWith("MM"))
        order.bigEndian = true;
    else if (!header.startsWith("II"))
        return false;
    if (order.Word(header, 2) != 42)
        return false;
    qint64 offset = order.Long(header, 4);
    QSet<qint64> visited;
    for (int walked = 0; offset != 0 && walked < kMaxDirectories; ++walked) {
        // The set catches a chain that returns to an earlier directory; the cap on the walk bounds
        // a long one that never repeats.
        if (visited.contains(offset))
            return false; // the chain loops
        visited.insert(offset);
        QByteArray countBytes;
        if (!ReadAt(device, offset, 2, countBytes))
            return false;
        // A directory is a two-byte entry count, 12 bytes for each entry (tag, type, count, value)
        // and the four-byte offset of the next directory.
        const qint64 entries = order.Word(countBytes, 0);
        QByteArray directory;
        if (!ReadAt(device, offset + 2, entries * 12 + 4, directory)) {
            // A directory cut short by the end of the file: its entries
            // may still be there without the next offset.
            if (!ReadAt(device, offset + 2, entries * 12, directory))
                return false;
        }
        for (qint64 e = 0; e < entries; ++e) {
            const qsizetype at = qsizetype(e * 12);
            const int tag = int(order.Word(directory, at));
            if (tag != kIptcTiffTag && tag != kPhotoshopTiffTag)
                continue;
            // The count is in units of the entry's type: 100 longs are 400 bytes. For other types
            // it is taken as bytes.
            qint64 size = order.Long(directory, at + 4);
            if (order.Word(directory, at + 2) == kTiffLong)
                size *= 4;
            // Tested before the read, so that a huge count in the file cannot ask for a huge
            // buffer.
            if (size > kMaxBlockBytes)
                return false;
            // A block of four bytes or less sits in the value field itself.
            QByteArray block;
            if (size <= 4)
                block = directory.mid(at + 8, size);
            else if (!ReadAt(device, order.Long(directory, at + 8), size, block))
                return false;
            ParseDatasets(block);
            return true;
        }
        // The entries were readable but the offset of the next directory was not, so the walk
        // cannot go on.
        if (directory.size() < entries * 12 + 4)
            return false;
        offset = order.Long(directory, qsizetype(entries * 12));
    }
    // Neither tag was found before the chain or the walk's limit ended. This counts as a failure,
    // whereas a JPEG without an IPTC segment counts as read.
    return false;
}

void CIptcReader::ParseDatasets(const QByteArray& block)
{
    const int codePage = SystemAnsiCodePage();
    qsizetype at = 0;
    // A dataset is five bytes of header (0x1C, record, number, two-byte length) and its text, so 5
    // characters take 10 bytes. What was stored before a break is kept.
    while (at + 5 <= block.size()) {
        const uchar* d = Bytes(block, at);
        if (d[0] != 0x1C || d[1] != 0x02)
            break; // another record, or not a dataset at all
        // Numbers above 127 turn negative here and match no case in StoreDataset.
        const int dataset = int(qint8(d[2]));
        const qsizetype length = BigEndian16(d + 3);
        if (at + 5 + length > block.size())
            break; // a dataset cut short
        StoreDataset(dataset, CodePageToUnicode(codePage, QByteArrayView(block.constData() + at + 5, length)));
        at += 5 + length;
    }
}

void CIptcReader::StoreDataset(int dataset, const QString& text)
{
    // A repeated number replaces the earlier text, except for 20 and 25, which gather a list.
    switch (dataset) {
    case 5: m_ObjectName = text; break;
    case 15: m_Category = text; break;
    case 20: m_SupplementalCategories.append(text); break;
    case 25: m_Keywords.append(text); break;
    case 40: m_SpecialInstructions = text; break;
    case 55: m_DateCreated = text; break;
    case 80: m_ByLine = text; break;
    case 85: m_ByLineTitle = text; break;
    case 90: m_City = text; break;
    case 95: m_ProvinceState = text; break;
    case 101: m_Country = text; break;
    case 103: m_TransmissionReference = text; break;
    case 105: m_Headline = text; break;
    case 110: m_Credit = text; break;
    case 115: m_Source = text; break;
    case 116: m_RightsNotice = text; break;
    case 120: m_Caption = text; break;
    case 122: m_Writer = text; break;
    default: break;
    }
}

int CIptcReader::CreationSortDate() const
{
    // 0 stands for no usable date.
    if (m_DateCreated.size() != 8)
        return 0;
    bool ok = false;
    const int digits = m_DateCreated.toInt(&ok);
    // toInt accepts a sign, so "+2024031" would pass as eight characters without this test.
    if (!ok || digits <= 0 || m_DateCreated.front() == QLatin1Char('+') || m_DateCreated.front() == QLatin1Char('-'))
        return 0;
    // 20240315 becomes 202403152; the largest eight digits still fit an int.
    return digits * 10 + 2; // an exact date
}

QString CIptcReader::WithLineBreaks(const QString& text)
{
    QString out = text;
    // The pair goes first; otherwise its two characters would each become a break of their own.
    // The space after the RTF word ends it, so that following letters are not read as part of it.
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    out.replace(QLatin1Char('\r'), QStringLiteral("\\line "));
    out.replace(QLatin1Char('\n'), QStringLiteral("\\line "));
    return out;
}
