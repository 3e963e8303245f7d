/*
 * Walks an index tree straight from the pages of a SQLite file and checks that neighbouring
 * entries are in key order. ReadPageLayout takes the page size, usable size and page count from
 * the file header, and WalkIndexPages gives such a layout to a walker that goes depth first with
 * one frame per level. Each entry reached is gathered from its page and overflow pages, decoded
 * into key values and compared with copies of the previous entry's. The walk stops at the first
 * pair out of order, or when a page or record does not read as expected.
 */
#include "platform/db/IndexPageWalk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

using PageByte = unsigned char;

// No real index is deeper: a fan-out of even a few entries a page reaches
// every row of the largest file well before this.
constexpr int kIndexPageWalkMaxDepth = 24;
// No payload of an index entry is larger (the engine's own limit on a row).
constexpr sqlite3_int64 kIndexPageWalkMaxPayload = 1000000000;

// Page kinds an index tree is made of.
constexpr PageByte kIndexInteriorPage = 0x02;
constexpr PageByte kIndexLeafPage = 0x0A;

std::uint32_t PageBigEndian16(const PageByte* p)
{
    return (std::uint32_t(p[0]) << 8) | p[1];
}

std::uint32_t PageBigEndian32(const PageByte* p)
{
    return (std::uint32_t(p[0]) << 24) | (std::uint32_t(p[1]) << 16) | (std::uint32_t(p[2]) << 8) | p[3];
}

// The engine's variable-length integer at p, reading no byte at or past
// end: its length in bytes, 0 when it runs past end.
int PageVarint(const PageByte* p, const PageByte* end, std::uint64_t& value)
{
    std::uint64_t v = 0;
    for (int i = 0; i < 8; ++i) {
        if (p + i >= end)
            return 0;
        // Seven bits a byte, the high bit meaning that more follow: 0x81 0x00 gives 1, then 1 *
        // 128 + 0 = 128, in 2 bytes.
        v = (v << 7) | (p[i] & 0x7F);
        if ((p[i] & 0x80) == 0) {
            value = v;
            return i + 1;
        }
    }
    if (p + 8 >= end)
        return 0;
    // A ninth byte gives all its eight bits, so 8 * 7 + 8 fills the 64 bits.
    value = (v << 8) | p[8];
    return 9;
}

// The bytes a record's value of the serial type takes; -1 for a type no
// stored record holds.
sqlite3_int64 PageSerialTypeLength(std::uint64_t type)
{
    static constexpr int kFixed[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0};
    if (type < 10)
        return kFixed[type];
    if (type < 12)
        return -1;
    // Even types from 12 on are blobs and odd ones texts: 18 and 19 both give 3 bytes.
    return sqlite3_int64((type - 12) / 2);
}

// Starts from all ones when the top bit is set, so a short negative keeps its sign: 0xFF 0x7E
// gives -130. Needs at least one byte, as p[0] is read first.
sqlite3_int64 PageSignedBigEndian(const PageByte* p, int bytes)
{
    std::uint64_t v = (p[0] & 0x80) ? ~std::uint64_t(0) : 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | p[i];
    return sqlite3_int64(v);
}

// Expects length bytes at p, which TakeCell checks beforehand. Texts and blobs are not copied:
// value.data points into the payload and holds only until that buffer is filled again.
void DecodePageSerialValue(std::uint64_t type, const PageByte* p, sqlite3_int64 length, IndexKeyValue& value)
{
    value.data = nullptr;
    value.length = 0;
    switch (type) {
    case 0:
        value.type = SQLITE_NULL;
        return;
    case 1:
    case 2:
    case 3:
    case 4:
    case 6:
        value.type = SQLITE_INTEGER;
        value.integer = PageSignedBigEndian(p, int(length));
        return;
    case 5:
        value.type = SQLITE_INTEGER;
        value.integer = PageSignedBigEndian(p, 6);
        return;
    case 7: {
        std::uint64_t bits = 0;
        for (int i = 0; i < 8; ++i)
            bits = (bits << 8) | p[i];
        value.type = SQLITE_FLOAT;
        std::memcpy(&value.real, &bits, sizeof bits);
        return;
    }
    case 8:
    case 9:
        value.type = SQLITE_INTEGER;
        value.integer = type == 9 ? 1 : 0;
        return;
    default:
        value.type = (type & 1) ? SQLITE_TEXT : SQLITE_BLOB;
        value.data = p;
        value.length = int(length);
        return;
    }
}

// Serves a single Walk, since the counts of entries and pages read are never set back. The keys
// are held by reference and must outlive the walker; the layout is copied.
class IndexPageWalker
{
public:
    IndexPageWalker(sqlite3_file* file, const DbPageLayout& layout, const std::vector<IndexKeyRule>& keys)
        : m_file(file)
        , m_layout(layout)
        , m_keys(keys)
        , m_values(keys.size())
        , m_kept(keys.size())
    {
        const int usable = layout.usableSize;
        // The bounds on the payload an index page keeps of one entry that overflows: with 4096
        // usable bytes, 4084 * 64 / 255 - 23 = 1002 at most and 4084 * 32 / 255 - 23 = 489 at
        // least. The divisions must round down as the engine's do, or the overflow pointer would
        // be sought in the wrong place.
        m_maxLocal = (usable - 12) * 64 / 255 - 23;
        m_minLocal = (usable - 12) * 32 / 255 - 23;
    }

    // Keeps its own stack: top is the level being worked on, and below 0 the root is finished. An
    // interior page with entries a and b is visited as child, a, child, b, right-most child, which
    // is the tree's key order. The entry count is set only when the whole tree was walked.
    IndexPageWalkResult Walk(sqlite3_int64 rootPage)
    {
        IndexPageWalkResult result;
        if (m_keys.empty() || !Load(0, rootPage))
            return result;
        int top = 0;
        while (top >= 0) {
            Frame& frame = m_frames[size_t(top)];
            if (!frame.interior) {
                for (int cell = 0; cell < frame.cells; ++cell) {
                    const Step step = TakeCell(frame, cell);
                    if (step != Step::Next) {
                        result.order = step == Step::OutOfOrder ? IndexPageOrder::OutOfOrder : IndexPageOrder::Unsure;
                        return result;
                    }
                }
                // The parent marked this child as done before going down, so it goes on with the
                // entry after it, or finishes as well.
                --top;
                continue;
            }
            // An interior entry lies between its left child's entries and
            // the next child's; the right-most child comes last.
            sqlite3_int64 child = 0;
            if (frame.next < frame.cells) {
                if (frame.childDone) {
                    const Step step = TakeCell(frame, frame.next);
                    if (step != Step::Next) {
                        result.order = step == Step::OutOfOrder ? IndexPageOrder::OutOfOrder : IndexPageOrder::Unsure;
                        return result;
                    }
                    // Advances only once the entry is taken; clearing childDone sends the next
                    // round down the left child of the following cell.
                    ++frame.next;
                    frame.childDone = false;
                    continue;
                }
                const PageByte* cell = CellAt(frame, frame.next);
                if (!cell || cell + 4 > frame.page.data() + m_layout.usableSize)
                    return result;
                child = PageBigEndian32(cell);
                frame.childDone = true;
            } else if (!frame.rightDone) {
                child = frame.rightChild;
                frame.rightDone = true;
            } else {
                --top;
                continue;
            }
            // The child gets the frame one level down, so this page's bytes and progress stay in
            // place while its subtree is read.
            if (top + 1 >= kIndexPageWalkMaxDepth || !Load(top + 1, child))
                return result;
            ++top;
        }
        result.order = IndexPageOrder::InOrder;
        result.entries = m_entries;
        return result;
    }

private:
    struct Frame
    {
        std::vector<PageByte> page;
        int cells = 0;
        int headerSize = 0;
        bool interior = false;
        std::uint32_t rightChild = 0;
        int next = 0;
        bool childDone = false;
        bool rightDone = false;
    };
    enum class Step { Next, OutOfOrder, Unsure };

    bool ReadPage(sqlite3_int64 page, PageByte* into)
    {
        // Page 1 holds the schema; a page outside the file, or more pages
        // than it has (a loop), is no tree of an index.
        if (page < 2 || page > m_layout.pageCount || ++m_pagesRead > m_layout.pageCount)
            return false;
        // Pages count from 1: page 3 of 4096 bytes starts at 2 * 4096 = 8192. A read cut short by
        // the end of the file is not SQLITE_OK and fails too.
        return m_file->pMethods->xRead(m_file, into, m_layout.pageSize, (page - 1) * m_layout.pageSize) == SQLITE_OK;
    }

    // Sets the frame's progress back to the start, because the siblings of a level use the same
    // frame in turn.
    bool Load(int level, sqlite3_int64 page)
    {
        Frame& frame = m_frames[size_t(level)];
        frame.page.resize(size_t(m_layout.pageSize));
        if (!ReadPage(page, frame.page.data()))
            return false;
        const PageByte* p = frame.page.data();
        if (p[0] != kIndexInteriorPage && p[0] != kIndexLeafPage)
            return false;
        frame.interior = p[0] == kIndexInteriorPage;
        frame.headerSize = frame.interior ? 12 : 8;
        frame.cells = int(PageBigEndian16(p + 3));
        frame.rightChild = frame.interior ? PageBigEndian32(p + 8) : 0;
        frame.next = 0;
        frame.childDone = false;
        frame.rightDone = false;
        // The two-byte cell pointers must end within the usable area, which lets CellAt read them
        // without a check of its own.
        if (frame.headerSize + 2 * frame.cells > m_layout.usableSize || (frame.interior && frame.cells == 0))
            return false;
        return true;
    }

    // Checks only that the cell starts between the pointer array and the usable end; callers check
    // how far they read from there.
    const PageByte* CellAt(const Frame& frame, int cell) const
    {
        const PageByte* p = frame.page.data();
        const int offset = int(PageBigEndian16(p + frame.headerSize + 2 * cell));
        if (offset < frame.headerSize + 2 * frame.cells || offset >= m_layout.usableSize)
            return nullptr;
        return p + offset;
    }

    // The payload of a cell whole: in the page, or gathered with its
    // overflow pages into a buffer of this walk.
    bool Payload(const Frame& frame, int cell, const PageByte*& payload, sqlite3_int64& length)
    {
        const PageByte* p = CellAt(frame, cell);
        const PageByte* end = frame.page.data() + m_layout.usableSize;
        if (!p)
            return false;
        // Steps over the left child's page number, which Walk reads for itself.
        if (frame.interior)
            p += 4;
        if (p >= end)
            return false;
        std::uint64_t size = 0;
        const int sizeBytes = PageVarint(p, end, size);
        if (sizeBytes == 0 || size > std::uint64_t(kIndexPageWalkMaxPayload))
            return false;
        p += sizeBytes;
        length = sqlite3_int64(size);
        sqlite3_int64 local = length;
        if (length > m_maxLocal) {
            // Fills the last overflow page where the page has room for the rest: with 4096 usable
            // bytes, a length of 5000 gives 489 + 4511 % 4092 = 908 kept here and exactly 4092
            // outside. A length of 2000 gives 2000, above 1002, so only 489 stay.
            const sqlite3_int64 surplus = m_minLocal + (length - m_minLocal) % (m_layout.usableSize - 4);
            local = surplus <= m_maxLocal ? surplus : m_minLocal;
        }
        if (local == length) {
            if (p + length > end)
                return false;
            payload = p;
            return true;
        }
        if (p + local + 4 > end)
            return false;
        if (m_payload.size() < size_t(length))
            m_payload.resize(size_t(length));
        std::memcpy(m_payload.data(), p, size_t(local));
        sqlite3_int64 filled = local;
        std::uint32_t next = PageBigEndian32(p + local);
        m_overflow.resize(size_t(m_layout.pageSize));
        while (filled < length) {
            // A chain that ends too early leads to page 0, which ReadPage refuses.
            if (!ReadPage(next, m_overflow.data()))
                return false;
            const sqlite3_int64 piece = std::min<sqlite3_int64>(length - filled, m_layout.usableSize - 4);
            // The first four bytes of an overflow page are the number of the next one, not
            // payload.
            std::memcpy(m_payload.data() + filled, m_overflow.data() + 4, size_t(piece));
            filled += piece;
            next = PageBigEndian32(m_overflow.data());
        }
        payload = m_payload.data();
        return true;
    }

    // Reads as many leading values as there are key rules and ignores the rest of the record; a
    // record with fewer values gives Unsure.
    Step TakeCell(const Frame& frame, int cell)
    {
        const PageByte* payload = nullptr;
        sqlite3_int64 length = 0;
        if (!Payload(frame, cell, payload, length))
            return Step::Unsure;
        const PageByte* end = payload + length;
        std::uint64_t headerSize = 0;
        int at = PageVarint(payload, end, headerSize);
        if (at == 0 || headerSize > std::uint64_t(length))
            return Step::Unsure;
        const PageByte* header = payload + at;
        // The header size counts its own varint, so the values begin right here. A size too small
        // to hold a type makes the loop below end as Unsure.
        const PageByte* headerEnd = payload + headerSize;
        const PageByte* body = headerEnd;
        for (IndexKeyValue& value : m_values) {
            std::uint64_t type = 0;
            const int typeBytes = header < headerEnd ? PageVarint(header, headerEnd, type) : 0;
            if (typeBytes == 0)
                return Step::Unsure;
            header += typeBytes;
            const sqlite3_int64 size = PageSerialTypeLength(type);
            // Compared with the bytes left, so an oversized length is refused before it is added
            // to a pointer or narrowed to int.
            if (size < 0 || size > end - body)
                return Step::Unsure;
            DecodePageSerialValue(type, body, size, value);
            body += size;
        }
        // The first entry has no neighbour: m_kept still holds its initial NULLs.
        if (m_entries > 0) {
            for (size_t k = 0; k < m_values.size(); ++k) {
                const int order = CompareIndexKey(m_kept[k], m_values[k], m_keys[k]);
                if (order > 0)
                    return Step::OutOfOrder;
                // An earlier key in order settles the pair: (1, 9) before (2, 3) needs no look at
                // 9 and 3.
                if (order < 0)
                    break;
            }
        }
        // Copied, because the values point into page or payload buffers that later reads
        // overwrite.
        for (size_t k = 0; k < m_values.size(); ++k)
            m_kept[k].Take(m_values[k]);
        ++m_entries;
        return Step::Next;
    }

    sqlite3_file* m_file;
    DbPageLayout m_layout;
    const std::vector<IndexKeyRule>& m_keys;
    std::vector<IndexKeyValue> m_values;
    std::vector<IndexKeptValue> m_kept;
    Frame m_frames[kIndexPageWalkMaxDepth];
    std::vector<PageByte> m_payload;
    std::vector<PageByte> m_overflow;
    int m_maxLocal = 0;
    int m_minLocal = 0;
    sqlite3_int64 m_pagesRead = 0;
    sqlite3_int64 m_entries = 0;
};

} // namespace

std::optional<DbPageLayout> ReadPageLayout(sqlite3_file* file)
{
    if (!file || !file->pMethods)
        return std::nullopt;
    PageByte header[100];
    sqlite3_int64 fileSize = 0;
    // The 16 bytes compared include the zero byte that ends the text.
    if (file->pMethods->xRead(file, header, int(sizeof header), 0) != SQLITE_OK
        || file->pMethods->xFileSize(file, &fileSize) != SQLITE_OK
        || std::memcmp(header, "SQLite format 3", 16) != 0)
        return std::nullopt;
    DbPageLayout layout;
    const std::uint32_t size = PageBigEndian16(header + 16);
    // 65536 does not fit the two-byte field and is stored as 1.
    layout.pageSize = size == 1 ? 65536 : int(size);
    if (layout.pageSize < 512 || (layout.pageSize & (layout.pageSize - 1)) != 0)
        return std::nullopt;
    // Byte 20 holds how many bytes at the end of each page are reserved and carry no tree data.
    layout.usableSize = layout.pageSize - header[20];
    // Texts are compared as UTF-8: a file in another encoding is read by
    // the engine.
    if (layout.usableSize < 480 || PageBigEndian32(header + 56) != 1)
        return std::nullopt;
    const std::uint32_t counted = PageBigEndian32(header + 28);
    // The stored page count holds only if the change counter at 24 equals the one noted with it at
    // 92; otherwise the file size gives the count.
    const bool countValid = counted != 0 && PageBigEndian32(header + 24) == PageBigEndian32(header + 92);
    layout.pageCount = countValid ? sqlite3_int64(counted) : fileSize / layout.pageSize;
    if (layout.pageCount * layout.pageSize > fileSize)
        return std::nullopt;
    return layout;
}

// Expects a layout from ReadPageLayout for the same file, as the walker computes offsets from its
// sizes without checking them again.
IndexPageWalkResult WalkIndexPages(sqlite3_file* file, const DbPageLayout& layout, sqlite3_int64 rootPage,
    const std::vector<IndexKeyRule>& keys)
{
    if (!file || !file->pMethods)
        return {};
    // The frames hold a page each: made once per walk, not per page.
    auto walker = std::make_unique<IndexPageWalker>(file, layout, keys);
    return walker->Walk(rootPage);
}
