/*
 * Keeps one decoded picture in memory beside the path and record fields it came from. The loaders
 * end in TakePicture on success, which sets the pixel size and clears the error; on failure they
 * leave no picture and drawing falls back to a framed word. The display size (m_nPictureWidth,
 * m_nPictureHeight) is separate from the pixel size and loading never sets it. Reading a saved
 * object takes in the fields first, then looks its path up in the media folders and decodes again,
 * because the record holds no pixels. The video grabber and the detached folder list are shared by
 * all objects.
 */
#include "layout/DrawMediaObj.h"

#include "database/TamrixDoc.h"
#include "layout/GenDoc.h"
#include "layout/GenOptionsDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/PictureImages.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLoggingCategory>
#include <QPainter>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcMediaObj, "tamrix.layout.media")

namespace {

// Returned by reference so that SetVideoFrameGrabber can swap the shared grabber in place; it is
// empty until one is installed.
CDrawMediaObj::VideoFrameGrabber& Grabber()
{
    static CDrawMediaObj::VideoFrameGrabber grabber;
    return grabber;
}

QStringList& DetachedFolders()
{
    static QStringList folders;
    return folders;
}

// Both paths are made absolute and cleaned first, so ".." steps are folded before the prefix is
// compared. The added slash makes the match end at a folder name: "/data/media2/a.jpg" does not
// lie below "/data/media".
bool LiesBelow(const QString& path, const QString& folder)
{
    const QString root = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    return file.startsWith(root + QLatin1Char('/'));
}

QString PlaceholderWord(int kind)
{
    switch (kind) {
    case CDrawMediaObj::kVideo: return QStringLiteral("Video");
    case CDrawMediaObj::kSound: return QStringLiteral("Sound");
    default: return QStringLiteral("No picture");
    }
}

} // namespace

CDrawMediaObj::CDrawMediaObj() = default;

CDrawMediaObj::CDrawMediaObj(const PageRect& position, CGenOptionsDoc* options, CGenDoc* document)
    : CDrawObj(position, document)
{
    // The base constructor has already taken the owner's options; the pointer given here replaces
    // them, even when it is null.
    m_pOptions = options;
    if (document)
        m_pDatabaseDoc = document->m_pDatabaseDoc;
}

void CDrawMediaObj::SetDetachedMediaFolders(const QStringList& folders)
{
    DetachedFolders() = folders;
}

QStringList CDrawMediaObj::MediaFolders() const
{
    if (!m_pDatabaseDoc)
        return DetachedFolders();
    QStringList folders;
    // The order is the search order of ResolvePicturePath, where the first folder with a match
    // wins. Empty entries are dropped.
    const QString candidates[] = {GetOptionsDoc().PreferredFolder, m_pDatabaseDoc->GetDataFolder(),
        QFileInfo(m_pDatabaseDoc->GetPathName()).absolutePath()};
    for (const QString& folder : candidates)
        if (!folder.isEmpty())
            folders << folder;
    return folders;
}

// Tries the path as stored, then only its file name in each folder, and returns an empty string
// when nothing fits. For example "D:\old\house.jpg", not found below a media folder, is looked up
// as "house.jpg" in each folder in turn.
QString CDrawMediaObj::ResolvePicturePath(const QString& stored, const QStringList& folders)
{
    if (stored.isEmpty())
        return {};
    QString path = stored;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // A colon as second character counts as a drive letter on every platform, so "C:/x.jpg" is not
    // appended to a folder as if it were relative.
    const bool absolute = path.startsWith(QLatin1Char('/')) || (path.size() > 1 && path.at(1) == QLatin1Char(':'));
    if (absolute) {
        for (const QString& folder : folders)
            if (LiesBelow(path, folder) && QFileInfo(path).isFile())
                return path;
    } else {
        for (const QString& folder : folders) {
            const QString candidate = QDir(folder).filePath(path);
            // A relative path such as "../x.jpg" leaves the folder once cleaned and is refused
            // here; its bare name still gets a chance below.
            if (LiesBelow(candidate, folder) && QFileInfo(candidate).isFile())
                return QDir::cleanPath(candidate);
        }
    }
    // A picture moved with its database: found by its name in a media folder.
    const QString name = QFileInfo(path).fileName();
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        if (!name.isEmpty() && QFileInfo(candidate).isFile())
            return candidate;
    }
    return {};
}

void CDrawMediaObj::TakePicture(QImage picture)
{
    m_loadError.clear();
    m_picture = std::move(picture);
    // The sizes are read from the member because the parameter has been moved from.
    m_nPixelWidth = m_picture.width();
    m_nPixelHeight = m_picture.height();
}

bool CDrawMediaObj::LoadImageFile(const QString& path)
{
    QImage picture;
    QString reason;
    // A failure drops the former picture too, but the pixel size keeps its old values. HasPicture
    // is the test for a picture, not the size.
    if (!DecodePictureFile(path, picture, &reason)) {
        m_picture = QImage();
        m_loadError = reason;
        qCWarning(lcMediaObj) << "The picture" << path << "could not be read:" << reason;
        return false;
    }
    TakePicture(std::move(picture));
    return true;
}

CDrawMediaObj::VideoFrameGrabber CDrawMediaObj::SetVideoFrameGrabber(VideoFrameGrabber grabber)
{
    // The swap leaves the former grabber in the parameter, which is returned, so a caller can put
    // it back later.
    std::swap(Grabber(), grabber);
    return grabber;
}

bool CDrawMediaObj::LoadVideoFrame(const QString& path, double seconds)
{
    // Dropped before any check, so each failing path below leaves the placeholder and not the
    // frame of an earlier file.
    m_picture = QImage();
    if (!QFileInfo(path).isFile()) {
        m_loadError = QStringLiteral("The file does not exist.");
        return false;
    }
    // This reason stands when no grabber is installed; an installed one gets its address and can
    // replace the text.
    QString reason = QStringLiteral("No video frame reader is available.");
    QImage frame = Grabber() ? Grabber()(path, seconds, &reason) : QImage();
    if (frame.isNull()) {
        m_loadError = reason;
        qCInfo(lcMediaObj) << "The video" << path << "is shown by its placeholder:" << reason;
        return false;
    }
    TakePicture(std::move(frame));
    return true;
}

bool CDrawMediaObj::LoadIconFile(const QString& path, int index)
{
    // Kind, path and index are taken before the checks, so an icon that fails to load still keeps
    // its identity and is saved with it.
    m_nMediaKind = kFileIcon;
    m_Path = path;
    m_nIconIndex = index;
    m_picture = QImage();
    if (path.isEmpty() || index < 0 || !QFileInfo(path).isFile()) {
        m_loadError = QStringLiteral("There is no such icon.");
        return false;
    }
    QImageReader reader(path);
    // Picture 0 is read without a jump, since formats that hold a single picture do not support
    // jumping.
    if (index > 0 && !reader.jumpToImage(index)) {
        m_loadError = QStringLiteral("The file holds no icon number %1.").arg(index);
        qCWarning(lcMediaObj) << "The icon" << index << "of" << path << "could not be read.";
        return false;
    }
    QImage icon = reader.read();
    if (icon.isNull()) {
        m_loadError = reader.errorString();
        qCWarning(lcMediaObj) << "The icon" << index << "of" << path << "could not be read:" << m_loadError;
        return false;
    }
    TakePicture(std::move(icon));
    return true;
}

// Makes the object a file without record: id and caption are reset and the old picture goes. Kinds
// other than picture and video return false because nothing is loaded, yet path, title and kind
// are set.
bool CDrawMediaObj::SetMediaFile(const QString& path, int kind, const QString& title)
{
    m_Path = path;
    m_nMediaId = 0;
    m_Title = title;
    m_Caption.clear();
    m_nMediaKind = kind;
    m_picture = QImage();
    if (kind == kPicture)
        return LoadImageFile(path);
    if (kind == kVideo)
        return LoadVideoFrame(path, 0.0);
    return false;
}

bool CDrawMediaObj::SetMedia(int mediaId, const QString& path, const QString& title, const QString& caption, int kind,
    double previewSeconds)
{
    // For a video, SetMediaFile is called with the sound kind so that it sets the fields without
    // grabbing the frame at 0. The kind is then put right and a single frame is grabbed at
    // previewSeconds.
    bool loaded = false;
    if (kind == kVideo) {
        // A record's video shows the frame at its preview position.
        SetMediaFile(path, kSound, title);
        m_nMediaKind = kVideo;
        loaded = LoadVideoFrame(path, previewSeconds);
    } else {
        loaded = SetMediaFile(path, kind, title);
    }
    // Id and caption must come after SetMediaFile, which resets both.
    m_nMediaId = mediaId;
    m_Caption = caption;
    return loaded;
}

bool CDrawMediaObj::SetMediaRecord(int mediaId)
{
    DbDatabase* db = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
    if (!db || mediaId <= 0)
        return false;
    // The column order of the query is what the at() indexes below rely on. Every early return
    // leaves the object as it was.
    const QList<QVariantList> rows = db->Query(QStringLiteral(
        "SELECT [File Name], [Title], [Caption], [Media Type], [PreviewPos] FROM [Multimedia] WHERE [ID] = ?"), {mediaId});
    if (rows.isEmpty())
        return false;
    const QVariantList& media = rows.first();
    // The stored name is found as the database finds its media everywhere
    // (its folder roots and media folders).
    return SetMedia(mediaId, m_pDatabaseDoc->ResolveFilePath(media.at(0).toString()), media.at(1).toString(),
        media.at(2).toString(), media.at(3).toInt(), media.at(4).toDouble());
}

bool CDrawMediaObj::SetPictureData(const QByteArray& bytes)
{
    // The bytes have no file or record behind them, so the identity of the former medium is
    // cleared, even if decoding then fails.
    m_Path.clear();
    m_nMediaId = 0;
    m_Title.clear();
    m_Caption.clear();
    m_nMediaKind = kPicture;
    QImage picture;
    QString reason;
    if (!DecodePictureBytes(bytes, picture, &reason)) {
        m_picture = QImage();
        m_loadError = reason;
        qCWarning(lcMediaObj) << "A pasted picture could not be read:" << reason;
        return false;
    }
    TakePicture(std::move(picture));
    return true;
}

bool CDrawMediaObj::ReloadImage()
{
    // Other kinds return false and keep their picture. The path is opened as it stands, without
    // the folder lookup.
    return m_nMediaKind == kPicture && LoadImageFile(m_Path);
}

void CDrawMediaObj::Rotate(double angle)
{
    if (angle == 0.0 || m_picture.isNull() || m_nPixelWidth <= 0 || m_nPixelHeight <= 0)
        return;
    // The smaller ratio is kept as the scale. A 400 by 300 picture shown at 200 by 150 has scale
    // 0.5; if turning makes it 300 by 400 pixels, it is shown at 150 by 200.
    m_dScale = std::min(double(m_nPictureWidth) / m_nPixelWidth, double(m_nPictureHeight) / m_nPixelHeight);
    m_picture = RotatedPicture(m_picture, angle);
    m_dRotation = angle;
    m_nPixelWidth = m_picture.width();
    m_nPixelHeight = m_picture.height();
    m_nPictureWidth = int(m_nPixelWidth * m_dScale + 0.5);
    m_nPictureHeight = int(m_nPixelHeight * m_dScale + 0.5);
}

void CDrawMediaObj::SetPlacementOffset(int x, int y)
{
    // Moves by the difference to the offset already applied, so repeating a call changes nothing:
    // x 10 and then 25 shifts by 10 and then by 15.
    m_position = m_position.Translated(x - m_nPlacementX, y - m_nPlacementY);
    m_nPlacementX = x;
    m_nPlacementY = y;
}

QString CDrawMediaObj::GetDescription() const
{
    QString path = m_Path;
    // Backslashes are turned first because QFileInfo splits on them only on Windows.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return QStringLiteral("MED %1 \"%2\"\n").arg(m_nMediaId).arg(QFileInfo(path).fileName());
}

void CDrawMediaObj::Scale(double factor)
{
    // The base scales the rectangle and page position; the display size and offset follow here
    // with the same rounding. The pixel size stays, as the picture itself is not resampled.
    CDrawObj::Scale(factor);
    m_nPictureWidth = int(m_nPictureWidth * factor + 0.5);
    m_nPictureHeight = int(m_nPictureHeight * factor + 0.5);
    m_nOffsetX = int(m_nOffsetX * factor + 0.5);
    m_nOffsetY = int(m_nOffsetY * factor + 0.5);
}

void CDrawMediaObj::RecalcPosition(CMyDC*)
{
    int ox = 0, oy = 0, b = 0;
    // Without options or owner the offsets stay 0 and the picture sits at its page position. The
    // size comes from the picture's display size, not from m_nWidth and m_nHeight as in the base.
    if (m_pOptions && m_pOwner) {
        const double scale = m_pOptions->m_dLayoutScale;
        ox = int(scale * (m_pOwner->m_nGroupOffsetX + m_pOwner->m_nCentreX + m_pOwner->m_nChartMarginLeft));
        oy = int(scale * (m_pOwner->m_nGroupOffsetY + m_pOwner->m_nCentreY + m_pOwner->m_nChartMarginTop));
    }
    m_position.left = m_nPageX + ox + b;
    m_position.top = m_nPageY + oy + b;
    m_position.right = m_position.left + m_nPictureWidth;
    m_position.bottom = m_position.top + m_nPictureHeight;
}

void CDrawMediaObj::DrawInto(CMyDC& dc, const PageRect& device)
{
    QPainter* painter = dc.Painter();
    if (!painter)
        return;
    const QRect target = device.Normalized().ToQRect();
    if (m_picture.isNull()) {
        DrawPicturePlaceholder(*painter, target, PlaceholderWord(m_nMediaKind));
        return;
    }
    // Transparent parts of the picture print on white instead of on whatever was drawn there
    // before.
    if (dc.IsPrinting())
        painter->fillRect(target, Qt::white);
    painter->drawImage(target, m_picture);
}

void CDrawMediaObj::Draw(CMyDC& dc, int pass1, int pass2)
{
    // The picture belongs to the pass where both numbers are 0. kDrawn is set further down, only
    // once the rectangle proves visible.
    if (IsHidden() || pass1 || pass2)
        return;
    PageRect device = m_position;
    dc.LPtoDPRect(device, true);
    if (!dc.IsRectVisible(device.Normalized()))
        return;
    m_nFlags |= kDrawn;
    DrawInto(dc, device);
}

void CDrawMediaObj::DrawAt(CMyDC& dc, int x, int y, int pass1, int pass2)
{
    if (IsHidden() || pass1 || pass2)
        return;
    // Offset and size are zoomed and cut one by one. With zoom 0.5, x 100, offset 15 and width 81
    // the picture runs from 107 to 147.
    const double z = dc.m_zoom;
    const int left = x + int(m_nOffsetX * z);
    const int top = y + int(m_nOffsetY * z);
    const PageRect device{left, top, left + int(m_nPictureWidth * z), top + int(m_nPictureHeight * z)};
    if (!dc.IsRectVisible(device))
        return;
    m_nFlags |= kDrawn;
    DrawInto(dc, device);
}

void CDrawMediaObj::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.IsStoring()) {
        // Such a form has no record: the base call above has already written this class's output
        // through the virtual WriteOutputForm.
        if (!archive.Form().KeepsRecords())
            return;
        archive.WriteInt(m_nMediaId);
        archive.WriteString(m_Path);
        archive.WriteString(m_Title);
        archive.WriteString(m_Caption);
        // Height goes before width. The reading loop below must keep this same order.
        for (int value : {m_nMediaKind, m_nPictureHeight, m_nPictureWidth, m_nOffsetX, m_nOffsetY, m_nIconIndex,
                 m_nPixelWidth, m_nPixelHeight})
            archive.WriteInt(value);
        archive.WriteDouble(m_dScale);
        return;
    }
    if (archive.Failed())
        return;
    m_nMediaId = archive.ReadInt();
    m_Path = archive.ReadString();
    m_Title = archive.ReadString();
    m_Caption = archive.ReadString();
    for (int* value : {&m_nMediaKind, &m_nPictureHeight, &m_nPictureWidth, &m_nOffsetX, &m_nOffsetY, &m_nIconIndex,
             &m_nPixelWidth, &m_nPixelHeight})
        *value = archive.ReadInt();
    m_dScale = archive.ReadDouble();
    // The file is opened only after a complete record, as a failed read could leave path or kind
    // half filled.
    if (!archive.Failed()) {
        if (CGenDoc* document = archive.GetDocument()) {
            if (!m_pDatabaseDoc)
                m_pDatabaseDoc = document->m_pDatabaseDoc;
        }
        ReloadAfterRead();
    }
}

void CDrawMediaObj::ReloadAfterRead()
{
    m_picture = QImage();
    // Sounds and unknown kinds have no picture to look for, so they set no error.
    if (m_nMediaKind != kPicture && m_nMediaKind != kVideo && m_nMediaKind != kFileIcon)
        return;
    // The resolved path is used for loading only; m_Path keeps the stored text, so saving again
    // writes what was read.
    const QString resolved = ResolvePicturePath(m_Path, MediaFolders());
    if (resolved.isEmpty()) {
        m_loadError = QStringLiteral("The picture is not in a media folder of the database.");
        qCWarning(lcMediaObj) << "The picture" << m_Path << "was not found in the media folders.";
        return;
    }
    if (m_nMediaKind == kVideo) {
        // The record does not hold the preview position, so a reloaded video starts from its first
        // frame.
        LoadVideoFrame(resolved, 0.0);
    } else if (m_nMediaKind == kFileIcon) {
        // LoadIconFile overwrites m_Path with the resolved path; the stored one is put back.
        const QString stored = m_Path;
        LoadIconFile(resolved, m_nIconIndex);
        m_Path = stored;
    } else {
        LoadImageFile(resolved);
    }
}

void CDrawMediaObj::WriteOutputForm(CLayoutArchive& archive)
{
    // Plain text takes the base's output, and the remaining forms without an RTF file get nothing
    // for a picture.
    if (!archive.Form().WritesRtfFile()) {
        if (archive.Form().IsPlainText())
            CDrawObj::WriteOutputForm(archive);
        return;
    }
    if (m_picture.isNull())
        return;
    // At least one pixel each way, because scaling to a zero size gives a null image.
    const QImage shown = m_picture.scaled(std::max(1, m_nPictureWidth), std::max(1, m_nPictureHeight),
        Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    archive.WriteRaw(RtfPictureGroup(shown, m_nPictureWidth, m_nPictureHeight, m_nCropX, m_nCropY));
}
