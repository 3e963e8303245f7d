#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QIODevice;

// The base of the program's plain documents that save to a file of their
// own (options, queries, exports). It proposes a save name made from the
// title, asks for the file through the program's file prompt, and saves so
// that a failure never costs the user the file that was there.
//
// Guarantees:
// - DoSave writes to a temporary file beside the target and renames it over
//   the target only when everything was written: after a failed save the
//   old file is byte for byte what it was, and no half-written file is left.
// - The proposed name holds none of the characters # % ; " / \ :.
class CMyDocument : public QObject
{
    Q_OBJECT

public:
    explicit CMyDocument(QObject* parent = nullptr);

    // The file prompt: (title string id, proposed name, file-type index) ->
    // the chosen path, empty when cancelled. Installed by the application.
    using FilePrompt = std::function<QString(int titleId, const QString& proposed, int fileType)>;
    static void SetFilePrompt(FilePrompt prompt);

    // The title cut before the first character a file name cannot hold,
    // trimmed, plus the extension (with its dot) when one is given.
    static QString CleanSaveName(const QString& title, const QString& extension);

    virtual bool OnNewDocument();
    // Saves to path (asks when empty). With replace the path becomes the
    // document's; without it a copy is saved. False when cancelled or failed.
    bool DoSave(const QString& path, bool replace);
    // Writes the document's contents; false when it could not.
    virtual bool WriteContents(QIODevice& file);

    QString title() const { return m_title; }
    void SetTitle(const QString& title) { m_title = title; }
    QString pathName() const { return m_pathName; }
    void SetPathName(const QString& path) { m_pathName = path; }
    QString proposedSaveName() const { return m_proposedSaveName; }
    void SetProposedSaveName(const QString& name) { m_proposedSaveName = name; }
    // The extension of the document's files (".tqy"), empty when none.
    QString defaultExtension() const { return m_extension; }
    void SetDefaultExtension(const QString& extension) { m_extension = extension; }
    int fileTypeIndex() const { return m_fileType; }
    void SetFileTypeIndex(int index) { m_fileType = index; }
    bool isModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

protected:
    // Saves to a name: the contents go through a temporary file that
    // replaces the target only when complete.
    virtual bool OnSaveDocument(const QString& path);

private:
    QString m_proposedSaveName;
    int m_fileType = -1;
    QString m_title;
    QString m_pathName;
    QString m_extension;
    bool m_modified = false;
};
