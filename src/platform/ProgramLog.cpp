/*
 * Keeps one log file in a single shared state. OpenLogFile closes the log before it, checks the
 * target, creates the file and writes the heading through WriteLogLine, which later callers use
 * for their own lines. The path and the chosen folder live beside the file, so they outlast it
 * when the log closes.
 */
#include "platform/ProgramLog.h"

#include "platform/FileKinds.h"
#include "platform/FilePaths.h"
#include "platform/MessageBoxes.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

#include <memory>

namespace {

constexpr int kStrLogNotCreated = 2477;

struct LogState
{
    // Null while no log is open; IsLogOpen and WriteLogLine go by this alone.
    std::unique_ptr<QFile> file;
    QString path;
    QString folder;
};

LogState& TheLogState()
{
    static LogState state;
    return state;
}

QString LogFolder()
{
    const QString& folder = TheLogState().folder;
    if (folder.isEmpty())
        return GetDocumentsFolder();
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

bool OpenLogFile(const QString& name, const QString& heading)
{
    LogState& state = TheLogState();
    state.file.reset();
    if (name.isEmpty())
        return false;
    state.path = LogFolder() + name + QStringLiteral(".log");
    // An earlier log of the name is replaced, never a file of another kind.
    if (FileKind existing = FileKind::Missing; !MayWriteOver(state.path, FileKind::Text, &existing)) {
        ShowErrorText(SaveTargetRefusal(state.path, existing));
        return false;
    }
    // Held locally until the open succeeds, so that a failure leaves the shared state without a
    // file.
    auto file = std::make_unique<QFile>(state.path);
    // Truncating replaces an earlier log of the same name.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        ErrorBoxResStr(kStrLogNotCreated, state.path);
        return false;
    }
    state.file = std::move(file);
    const QString when = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
    return WriteLogLine(heading + QStringLiteral("  ") + when);
}

bool WriteLogLine(const QString& line)
{
    QFile* file = TheLogState().file.get();
    if (!file)
        return false;
    // The file is opened without QIODevice::Text, so the CR LF is written here byte for byte.
    const QByteArray bytes = line.toUtf8() + "\r\n";
    const bool written = file->write(bytes) == bytes.size();
    // The flush comes first in the condition so that it also runs after a short write.
    return file->flush() && written;
}

bool IsLogOpen()
{
    return TheLogState().file != nullptr;
}

QString CurrentLogPath()
{
    return TheLogState().path;
}

void SetLogFolder(const QString& folder)
{
    TheLogState().folder = folder;
}
