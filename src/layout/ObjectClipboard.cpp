/*
 * Turns drawing objects into one byte record and builds new objects from such a record. Write and
 * Paste must agree on the order of the fields: mark, file version, count, then the objects. Paste
 * fills a scratch document first and moves the objects to the target only once the whole record
 * has been read, so a failed read leaves the target's object list as it was.
 */
#include "layout/ObjectClipboard.h"

#include "layout/DrawObj.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"

#include <memory>

namespace {

const QByteArray kClipboardMark("TMRXOBJS");

} // namespace

namespace ObjectClipboard {

QByteArray Write(const QList<CDrawObj*>& objects, CGenDoc& source)
{
    // Objects are written in the program's own record whatever the
    // document's output format is.
    const int format = source.m_nOutputFormat;
    source.m_nOutputFormat = CGenDoc::kNative;
    CLayoutArchive archive(&source);
    archive.WriteRaw(kClipboardMark);
    archive.WriteInt(source.m_nFileVersion);
    archive.WriteListCount(objects.size());
    for (CDrawObj* object : objects)
        archive.WriteObject(object);
    // The switch was made on the caller's own document, so its format goes back before returning.
    source.m_nOutputFormat = format;
    return archive.Bytes();
}

PasteResult Paste(const QByteArray& data, CGenDoc& target)
{
    PasteResult result;
    if (!data.startsWith(kClipboardMark)) {
        result.error = QStringLiteral("The clipboard does not hold drawing objects.");
        return result;
    }
    // The objects are read into a scratch document first: their links then
    // find only each other.
    CGenDoc scratch;
    scratch.m_pOptions = target.m_pOptions;
    scratch.SetDatabaseDoc(target.GetDatabaseDoc());
    CLayoutArchive archive(data.mid(kClipboardMark.size()), &scratch);
    const int version = archive.ReadInt();
    if (!archive.Failed() && (version < 3000 || version > 9999))
        archive.Fail(QStringLiteral("The clipboard's drawing objects are of an unknown version."));
    scratch.m_nFileVersion = version;
    // A failed archive gives -1, so the loop below does not run and control reaches the shared
    // error return.
    const qint64 count = archive.Failed() ? -1 : archive.ReadListCount();
    // An object is taken to need at least one byte: a count of 5000 with 200 bytes left is refused
    // before the loop starts.
    if (!archive.Failed() && (count < 1 || count > kMaxObjects || count > archive.BytesLeft()))
        archive.Fail(QStringLiteral("The clipboard holds a wrong number of drawing objects."));
    for (qint64 i = 0; i < count && !archive.Failed(); ++i) {
        // The test lets only drawing objects through, which is what makes the static_cast below
        // valid.
        std::unique_ptr<CLayoutObject> read
            = archive.ReadObject([](const CLayoutObject* object) { return dynamic_cast<const CDrawObj*>(object) != nullptr; });
        if (!read) {
            if (!archive.Failed())
                archive.Fail(QStringLiteral("The clipboard holds an empty drawing object."));
            break;
        }
        std::unique_ptr<CDrawObj> object(static_cast<CDrawObj*>(read.release()));
        scratch.AddObject(std::move(object));
    }
    if (!archive.Failed() && archive.BytesLeft() != 0)
        archive.Fail(QStringLiteral("The clipboard's drawing objects are followed by unknown data."));
    if (archive.Failed()) {
        result.error = archive.ErrorMessage();
        return result;
    }
    const QList<CDrawObj*> objects = scratch.GetObjects();
    // This waits until every object has been added, since an object may link to one that comes
    // later in the record.
    for (CDrawObj* object : objects)
        object->AfterLoad(&scratch);
    // The loop runs over its own copy of the list, so taking objects out of the scratch document
    // does not disturb it.
    for (CDrawObj* object : objects) {
        std::unique_ptr<CDrawObj> owned = scratch.RemoveObject(object, false);
        owned->m_nId = 0;
        owned->ForgetStoredLinks();
        owned->m_pOwner = nullptr;
        owned->m_pOptions = nullptr;
        owned->m_pDatabaseDoc = target.GetDatabaseDoc();
        result.added.append(target.AddObject(std::move(owned)));
    }
    // Made ready for the document they now live in: the links already found
    // stay, as their ids are forgotten.
    for (CDrawObj* object : std::as_const(result.added)) {
        CDrawObj* linked = object->m_pLinked;
        object->AfterLoad(&target);
        object->m_pLinked = linked;
        object->m_pGroup = nullptr;
    }
    target.SetModifiedFlag();
    return result;
}

} // namespace ObjectClipboard
