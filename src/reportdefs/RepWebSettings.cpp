#include "reportdefs/RepWebSettings.h"

#include "platform/FileKinds.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace RepWebSettings {

QString Initials(const QString& name)
{
    QString initials;
    for (const QString& word : name.split(u' ', Qt::SkipEmptyParts))
        initials += word.at(0);
    return initials;
}

QString TypeWord(int reportType)
{
    const ReportKindRow* row = FindReportKind(reportType);
    return row && row->webWordId ? ResString(row->webWordId, kResOutput) : QString();
}

QString SafePrefix(const QString& prefix)
{
    QString safe;
    for (const QChar c : prefix) {
        if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'-'
            || c == u'_' || c == u'.')
            safe += c;
    }
    // Only dots would make "." or ".." of a page name's start.
    if (safe.count(u'.') == safe.size())
        safe.clear();
    return safe.isEmpty() ? QString::fromLatin1(kDefaultPrefix) : safe;
}

QString ExpandPrefix(const QString& pattern, int reportType, const QString& firstPersonName, const QString& dataType)
{
    QString prefix = pattern;
    prefix.replace(QStringLiteral("[WEB]"), Initials(firstPersonName));
    const QString word = TypeWord(reportType);
    prefix.replace(QStringLiteral("[TYPE]"), word);
    prefix.replace(QStringLiteral("[SHORTTYPE]"), word.left(3));
    prefix.replace(QStringLiteral("[DATATYPE]"), dataType);
    return SafePrefix(prefix);
}

bool MustAskFolder(const QString& folder, bool folderPrompt)
{
    if (folderPrompt || folder.isEmpty())
        return true;
    const QFileInfo info(folder);
    return !info.exists() || !info.isDir();
}

namespace {

// What makes a file the one seen before: its device and node, its change
// time and size. A file written again by rename is another node.
QByteArray FileIdentity(const QString& path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    return QByteArray::number(quint64(info.st_dev)) + ':' + QByteArray::number(quint64(info.st_ino)) + ':'
        + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.' + QByteArray::number(qint64(info.st_mtim.tv_nsec))
        + ':' + QByteArray::number(qint64(info.st_size));
}

} // namespace

QStringList OwnFiles(const QString& folder, const QString& prefix)
{
    const QString safe = SafePrefix(prefix);
    QStringList files;
    const QDir dir(folder);
    const QStringList patterns = {safe + QStringLiteral("*.htm"), safe + QStringLiteral("*.jpg"),
        safe + QStringLiteral("*.png"), safe + QStringLiteral("*.gif")};
    for (const QFileInfo& info : dir.entryInfoList(patterns, QDir::Files | QDir::Hidden, QDir::Name)) {
        // The name filters ignore letter case; the program's own names start
        // with the prefix as written.
        if (!info.fileName().startsWith(safe))
            continue;
        // Only what holds what its name says is one of ours: a page or a
        // picture, never a file of another kind under such a name.
        const QString suffix = info.suffix().toLower();
        const FileKind kind = suffix == QLatin1String("htm") ? FileKind::Html : PictureFileKind(suffix);
        if (IdentifyFile(info.absoluteFilePath()) == kind)
            files.append(info.absoluteFilePath());
    }
    return files;
}

ReplacePlan PlanReplace(const QString& folder, const QString& prefix, int removeExisting, bool confirmReplace)
{
    ReplacePlan plan;
    // 0 keeps every earlier page; anything but 1 and 2 is taken as 0, so
    // that no setting ever removes what the program did not write.
    if (removeExisting != 1 && removeExisting != 2)
        return plan;
    plan.files = OwnFiles(folder, prefix);
    if (plan.files.isEmpty())
        return plan;
    for (const QString& file : std::as_const(plan.files))
        plan.identities.append(FileIdentity(file));
    if (confirmReplace)
        plan.questionId = removeExisting == 1 ? RepStr::kReplaceAskPrefix : RepStr::kReplaceKeep;
    plan.remove = removeExisting == 1;
    return plan;
}

QString ReplaceQuestion(const ReplacePlan& plan, const QString& folder, const QString& prefix)
{
    if (plan.questionId == RepStr::kReplaceKeep)
        return FormatMessage(ResString(plan.questionId), SafePrefix(prefix), folder);
    if (plan.questionId)
        return FormatMessage(ResString(plan.questionId), int(plan.files.size()), SafePrefix(prefix), folder);
    return QString();
}

int ApplyReplace(const ReplacePlan& plan)
{
    if (!plan.remove)
        return 0;
    int removed = 0;
    for (qsizetype i = 0; i < plan.files.size(); ++i) {
        const QString& path = plan.files.at(i);
        const QFileInfo info(path);
        if (!info.isFile() || !info.isWritable())
            continue;
        if (i < plan.identities.size() && FileIdentity(path) != plan.identities.at(i))
            continue;
        if (QFile::remove(path))
            ++removed;
    }
    return removed;
}

} // namespace RepWebSettings
