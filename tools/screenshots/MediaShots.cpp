// Pictures of the media windows on pictures drawn for them: a person's
// media strip, the gallery in "all" mode, and the media view's general,
// content, clip and links pages.
#include "Shots.h"

#include "database/TamrixDoc.h"
#include "media/PictureCache.h"
#include "model/MediaSet.h"
#include "platform/db/DbDatabase.h"
#include "ui/MySheet.h"
#include "views/individuals/IndividualsView.h"
#include "views/media/MediaClipPage.h"
#include "views/media/MediaContentPage.h"
#include "views/media/MediaGalleryDlg.h"
#include "views/media/MediaLinksPage.h"
#include "views/media/MediaPage.h"
#include "views/media/MediaPlayer.h"
#include "views/media/MediaView.h"

#include <QApplication>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <cmath>

namespace {

// A record page with an individual's media strip.
class PersonMediaPage : public CMediaPage
{
public:
    PersonMediaPage()
        : CMediaPage(1600, QStringLiteral("Media"))
    {
        // Matches the 'I' that AddShotMedia writes into the link rows, so the strip shows the
        // pictures linked to the person.
        SetRefType(QStringLiteral("I"));
    }
};

// A picture of a framed scene with its name written on it.
QString DrawPicture(const QString& folder, int number, const QColor& sky)
{
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(sky);
    QPainter painter(&image);
    painter.fillRect(0, 240, 480, 120, QColor(70, 110, 60));
    painter.setBrush(QColor(150, 90, 60));
    // The house moves 10 pixels to the right with each number, so the pictures differ. For number
    // 6 its walls start at 210 and the roof ends at 360, still well inside the width of 480.
    painter.drawRect(150 + number * 10, 150, 140, 100);
    painter.setBrush(QColor(110, 50, 40));
    painter.drawPolygon(QPolygon({QPoint(140 + number * 10, 150), QPoint(220 + number * 10, 90), QPoint(300 + number * 10, 150)}));
    painter.setPen(Qt::white);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 18));
    painter.drawText(20, 40, QStringLiteral("Photograph %1").arg(number));
    // The painter must let go of the image before it is saved.
    painter.end();
    const QString file = QDir(folder).filePath(QStringLiteral("photograph%1.jpg").arg(number));
    image.save(file, "JPG", 90);
    return file;
}

// Three seconds of a quiet tone as a WAV file.
QString WriteTone(const QString& folder)
{
    const QString file = QDir(folder).filePath(QStringLiteral("stories.wav"));
    QFile out(file);
    // The path is returned even if the file cannot be written, so the caller still gets a name for
    // its record.
    if (!out.open(QIODevice::WriteOnly))
        return file;
    constexpr quint32 kRate = 8000;
    constexpr quint32 kSamples = 3 * kRate;
    QDataStream stream(&out);
    // WAV numbers are little-endian, while QDataStream writes big-endian by default. The chunk
    // names go through writeRawData, as the stream operator would put a length before each.
    stream.setByteOrder(QDataStream::LittleEndian);
    stream.writeRawData("RIFF", 4);
    // The RIFF size leaves out the first 8 bytes. With 24000 samples of 2 bytes it is 36 + 48000 =
    // 48036, for a file of 48044 bytes.
    stream << quint32(36 + kSamples * 2);
    stream.writeRawData("WAVEfmt ", 8);
    // Format chunk of 16 bytes: PCM, one channel, 8000 samples a second, 16000 bytes a second, 2
    // bytes per sample frame, 16 bits.
    stream << quint32(16) << quint16(1) << quint16(1) << kRate << quint32(kRate * 2) << quint16(2) << quint16(16);
    stream.writeRawData("data", 4);
    stream << quint32(kSamples * 2);
    // A step of 0.2 radians per sample gives about 255 Hz at this rate, and the peak of 600 out of
    // 32767 keeps it quiet.
    for (quint32 n = 0; n < kSamples; ++n)
        stream << qint16(std::lround(600.0 * std::sin(n * 0.2)));
    return file;
}

struct ShotMedia
{
    QList<int> pictures;
    int person = 0;
};

// Writes seven picture files to the scratch folder, adds a record for each and links some to one
// person. The caller must have checked both the document and the scratch folder.
ShotMedia AddShotMedia(const ShotContext& context)
{
    ShotMedia made;
    DbDatabase& db = *context.doc->GetDatabase();
    // On an empty table min gives NULL, which turns into 0.
    made.person = db.QueryValue(QStringLiteral("SELECT min([ID]) FROM [Individuals]")).toInt();
    const QColor skies[] = {QColor(120, 170, 220), QColor(200, 160, 120), QColor(150, 150, 190), QColor(90, 140, 200),
                            QColor(220, 200, 150), QColor(170, 200, 230), QColor(130, 120, 170)};
    const char* names[] = {"The mill", "Harvest", "Chapel", "Wedding party", "Market day", "School", "Farmhouse"};
    // The count matches both arrays; a picture more needs a colour and a title more.
    for (int n = 0; n < 7; ++n) {
        const QString file = DrawPicture(*context.scratch, n, skies[n]);
        db.Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Title], [Media Type], [Media Format], [File Name]) "
                                  "VALUES (?, ?, 1, 'JPG', ?)"),
            {QString::fromLatin1(names[n]), QString::fromLatin1(names[n]), file});
        // Read straight after the insert, when the highest ID is the new row's.
        made.pictures.append(db.QueryValue(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt());
    }
    // Only the first three pictures are linked, and only the second gets 1 in the last column. No
    // columns are named, so the values must keep the table's own order.
    for (int n = 0; n < 3; ++n)
        db.Execute(QStringLiteral("INSERT INTO [Multimedia Link] VALUES ('I', ?, ?, ?)"),
            {made.person, made.pictures.at(n), n == 1 ? 1 : 0});
    return made;
}

const ShotRegistration media("media", [](const ShotContext& context) {
    if (!context.doc || !context.scratch) {
        SaveShot(nullptr, "media-strip");
        return;
    }
    const ShotMedia made = AddShotMedia(context);
    {
        CIndividualsView person(*context.doc);
        auto* strip = new PersonMediaPage;
        strip->SetOwnerView(&person);
        // The strip joins the sheet before OnInitialUpdate, so it is set up along with the view's
        // own pages.
        person.sheet()->AddPage(strip);
        person.resize(900, 560);
        person.OnInitialUpdate();
        person.show();
        person.GoToRecord(made.person, true);
        person.sheet()->SetActivePage(strip);
        QApplication::processEvents();
        SaveShot(&person, "media-strip");
        person.CancelRecord();
    }
    {
        // The gallery gets a pointer to this copy, so the list is declared first and outlives the
        // dialog.
        QList<int> ids = made.pictures;
        CMediaGalleryDlg gallery(context.doc);
        gallery.SetList(&ids, 0, ids.first());
        gallery.SetOwner(QStringLiteral("I"), made.person, true);
        gallery.resize(900, 640);
        gallery.Create();
        gallery.SetMode(3);
        gallery.show();
        // Waits for the pictures still being loaded, so that the events handled next paint them
        // instead of empty places.
        CPictureCache::Instance().WaitForPending(20000);
        QApplication::processEvents();
        SaveShot(&gallery, "media-gallery");
    }
    // One view serves the four remaining pictures; only its page and, for the clip, its record
    // change.
    CMediaView view(*context.doc);
    view.resize(980, 640);
    view.OnInitialUpdate();
    view.show();
    view.GoToRecord(made.pictures.at(0), true);
    QApplication::processEvents();
    SaveShot(&view, "media-general");
    view.sheet()->SetActivePage(view.contentPage());
    QApplication::processEvents();
    SaveShot(&view, "media-content");
    view.sheet()->SetActivePage(view.linksPage());
    QApplication::processEvents();
    SaveShot(&view, "media-links");
    // A sound record for the clip page.
    DbDatabase& db = *context.doc->GetDatabase();
    db.Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [StartPos], [StopPos]) "
                              "VALUES ('Grandmother telling stories', 2, ?, 1.5, 4.0)"),
        {WriteTone(*context.scratch)});
    // The view's recordset was opened before the sound record was added, so it is refreshed before
    // going there.
    view.RefreshRecordset();
    view.GoToRecord(db.QueryValue(QStringLiteral("SELECT max([ID]) FROM [Multimedia]")).toInt(), true);
    view.sheet()->SetActivePage(view.clipPage());
    QApplication::processEvents();
    SaveShot(&view, "media-clip");
    view.CancelRecord();
    // The player is one shared instance that does not go away with the view, so it is released by
    // hand.
    CMediaPlayer::Instance().ReleasePlayer();
});

} // namespace
