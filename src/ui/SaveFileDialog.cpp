/*
 * Builds the save dialog from a list of file types and returns the path the user settles on. The
 * SaveFileTypes functions each make one type through MakeSaveFileType; a caller lists the ones it
 * offers, and a type's position in that list is the index used from then on. AskSaveFileName runs
 * the dialog that MakeSaveFileDialog prepares and hands the chosen index back. WithSaveExtension
 * works on a path alone, without a dialog.
 */
#include "ui/SaveFileDialog.h"

#include "foundation/StringLoader.h"
#include "ui/FileDialogRules.h"
#include "ui/MyFileDialog.h"

#include <QFileInfo>
#include <QObject>

namespace {

// Numbers of the type names read through ResString. The types without an entry here take a fixed
// name or one from tr().
enum : int {
    kStrDatabaseFiles = 35842,
    kStrExportOptionFiles = 47990,
    kStrQueryFiles = 47991,
    kStrChartFiles = 47993,
    kStrChartOptionFiles = 47994,
    kStrReportFiles = 47995,
    kStrReportOptionFiles = 47996,
    kStrWebPages = 47997,
};

} // namespace

SaveFileType MakeSaveFileType(const QString& name, const QString& extension, FileKind kind)
{
    // "GEDCOM" and "ged" give the filter "GEDCOM (*.ged)". Both values go in with one arg call, so
    // a "%2" inside a name is not filled in by mistake.
    return {QStringLiteral("%1 (*.%2)").arg(name, extension), extension, kind};
}

namespace SaveFileTypes {

SaveFileType FamilyDatabase()
{
    return MakeSaveFileType(ResString(kStrDatabaseFiles), QStringLiteral("tdb"), FileKind::FamilyDatabase);
}
SaveFileType ChartOptions()
{
    return MakeSaveFileType(ResString(kStrChartOptionFiles), QStringLiteral("tco"), FileKind::ChartOptions);
}
SaveFileType ReportOptions()
{
    return MakeSaveFileType(ResString(kStrReportOptionFiles), QStringLiteral("tro"), FileKind::ReportOptions);
}
SaveFileType Chart()
{
    return MakeSaveFileType(ResString(kStrChartFiles), QStringLiteral("tct"), FileKind::ChartDocument);
}
SaveFileType Report()
{
    return MakeSaveFileType(ResString(kStrReportFiles), QStringLiteral("trt"), FileKind::ReportDocument);
}
SaveFileType Rtf()
{
    return MakeSaveFileType(QStringLiteral("Rich Text Format"), QStringLiteral("rtf"), FileKind::Rtf);
}
SaveFileType Html()
{
    return MakeSaveFileType(ResString(kStrWebPages), QStringLiteral("htm"), FileKind::Html);
}
SaveFileType Text()
{
    return MakeSaveFileType(QObject::tr("Text files"), QStringLiteral("txt"), FileKind::Text);
}
SaveFileType Gedcom()
{
    return MakeSaveFileType(QStringLiteral("GEDCOM"), QStringLiteral("ged"), FileKind::Gedcom);
}
SaveFileType ExportOptions()
{
    return MakeSaveFileType(ResString(kStrExportOptionFiles), QStringLiteral("txo"), FileKind::ExportOptions);
}
SaveFileType Query()
{
    return MakeSaveFileType(ResString(kStrQueryFiles), QStringLiteral("tqy"), FileKind::Query);
}
SaveFileType Png()
{
    return MakeSaveFileType(QObject::tr("PNG pictures"), QStringLiteral("png"), FileKind::Png);
}
SaveFileType Jpeg()
{
    return MakeSaveFileType(QObject::tr("JPEG pictures"), QStringLiteral("jpg"), FileKind::Jpeg);
}
SaveFileType Bmp()
{
    return MakeSaveFileType(QObject::tr("Bitmap pictures"), QStringLiteral("bmp"), FileKind::Bmp);
}
// Carries the general zip kind, so the kind does not tell a backup from another zip archive.
SaveFileType Backup()
{
    return MakeSaveFileType(QObject::tr("Backups"), QStringLiteral("zip"), FileKind::Zip);
}

} // namespace SaveFileTypes

std::unique_ptr<CMyFileDialog> MakeSaveFileDialog(QWidget* parent, const QString& title, const QString& start,
    const QList<SaveFileType>& types, int selected)
{
    // Three lists in step: entry i of each describes types[i], so a type must be added to all of
    // them or to none.
    QStringList filters;
    QStringList extensions;
    QList<FileKind> kinds;
    for (const SaveFileType& type : types) {
        filters.append(type.filter);
        extensions.append(type.extension);
        kinds.append(type.kind);
    }
    const QFileInfo info(start);
    // An existing folder becomes the starting directory and proposes no name; other text, such as
    // the path of a file still to be made, goes in as the proposed file.
    const bool folder = !start.isEmpty() && info.isDir();
    // value() gives an empty extension when selected lies outside the list, as it does for an
    // empty list, where indexing would fail.
    auto dialog = std::make_unique<CMyFileDialog>(false, extensions.value(selected), folder ? QString() : start,
        filters, extensions, parent);
    if (folder)
        dialog->setDirectory(start);
    dialog->SetFileKinds(kinds);
    dialog->setWindowTitle(title);
    dialog->selectType(selected);
    return dialog;
}

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& start, const QList<SaveFileType>& types,
    int* selected)
{
    // A null selected or a negative index starts at the first type.
    const std::unique_ptr<CMyFileDialog> dialog =
        MakeSaveFileDialog(parent, title, start, types, selected ? qMax(0, *selected) : 0);
    // Leaves before selected is written, so after a cancel the caller still has its earlier
    // choice.
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return QString();
    if (selected)
        *selected = dialog->currentType();
    return dialog->selectedFiles().first();
}

QString WithSaveExtension(const QString& path, const SaveFileType& type)
{
    // With the type "jpg", "photo" becomes "photo.jpg", while "photo.bmp" stays: an extension
    // already there is kept even when it is not the type's.
    if (path.isEmpty() || !ExtensionOf(path).isEmpty() || type.extension.isEmpty())
        return path;
    return path + QLatin1Char('.') + type.extension;
}
