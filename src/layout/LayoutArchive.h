// The archive of page-layout files: chart files, report files and their
// object lists, in the byte layout the earlier program's framework wrote:
// little-endian 16- and 32-bit integers and 8-byte doubles; strings with a
// length prefix (one byte below 255, else FF and 16 bits below 0xFFFE, else
// FF FF FF and 32 bits), as UTF-16LE behind the mark FF FE FF or as 8-bit
// text without it; object references as tags: 0 none, FFFF a new class
// (16-bit schema, 16-bit name length, the name) followed by the object,
// 8000 | n the class registered n-th in this archive, 7FFF followed by a
// 32-bit tag for large indexes. Classes and objects share one index space
// per archive, starting at 1.
//
// Guarantees:
//   * A reader never reads past its buffer: every read checks the bytes
//     left; a short read marks the archive failed with a message and gives
//     0 or an empty value, and every later read fails too.
//   * Counts are checked before anything is allocated for them: against the
//     bytes left (each item takes at least the given size) and a maximum.
//   * Class names are checked against the registry and their schema numbers
//     against the registered ones; an unknown class, a bad schema, an index
//     outside the archive's maps or a second reference to a stored object
//     fails the read instead of creating or sharing anything.
//   * A writer always writes strings in the UTF-16 form.
#pragma once

#include "layout/OutputForm.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <utility>

#include <functional>
#include <memory>

class CGenDoc;
class CLayoutObject;

class CLayoutArchive
{
public:
    // The largest list any record may hold; files never come near it.
    static constexpr qint64 kMaxCount = 10'000'000;

    // A writing archive for the document (none: a lone object is written,
    // in the native format).
    explicit CLayoutArchive(CGenDoc* document = nullptr);
    // A reading archive over the bytes.
    CLayoutArchive(QByteArray bytes, CGenDoc* document);

    bool IsStoring() const { return m_storing; }
    bool IsLoading() const { return !m_storing; }
    CGenDoc* GetDocument() const { return m_pDocument; }
    // The file version and output format of the archive's document: 3107
    // and native (3) without one.
    int FileVersion() const;
    int OutputFormat() const;
    // What the archive writes: the output form of its output format.
    const COutputForm& Form() const;

    // The bytes written so far.
    const QByteArray& Bytes() const { return m_bytes; }
    // The bytes written so far, handed over: the archive goes on empty (an
    // output written in pieces as it is made).
    QByteArray TakeBytes() { return std::exchange(m_bytes, QByteArray()); }
    qint64 BytesLeft() const { return m_storing ? 0 : m_bytes.size() - m_pos; }
    qint64 Position() const { return m_pos; }

    void WriteByte(quint8 value);
    void WriteInt(qint32 value);
    void WriteWord(quint16 value);
    void WriteDouble(double value);
    void WriteString(const QString& text);
    // Output forms: bytes as they stand.
    void WriteRaw(const QByteArray& bytes) { m_bytes += bytes; }
    // A text of an output form, escaped for the document's output format;
    // in RTF and HTML it starts on a new line unless it begins with a line
    // break or an RTF header.
    void WriteOutputText(const QString& text);

    quint8 ReadByte();
    qint32 ReadInt();
    quint16 ReadWord();
    double ReadDouble();
    QString ReadString();

    // A 32-bit count of items each at least itemSize bytes long; -1 (and the
    // archive failed) when negative, above max or longer than what is left.
    qint64 ReadCount(qint64 itemSize, qint64 max = kMaxCount);
    // The count of an object list: 16 bits, or FFFF and 32 bits.
    void WriteListCount(qint64 count);
    qint64 ReadListCount();

    // Writes the object behind its class tag (new class or class index).
    void WriteObject(CLayoutObject* object);
    // Reads one new object of a registered class and its record; null when
    // the tag is "none" or the read failed (see Failed()). When baseCheck is
    // given it must accept the created object, else the read fails.
    std::unique_ptr<CLayoutObject> ReadObject(const std::function<bool(const CLayoutObject*)>& baseCheck = {});
    // The schema of the class of the object being read.
    int ObjectSchema() const { return m_objectSchema; }

    // Marks the archive failed with the message (the first message stays).
    void Fail(const QString& message);
    bool Failed() const { return m_failed; }
    const QString& ErrorMessage() const { return m_error; }

    // The class registry: a name, its schema and a maker of empty objects.
    // The page layout registers its own kinds; charts and reports register
    // theirs at start-up. Registering a name again replaces it.
    using Factory = std::function<std::unique_ptr<CLayoutObject>()>;
    static void RegisterClass(const QString& name, int schema, Factory factory);
    static bool IsRegistered(const QString& name);

private:
    bool Take(qint64 size, const char* what);
    quint64 Unsigned(int size);

    bool m_storing = true;
    CGenDoc* m_pDocument = nullptr;
    QByteArray m_bytes;
    qint64 m_pos = 0;
    bool m_failed = false;
    QString m_error;
    int m_objectSchema = 0;
    // Writing: class name -> index. Reading: index -> class name (0 unused).
    quint32 m_mapCount = 1;
    QHash<QString, quint32> m_storedClasses;
    QHash<quint32, QString> m_loadedClasses;
    QHash<quint32, bool> m_loadedObjects;
    QHash<const CLayoutObject*, quint32> m_storedObjects;
};
