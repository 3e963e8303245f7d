// A chart document is saved beside its file and put in its place only when
// whole: a save that fails leaves the file that was there as it was.
#include "charts/GenChartDoc.h"
#include "layout/DrawAnnotate.h"
#include "platform/LogFontEx.h"
#include "platform/ScopedAppServices.h"
#include "support/PrivateFileSystem.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace {

TEST(ChartDocumentSave, AFullDiskKeepsTheOldChartFile)
{
    ScopedAppServices services;
    // The callback answers with text: an empty string means that its checks held, anything else
    // names the step that went wrong and becomes the failure compared at the end.
    const PrivateFileSystemResult result = RunWithPrivateFileSystem(64 << 10, [](const QString& mount) -> QString {
        const QString target = mount + QStringLiteral("/Family.tch");
        CGenChartDoc chart;
        auto note = std::make_unique<CDrawAnnotate>(PageRect{100, 100, 300, 140}, CLogFontEx(), &chart);
        note->m_text = QStringLiteral("Sailed from Hull");
        // The chart takes over the note, so this plain pointer is kept to change the text between
        // the two saves.
        CDrawAnnotate* placed = static_cast<CDrawAnnotate*>(chart.AddObject(std::move(note)));
        if (!chart.OnSaveDocument(target))
            return QStringLiteral("the first save failed");
        const QString before = FileSha256(target);
        if (before.isEmpty())
            return QStringLiteral("nothing was written");
        placed->m_text = QString(40000, QLatin1Char('x')); // far more than the disk holds
        // The filler comes after the first save, which needs room to write the file that the
        // second must leave intact.
        if (!FillFileSystem(mount + QStringLiteral("/filler")))
            return QStringLiteral("the disk could not be filled");
        if (chart.OnSaveDocument(target))
            return QStringLiteral("a save on a full disk reported success");
        if (FileSha256(target) != before)
            return QStringLiteral("the old file changed");
        QStringList left = QDir(mount).entryList(QDir::Files);
        left.sort();
        // Any other listed name, such as a half-written copy, fails here. Sorting puts the capital
        // F before the small f, matching the expected order.
        if (left != QStringList{QStringLiteral("Family.tch"), QStringLiteral("filler")})
            return QStringLiteral("left behind: ") + left.join(QLatin1Char(' '));
        return QString();
    });
    // Without a mount there is no outcome to judge, so this comes before the failure text is
    // compared.
    if (!result.available)
        GTEST_SKIP() << "no private file system can be mounted here";
    EXPECT_EQ(result.failure, QString());
}

} // namespace
