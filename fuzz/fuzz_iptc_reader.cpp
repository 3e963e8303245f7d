// Reads arbitrary bytes as a JPEG and as a TIFF through the image metadata
// reader, and parses them as a block of IPTC datasets.
#include "media/IptcReader.h"

#include <QBuffer>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return 0;
    CIptcReader reader;
    for (CIptcReader::Format format : {CIptcReader::Format::Jpeg, CIptcReader::Format::Tiff}) {
        reader.ReadDevice(buffer, format);
        // Nothing is read from outside the input.
        if (reader.m_Caption.size() + reader.m_Headline.size() > qsizetype(size))
            std::abort();
    }
    reader.Clear();
    reader.ParseDatasets(bytes);
    reader.CreationSortDate();
    return 0;
}
