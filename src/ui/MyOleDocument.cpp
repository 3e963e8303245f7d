/*
 * Loads a document by emptying it, passing the opened file to the virtual ReadContents and taking
 * over the path only after a successful read.
 */
#include "ui/MyOleDocument.h"

#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"

#include <QFile>

namespace {

enum : int { kStrOpenFailed = 61697 };

} // namespace

CMyOleDocument::CMyOleDocument(QObject* parent)
    : CMyDocument(parent)
{
}

bool CMyOleDocument::ReadContents(QIODevice&)
{
    return true;
}

bool CMyOleDocument::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBoxResStr(kStrOpenFailed, path);
        return false;
    }
    DeleteContents();
    SetModifiedFlag(true); // while loading
    bool read = true;
    {
        // The inner block ends the wait cursor's life before an error box can appear.
        CWaitCursor wait;
        if (file.size() > 0)
            read = ReadContents(file);
    }
    file.close();
    SetModifiedFlag(false);
    if (!read) {
        // Drops whatever a failed read had already put into the document.
        DeleteContents();
        ErrorBoxResStr(kStrOpenFailed, path);
        return false;
    }
    SetPathName(path);
    return true;
}
