#include "platform/CodePages.h"

#include <QtEndian>

#include <cerrno>
#include <iconv.h>
#include <unordered_map>

namespace {

const char* IconvName(int codePage)
{
    switch (codePage) {
    case 874: return "CP874";
    case 932: return "CP932";
    case 936: return "CP936";
    case 949: return "CP949";
    case 950: return "CP950";
    case 1250: return "CP1250";
    case 1251: return "CP1251";
    case 1252: return "CP1252";
    case 1253: return "CP1253";
    case 1254: return "CP1254";
    case 1255: return "CP1255";
    case 1256: return "CP1256";
    case 1257: return "CP1257";
    case 1258: return "CP1258";
    case 437: return "CP437";
    case 850: return "CP850";
    case 866: return "CP866";
    case 10000: return "MACINTOSH"; // Mac Roman, of RTF written on a Macintosh
    case 28591: return "ISO-8859-1";
    case 65001: return "UTF-8";
    case 1200: return "UTF-16LE";
    default: return nullptr;
    }
}

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1); // iconv_open's failure value

// One open descriptor; closed when the cache of its thread goes away.
struct Descriptor
{
    iconv_t cd = kNoDescriptor;
    Descriptor() = default;
    explicit Descriptor(iconv_t d) : cd(d) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor(Descriptor&& other) noexcept : cd(other.cd) { other.cd = kNoDescriptor; }
    Descriptor& operator=(Descriptor&&) = delete;
    ~Descriptor()
    {
        if (cd != kNoDescriptor)
            iconv_close(cd);
    }
};

// Key: code page, negated for the decoding direction.
iconv_t CachedDescriptor(int codePage, bool toUnicode)
{
    thread_local std::unordered_map<int, Descriptor> cache;
    const int key = toUnicode ? -codePage : codePage;
    auto it = cache.find(key);
    if (it == cache.end()) {
        const char* name = IconvName(codePage);
        if (!name)
            return kNoDescriptor;
        iconv_t cd = toUnicode ? iconv_open("UTF-16LE", name) : iconv_open(name, "UTF-16LE");
        if (cd == kNoDescriptor)
            return kNoDescriptor;
        it = cache.emplace(key, Descriptor(cd)).first;
    }
    iconv(it->second.cd, nullptr, nullptr, nullptr, nullptr); // back to the initial state
    return it->second.cd;
}

// Runs iconv over the whole input. onBad(in, inLeft, error, out) is called
// for a sequence iconv refuses (EILSEQ) or one cut short at the end (EINVAL);
// it appends the replacement to out and says how many input bytes to skip.
template <typename OnBad>
void Convert(iconv_t cd, const char* input, size_t inLength, QByteArray& output, OnBad onBad)
{
    output.resize(qsizetype(inLength) * 2 + 16);
    char* in = const_cast<char*>(input); // iconv's signature; the input is not written
    size_t inLeft = inLength;
    qsizetype used = 0;
    bool flushing = false;
    for (;;) {
        char* out = output.data() + used;
        size_t outLeft = size_t(output.size() - used);
        const size_t rc = flushing ? iconv(cd, nullptr, nullptr, &out, &outLeft)
                                   : iconv(cd, &in, &inLeft, &out, &outLeft);
        const int error = errno;
        used = out - output.data();
        if (rc != size_t(-1)) {
            if (flushing)
                break;
            flushing = true; // all input taken: write any closing shift sequence
            continue;
        }
        if (error == E2BIG) {
            output.resize(output.size() * 2 + 16);
            continue;
        }
        if (flushing)
            break;
        output.resize(used);
        const size_t skip = qMin(inLeft, onBad(in, inLeft, error, output));
        used = output.size();
        in += skip;
        inLeft -= skip;
        output.resize(used + qsizetype(inLeft) * 2 + 16);
    }
    output.resize(used);
}

} // namespace

bool IsCodePageSupported(int codePage)
{
    return IconvName(codePage) != nullptr && CachedDescriptor(codePage, true) != kNoDescriptor;
}

QByteArray CodePageFromUnicode(int codePage, QStringView text, bool* lossy)
{
    if (lossy)
        *lossy = false;
    if (text.isEmpty())
        return QByteArray();
    iconv_t cd = CachedDescriptor(codePage, false);
    if (cd == kNoDescriptor) {
        if (lossy)
            *lossy = true;
        return QByteArray();
    }

    // iconv reads UTF-16LE; QString holds host-order UTF-16.
    QByteArray input(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<char16_t>(text.utf16(), text.size(), input.data());

    const bool wide = codePage == 1200;
    bool replaced = false;
    QByteArray output;
    Convert(cd, input.constData(), size_t(input.size()), output,
            [&](const char* in, size_t inLeft, int, QByteArray& out) -> size_t {
                replaced = true;
                out.append('?');
                if (wide)
                    out.append('\0');
                // Skip a whole surrogate pair when one stands here.
                if (inLeft >= 4) {
                    const char16_t first = qFromLittleEndian<char16_t>(in);
                    const char16_t second = qFromLittleEndian<char16_t>(in + 2);
                    if (QChar::isHighSurrogate(first) && QChar::isLowSurrogate(second))
                        return 4;
                }
                return 2;
            });
    if (lossy)
        *lossy = replaced;
    return output;
}

QString CodePageToUnicode(int codePage, QByteArrayView bytes, bool* invalid)
{
    if (invalid)
        *invalid = false;
    if (bytes.isEmpty())
        return QString();
    iconv_t cd = CachedDescriptor(codePage, true);
    if (cd == kNoDescriptor) {
        if (invalid)
            *invalid = true;
        return QString();
    }

    bool bad = false;
    QByteArray output;
    Convert(cd, bytes.data(), size_t(bytes.size()), output,
            [&](const char*, size_t inLeft, int error, QByteArray& out) -> size_t {
                bad = true;
                out.append("\xFD\xFF", 2); // U+FFFD, little-endian
                // A sequence cut short at the end: the rest is one bad character.
                if (error == EINVAL)
                    return inLeft;
                // An odd trailing byte of UTF-16 can never complete.
                if (codePage == 1200 && inLeft < 2)
                    return inLeft;
                return codePage == 1200 ? 2 : 1;
            });
    if (invalid)
        *invalid = bad;

    const qsizetype units = output.size() / 2;
    QString result(units, Qt::Uninitialized);
    qFromLittleEndian<char16_t>(output.constData(), units, result.data());
    return result;
}
