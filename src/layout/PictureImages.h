// Pictures as the page layout handles them: decoding into a QImage (no
// palettes to realise on this platform), the scaled preview of a picture
// control, rotation, the framed placeholder drawn for a picture that cannot
// be shown, the RTF picture group word processors read, and the unique file
// names of the JPEG files written beside a web page.
//
// Guarantees:
//   * Decoding never throws and never hands back a null picture as success:
//     a file that cannot be read gives false and the reader's reason.
//   * A palette has exactly the colour table's entries.
//   * Web picture names never repeat within one output: two media files
//     called "photo.jpg" in different folders become images/photo.jpg and
//     images/photo-2.jpg; the source text of an image tag is URL-encoded
//     and HTML-escaped with "/" separators.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSet>
#include <QString>
#include <QVector>

// Reads a picture file (or bytes); false and the reason when it cannot.
bool DecodePictureFile(const QString& path, QImage& picture, QString* reason = nullptr);
bool DecodePictureBytes(const QByteArray& bytes, QImage& picture, QString* reason = nullptr);

// The colours of a picture's table (none for true-colour pictures).
QVector<QRgb> PaletteOf(const QImage& picture);

// Where a preview control draws a picture: its client rectangle less one
// unit on each side is the area; a picture that fits is drawn unscaled and
// centred, a larger one scaled down to fit and centred.
struct PreviewPlacement {
    double scale = 1.0;
    QRect target;
};
PreviewPlacement PlacePreview(QSize picture, QRect client);

// The picture turned by angle radians counter-clockwise as seen on the page;
// the corners it uncovers are white.
QImage RotatedPicture(const QImage& picture, double angle);

// A framed placeholder: a light box with a cross and the word, for pictures
// that cannot be decoded, videos without a frame and embedded objects.
void DrawPicturePlaceholder(class QPainter& painter, const QRect& rect, const QString& word);

// An RTF picture group holding the image as PNG, shown at widthUnits by
// heightUnits page units (hundredths of an inch): "{\pict\piccropl..
// \pngblip\picw..\pich..\picwgoal..\pichgoal..", the sizes in hundredths
// of a millimetre and in twips, the bytes in hexadecimal lines and "}". Cropping is in twips. An empty image gives an empty group.
QByteArray RtfPictureGroup(const QImage& image, int widthUnits, int heightUnits, int cropLeftRight = 0,
    int cropTopBottom = 0);
// Bytes as lowercase hexadecimal pairs, a line break after every 120 bytes.
QByteArray HexLines(const QByteArray& bytes);

// The JPEG files of one web output: folder is the output folder; names are
// handed out once each, case-insensitively.
class CWebPictureFiles
{
public:
    explicit CWebPictureFiles(QString folder = {}) : m_folder(std::move(folder)) {}
    const QString& Folder() const { return m_folder; }
    // "images/" + the media file's name without folder and extension +
    // ".jpg", with "-2", "-3"... before the extension when already taken.
    QString TakeName(const QString& mediaPath);
    // Writes the image as JPEG under the relative name; false and a log
    // line when there is no folder or the file cannot be written.
    bool Write(const QImage& image, const QString& relativeName);
    int Written() const { return m_written; }

private:
    QString m_folder;
    QSet<QString> m_taken;
    int m_written = 0;
};

// The text of an image tag's src for a relative name.
QString HtmlImageSource(const QString& relativeName);
