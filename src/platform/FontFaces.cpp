#include "platform/FontFaces.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

#include <iterator>

namespace {

// Liberation 2 draws each of these to the advance widths of the face it
// stands for; the older names of the same designs go with them.
constexpr FontTwin kFontTwins[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
};

} // namespace

const FontTwin* FontTwins(int* count)
{
    if (count)
        *count = int(std::size(kFontTwins));
    return kFontTwins;
}

QString MetricTwinOf(const QString& face)
{
    for (const FontTwin& twin : kFontTwins) {
        if (face.compare(QLatin1String(twin.windowsFace), Qt::CaseInsensitive) == 0)
            return QString::fromLatin1(twin.freeFace);
    }
    return face;
}

QStringList InstallFontFaces()
{
    static bool installed = false;
    static QStringList missing;
    if (installed)
        return missing;
    installed = true;
    const QStringList families = QFontDatabase::families();
    for (const FontTwin& twin : kFontTwins) {
        const QString windowsFace = QString::fromLatin1(twin.windowsFace);
        const QString freeFace = QString::fromLatin1(twin.freeFace);
        QFont::insertSubstitution(windowsFace, freeFace);
        if (families.contains(windowsFace, Qt::CaseInsensitive) || families.contains(freeFace, Qt::CaseInsensitive))
            continue;
        missing.append(windowsFace);
        // Said once, so that a report that lays out differently from a word
        // processor's reading of it can be traced to the face actually used.
        qWarning("Font \"%s\" is not installed, nor its metric twin \"%s\": text is measured with \"%s\"",
            twin.windowsFace, twin.freeFace, qPrintable(QFontInfo(QFont(windowsFace)).family()));
    }
    return missing;
}
