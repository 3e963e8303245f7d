/*
 * Writes and reads the tagged binary stream of layout objects, with one byte buffer for both
 * directions. Reads check the bytes left with Take and then advance m_pos; the first failure
 * sticks and turns later reads into 0 or empty values, so a caller may read several fields and
 * test Failed once. WriteObject and ReadObject call the object's Serialize, which may come back
 * here for nested objects. Both number classes and objects from m_mapCount in the same order,
 * since class tags in the stream are those numbers.
 */
#include "layout/LayoutArchive.h"

#include "platform/Archive.h"

#include "layout/DrawObj.h"
#include "layout/DrawAnnotate.h"
#include "layout/DrawFreehand.h"
#include "layout/DrawSegment.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawOleObj.h"
#include "layout/DrawTable.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "layout/TitleBox.h"
#include "layout/GenDoc.h"
#include "layout/LayoutObject.h"

#include "foundation/TextEncoding.h"

#include <QtEndian>

#include <cstring>
#include <map>

namespace {

constexpr quint16 kNullTag = 0x0000;
constexpr quint16 kNewClassTag = 0xFFFF;
constexpr quint16 kClassTag = 0x8000;
constexpr quint16 kBigObjectTag = 0x7FFF;
constexpr quint32 kBigClassTag = 0x80000000u;
constexpr int kMaxClassNameLength = 63;
constexpr int kNativeFormat = 3;
constexpr int kVersionWithoutDocument = 3107;

struct RegisteredClass {
    int schema = 0;
    CLayoutArchive::Factory factory;
};

std::map<QString, RegisteredClass> LayoutKinds()
{
    std::map<QString, RegisteredClass> kinds;
    kinds[QStringLiteral("CDrawObj")] = {CDrawObj::kSchema, [] { return std::make_unique<CDrawObj>(); }};
    kinds[QStringLiteral("CRichBox")] = {CRichBox::kSchema, [] { return std::make_unique<CRichBox>(); }};
    kinds[QStringLiteral("CTitleBox")] = {CTitleBox::kSchema, [] { return std::make_unique<CTitleBox>(); }};
    kinds[QStringLiteral("CDrawAnnotate")] = {CDrawAnnotate::kSchema, [] { return std::make_unique<CDrawAnnotate>(); }};
    kinds[QStringLiteral("CDrawFreehand")] = {CDrawFreehand::kSchema, [] { return std::make_unique<CDrawFreehand>(); }};
    kinds[QStringLiteral("CDrawSegment")] = {CDrawSegment::kSchema, [] { return std::make_unique<CDrawSegment>(); }};
    kinds[QStringLiteral("CDrawMediaObj")] = {CDrawMediaObj::kSchema, [] { return std::make_unique<CDrawMediaObj>(); }};
    kinds[QStringLiteral("CPictureBox")] = {CPictureBox::kSchema, [] { return std::make_unique<CPictureBox>(); }};
    kinds[QStringLiteral("CDrawOleObj")] = {CDrawOleObj::kSchema, [] { return std::make_unique<CDrawOleObj>(); }};
    kinds[QStringLiteral("CTableBox")] = {CTableBox::kSchema, [] { return std::make_unique<CTableBox>(); }};
    kinds[QStringLiteral("CTableRow")] = {CTableRow::kSchema, [] { return std::make_unique<CTableRow>(); }};
    kinds[QStringLiteral("CTableCell")] = {CTableCell::kSchema, [] { return std::make_unique<CTableCell>(); }};
    kinds[QStringLiteral("CGenChartCntrItem")] = {CGenChartCntrItem::kSchema, [] { return std::make_unique<CGenChartCntrItem>(); }};
    return kinds;
}

// The table is built on first use, so a RegisterClass call made while static objects are still
// being set up finds the layout kinds already in it.
std::map<QString, RegisteredClass>& Registry()
{
    static std::map<QString, RegisteredClass> registry = LayoutKinds();
    return registry;
}

} // namespace

CLayoutArchive::CLayoutArchive(CGenDoc* document) : m_storing(true), m_pDocument(document) {}

CLayoutArchive::CLayoutArchive(QByteArray bytes, CGenDoc* document)
    : m_storing(false), m_pDocument(document), m_bytes(std::move(bytes))
{
}

int CLayoutArchive::FileVersion() const
{
    return m_pDocument ? m_pDocument->m_nFileVersion : kVersionWithoutDocument;
}

int CLayoutArchive::OutputFormat() const
{
    return m_pDocument ? m_pDocument->m_nOutputFormat : kNativeFormat;
}

const COutputForm& CLayoutArchive::Form() const
{
    return COutputForm::Of(OutputFormat());
}

void CLayoutArchive::Fail(const QString& message)
{
    if (!m_failed)
        m_error = message;
    m_failed = true;
}

// Checks without moving m_pos; the caller advances it after taking the bytes. The size is compared
// with the bytes left rather than added to m_pos, so a huge length from the file cannot overflow
// the test.
bool CLayoutArchive::Take(qint64 size, const char* what)
{
    if (m_failed)
        return false;
    if (size < 0 || m_bytes.size() - m_pos < size) {
        Fail(QStringLiteral("The file ends inside %1 at byte %2.").arg(QLatin1String(what)).arg(m_pos));
        return false;
    }
    return true;
}

quint64 CLayoutArchive::Unsigned(int size)
{
    if (!Take(size, "a number"))
        return 0;
    quint64 value = 0;
    // The last byte is the highest, so the bytes 34 12 give hex 12, then 1234, whatever the byte
    // order of the machine.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(m_bytes.at(m_pos + i));
    m_pos += size;
    return value;
}

void CLayoutArchive::WriteByte(quint8 value)
{
    m_bytes.append(char(value));
}

void CLayoutArchive::WriteInt(qint32 value)
{
    ArchiveBytes::AppendInt(m_bytes, value);
}

void CLayoutArchive::WriteWord(quint16 value)
{
    ArchiveBytes::AppendWord(m_bytes, value);
}

void CLayoutArchive::WriteDouble(double value)
{
    ArchiveBytes::AppendDouble(m_bytes, value);
}

void CLayoutArchive::WriteString(const QString& text)
{
    ArchiveBytes::AppendString(m_bytes, text);
}

void CLayoutArchive::WriteOutputText(const QString& text)
{
    // The encoder starts markup on a new line itself.
    AppendEscapedText(m_bytes, OutputFormat(), text);
}

quint8 CLayoutArchive::ReadByte()
{
    return quint8(Unsigned(1));
}

qint32 CLayoutArchive::ReadInt()
{
    return qint32(quint32(Unsigned(4)));
}

quint16 CLayoutArchive::ReadWord()
{
    return quint16(Unsigned(2));
}

double CLayoutArchive::ReadDouble()
{
    const quint64 bits = Unsigned(8);
    double value = 0.0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Each longer prefix is tried only when the shorter one holds its escape value. FF FE FF 02 61 00
// 62 00 reads as FF, then FFFE, which sets wide, then the length 2, so 4 bytes are taken and the
// text is "ab". Without the mark, FF 2C 01 announces 300 bytes of Latin-1 text.
QString CLayoutArchive::ReadString()
{
    // The length prefix; FF FE FF before it marks UTF-16.
    bool wide = false;
    quint64 length = Unsigned(1);
    if (length == 0xFF) {
        length = Unsigned(2);
        if (length == 0xFFFE) {
            wide = true;
            length = Unsigned(1);
            if (length == 0xFF)
                length = Unsigned(2);
        }
        if (length == 0xFFFF)
            length = Unsigned(4);
    }
    if (m_failed)
        return QString();
    // A wide length counts 16-bit units, not bytes. The size is checked before the text is
    // allocated, so a false length costs no memory.
    const qint64 size = qint64(length) * (wide ? 2 : 1);
    if (!Take(size, "a text")) {
        Fail(QStringLiteral("A text at byte %1 is longer than the file.").arg(m_pos));
        return QString();
    }
    const char* data = m_bytes.constData() + m_pos;
    m_pos += size;
    if (!wide)
        return QString::fromLatin1(data, qsizetype(size));
    QString text(qsizetype(length), Qt::Uninitialized);
    for (qsizetype i = 0; i < qsizetype(length); ++i)
        text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
    return text;
}

qint64 CLayoutArchive::ReadCount(qint64 itemSize, qint64 max)
{
    const qint64 count = ReadInt();
    if (m_failed)
        return -1;
    // Dividing the bytes left avoids an overflowing product: with 10 bytes left and items of 4, 10
    // / 4 allows 2, so a count of 3 fails. The -1 makes a loop up to the count run zero times.
    if (count < 0 || count > max || (itemSize > 0 && count > BytesLeft() / itemSize)) {
        Fail(QStringLiteral("A list of %1 items at byte %2 cannot be in this file.").arg(count).arg(m_pos - 4));
        return -1;
    }
    return count;
}

void CLayoutArchive::WriteListCount(qint64 count)
{
    // FFFF is the escape, so 65534 is the largest count that fits two bytes, and 65535 takes six.
    if (count < 0xFFFF) {
        WriteWord(quint16(count));
    } else {
        WriteWord(0xFFFF);
        WriteInt(qint32(count));
    }
}

qint64 CLayoutArchive::ReadListCount()
{
    const qint64 start = m_pos;
    qint64 count = ReadWord();
    // Read as unsigned, a count with the top bit set becomes large instead of negative and fails
    // the maximum below.
    if (count == 0xFFFF)
        count = quint32(ReadInt());
    if (m_failed)
        return -1;
    // Every listed object takes at least its two-byte tag.
    if (count > kMaxCount || count > BytesLeft() / 2) {
        Fail(QStringLiteral("A list of %1 objects at byte %2 cannot be in this file.").arg(count).arg(start));
        return -1;
    }
    return count;
}

// Objects are recognised by address, so each must stay alive until the archive has finished
// writing. The first CDrawObj writes FFFF, its schema, the length 8 and the name, and takes class
// index 1 and object index 2; a second one writes just 8001 before its record and takes index 3.
void CLayoutArchive::WriteObject(CLayoutObject* object)
{
    if (!object) {
        WriteWord(kNullTag);
        return;
    }
    // An object stored before gets only its index. ReadObject rejects such a tag, so a list meant
    // to be read back must hold each object once.
    if (const auto stored = m_storedObjects.constFind(object); stored != m_storedObjects.cend()) {
        if (*stored < kBigObjectTag) {
            WriteWord(quint16(*stored));
        } else {
            WriteWord(kBigObjectTag);
            WriteInt(qint32(*stored));
        }
        return;
    }
    const QString name = QString::fromLatin1(object->GetClassName());
    if (const auto known = m_storedClasses.constFind(name); known != m_storedClasses.cend()) {
        if (*known < kBigObjectTag) {
            WriteWord(quint16(kClassTag | *known));
        } else {
            WriteWord(kBigObjectTag);
            WriteInt(qint32(kBigClassTag | *known));
        }
    } else {
        WriteWord(kNewClassTag);
        const QByteArray latin = name.toLatin1();
        WriteWord(quint16(object->GetSchema()));
        WriteWord(quint16(latin.size()));
        m_bytes += latin;
        m_storedClasses.insert(name, m_mapCount++);
    }
    // The index is taken before Serialize, because nested objects take theirs during it and
    // ReadObject counts in this order.
    m_storedObjects.insert(object, m_mapCount++);
    object->Serialize(*this);
}

std::unique_ptr<CLayoutObject> CLayoutArchive::ReadObject(const std::function<bool(const CLayoutObject*)>& baseCheck)
{
    const qint64 start = m_pos;
    const quint16 tag = ReadWord();
    if (m_failed || tag == kNullTag)
        return nullptr;
    quint32 objectTag = 0;
    // A short tag is widened to the 32-bit form, so one test serves both: 8001 becomes 80000001.
    if (tag == kBigObjectTag)
        objectTag = quint32(ReadInt());
    else
        objectTag = (quint32(tag & kClassTag) << 16) | quint32(tag & ~kClassTag);
    if (m_failed)
        return nullptr;

    QString name;
    // FFFF also has the class bit set, so it must be tested before the class index below.
    if (tag == kNewClassTag) {
        const int schema = ReadWord();
        const int length = ReadWord();
        if (m_failed)
            return nullptr;
        if (length <= 0 || length > kMaxClassNameLength || !Take(length, "a class name")) {
            Fail(QStringLiteral("A class name at byte %1 is not valid.").arg(start));
            return nullptr;
        }
        name = QString::fromLatin1(m_bytes.constData() + m_pos, length);
        m_pos += length;
        const auto found = Registry().find(name);
        // The stream holds no record length, so an unknown kind cannot be skipped and the whole
        // read has to fail.
        if (found == Registry().end()) {
            Fail(QStringLiteral("The file holds objects of an unknown kind \"%1\".").arg(name));
            return nullptr;
        }
        if (found->second.schema != schema) {
            Fail(QStringLiteral("The objects of kind \"%1\" have format %2, which this program cannot read.")
                    .arg(name)
                    .arg(schema));
            return nullptr;
        }
        if (m_mapCount >= quint32(kMaxCount)) {
            Fail(QStringLiteral("The file holds too many objects."));
            return nullptr;
        }
        m_loadedClasses.insert(m_mapCount++, name);
    } else if (objectTag & kBigClassTag) {
        const quint32 index = objectTag & ~kBigClassTag;
        const auto found = m_loadedClasses.constFind(index);
        // Classes and objects share the numbers, so an index that belongs to an object is not
        // found here and fails too.
        if (index == 0 || found == m_loadedClasses.cend()) {
            Fail(QStringLiteral("An object at byte %1 refers to a kind that is not in the file.").arg(start));
            return nullptr;
        }
        name = *found;
    } else {
        // A second reference to an object read before: the lists of this
        // program hold each object once, so the file is damaged.
        Fail(QStringLiteral("An object at byte %1 is listed twice or refers to nothing.").arg(start));
        return nullptr;
    }

    const RegisteredClass& kind = Registry().at(name);
    std::unique_ptr<CLayoutObject> object = kind.factory();
    // The check sees the empty object before its record is read, so it can judge the kind but not
    // the contents.
    if (!object || (baseCheck && !baseCheck(object.get()))) {
        Fail(QStringLiteral("An object of kind \"%1\" is not allowed at byte %2.").arg(name).arg(start));
        return nullptr;
    }
    m_loadedObjects.insert(m_mapCount++, true);
    // A nested ReadObject overwrites this, so a Serialize that needs ObjectSchema must ask before
    // it reads nested objects.
    m_objectSchema = kind.schema;
    object->Serialize(*this);
    if (m_failed)
        return nullptr;
    return object;
}

// A kind has to be registered before a file holding it is read, or ReadObject fails on its name.
void CLayoutArchive::RegisterClass(const QString& name, int schema, Factory factory)
{
    Registry()[name] = RegisteredClass{schema, std::move(factory)};
}

bool CLayoutArchive::IsRegistered(const QString& name)
{
    return Registry().count(name) != 0;
}
