/*
 * Saves a document to a file chosen by the caller or through one prompt shared by all documents.
 * DoSave settles the name and passes it to OnSaveDocument, which has WriteContents fill a
 * temporary file and then commits it. The path changes only after a successful save.
 */
#include "ui/MyDocument.h"

#include "platform/MessageBoxes.h"
#include "platform/WaitCursor.h"

#include <QSaveFile>

namespace {

enum : int { kStrSaveAs = 441, kStrSaveCopyAs = 686, kStrSaveFailed = 41574 };

CMyDocument::FilePrompt& Prompt()
{
    static CMyDocument::FilePrompt prompt;
    return prompt;
}

} // namespace

CMyDocument::CMyDocument(QObject* parent)
    : QObject(parent)
{
}

void CMyDocument::SetFilePrompt(FilePrompt prompt)
{
    Prompt() = std::move(prompt);
}

QString CMyDocument::CleanSaveName(const QString& title, const QString& extension)
{
    QString name = title.trimmed();
    static const QString forbidden = QStringLiteral("#%;\"/\\:");
    // Cuts at the first forbidden character instead of replacing it: "Smith: 1/2" with ".tqy"
    // gives "Smith.tqy". A title starting with one gives an empty name, without extension.
    for (qsizetype i = 0; i < name.size(); ++i) {
        if (forbidden.contains(name.at(i))) {
            name.truncate(i);
            break;
        }
    }
    while (!name.isEmpty() && name.back().isSpace())
        name.chop(1);
    if (!name.isEmpty() && !extension.isEmpty())
        name += extension;
    return name;
}

bool CMyDocument::OnNewDocument()
{
    m_pathName.clear();
    m_modified = false;
    return true;
}

bool CMyDocument::WriteContents(QIODevice&)
{
    return true;
}

bool CMyDocument::OnSaveDocument(const QString& path)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ErrorBoxResStr(kStrSaveFailed, file.errorString());
        return false;
    }
    if (!WriteContents(file)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        ErrorBoxResStr(kStrSaveFailed, file.errorString());
        return false;
    }
    // Reached only after the commit, so a failed save leaves the modified flag as it was.
    m_modified = false;
    return true;
}

bool CMyDocument::DoSave(const QString& path, bool replace)
{
    QString name = path;
    if (name.isEmpty())
        name = m_proposedSaveName;
    if (name.isEmpty())
        name = m_pathName;
    // The title is the last resort, and only for a replacing save; a copy may reach the prompt
    // with no proposed name.
    if (name.isEmpty() && replace)
        name = CleanSaveName(m_title, m_extension);
    if (path.isEmpty()) {
        // Without an installed prompt the save ends like a cancelled one.
        if (!Prompt())
            return false;
        name = Prompt()(replace ? kStrSaveAs : kStrSaveCopyAs, name, m_fileType);
        if (name.isEmpty())
            return false; // cancelled
    }
    bool saved = false;
    {
        CWaitCursor wait;
        saved = OnSaveDocument(name);
    }
    if (!saved)
        return false; // the temporary file is gone; the old file is untouched
    if (replace)
        m_pathName = name;
    return true;
}
