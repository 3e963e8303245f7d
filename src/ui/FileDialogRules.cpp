/*
 * Decides what a typed file name or folder path means, without showing anything itself. The
 * extension functions share one idea of where the file name starts, and JudgeSaveName builds on
 * them: it compares the typed extension with the expected one, then looks for another type, and
 * only then replaces it. The folder functions resolve relative text against the current folder and
 * read the disk, but create nothing.
 */
#include "ui/FileDialogRules.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Where the file-name part starts.
qsizetype FileNameStart(const QString& name)
{
    // Either separator counts, whichever comes last; with neither, both searches give -1 and the
    // name starts at 0.
    const qsizetype slash = qMax(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\')));
    return slash + 1;
}

qsizetype ExtensionDot(const QString& name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // In "a.b/c" the dot is at 1 but the name starts at 4, so there is no extension. A leading dot
    // does count: ".tdb" has the extension "tdb".
    return dot >= FileNameStart(name) ? dot : -1;
}

} // namespace

QString ExtensionOf(const QString& name)
{
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? QString() : name.mid(dot + 1);
}

QString ReplaceExtension(const QString& name, const QString& ext)
{
    const qsizetype dot = ExtensionDot(name);
    QString base = dot < 0 ? name : name.left(dot);
    if (ext.isEmpty())
        return base;
    // "a.." is cut at its last dot to "a.", which already ends in a dot, so "tdb" gives "a.tdb".
    if (!base.endsWith(QLatin1Char('.')))
        base += QLatin1Char('.');
    return base + ext;
}

int TypeOfTypedName(const QString& typed, const QStringList& typeExtensions, int current)
{
    const QString ext = ExtensionOf(typed);
    if (ext.isEmpty())
        return -1;
    // The current type is tested before the search, so when two types share an extension the
    // choice does not jump to the earlier one.
    if (current >= 0 && current < typeExtensions.size()
        && ext.compare(typeExtensions.at(current), Qt::CaseInsensitive) == 0)
        return -1;
    for (int i = 0; i < typeExtensions.size(); ++i) {
        if (!typeExtensions.at(i).isEmpty() && ext.compare(typeExtensions.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// With types "tdb" and "txt" and the first chosen, "a.TDB" is accepted unchanged, "a.txt" asks for
// a switch to type 1, "a.doc" is corrected to "a.tdb", and plain "a" is accepted as "a.tdb".
SaveNameDecision JudgeSaveName(const QString& typed, const QStringList& typeExtensions, int current,
    const QString& defaultExt)
{
    SaveNameDecision decision;
    decision.name = typed;
    QString expected = current >= 0 && current < typeExtensions.size() ? typeExtensions.at(current) : QString();
    if (expected.isEmpty())
        expected = defaultExt;
    if (expected.isEmpty())
        return decision;
    const QString ext = ExtensionOf(typed);
    if (ext.compare(expected, Qt::CaseInsensitive) == 0)
        return decision;
    const int other = TypeOfTypedName(typed, typeExtensions, current);
    if (other >= 0) {
        decision.action = SaveNameDecision::SwitchType;
        decision.typeIndex = other;
        return decision;
    }
    decision.name = ReplaceExtension(typed, expected);
    // A typed extension was replaced: the user sees the corrected name first.
    decision.action = ext.isEmpty() ? SaveNameDecision::Accept : SaveNameDecision::Corrected;
    return decision;
}

FolderDecision JudgeFolderPath(const QString& typed, const QString& currentFolder)
{
    FolderDecision decision;
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return decision;
    // An absolute path ignores currentFolder. cleanPath resolves ".." and drops a trailing
    // separator, which is why an accepted folder gets one added below; the root "/" keeps its own.
    const QString path = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(QDir::fromNativeSeparators(text)));
    const QFileInfo info(path);
    decision.path = path;
    if (info.isDir()) {
        decision.result = FolderDecision::Accepted;
        if (!decision.path.endsWith(QLatin1Char('/')))
            decision.path += QLatin1Char('/');
    } else if (info.exists()) {
        decision.result = FolderDecision::IsAFile;
    } else {
        decision.result = FolderDecision::Missing;
    }
    return decision;
}

QString CompleteFolderPath(const QString& typed, const QString& currentFolder)
{
    if (typed.isEmpty())
        return {};
    const QString text = QDir::fromNativeSeparators(typed);
    const qsizetype slash = text.lastIndexOf(QLatin1Char('/'));
    const QString head = text.left(slash + 1); // the folder part as typed, with its separator
    const QString last = text.mid(slash + 1);
    if (last.isEmpty())
        return {};
    const QDir parent(QDir(currentFolder).absoluteFilePath(head.isEmpty() ? QStringLiteral(".") : head));
    QString found;
    for (const QString& name : parent.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (!name.startsWith(last, Qt::CaseInsensitive))
            continue;
        // A second match makes the completion ambiguous, even when one of the folders equals the
        // typed part exactly.
        if (!found.isEmpty())
            return {};
        found = name;
    }
    // This comparison respects case, so typing "doc" for a folder "Doc" still returns the
    // corrected spelling.
    if (found.isEmpty() || found == last)
        return {};
    return head + found;
}

void AppendTemplateFilter(FileFilterList& list, const QString& filterName, const QString& filterExt, bool makeDefault)
{
    // A document type's extension is stored with its dot (".tdb").
    list.filters.append(QStringLiteral("%1 (*%2)").arg(filterName, filterExt));
    const QString bare = filterExt.startsWith(QLatin1Char('.')) ? filterExt.mid(1) : filterExt;
    list.extensions.append(bare);
    if (!makeDefault)
        return;
    list.defaultSuffix = bare;
    // The filter just appended is the last one, so its index is the size less one: 0 for the
    // first. A later call with makeDefault overrides an earlier one.
    list.selected = int(list.filters.size()) - 1;
}
