// Drawing objects on the clipboard: the selected objects of one page view
// written as an object-list record under the program's private data type,
// and read back into another (or the same) document.
//
// Guarantees:
//   * The data is outside input: a wrong mark, an unknown class, a class
//     that is not a drawing object, a count beyond the bytes or the limit,
//     bytes left over or a damaged record gives an error and adds nothing
//     to the document.
//   * Pasted objects get new ids of the target document; links among the
//     pasted objects are kept (remapped to the new objects), links to
//     anything else (objects, box groups, report sections) are dropped, and
//     every pasted object is made ready for its new document (AfterLoad).
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

class CDrawObj;
class CGenDoc;

namespace ObjectClipboard {

// The private data type of the clipboard.
inline constexpr const char* kMimeType = "application/x-tamrix-family-history-objects";
// The most objects one paste takes.
inline constexpr qint64 kMaxObjects = 100000;

// The record of the objects (in the given order) of a document.
QByteArray Write(const QList<CDrawObj*>& objects, CGenDoc& source);

struct PasteResult {
    QList<CDrawObj*> added; // in the target, in record order
    QString error;          // empty on success
};
// Reads a record into the target document; nothing is added on error.
PasteResult Paste(const QByteArray& data, CGenDoc& target);

} // namespace ObjectClipboard
