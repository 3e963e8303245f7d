// The chart file and the chart's picture export.
#include "charts/Box.h"
#include "charts/ChartLink.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"
#include "foundation/StringLoader.h"
#include "layout/DrawObj.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "layout/MyDC.h"
#include "platform/FileKinds.h"
#include "platform/FormatText.h"
#include "platform/HeapPrefault.h"
#include "platform/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <QPdfWriter>
#include <QPageSize>
#include <QImageWriter>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kStrChartNotOurFile = 41803;
constexpr int kStrNotChartFile = 2235;
constexpr int kStrChartVersion = 2237;
constexpr int kStrChartSaveFailed = 2990;
constexpr int kStrPictureNotMade = 2016;
constexpr int kStrPictureWriteFailed = 2019;

// Versions from which fields of the chart file are read.
constexpr int kVersionDiscardedWord = 3003; // only this version
constexpr int kVersionFirstCentre = 3013;
constexpr int kVersionFreeLegends = 3014;
constexpr int kVersionStyleSets = 3105;
constexpr int kVersionTrailer = 3605;

// The smallest stored link: ten integers and two empty strings.
constexpr qint64 kMinLinkBytes = 42;
// The least any style set record takes.
constexpr qint64 kMinStyleSetBytes = 4;

// Collects up to four bytes and stops once the archive has failed, so the word can come back
// short. The callers test Failed() before comparing it, which keeps a cut-off file apart from one
// with the wrong mark.
QByteArray ReadChartWord(CLayoutArchive& archive)
{
    QByteArray word;
    for (int i = 0; i < 4 && !archive.Failed(); ++i)
        word.append(char(archive.ReadByte()));
    return word;
}

// Writes the count before the values, the layout that ReadIntList expects.
void WriteIntList(CLayoutArchive& archive, const QList<int>& values)
{
    archive.WriteInt(qint32(values.size()));
    for (const int value : values)
        archive.WriteInt(value);
}

// The count is read through ReadCount with 4, the bytes of one stored integer, and the generation
// cap. The loop also stops at the first failure, so the list may hold fewer values than the count
// announced.
QList<int> ReadIntList(CLayoutArchive& archive)
{
    QList<int> values;
    const qint64 count = archive.ReadCount(4, CGenChartDoc::kMaxGenerations);
    for (qint64 i = 0; i < count && !archive.Failed(); ++i)
        values.append(archive.ReadInt());
    return values;
}

void WriteDoubleList(CLayoutArchive& archive, const QList<double>& values)
{
    archive.WriteInt(qint32(values.size()));
    for (const double value : values)
        archive.WriteDouble(value);
}

// Same scheme as ReadIntList, with 8 bytes for each stored double.
QList<double> ReadDoubleList(CLayoutArchive& archive)
{
    QList<double> values;
    const qint64 count = archive.ReadCount(8, CGenChartDoc::kMaxGenerations);
    for (qint64 i = 0; i < count && !archive.Failed(); ++i)
        values.append(archive.ReadDouble());
    return values;
}

// A null pointer is written as id 0, so optional references such as the title box or background
// need no separate flag in the file.
int IdOf(const CDrawObj* object)
{
    return object ? object->m_nId : 0;
}

// Stores ids instead of the objects, which the base document writes itself. The ids are turned
// back into pointers by FindObject on reading.
void WriteRefList(CLayoutArchive& archive, const QList<CDrawObj*>& objects)
{
    archive.WriteInt(qint32(objects.size()));
    for (const CDrawObj* object : objects)
        archive.WriteInt(IdOf(object));
}

void WritePoint(CLayoutArchive& archive, const QPoint& point)
{
    archive.WriteInt(point.x());
    archive.WriteInt(point.y());
}

// The two reads are separate statements because C++ leaves the evaluation order of function
// arguments open. Putting both calls inside the QPoint constructor could swap x and y.
QPoint ReadPoint(CLayoutArchive& archive)
{
    const int x = archive.ReadInt();
    const int y = archive.ReadInt();
    return QPoint(x, y);
}

} // namespace

// The static local runs the registration once, however often charts are opened. ReadChartFile
// calls this before the base document reads its objects, so that the archive has a factory for
// CBox by then.
void CGenChartDoc::RegisterChartClasses()
{
    static const bool registered = [] {
        CLayoutArchive::RegisterClass(QStringLiteral("CBox"), CBox::kSchema, [] { return std::make_unique<CBox>(); });
        return true;
    }();
    (void)registered;
}

// Packs the ratio into one of the spare integers of the file. The test is written as !(ratio >
// 0.0) so that a NaN is turned away along with zero and negatives.
int CGenChartDoc::EncodeFitRatio(double ratio)
{
    // Millionths; an unfitted chart (or a ratio that is no shrink) keeps 0,
    // which is what charts written before held there.
    if (!(ratio > 0.0) || ratio >= 1.0)
        return 0;
    // Rounds to the nearest unit, so 0.75 becomes 750000. The lower bound of 1 keeps a tiny ratio
    // from rounding to 0, which DecodeFitRatio would read back as unfitted.
    return std::max(1, int(ratio * kFitRatioUnits + 0.5));
}

// Inverse of EncodeFitRatio: 750000 gives 0.75. Zero, negatives and values of a whole unit or more
// give 1.0, so a slot that holds no usable ratio leaves the spacings unshrunk.
double CGenChartDoc::DecodeFitRatio(int stored)
{
    if (stored <= 0 || stored >= kFitRatioUnits)
        return 1.0;
    return double(stored) / kFitRatioUnits;
}

// Turns exactly four ASCII digits into a number from 0 to 9999 and returns -1 for anything else.
// "3105" builds up as 3, 31, 310, 3105.
int CGenChartDoc::DecodeVersion(const QByteArray& word)
{
    if (word.size() != 4)
        return -1;
    int version = 0;
    for (const char c : word) {
        if (c < '0' || c > '9')
            return -1; // "2;;;" is no version, not 2 x 1000 + 11 x 111
        version = version * 10 + (c - '0');
    }
    return version;
}

// One entry point for both directions. The two branches must keep the same field order and widths,
// because the file carries no field names or tags to realign a reader.
void CGenChartDoc::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring())
        WriteChartFile(archive);
    else
        ReadChartFile(archive);
}

// Writes the current layout without version tests; those exist just on the reading side. A field
// added here needs a matching read in ReadChartFile at the same place, guarded by the version that
// introduced it.
void CGenChartDoc::WriteChartFile(CLayoutArchive& archive)
{
    m_nFileVersion = kChartFileVersion;
    // The reader takes these eight bytes as two words, "TMRX" and then "TCHT", and gives a
    // different message for each mismatch.
    archive.WriteRaw(QByteArrayLiteral("TMRXTCHT"));
    // Written as decimal text, not as a binary integer. The reader takes exactly four bytes here,
    // so the version number has to stay at four digits.
    archive.WriteRaw(QByteArray::number(kChartFileVersion));
    // The file has no way to say that options are absent, so a chart without them gets a default
    // set first. m_pOwnedOptions owns it; the other two pointers just refer to it.
    if (!m_pChartOptions) {
        m_pOwnedOptions = std::make_unique<CChartOptionsDoc>();
        m_pChartOptions = m_pOwnedOptions.get();
        m_pOptions = m_pChartOptions;
    }
    m_pChartOptions->Serialize(archive);
    archive.WriteInt(qint32(m_Links.size()));
    for (const auto& link : m_Links)
        link->Serialize(archive);
    // The drawing objects go out before the reference lists below, because on reading an id can be
    // looked up only once its object exists.
    CGenDoc::Serialize(archive);
    archive.WriteInt(qint32(m_StyleSets.size()));
    for (CChartStyleSet& set : m_StyleSets)
        set.Serialize(archive);
    WriteIntList(archive, m_GenDepths);
    WriteDoubleList(archive, m_GenOffsets);
    WriteIntList(archive, m_GenExtents);
    WriteDoubleList(archive, m_ReservedDoubles);
    WriteIntList(archive, m_GenStarts);
    WriteRefList(archive, m_GenOrder);
    WriteIntList(archive, m_GenFirst);
    // Id 0 stands for no root group, as it does for a null object in IdOf.
    archive.WriteInt(m_pRootGroup ? m_pRootGroup->m_nGroupId : 0);
    archive.WriteInt(IdOf(m_pReservedRef));
    WritePoint(archive, m_CircleCentreDrawing);
    WritePoint(archive, m_CircleCentrePage);
    WritePoint(archive, m_FirstPersonCentre);
    for (const int value : m_VisibleRing)
        archive.WriteInt(value);
    archive.WriteDouble(m_dVisibleStart);
    archive.WriteDouble(m_dVisibleEnd);
    for (const int value : {m_nGenerationCount, m_nCircularMode, m_nSimpleLayout, m_nIndividualsShown,
             m_nFamiliesShown, m_nNumberedLinks, m_nSelectedFamilies})
        archive.WriteInt(value);
    archive.WriteInt(IdOf(m_pTitleBox));
    WriteRefList(archive, m_FreeLegends);
    archive.WriteInt(IdOf(m_pBackground));
    archive.WriteInt(m_nSectionWidth);
    archive.WriteInt(m_nSectionCount);
    archive.WriteDouble(m_dOptionsScale);
    archive.WriteDouble(m_dChartScale);
    for (const int value : {m_nGenerationLimit, m_nReserved39, m_nReserved40, m_nReserved41,
             m_nFirstGenerationCount, m_nWidestGeneration})
        archive.WriteInt(value);
    // A single byte among four-byte integers; reading it with ReadInt would shift the fields after
    // it.
    archive.WriteByte(m_nReservedByte);
    // The slot is refreshed just before the array is written, so the file gets the current ratio
    // whatever value the slot was loaded with.
    m_Reserved45[kFitRatioSlot] = EncodeFitRatio(m_dFitRatio);
    for (const int value : m_Reserved45)
        archive.WriteInt(value);
    archive.WriteInt(m_nDrawOffsetX);
    archive.WriteInt(m_nDrawOffsetY);
    archive.WriteInt(m_nWidestExtent);
    archive.WriteInt(0); // trailer
}

// Reads in the order WriteChartFile writes and returns at the first failed stage. The document may
// then be half filled, which is why OnOpenDocument calls ClearChart when the archive reports
// failure.
void CGenChartDoc::ReadChartFile(CLayoutArchive& archive)
{
    RegisterChartClasses();
    // Shows the message and also marks the archive as failed, since that mark is how the caller
    // learns of a refusal; this method returns nothing.
    const auto refuse = [&](const QString& message) {
        ErrorBox(message);
        archive.Fail(message);
    };
    const QByteArray product = ReadChartWord(archive);
    if (archive.Failed())
        return;
    if (product != "TMRX")
        return refuse(FormatText(ResString(kStrChartNotOurFile), m_strPathName));
    const QByteArray kind = ReadChartWord(archive);
    if (archive.Failed())
        return;
    if (kind != "TCHT")
        return refuse(ResString(kStrNotChartFile));
    const QByteArray versionWord = ReadChartWord(archive);
    if (archive.Failed())
        return;
    // DecodeVersion gives -1 for a word that is not four digits, and the lower limit below rejects
    // that along with versions that are too old.
    const int version = DecodeVersion(versionWord);
    if (version < kOldestChartFileVersion || version > kChartFileVersion) {
        // A readable version is shown as a number, an unreadable one as the hex of its bytes:
        // "2;;;" appears as 323b3b3b.
        QString shown = version >= 0 ? QString::number(version) : QString::fromLatin1(versionWord.toHex());
        return refuse(ResString(kStrChartVersion).replace(QStringLiteral("%d"), shown));
    }
    m_nFileVersion = version;

    // Assigning the new options destroys the set owned before, so both raw pointers are redirected
    // at once and do not stay on the old object.
    m_pOwnedOptions = std::make_unique<CChartOptionsDoc>();
    m_pChartOptions = m_pOwnedOptions.get();
    m_pOptions = m_pChartOptions;
    m_pChartOptions->Serialize(archive);
    if (archive.Failed())
        return;
    // The database pointer is not part of the options' stored data, so it is handed over from this
    // document before the page metrics are worked out.
    m_pChartOptions->m_pDatabaseDoc = m_pDatabaseDoc;
    m_pChartOptions->CalcPageMetrics();
    // The title box read with the chart draws from its options.
    ReadTitleSettings();
    // A stored chart scale of 10000 means 1.0. This value holds while the links and objects are
    // read and is then replaced by the scale stored further on in the file.
    m_dOptionsScale = m_pChartOptions->m_nChartScale * 0.0001;

    // Links left from an earlier chart are dropped first, as the loop appends. The count is
    // limited both by the smallest stored link and by kMaxLinks.
    m_Links.clear();
    const qint64 linkCount = archive.ReadCount(kMinLinkBytes, kMaxLinks);
    for (qint64 i = 0; i < linkCount && !archive.Failed(); ++i) {
        auto link = std::make_unique<CLink>();
        link->Serialize(archive);
        m_Links.push_back(std::move(link));
    }
    if (archive.Failed())
        return;
    // Brings in the drawing objects and groups. FindObject and FindGroup below depend on it, so no
    // reference can be read before this point.
    CGenDoc::Serialize(archive);
    if (archive.Failed())
        return;
    if (version >= kVersionStyleSets) {
        const qint64 count = archive.ReadCount(kMinStyleSetBytes, kMaxStyleSets);
        // The sets are gathered in a local vector and moved into place only when the whole block
        // has been read, so a failure halfway does not leave a partial list in m_StyleSets.
        std::vector<CChartStyleSet> sets;
        for (qint64 i = 0; i < count && !archive.Failed(); ++i) {
            sets.emplace_back();
            sets.back().Serialize(archive);
        }
        if (archive.Failed())
            return;
        m_StyleSets = std::move(sets);
    }
    // Reads one id and looks it up among the objects just loaded.
    const auto readRef = [&]() { return FindObject(archive.ReadInt()); };
    // The result may be shorter than the stored list, so positions in it need not match those in
    // the list that was written.
    const auto readRefList = [&]() {
        QList<CDrawObj*> objects;
        const qint64 count = archive.ReadCount(4, kMaxLinks);
        for (qint64 i = 0; i < count && !archive.Failed(); ++i) {
            // An id that names no object is left out rather than kept empty.
            if (CDrawObj* object = readRef())
                objects.append(object);
        }
        return objects;
    };
    m_GenDepths = ReadIntList(archive);
    m_GenOffsets = ReadDoubleList(archive);
    m_GenExtents = ReadIntList(archive);
    m_ReservedDoubles = ReadDoubleList(archive);
    m_GenStarts = ReadIntList(archive);
    m_GenOrder = readRefList();
    m_GenFirst = ReadIntList(archive);
    // The raw id is kept beside the pointer found from it.
    m_nStoredRootGroup = archive.ReadInt();
    m_pRootGroup = FindGroup(m_nStoredRootGroup);
    m_pReservedRef = readRef();
    m_CircleCentreDrawing = ReadPoint(archive);
    m_CircleCentrePage = ReadPoint(archive);
    // Older files have no such point. It must not be read for them, or the ring values that follow
    // would be taken from the wrong bytes.
    m_FirstPersonCentre = version >= kVersionFirstCentre ? ReadPoint(archive) : QPoint(0, 0);
    for (int& value : m_VisibleRing)
        value = archive.ReadInt();
    m_dVisibleStart = archive.ReadDouble();
    m_dVisibleEnd = archive.ReadDouble();
    for (int* value : {&m_nGenerationCount, &m_nCircularMode, &m_nSimpleLayout, &m_nIndividualsShown,
             &m_nFamiliesShown, &m_nNumberedLinks, &m_nSelectedFamilies})
        *value = archive.ReadInt();
    m_pTitleBox = readRef();
    // The value is not used, but its four bytes have to be consumed to keep the later fields
    // aligned.
    if (version == kVersionDiscardedWord)
        archive.ReadInt();
    m_FreeLegends = version >= kVersionFreeLegends ? readRefList() : QList<CDrawObj*>();
    m_pBackground = readRef();
    m_nSectionWidth = archive.ReadInt();
    m_nSectionCount = archive.ReadInt();
    m_dOptionsScale = archive.ReadDouble();
    m_dChartScale = archive.ReadDouble();
    for (int* value : {&m_nGenerationLimit, &m_nReserved39, &m_nReserved40, &m_nReserved41,
             &m_nFirstGenerationCount, &m_nWidestGeneration})
        *value = archive.ReadInt();
    m_nReservedByte = archive.ReadByte();
    for (int& value : m_Reserved45)
        value = archive.ReadInt();
    m_nDrawOffsetX = archive.ReadInt();
    m_nDrawOffsetY = archive.ReadInt();
    m_nWidestExtent = archive.ReadInt();
    // Consumes the closing integer that WriteChartFile sets to 0.
    if (version >= kVersionTrailer)
        archive.ReadInt();
    // A single test covers the long run of reads since the style sets. Nothing derived from them
    // is computed if one of them failed.
    if (archive.Failed())
        return;
    // The levels and spacings a layout of the reopened chart works with:
    // a chart fitted to its pages keeps its gaps shrunk with its boxes.
    m_nLevelCount = m_nGenerationCount;
    m_dFitRatio = DecodeFitRatio(m_Reserved45[kFitRatioSlot]);
    if (m_pChartOptions) {
        // Rounds to the nearest unit: a spacing of 25 at a ratio of 0.5 is 12.5 and becomes 13. An
        // unfitted chart has the ratio 1.0 and keeps the spacings of its options.
        const auto fitted = [this](int value) { return int(value * m_dFitRatio + 0.5); };
        m_nHorzSpacing = fitted(m_pChartOptions->m_nHorzSpacing);
        m_nVertSpacing = fitted(m_pChartOptions->m_nVertSpacing);
        m_nThirdSpacing = fitted(m_pChartOptions->m_nThirdSpacing);
    }
    // Comes last, when objects, groups and links are all in memory, and is reached only by a
    // complete read.
    ResolveObjectLinks();
}

// The order matters: the base resolves its objects first, then the links look up their ends
// through this document, and lanes are assigned once the links are resolved.
void CGenChartDoc::ResolveObjectLinks()
{
    CGenDoc::ResolveObjectLinks();
    for (const auto& link : m_Links)
        link->Resolve(this);
    AssignLinkLanes();
}

// Builds the whole file in memory, so OnSaveDocument has complete bytes before it opens the
// target. As a side effect WriteChartFile sets m_nFileVersion to the current version.
QByteArray CGenChartDoc::SaveBytes()
{
    CLayoutArchive archive(this);
    Serialize(archive);
    return archive.Bytes();
}

// Used after a failed read. The lists and pointers that refer to drawing objects are emptied
// before the base drops the objects themselves, so none of them is left dangling.
void CGenChartDoc::ClearChart()
{
    m_Links.clear();
    m_SortedCoupleLinks.clear();
    m_StyleSets.clear();
    m_StyleKeys.clear();
    m_GenOrder.clear();
    m_FreeLegends.clear();
    m_pRootGroup = nullptr;
    m_pTitleBox = m_pBackground = m_pReservedRef = nullptr;
    m_NodeBoxes.clear();
    m_FamilyFirstBoxes.clear();
    m_FamilySecondBoxes.clear();
    m_GroupsWithChildren.clear();
    m_AncestorsDone.clear();
    m_FamilyPairs.clear();
    // A page base read that fails at its first byte leaves the base empty.
    CLayoutArchive empty(QByteArray(), this);
    CGenDoc::Serialize(empty);
}

// If the file cannot be opened, the present chart and path stay as they are. Once reading has
// begun the old chart is lost, and a failure leaves an empty one.
bool CGenChartDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(ResString(kStrChartNotOurFile), path);
        return false;
    }
    // Set before reading because ReadChartFile puts this path into its message about a foreign
    // file.
    m_strPathName = path;
    CLayoutArchive archive(file.readAll(), this);
    Serialize(archive);
    if (archive.Failed()) {
        ClearChart();
        return false;
    }
    return true;
}

// Looks at the text after the last dot, ignoring case: "tree.v2.PNG" is a PNG. The match is exact,
// so "jpeg" or no extension at all counts as the chart's own format.
int CGenChartDoc::OutputFormatOfPath(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("jpg"))
        return kJpeg;
    if (extension == QLatin1String("bmp"))
        return kBmp;
    if (extension == QLatin1String("png"))
        return kPng;
    if (extension == QLatin1String("svg"))
        return kSvg;
    if (extension == QLatin1String("pdf"))
        return kPdf;
    return kNative;
}

// Cuts the title at the first character from the set, then trims the spaces left before the cut.
// "Smith #2" with "png" becomes "Smith.png"; an empty title leaves just the dot and extension.
QString CGenChartDoc::ProposeFileName(const QString& title, const QString& extension)
{
    QString name = title;
    const qsizetype cut = name.indexOf(QRegularExpression(QStringLiteral("[#%;\"/\\\\:]")));
    if (cut >= 0)
        name.truncate(cut);
    while (name.endsWith(QLatin1Char(' ')))
        name.chop(1);
    return name + QLatin1Char('.') + extension;
}

// The extension alone decides between a picture export and a chart save. The target is checked
// before any drawing or serializing is done.
bool CGenChartDoc::OnSaveDocument(const QString& path)
{
    m_nOutputFormat = OutputFormatOfPath(path);
    // A picture replaces only a picture of its format, a chart only a chart.
    const FileKind kind = m_nOutputFormat == kJpeg ? FileKind::Jpeg
        : m_nOutputFormat == kBmp                  ? FileKind::Bmp
        : m_nOutputFormat == kPng                  ? FileKind::Png
        : m_nOutputFormat == kSvg                  ? FileKind::Svg
        : m_nOutputFormat == kPdf                  ? FileKind::Pdf
                                                   : FileKind::ChartDocument;
    if (!CheckSaveTarget(path, kind))
        return false;
    // An export is not a save of the chart: this branch leaves both the document path and the
    // modified flag untouched.
    if (m_nOutputFormat != kNative) {
        QString error;
        if (!ExportPicture(path, m_nOutputFormat, &error)) {
            ErrorBox(error);
            return false;
        }
        return true;
    }
    const QByteArray bytes = SaveBytes();
    // Written beside the target and renamed over it only when complete: a
    // failed save leaves the user's file as it was.
    QSaveFile file(path);
    // The tests run left to right, so commit is reached only after all bytes were accepted.
    // Without a commit, QSaveFile discards its temporary file when it goes out of scope.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        ErrorBox(ResString(kStrChartSaveFailed), path);
        return false;
    }
    m_strPathName = path;
    SetModifiedFlag(false);
    return true;
}

// Starts from the nominal drawing size and grows to take in objects that stick out. With a 1000 by
// 800 drawing and a box from 950 to 1050 across, the picture runs from -8 to 1058, so the left
// edge can be negative.
PageRect CGenChartDoc::PictureExtent() const
{
    PageRect extent{0, 0, m_nDrawingWidth, m_nDrawingHeight};
    // The rings of a circular chart fill its paged size; their boxes' polar
    // places say nothing of the page.
    if (m_nCircular)
        extent = {0, 0, std::max(m_nPagedWidth, m_nDrawingWidth), std::max(m_nPagedHeight, m_nDrawingHeight)};
    for (const CDrawObj* object : GetObjects()) {
        // Hidden objects would only add blank space, and the coordinates of polar ones are not
        // page coordinates.
        if (IsPolarObject(object) || object->IsHidden())
            continue;
        const PageRect r = object->m_position.Normalized();
        extent = {std::min(extent.left, r.left), std::min(extent.top, r.top), std::max(extent.right, r.right),
            std::max(extent.bottom, r.bottom)};
    }
    // Frames drawn on the outermost edges, and shadows beside them, keep
    // their lines in the picture.
    constexpr int kEdge = 8;
    return {extent.left - kEdge, extent.top - kEdge, extent.right + kEdge, extent.bottom + kEdge};
}

// Gives pixels per page unit, 0.96 at 96 dpi, reduced when a side or the whole area passes its
// limit. The square root is there because the factor applies to both sides: four times the allowed
// area needs a factor of 0.5.
double CGenChartDoc::PictureScale(const PageRect& extent, int dpi)
{
    double scale = dpi / 100.0;
    const double width = extent.Width() * scale, height = extent.Height() * scale;
    // An empty extent would divide by zero below.
    if (width <= 0 || height <= 0)
        return scale;
    double fit = std::min({1.0, kPictureMaxSide / width, kPictureMaxSide / height,
        std::sqrt(kPictureMaxPixels / (width * height))});
    return scale * fit;
}

// Validates the format and extent, then takes one of three routes: SVG and PDF are drawn into
// memory as vectors, the rest into an image of limited size. The shared lambdas keep placement and
// replacement rules alike. The caller shows the message, and error may be null.
bool CGenChartDoc::ExportPicture(const QString& path, int format, QString* error)
{
    const auto fail = [&](const QString& message) {
        if (error)
            *error = message;
        return false;
    };
    const char* kind = format == kJpeg ? "JPEG" : format == kBmp ? "BMP" : format == kPng ? "PNG"
        : format == kSvg ? "SVG" : format == kPdf ? "PDF" : nullptr;
    if (!kind)
        return fail(FormatText(ResString(kStrPictureWriteFailed), path));
    // The whole drawing at the screen's resolution (96 pixels per inch off
    // screen), page units being hundredths of an inch.
    constexpr int kDpi = 96;
    const PageRect extent = PictureExtent();
    if (extent.Width() <= 0 || extent.Height() <= 0)
        return fail(ResString(kStrPictureNotMade));
    // The painter applies the later call first: coordinates are shifted in page units, then
    // scaled. An extent starting at -8 is moved by 8 and lands on 0.
    const auto draw = [&](QPainter& painter, double scale) {
        painter.scale(scale, scale);
        painter.translate(-extent.left, -extent.top);
        CMyDC dc;
        dc.Prepare(&painter);
        // The shadows, the links, then the boxes over them; a circular
        // chart's boxes around its centre.
        DrawChart(dc, nullptr, false);
    };
    // A drawing made whole in memory takes the file's place only then, and
    // never that of a file of another kind.
    const auto saveWhole = [&](const QByteArray& bytes, FileKind fileKind) {
        // The file at the target is examined again right before writing, and what was found there
        // selects the refusal text.
        if (FileKind existing = FileKind::Missing; !MayWriteOver(path, fileKind, &existing))
            return fail(SaveTargetRefusal(path, existing));
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            return fail(FormatText(ResString(kStrPictureWriteFailed), path));
        return true;
    };
    if (format == kSvg) {
        // Lines and texts stay lines and texts: a chart of any size.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            // The inner block ends the painter and generator before the buffer is read, so the
            // bytes passed on are a finished document. The painter is declared after its device
            // and therefore destroyed before it.
            QSvgGenerator generator;
            generator.setOutputDevice(&buffer);
            generator.setResolution(kDpi);
            // The product is taken in 64 bits because a wide extent times 96 could pass the range
            // of int. An extent of 1066 units gives 1023 pixels.
            const QSize size(int(qint64(extent.Width()) * kDpi / 100), int(qint64(extent.Height()) * kDpi / 100));
            generator.setSize(size);
            generator.setViewBox(QRect(QPoint(0, 0), size));
            generator.setTitle(m_DocText);
            QPainter painter;
            if (!painter.begin(&generator))
                return fail(ResString(kStrPictureNotMade));
            // Painted before draw() sets its scale, so the rectangle is in output pixels.
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            draw(painter, kDpi / 100.0);
            painter.end();
        }
        return saveWhole(buffer.data(), FileKind::Svg);
    }
    if (format == kPdf) {
        // Engaged on request and then held until this branch returns, so it spans both the drawing
        // and the write.
        std::optional<ScopedHeapPrefault> heapAhead;
        if (TouchesHeapAhead())
            heapAhead.emplace();
        // One page the size of the whole drawing, its lines and texts kept:
        // a chart of any size.
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        {
            QPdfWriter writer(&buffer);
            // At 96 dots per inch a scale of 0.96 makes 100 page units one inch, which agrees with
            // the page size set below.
            writer.setResolution(kDpi);
            writer.setTitle(m_DocText);
            // Without margins the painter's origin is the corner of the page, so the drawing fills
            // it exactly.
            writer.setPageMargins(QMarginsF(0, 0, 0, 0));
            // Page units divided by 100 give inches: 1066 becomes 10.66. ExactMatch stops Qt from
            // exchanging the size for a similar standard one. The size has to be set before
            // painting begins.
            if (!writer.setPageSize(QPageSize(QSizeF(extent.Width() / 100.0, extent.Height() / 100.0),
                    QPageSize::Inch, QString(), QPageSize::ExactMatch)))
                return fail(ResString(kStrPictureNotMade));
            QPainter painter;
            if (!painter.begin(&writer))
                return fail(ResString(kStrPictureNotMade));
            draw(painter, kDpi / 100.0);
            painter.end();
        }
        return saveWhole(buffer.data(), FileKind::Pdf);
    }
    // A picture of pixels has its limits: a chart larger than they allow is
    // scaled down to fit them whole.
    const double scale = PictureScale(extent, kDpi);
    // A very long, thin chart could round to zero pixels on one side after scaling, so at least
    // one is kept.
    const qint64 width = std::max<qint64>(1, qint64(extent.Width() * scale + 0.5));
    const qint64 height = std::max<qint64>(1, qint64(extent.Height() * scale + 0.5));
    QImage image(int(width), int(height), QImage::Format_RGB888);
    // QImage is null when its memory cannot be allocated.
    if (image.isNull())
        return fail(ResString(kStrPictureNotMade));
    // A new QImage holds uninitialized memory, so the background must be filled before drawing.
    image.fill(Qt::white);
    {
        // The block ends painting before the image is encoded.
        QPainter painter(&image);
        draw(painter, scale);
    }
    // The encoder writes into a temporary file; only a complete picture is
    // renamed over the target, and only a picture of the format is replaced.
    if (FileKind existing = FileKind::Missing; !MayWriteOver(path, PictureFileKind(QString::fromLatin1(kind)), &existing))
        return fail(SaveTargetRefusal(path, existing));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(FormatText(ResString(kStrPictureWriteFailed), path));
    // The format is named because the writer is given a device and has no file name to take it
    // from.
    QImageWriter writer(&file, kind);
    if (!writer.write(image)) {
        // Makes sure the partly encoded data cannot replace the target.
        file.cancelWriting();
        return fail(FormatText(ResString(kStrPictureWriteFailed), path) + QLatin1Char('\n') + writer.errorString());
    }
    if (!file.commit())
        return fail(FormatText(ResString(kStrPictureWriteFailed), path));
    return true;
}
