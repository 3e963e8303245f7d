// Decoded pictures of media files, kept for the buttons that show them.
// A gallery of many pictures asks for small copies: they are decoded on
// worker threads and the buttons are told when each is ready, so a window
// opens at once and fills in; a single picture may be decoded at once.
//
// Guarantees:
// - A picture that cannot be read gives a reason, never an empty success.
// - The cache is reached from the user-interface thread only; workers only
//   decode and hand their result back to it.
// - A file changed on disk (size or time) is decoded again.
#pragma once

#include <QCache>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QSize>
#include <QString>

struct DecodedPicture
{
    QImage image;    // scaled down to the bound asked for, never up
    QSize original;  // the picture's own size
    QString error;   // why it could not be read; empty on success
    bool ok() const { return error.isEmpty() && !image.isNull(); }
};

// Decodes a picture file; an empty bound keeps its own size.
DecodedPicture DecodePicture(const QString& path, const QSize& bound);

class CPictureCache : public QObject
{
    Q_OBJECT

public:
    static CPictureCache& Instance();

    // The picture decoded earlier for this bound; false when there is none
    // yet.
    bool Find(const QString& path, const QSize& bound, DecodedPicture& picture) const;
    // Decodes now and keeps the result.
    DecodedPicture Load(const QString& path, const QSize& bound);
    // Starts decoding on a worker unless it is kept or under way;
    // pictureReady follows.
    void Request(const QString& path, const QSize& bound);
    // Waits for the decodes under way and delivers them; false when they
    // did not end within the time.
    bool WaitForPending(int milliseconds);
    int pendingCount() const { return int(m_pending.size()); }
    void Clear();

signals:
    void pictureReady(const QString& path);

private:
    CPictureCache();
    static QString KeyOf(const QString& path, const QSize& bound);
    void Deliver(const QString& key, const QString& path, const DecodedPicture& picture);

    QCache<QString, DecodedPicture> m_pictures;
    QSet<QString> m_pending;
};
