// The small stores the preferences document keeps in the profile for the
// rest of the program, and the template menus.
#include "prefs/OptionsDoc.h"

#include "platform/MessageBoxes.h"
#include "prefs/PrefsProfile.h"
#include "prefs/ReopenList.h"
#include "prefs/SystemValues.h"

#include <QtEndian>

#include <utility>

namespace {

const QString kOperationSection = QStringLiteral("Operation");
const QString kDisplaySection = QStringLiteral("Display");
const QString kWebSection = QStringLiteral("Web");
// RestoreLayoutArrays accepts a stored layout only when OpenWindows begins with this value.
constexpr int kLayoutMarker = 78;
// The marker alone is no layout; at least one more entry has to follow it.
constexpr int kMinimumLayoutWindows = 2;
// Columns never number beyond this either way: anything further is not a column.
constexpr int kLargestSortColumn = 19;
// A dialog size larger than this was not written by this program.
constexpr int kLargestDialogSide = 0x4000;

// Returns a reference so that SetTemplateMenuBuilder can swap the builder in place. The static is
// made on first use, and the whole process shares it, not one document.
COptionsDoc::TemplateMenuBuilder& MenuBuilder()
{
    static COptionsDoc::TemplateMenuBuilder builder;
    return builder;
}

// Packs each value into four little-endian bytes whatever the machine's byte order: {78, 3}
// becomes 4E 00 00 00 03 00 00 00. An empty list gives an empty array. ReadProfileDwordArray is
// the inverse.
QByteArray DwordBytes(const QList<qint32>& values)
{
    QByteArray bytes(values.size() * 4, '\0');
    for (qsizetype i = 0; i < values.size(); ++i)
        qToLittleEndian<qint32>(values.at(i), bytes.data() + 4 * i);
    return bytes;
}

// Joins the rectangles without a count or header, 16 bytes each, so the number of rectangles
// follows from the length alone.
QByteArray RectArrayBytes(const QList<WndRect>& rects)
{
    QByteArray bytes;
    for (const WndRect& rect : rects)
        AppendRect(bytes, rect);
    return bytes;
}

// The profile entry for one list on one page: page 12 and list 1 give "Page12LastSortCol1". Setter
// and getter both build the name here, so they cannot drift apart.
QString SortColumnEntry(int pageId, int listIndex)
{
    return QStringLiteral("Page%1LastSortCol%2").arg(pageId).arg(listIndex);
}

QString DialogEntry(int dialogId)
{
    return QStringLiteral("Dialog%1").arg(dialogId);
}

} // namespace

// --- Template menus ----------------------------------------------------------------

QList<TemplateMenuEntry> COptionsDoc::FillTemplateMenu(const TemplateSubmenu& menu, QStringList& files) const
{
    // The chart flag picks folder and extension together. The folder names carry their own
    // trailing slash because the file search gets them as they stand.
    const QString folder = PrefsProgramFolder()
        + (menu.chart ? QStringLiteral("Chart Options Menu/") : QStringLiteral("Report Options Menu/"));
    const QString extension = menu.chart ? QStringLiteral("TCO") : QStringLiteral("TRO");
    const QList<TemplateMenuEntry> entries =
        MakeTemplateMenu(LoadMessageString(kStrTemplateDefault),
                         FindTemplateFiles(folder, extension, QString::fromLatin1(menu.name), menu.shared),
                         menu.firstCommandId, LanguageSortLocale(LanguageId));
    // The file list is rebuilt in step with the entries: files[i] is the path of entry i, so a
    // position in the menu also finds its file.
    files.clear();
    for (const TemplateMenuEntry& entry : entries)
        files.append(entry.path);
    return entries;
}

// Fills one slot for each submenu in the table. The builder runs last, so that it finds the
// finished menus.
void COptionsDoc::BuildTemplateMenus()
{
    const auto& menus = TemplateSubmenus();
    for (size_t i = 0; i < TemplateMenus.size(); ++i) {
        // There may be more slots than submenus; the surplus ones are emptied so that nothing from
        // an earlier build stays in them.
        if (i < size_t(menus.size())) {
            TemplateMenus[i] = FillTemplateMenu(menus[i], TemplateFiles[i]);
        } else {
            TemplateMenus[i].clear();
            TemplateFiles[i].clear();
        }
    }
    // Having no builder set is allowed; the menus are then filled but nobody is called.
    if (MenuBuilder())
        MenuBuilder()();
}

// Hands back the builder that was set before, so a caller can install its own for a while and then
// restore the old one.
COptionsDoc::TemplateMenuBuilder COptionsDoc::SetTemplateMenuBuilder(TemplateMenuBuilder builder)
{
    return std::exchange(MenuBuilder(), std::move(builder));
}

// --- The reopen list -------------------------------------------------------------------

void COptionsDoc::WriteLastDatabase()
{
    // Writes the complete list each time, as the profile holds it in a single text entry.
    WritePrefsString(kOperationSection, LastDatabaseEntry(), JoinReopenList(LastDatabase));
}

void COptionsDoc::AddLastDatabase(const QString& path)
{
    // An empty path empties the whole list. A path already listed keeps its place and is not added
    // twice. The entry is written in each of these cases.
    if (path.isEmpty())
        LastDatabase.clear();
    else if (!LastDatabase.contains(path))
        LastDatabase.append(path);
    WriteLastDatabase();
}

void COptionsDoc::RemoveLastDatabase(const QString& path)
{
    // Paths compare exactly, including case. When the path is not in the list, nothing is written.
    if (path.isEmpty() || !LastDatabase.removeOne(path))
        return;
    WriteLastDatabase();
}

// --- Paths and layout ----------------------------------------------------------------------

void COptionsDoc::WriteIfChanged(const QString& section, const QString& name, const QVariant& value)
{
    // Section and name together form the key, in the same form that SaveLayoutArrays uses; both
    // must agree for the comparison below to work.
    const QString key = section + QLatin1Char('/') + name;
    // While remembering, the value is only noted in m_stored and the profile is left alone.
    if (!m_remembering) {
        const auto stored = m_stored.constFind(key);
        if (stored != m_stored.cend() && *stored == value)
            return;
        // Byte arrays must be written as binary, because ReadProfileBinary treats text as missing.
        // Other values are written as their text, which ReadProfileInt can still turn back into a
        // number.
        if (value.metaType().id() == QMetaType::QByteArray)
            WritePrefsBinary(section, name, value.toByteArray());
        else
            WritePrefsString(section, name, value.toString());
    }
    m_stored.insert(key, value);
}

// Passes the paths, last-used formats and layout arrays through WriteIfChanged, so that unchanged
// entries cause no write. RememberPathsAndLayout runs this same method, so a field added here is
// covered by both.
void COptionsDoc::SavePathsAndLayout()
{
    // Each row pairs a profile entry name with the member that holds its value; a new path in this
    // section needs only a new row.
    for (const auto& [name, field] : std::initializer_list<std::pair<const char*, QString COptionsDoc::*>>{
             {"ChartPath", &COptionsDoc::ChartPath},
             {"ChartOptionsPath", &COptionsDoc::ChartOptionsPath},
             {"MediaPath", &COptionsDoc::MediaPath},
             {"BackupSrcPath", &COptionsDoc::BackupSrcPath},
             {"BackupDestPath", &COptionsDoc::BackupDestPath},
             {"RestoreDestPath", &COptionsDoc::RestoreDestPath},
             {"QueryPath", &COptionsDoc::QueryPath},
             {"RepOptionsPath", &COptionsDoc::RepOptionsPath},
             {"ReportPath", &COptionsDoc::ReportPath},
             {"SaveImagePath", &COptionsDoc::SaveImagePath},
             {"NewDatabasePath", &COptionsDoc::NewDatabasePath},
             {"ImportDataPath", &COptionsDoc::ImportDataPath},
             {"ImportGEDCOMPath", &COptionsDoc::ImportGEDCOMPath},
             {"ExportGEDCOMPath", &COptionsDoc::ExportGEDCOMPath},
             {"ExportDataPath", &COptionsDoc::ExportDataPath},
         })
        WriteIfChanged(kOperationSection, QString::fromLatin1(name), this->*field);
    WriteIfChanged(kWebSection, QStringLiteral("LocalFolder"), LocalFolder);
    WriteIfChanged(kOperationSection, QStringLiteral("LastOpenFormat"), LastOpenFormat);
    WriteIfChanged(kOperationSection, QStringLiteral("LastSaveFormat"), LastSaveFormat);
    WriteIfChanged(kOperationSection, QStringLiteral("LastImageFormat"), LastImageFormat);
    WriteIfChanged(kOperationSection, QStringLiteral("LastChartType"), LastChartType);
    WriteIfChanged(kOperationSection, QStringLiteral("LastReportType"), LastReportType);
    // The rectangles are copied into a QList because that is the form RectArrayBytes takes.
    WriteIfChanged(kDisplaySection, QStringLiteral("WndRects"),
                   RectArrayBytes(QList<WndRect>(WndRects.begin(), WndRects.end())));
    WriteIfChanged(kDisplaySection, QStringLiteral("WndMainRect"), RectArrayBytes({WndMainRect}));
    WriteIfChanged(kDisplaySection, QStringLiteral("OpenWindows"), DwordBytes(OpenWindows));
    WriteIfChanged(kDisplaySection, QStringLiteral("LayoutRects"), RectArrayBytes(LayoutRects));
    WriteIfChanged(kDisplaySection, QStringLiteral("LayoutSplitterRatios"), DwordBytes(LayoutSplitterRatios));
    WriteIfChanged(kDisplaySection, QStringLiteral("LayoutColumnWidths"), DwordBytes(LayoutColumnWidths));
    WriteIfChanged(kDisplaySection, QStringLiteral("SplitterRatios"), DwordBytes(SplitterRatios));
    WriteIfChanged(kDisplaySection, QStringLiteral("ColumnWidths"), DwordBytes(ColumnWidths));
    // Remembering has written nothing, so there is nothing to flush.
    if (!m_remembering)
        FlushPrefsProfile();
}

// Takes the present member values as the ones the profile holds, so that the next
// SavePathsAndLayout writes only what differs from them. The members must therefore already have
// been loaded; values noted too early would count as stored and not be written.
void COptionsDoc::RememberPathsAndLayout()
{
    m_remembering = true;
    SavePathsAndLayout();
    m_remembering = false;
}

// Writes the six layout arrays without comparing them first. With copyCurrent, the present column
// widths and splitter ratios become those of the layout before anything is written.
void COptionsDoc::SaveLayoutArrays(bool copyCurrent)
{
    if (copyCurrent) {
        LayoutColumnWidths = ColumnWidths;
        LayoutSplitterRatios = SplitterRatios;
    }
    // m_stored has to follow each direct write. Otherwise, a member that later returned to its
    // older value would look unchanged to WriteIfChanged, and the profile would keep the newer
    // one.
    const auto write = [this](const QString& name, const QByteArray& bytes) {
        WritePrefsBinary(kDisplaySection, name, bytes);
        m_stored.insert(kDisplaySection + QLatin1Char('/') + name, bytes);
    };
    write(QStringLiteral("OpenWindows"), DwordBytes(OpenWindows));
    write(QStringLiteral("LayoutRects"), RectArrayBytes(LayoutRects));
    write(QStringLiteral("LayoutSplitterRatios"), DwordBytes(LayoutSplitterRatios));
    write(QStringLiteral("LayoutColumnWidths"), DwordBytes(LayoutColumnWidths));
    write(QStringLiteral("SplitterRatios"), DwordBytes(SplitterRatios));
    write(QStringLiteral("ColumnWidths"), DwordBytes(ColumnWidths));
}

// Returns the number of entries in OpenWindows, marker included, or 0 when there is no usable
// layout. For example, {78, 5, 9} with three layout rectangles gives 3, while {78} gives 0 and
// changes nothing.
int COptionsDoc::RestoreLayoutArrays()
{
    // The size is tested first because first() must not be called on an empty list. Windows and
    // rectangles belong together by position, so their counts must match.
    if (OpenWindows.size() < kMinimumLayoutWindows || OpenWindows.first() != kLayoutMarker
        || LayoutRects.size() != OpenWindows.size())
        return 0;
    // Copies only the slots both lists have: a shorter stored list leaves the remaining widths as
    // they are, and a longer one cannot write past the end.
    for (qsizetype i = 0; i < qMin(ColumnWidths.size(), LayoutColumnWidths.size()); ++i)
        ColumnWidths[i] = LayoutColumnWidths.at(i);
    for (qsizetype i = 0; i < qMin(SplitterRatios.size(), LayoutSplitterRatios.size()); ++i)
        SplitterRatios[i] = LayoutSplitterRatios.at(i);
    return int(OpenWindows.size());
}

// Empties the layout in memory only. The ratios and widths become full-length lists of zeros,
// which do not reach the live lists, because RestoreLayoutArrays stops at the empty OpenWindows.
void COptionsDoc::ClearLayout()
{
    OpenWindows.clear();
    LayoutRects.clear();
    LayoutSplitterRatios = QList<qint32>(kSplitterSlots, 0);
    LayoutColumnWidths = QList<qint32>(kColumnWidthSlots, 0);
}

// The target is cleared first, so a missing, non-binary or badly sized value leaves it empty.
// Eight bytes give two values; six bytes give none, not one.
void COptionsDoc::ReadProfileDwordArray(const QString& section, const QString& name, QList<qint32>& values)
{
    values.clear();
    const QByteArray bytes = ReadProfileBinary(section, name);
    if (bytes.size() % 4 != 0)
        return;
    values.reserve(bytes.size() / 4);
    for (qsizetype at = 0; at < bytes.size(); at += 4)
        values.append(qFromLittleEndian<qint32>(bytes.constData() + at));
}

void COptionsDoc::WriteProfileDwordArray(const QString& section, const QString& name, const QList<qint32>& values)
{
    // Goes straight to the profile and does not touch m_stored, unlike SaveLayoutArrays.
    WritePrefsBinary(section, name, DwordBytes(values));
}

void COptionsDoc::ReadProfileRectArray(const QString& section, const QString& name, QList<WndRect>& rects)
{
    rects.clear();
    const QByteArray bytes = ReadProfileBinary(section, name);
    // RectsFromBytes would skip a partial rectangle at the end; here such a value is refused as a
    // whole, so 40 bytes give no rectangles instead of two.
    if (bytes.size() % 16 != 0)
        return;
    rects = RectsFromBytes(bytes);
}

void COptionsDoc::WriteProfileRectArray(const QString& section, const QString& name, const QList<WndRect>& rects)
{
    WritePrefsBinary(section, name, RectArrayBytes(rects));
}

// --- Dialog sizes, last pages, sort columns ------------------------------------------------

QSize COptionsDoc::RestoreDialogSize(const QSize& current, int dialogId) const
{
    // With remembering switched off, the current size replaces the stored one, so an older size
    // does not come back when the option is switched on again.
    if (DialogRememberSize == 0) {
        SaveDialogSize(current, dialogId);
        return current;
    }
    const QByteArray bytes = ReadProfileBinary(kDisplaySection, DialogEntry(dialogId));
    // A missing or non-binary entry arrives as an empty array and fails this test too, so the
    // dialog keeps its current size.
    if (bytes.size() != 8)
        return current;
    const QSize saved(qFromLittleEndian<qint32>(bytes.constData()), qFromLittleEndian<qint32>(bytes.constData() + 4));
    // Both sides must lie between 1 and 16384; one bad side rejects the pair.
    if (saved.width() < 1 || saved.height() < 1 || saved.width() > kLargestDialogSide
        || saved.height() > kLargestDialogSide)
        return current;
    return saved;
}

// Stores the width in bytes 0-3 and the height in bytes 4-7, the layout RestoreDialogSize expects.
void COptionsDoc::SaveDialogSize(const QSize& size, int dialogId) const
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(size.width(), bytes.data());
    qToLittleEndian<qint32>(size.height(), bytes.data() + 4);
    WritePrefsBinary(kDisplaySection, DialogEntry(dialogId), bytes);
}

int COptionsDoc::RestoreLastPage(int viewKind, int pageCount) const
{
    const int page = ReadProfileInt(kOperationSection, QStringLiteral("LastPage%1").arg(viewKind), 0);
    // The stored page may come from a time with more pages: 5 with a pageCount of 4 gives 0. A
    // pageCount of 0 also gives 0.
    return page < 0 || page >= pageCount ? 0 : page;
}

void COptionsDoc::SaveLastPage(int viewKind, int pageIndex) const
{
    WritePrefsInt(kOperationSection, QStringLiteral("LastPage%1").arg(viewKind), pageIndex);
}

// Stores the value unchecked; the range is enforced when GetLastSortColumn reads it.
void COptionsDoc::SetLastSortColumn(int pageId, int value, int listIndex) const
{
    WritePrefsInt(kOperationSection, SortColumnEntry(pageId, listIndex), value);
}

int COptionsDoc::GetLastSortColumn(int pageId, int listIndex, int defaultValue) const
{
    const int value = ReadProfileInt(kOperationSection, SortColumnEntry(pageId, listIndex), defaultValue);
    // Negative columns are valid, so -19 is kept while 25 becomes 0. The caller's default passes
    // through the same test.
    return value > kLargestSortColumn || value < -kLargestSortColumn ? 0 : value;
}

int COptionsDoc::GetOperationInt(const QString& name, int defaultValue) const
{
    return ReadProfileInt(kOperationSection, name, defaultValue);
}

// The name shares its section with the paths, last pages and sort columns, so it must not repeat
// one of their entry names.
void COptionsDoc::WriteOperationInt(const QString& name, int value) const
{
    WritePrefsInt(kOperationSection, name, value);
}
