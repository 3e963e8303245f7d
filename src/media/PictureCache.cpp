/*
 * Decodes pictures, scaled down where a bound asks for it, and keeps the results under a key made
 * of path, bound, file size and time. Load decodes on the calling thread. Request hands the work
 * to the global thread pool, and the result returns through a queued call to Deliver, which stores
 * it and emits pictureReady with the path alone; the picture is then fetched with Find. m_pending
 * holds the keys under way, and workers do not touch it.
 */
#include "media/PictureCache.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QThreadPool>

namespace {

// Kept pictures, in kilobytes of pixels.
constexpr int kCacheKilobytes = 256 * 1024;

// A failed decode has no pixels but still costs 1, so failures are kept and counted too. A 1000 by
// 1000 picture at 4 bytes a pixel costs 4000000 / 1024 = 3906.
int CostOf(const DecodedPicture& picture)
{
    return qMax(1, int(picture.image.sizeInBytes() / 1024));
}

} // namespace

DecodedPicture DecodePicture(const QString& path, const QSize& bound)
{
    DecodedPicture picture;
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile()) {
        picture.error = QCoreApplication::translate("CMediaButton", "The file is missing.");
        return picture;
    }
    QImageReader reader(path);
    reader.setAutoTransform(true);
    picture.original = reader.size();
    // A 4000 by 3000 picture with a bound of 200 by 200 is read at 200 by 150. If the size is not
    // known beforehand, the picture is read unscaled.
    if (bound.isValid() && picture.original.isValid()
        && (picture.original.width() > bound.width() || picture.original.height() > bound.height()))
        reader.setScaledSize(picture.original.scaled(bound, Qt::KeepAspectRatio));
    if (!reader.read(&picture.image) || picture.image.isNull()) {
        picture.image = QImage();
        picture.error = reader.errorString();
        if (picture.error.isEmpty())
            picture.error = QCoreApplication::translate("CMediaButton", "The picture cannot be read.");
        return picture;
    }
    if (!picture.original.isValid())
        picture.original = picture.image.size();
    return picture;
}

CPictureCache::CPictureCache()
{
    m_pictures.setMaxCost(kCacheKilobytes);
}

CPictureCache& CPictureCache::Instance()
{
    static CPictureCache cache;
    return cache;
}

QString CPictureCache::KeyOf(const QString& path, const QSize& bound)
{
    const QFileInfo info(path);
    return QStringLiteral("%1|%2x%3|%4|%5")
        .arg(info.absoluteFilePath())
        .arg(bound.width())
        .arg(bound.height())
        .arg(info.size())
        .arg(info.lastModified().toMSecsSinceEpoch());
}

bool CPictureCache::Find(const QString& path, const QSize& bound, DecodedPicture& picture) const
{
    const DecodedPicture* kept = m_pictures.object(KeyOf(path, bound));
    if (!kept)
        return false;
    picture = *kept;
    return true;
}

DecodedPicture CPictureCache::Load(const QString& path, const QSize& bound)
{
    DecodedPicture picture;
    if (Find(path, bound, picture))
        return picture;
    picture = DecodePicture(path, bound);
    // QCache owns what it is given and deletes it at once if its cost is above the limit, so it
    // gets a copy and the local picture is returned.
    m_pictures.insert(KeyOf(path, bound), new DecodedPicture(picture), CostOf(picture));
    return picture;
}

void CPictureCache::Request(const QString& path, const QSize& bound)
{
    const QString key = KeyOf(path, bound);
    // No signal follows for a picture already kept, so a caller has to try Find as well.
    if (m_pictures.contains(key) || m_pending.contains(key))
        return;
    m_pending.insert(key);
    QThreadPool::globalInstance()->start([this, key, path, bound] {
        const DecodedPicture picture = DecodePicture(path, bound);
        QMetaObject::invokeMethod(this, [this, key, path, picture] { Deliver(key, path, picture); }, Qt::QueuedConnection);
    });
}

void CPictureCache::Deliver(const QString& key, const QString& path, const DecodedPicture& picture)
{
    if (!m_pending.remove(key))
        return; // cleared meanwhile
    m_pictures.insert(key, new DecodedPicture(picture), CostOf(picture));
    emit pictureReady(path);
}

bool CPictureCache::WaitForPending(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!m_pending.isEmpty() && !deadline.hasExpired()) {
        // Deliver arrives as a queued event, so m_pending shrinks only when events are processed
        // here; other waiting events run as well.
        QThreadPool::globalInstance()->waitForDone(10);
        QCoreApplication::processEvents();
    }
    return m_pending.isEmpty();
}

void CPictureCache::Clear()
{
    // Workers under way are not stopped; clearing their keys makes Deliver drop what they bring.
    m_pictures.clear();
    m_pending.clear();
}
