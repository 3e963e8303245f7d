// A drawing object: the picture of a media record (or of a file) on a chart
// or report page — a photograph, a frame of a video or the icon of a file.
// Picture boxes own one; chart boxes draw theirs at a point.
//
// Guarantees:
//   * A picture that cannot be decoded leaves the object without picture,
//     reports false, logs why, and is drawn as a framed placeholder: never
//     shown as an empty success.
//   * A video shows the frame a grabber hands over (the window layer
//     installs one over the media framework); without a grabber, or when it
//     finds no frame, the video shows its placeholder.
//   * A path read from a file is resolved against the database's media
//     folders before anything is opened; an absolute path outside them is
//     looked up by its file name inside them, else nothing is loaded.
//   * Rotating a picture without pixels changes nothing (no division by 0).
//   * In-memory pictures are decoded in memory; nothing is written to disk.
#pragma once

#include "layout/DrawObj.h"

#include <QImage>
#include <QStringList>

#include <functional>

class CDrawMediaObj : public CDrawObj
{
public:
    static constexpr int kSchema = 1;
    // Media kinds of the media records this object shows.
    enum : int { kPicture = 1, kSound = 2, kVideo = 3, kFileIcon = 6 };

    CDrawMediaObj();
    CDrawMediaObj(const PageRect& position, CGenOptionsDoc* options, CGenDoc* document);

    const char* GetClassName() const override { return "CDrawMediaObj"; }
    int GetSchema() const override { return kSchema; }
    void Serialize(CLayoutArchive& archive) override;
    void WriteOutputForm(CLayoutArchive& archive) override;
    void Scale(double factor) override;
    void RecalcPosition(CMyDC* dc) override;
    void Draw(CMyDC& dc, int pass1, int pass2) override;
    // Draws at a device point (chart boxes' photographs).
    virtual void DrawAt(CMyDC& dc, int x, int y, int pass1, int pass2);

    // A file without media record: kinds 1 (picture) and 3 (video) load.
    bool SetMediaFile(const QString& path, int kind, const QString& title);
    // A media record already resolved by the caller (id, resolved path,
    // title, caption, kind); a video shows its frame at previewSeconds.
    bool SetMedia(int mediaId, const QString& path, const QString& title, const QString& caption, int kind,
        double previewSeconds = 0.0);
    // A media record of the document's database, read by its id: false when
    // there is no database, no such record or its picture does not load.
    bool SetMediaRecord(int mediaId);
    // A picture handed over as bytes (pasted or imported): decoded in memory.
    bool SetPictureData(const QByteArray& bytes);
    bool ReloadImage();
    bool LoadImageFile(const QString& path);
    bool LoadVideoFrame(const QString& path, double seconds);
    // Kind 6: picture number index of an icon file (programs and libraries
    // hold icons this system cannot read: they show the placeholder).
    bool LoadIconFile(const QString& path, int index);

    // Takes one frame of a video: a null image and the reason when it
    // cannot. Returns the grabber it replaces.
    using VideoFrameGrabber = std::function<QImage(const QString& path, double seconds, QString* reason)>;
    static VideoFrameGrabber SetVideoFrameGrabber(VideoFrameGrabber grabber);
    // Turns the picture by angle radians; the display size keeps its scale.
    void Rotate(double angle);
    void SetPlacementOffset(int x, int y);
    QString GetDescription() const;

    bool HasPicture() const { return !m_picture.isNull(); }
    const QImage& Picture() const { return m_picture; }
    // Why the last load failed (empty after a success).
    const QString& LoadError() const { return m_loadError; }

    // The stored path resolved: folders are where media may come from.
    static QString ResolvePicturePath(const QString& stored, const QStringList& folders);
    // The media folders used when no database is attached (tests, tools).
    static void SetDetachedMediaFolders(const QStringList& folders);
    QStringList MediaFolders() const;

    int m_nMediaId = 0;
    QString m_Path;
    QString m_Title;
    QString m_Caption;
    int m_nMediaKind = kPicture;
    int m_nPictureHeight = 0, m_nPictureWidth = 0;
    int m_nOffsetX = 0, m_nOffsetY = 0;
    int m_nIconIndex = 0;
    int m_nPlacementX = 0, m_nPlacementY = 0;
    int m_nCropX = 0, m_nCropY = 0;
    int m_nPixelWidth = 0, m_nPixelHeight = 0;
    double m_dScale = 0.0;
    double m_dRotation = 0.0;

private:
    // The picture now shown, with its pixel size; no load error.
    void TakePicture(QImage picture);
    void DrawInto(CMyDC& dc, const PageRect& device);
    void ReloadAfterRead();

    QImage m_picture;
    QString m_loadError;
};
