/*
 * Adds a preview column to a Qt file dialog. A selection change enters ShowFile, which stores the
 * path, draws a thumbnail if the preview is on and the extension names a picture, then refreshes
 * the metadata fields and the text boxes. The metadata is read even with the preview off, so the
 * getters can fill a record either way. The accepted file's folder goes into the profile and opens
 * the next dialog that is given no file name.
 */
#include "views/media/PreviewFileDlg.h"

#include "foundation/StringLoader.h"
#include "platform/Profile.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Entries are upper case because FileKindOf upper-cases a suffix and compares it exactly. The
// extension lists also feed the name filters, so a new entry extends both.
const QStringList& PictureExtensions()
{
    static const QStringList kList = {QStringLiteral("BMP"), QStringLiteral("JPG"), QStringLiteral("JPEG"),
        QStringLiteral("PNG"), QStringLiteral("GIF"), QStringLiteral("TIF"), QStringLiteral("TIFF"), QStringLiteral("TGA"),
        QStringLiteral("PCX"), QStringLiteral("WEBP")};
    return kList;
}
const QStringList& SoundExtensions()
{
    static const QStringList kList = {QStringLiteral("WAV"), QStringLiteral("MP3"), QStringLiteral("MID"),
        QStringLiteral("MIDI"), QStringLiteral("WMA"), QStringLiteral("OGG"), QStringLiteral("FLAC")};
    return kList;
}
const QStringList& VideoExtensions()
{
    static const QStringList kList = {QStringLiteral("AVI"), QStringLiteral("MPG"), QStringLiteral("MPEG"),
        QStringLiteral("MP4"), QStringLiteral("MOV"), QStringLiteral("WMV"), QStringLiteral("MKV")};
    return kList;
}

QString Patterns(const QStringList& extensions)
{
    QStringList patterns;
    for (const QString& ext : extensions)
        patterns.append(QStringLiteral("*.") + ext.toLower());
    return patterns.join(QLatin1Char(' '));
}

// The first value of the keys the file carries.
QString FirstText(const QImageReader& reader, std::initializer_list<const char*> keys)
{
    // The order of the keys is their priority; a value of blanks alone is trimmed to nothing and
    // passed over.
    for (const char* key : keys) {
        const QString value = reader.text(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

} // namespace

CPreviewFileDlg::CPreviewFileDlg(const QString& fileName, QWidget* parent)
    : QFileDialog(parent)
{
    setObjectName(QStringLiteral("previewFileDialog"));
    // The native dialog has no Qt layout to extend, so the Qt one is forced before layout() is
    // used below.
    setOption(QFileDialog::DontUseNativeDialog);
    setFileMode(QFileDialog::ExistingFile);
    setWindowTitle(tr("Choose a media file"));
    setNameFilters({tr("Pictures (%1)").arg(Patterns(PictureExtensions())),
        tr("Videos (%1)").arg(Patterns(VideoExtensions())), tr("Sounds (%1)").arg(Patterns(SoundExtensions())),
        tr("All files (*)")});
    if (!fileName.isEmpty())
        selectFile(fileName);
    else if (const QString folder = Profile::GetProfileString(QStringLiteral("Operation"), QStringLiteral("MediaPath"));
             !folder.isEmpty())
        setDirectory(folder);

    auto* side = new QWidget(this);
    auto* column = new QVBoxLayout(side);
    m_showBox = new QCheckBox(tr("&Preview"), side);
    m_showBox->setChecked(true);
    m_preview = new QLabel(side);
    m_preview->setObjectName(QStringLiteral("preview"));
    m_preview->setMinimumSize(180, 160);
    m_preview->setAlignment(Qt::AlignCenter);
    m_preview->setFrameShape(QFrame::StyledPanel);
    m_titleLabel = new QLabel(side);
    m_titleLabel->setWordWrap(true);
    m_captionEdit = new QPlainTextEdit(side);
    m_captionEdit->setReadOnly(true);
    m_captionEdit->setMaximumHeight(70);
    column->addWidget(m_showBox);
    column->addWidget(m_preview, 1);
    column->addWidget(m_titleLabel);
    column->addWidget(m_captionEdit);
    if (auto* grid = qobject_cast<QGridLayout*>(layout()))
        grid->addWidget(side, 0, grid->columnCount(), grid->rowCount(), 1);
    // Connected last, because ShowFile writes into the labels and the caption box, which must
    // exist by then.
    connect(m_showBox, &QCheckBox::toggled, this, &CPreviewFileDlg::SetShowPreview);
    connect(this, &QFileDialog::currentChanged, this, &CPreviewFileDlg::ShowFile);
    connect(this, &QFileDialog::fileSelected, this, [](const QString& path) {
        // The next media choice starts in the folder of this one.
        Profile::WriteProfileString(QStringLiteral("Operation"), QStringLiteral("MediaPath"), QFileInfo(path).absolutePath());
    });
}

int CPreviewFileDlg::FileKindOf(const QString& path)
{
    // suffix() is the text after the last dot: "trip.old.Jpg" gives JPG and so a picture. The file
    // is not opened.
    const QString ext = QFileInfo(path).suffix().toUpper();
    if (ext.isEmpty())
        return kKindOther;
    if (PictureExtensions().contains(ext))
        return kKindPicture;
    if (VideoExtensions().contains(ext))
        return kKindVideo;
    if (SoundExtensions().contains(ext))
        return kKindSound;
    return kKindOther;
}

bool CPreviewFileDlg::HasPreview() const
{
    return !m_preview->pixmap().isNull();
}

QString CPreviewFileDlg::ShownTitle() const
{
    return m_titleLabel->text();
}

void CPreviewFileDlg::SetShowPreview(bool show)
{
    m_showPreview = show;
    // Changing the box emits toggled, which calls this method again with the same value; that
    // nested call finds the box in step and ends the recursion.
    if (m_showBox->isChecked() != show)
        m_showBox->setChecked(show);
    ShowFile(m_path);
}

void CPreviewFileDlg::ShowFile(const QString& path)
{
    m_path = path;
    m_preview->clear();
    if (m_showPreview && FileKindOf(path) == kKindPicture) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize size = reader.size();
        // The size is set before read(), so the picture comes back already scaled. With the 180 x
        // 160 minimum size, 4000 x 3000 becomes 180 x 135, and a smaller picture is enlarged.
        // Without a known size it is read unscaled.
        if (size.isValid())
            reader.setScaledSize(size.scaled(m_preview->minimumSize(), Qt::KeepAspectRatio));
        const QImage image = reader.read();
        if (!image.isNull())
            m_preview->setPixmap(QPixmap::fromImage(image));
        else
            m_preview->setText(reader.errorString());
    }
    // Must precede the label updates, which use the fields it fills. When the label falls back to
    // the alternative title, GetTitle still returns an empty text.
    ReadMetadata(path);
    m_titleLabel->setText(m_title.isEmpty() ? m_altTitle : m_title);
    m_captionEdit->setPlainText(m_caption);
}

void CPreviewFileDlg::ReadMetadata(const QString& path)
{
    // Cleared before the early returns, so a file that is no readable picture does not keep the
    // values of the one before.
    m_title.clear();
    m_altTitle.clear();
    m_caption.clear();
    m_description.clear();
    m_sortDate = 0;
    if (FileKindOf(path) != kKindPicture)
        return;
    QImageReader reader(path);
    if (!reader.canRead())
        return;
    m_title = FirstText(reader, {"Title"});
    m_altTitle = FirstText(reader, {"ObjectName", "Subject"});
    m_caption = FirstText(reader, {"Caption", "Comment"});
    m_description = FirstText(reader, {"Description", "ImageDescription"});
    // A line break becomes the RTF control word \line; the space after it ends the word and is not
    // text.
    m_caption.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    m_description.replace(QStringLiteral("\r\n"), QStringLiteral("\\line "));
    const QString date = FirstText(reader, {"CreationDate", "Creation Time", "Date"});
    // Separators are optional and text after the day is ignored: "2019:07:04 12:30:00" gives
    // 20190704 * 10 + 2 = 201907042. A date without a day does not match and leaves 0.
    static const QRegularExpression kDigits(QStringLiteral("^(\\d{4})[-:]?(\\d{2})[-:]?(\\d{2})"));
    const QRegularExpressionMatch match = kDigits.match(date);
    if (match.hasMatch())
        m_sortDate = (match.captured(1) + match.captured(2) + match.captured(3)).toLongLong() * 10 + 2;
}
