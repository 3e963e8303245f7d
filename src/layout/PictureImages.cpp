/*
 * Decodes pictures, fits and turns them, and encodes them for RTF and web output. Both decoders
 * end in one shared read, so they fail alike. For a web page, a name is first taken, then the
 * image is written under it, and the same relative name is turned into the tag's source text.
 * Failures come back as false or as a group without picture data rather than as exceptions, and
 * the output steps also log them.
 */
#include "layout/PictureImages.h"

#include "platform/FileKinds.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QLoggingCategory>
#include <QPainter>
#include <QSaveFile>
#include <QTransform>
#include <QUrl>

#include <algorithm>
#include <cmath>

Q_LOGGING_CATEGORY(lcPictures, "tamrix.layout.pictures")

namespace {

// The picture is replaced only after a successful read, so on failure the caller's image keeps its
// old content. The reason pointer may be null.
bool ReadWith(QImageReader& reader, QImage& picture, QString* reason)
{
    // Applies the orientation stored in the file, so a photo taken sideways comes out upright.
    reader.setAutoTransform(true);
    QImage read = reader.read();
    if (read.isNull()) {
        if (reason)
            *reason = reader.errorString();
        return false;
    }
    picture = std::move(read);
    return true;
}

} // namespace

bool DecodePictureFile(const QString& path, QImage& picture, QString* reason)
{
    if (!QFileInfo(path).isFile()) {
        if (reason)
            *reason = QStringLiteral("The file does not exist.");
        return false;
    }
    QImageReader reader(path);
    return ReadWith(reader, picture, reason);
}

bool DecodePictureBytes(const QByteArray& bytes, QImage& picture, QString* reason)
{
    // The buffer must be open before the reader uses it and must outlive it, since the reader
    // keeps only a pointer.
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return ReadWith(reader, picture, reason);
}

QVector<QRgb> PaletteOf(const QImage& picture)
{
    return picture.colorTable();
}

// An empty picture or area returns scale 1 and an empty target. Example: a 400 by 100 picture in a
// 202 by 202 client at the origin has a 200 by 200 area; the ratios are 2 and 0.5, the larger
// gives scale 0.5, and the target is 200 by 50 at (1, 76).
PreviewPlacement PlacePreview(QSize picture, QRect client)
{
    PreviewPlacement placement;
    const QRect area = client.adjusted(1, 1, -1, -1);
    if (picture.isEmpty() || area.isEmpty())
        return placement;
    if (picture.width() > area.width() || picture.height() > area.height())
        placement.scale = 1.0
            / std::max(double(picture.width()) / area.width(), double(picture.height()) / area.height());
    const int w = int(picture.width() * placement.scale);
    const int h = int(picture.height() * placement.scale);
    placement.target = QRect(area.left() + (area.width() - w) / 2, area.top() + (area.height() - h) / 2, w, h);
    return placement;
}

QImage RotatedPicture(const QImage& picture, double angle)
{
    if (picture.isNull() || angle == 0.0)
        return picture;
    // Counter-clockwise on the page is clockwise-negative for the painter's
    // y-down axis.
    QTransform turn;
    turn.rotateRadians(-angle);
    // The alpha channel leaves the uncovered corners transparent, so that the white fill below
    // shows through them.
    QImage source = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage turned = source.transformed(turn, Qt::SmoothTransformation);
    QImage result(turned.size(), QImage::Format_RGB32);
    result.fill(Qt::white);
    QPainter painter(&result);
    painter.drawImage(0, 0, turned);
    return result;
}

void DrawPicturePlaceholder(QPainter& painter, const QRect& rect, const QString& word)
{
    if (rect.isEmpty())
        return;
    painter.save();
    painter.setPen(QPen(QColor(96, 96, 96), 0));
    painter.setBrush(QColor(232, 232, 232));
    // An outline drawn by the painter reaches one pixel past the rectangle's width and height,
    // hence the reduction.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.drawLine(rect.topLeft(), rect.bottomRight());
    painter.drawLine(rect.topRight(), rect.bottomLeft());
    if (!word.isEmpty() && rect.height() > 8) {
        QFont font = painter.font();
        // A sixth of the height, held between 6 and 14 pixels: height 60 gives 10, height 30 gives
        // 6.
        font.setPixelSize(std::max(6, std::min(rect.height() / 6, 14)));
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextWordWrap, word);
    }
    painter.restore();
}

QByteArray HexLines(const QByteArray& bytes)
{
    constexpr int kBytesPerLine = 120;
    QByteArray out;
    // Exact except when the last line is full: 250 bytes need 500 digits and 3 line breaks.
    out.reserve(bytes.size() * 2 + bytes.size() / kBytesPerLine + 1);
    for (qsizetype i = 0; i < bytes.size(); i += kBytesPerLine) {
        out += bytes.mid(i, kBytesPerLine).toHex();
        out += '\n';
    }
    return out;
}

// Without an image, or when encoding fails, the group is still closed, so the braces of the
// surrounding RTF stay balanced.
QByteArray RtfPictureGroup(const QImage& image, int widthUnits, int heightUnits, int cropLeftRight,
    int cropTopBottom)
{
    QByteArray group = QStringLiteral("{\\pict\\piccropl%1\\piccropr%1\\piccropt%2\\piccropb%2")
                           .arg(cropLeftRight)
                           .arg(cropTopBottom)
                           .toLatin1();
    if (image.isNull())
        return group + "}";
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        qCWarning(lcPictures) << "A picture could not be encoded for RTF output.";
        return group + "}";
    }
    // Computed in 64 bits so that large sizes cannot overflow; 100 units give 2540 and 1440.
    group += QStringLiteral("\\pngblip\\picw%1\\pich%2\\picwgoal%3\\pichgoal%4\n")
                 .arg(qint64(widthUnits) * 2540 / 100)
                 .arg(qint64(heightUnits) * 2540 / 100)
                 .arg(qint64(widthUnits) * 1440 / 100)
                 .arg(qint64(heightUnits) * 1440 / 100)
                 .toLatin1();
    group += HexLines(png);
    group += "}";
    return group;
}

QString CWebPictureFiles::TakeName(const QString& mediaPath)
{
    // Stored paths may carry either separator.
    QString name = mediaPath;
    // Must precede the base name step, which on some platforms does not see a backslash as a
    // separator.
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    name = QFileInfo(name).completeBaseName();
    if (name.isEmpty())
        name = QStringLiteral("picture");
    QString candidate = name;
    // Compared in lower case, so "Photo" and then "photo" give Photo.jpg and photo-2.jpg, which
    // stay apart on file systems that ignore case.
    for (int n = 2; m_taken.contains(candidate.toLower()); ++n)
        candidate = name + QLatin1Char('-') + QString::number(n);
    m_taken.insert(candidate.toLower());
    return QStringLiteral("images/") + candidate + QStringLiteral(".jpg");
}

bool CWebPictureFiles::Write(const QImage& image, const QString& relativeName)
{
    if (m_folder.isEmpty() || image.isNull()) {
        qCWarning(lcPictures) << "A web picture was not written:" << relativeName
                              << (image.isNull() ? "there is no picture" : "there is no output folder");
        return false;
    }
    const QString path = QDir(m_folder).filePath(relativeName);
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        qCWarning(lcPictures) << "The folder of a web picture could not be made:" << path;
        return false;
    }
    if (!MayWriteOver(path, FileKind::Jpeg)) {
        qCWarning(lcPictures) << "A web picture was not written over a file of another kind:" << path;
        return false;
    }
    // Data goes to a temporary file that replaces the target only on commit; a failed write leaves
    // an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcPictures) << "A web picture could not be written:" << path << file.errorString();
        return false;
    }
    QImageWriter writer(&file, "JPEG");
    // JPEG has no transparency, so the image is made opaque first.
    if (!writer.write(image.convertToFormat(QImage::Format_RGB32)) || !file.commit()) {
        qCWarning(lcPictures) << "A web picture could not be written:" << path << writer.errorString();
        return false;
    }
    ++m_written;
    return true;
}

QString HtmlImageSource(const QString& relativeName)
{
    QString name = relativeName;
    name.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Percent-encoding comes before HTML escaping and spares the slash: "images/a b.jpg" becomes
    // "images/a%20b.jpg".
    const QByteArray encoded = QUrl::toPercentEncoding(name, "/");
    return QString::fromLatin1(encoded).toHtmlEscaped();
}
