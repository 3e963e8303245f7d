/*
 * Tells what a file is from its first bytes, and uses the answer to keep a save from overwriting a
 * file of another kind. IdentifyFile settles what needs no content (missing, folder, unreadable)
 * and passes the head of the rest to IdentifyFileHead, which tries binary marks before it tries
 * text. MayWriteOver joins that result with the rule in MayReplace, and CheckSaveTarget adds the
 * message to the user. The verdict describes the file at the moment of the check, so the write
 * should follow directly.
 */
#include "platform/FileKinds.h"

#include "platform/MessageBoxes.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace {

enum : int {
    kStrNotReplaced = 49760,
    kStrFirstKindName = 49761, // the names follow in the order of FileKind from Folder on
};

// Must reach past byte 71, where the four-byte application id tested at offset 68 ends.
constexpr qint64 kHeadBytes = 512;

bool StartsWith(const QByteArray& head, const char* mark, qsizetype at = 0)
{
    // The mark ends at its first NUL, so a mark with a zero byte inside cannot be given here; the
    // "MM" form of TIFF tests its bytes singly for that reason.
    const QByteArray wanted(mark);
    return head.size() >= at + wanted.size() && head.mid(at, wanted.size()) == wanted;
}

// Our files begin with "TMRX" and a four-letter tag naming their kind.
FileKind ProgramFileKind(const QByteArray& tag)
{
    static const struct {
        const char* tag;
        FileKind kind;
    } kinds[] = {
        {"ROPT", FileKind::ReportOptions}, {"COPT", FileKind::ChartOptions}, {"TCHT", FileKind::ChartDocument},
        {"TRPT", FileKind::ReportDocument}, {"QDEF", FileKind::Query}, {"XOPT", FileKind::ExportOptions},
        {"DICT", FileKind::SpellDictionary},
    };
    for (const auto& row : kinds) {
        if (tag == row.tag)
            return row.kind;
    }
    // An unknown or cut-off tag lands here, and MayReplace then refuses to overwrite the file.
    return FileKind::ProgramFile;
}

// The head as text when it reads as text (a byte-order mark decides the
// encoding; without one, a NUL or another control byte means binary).
bool HeadAsText(const QByteArray& head, QString& text)
{
    // UTF-16 must be caught before the control-byte test, since plain Latin letters in it carry
    // zero bytes.
    if (head.startsWith("\xFF\xFE") || head.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16);
        text = decoder.decode(head);
        return true;
    }
    QByteArray bytes = head;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    for (const char byte : std::as_const(bytes)) {
        // Where char is signed, an accented byte such as 0xE9 would be negative and fail the test
        // below as a control byte.
        const auto code = static_cast<unsigned char>(byte);
        if (code < 0x20 && code != '\t' && code != '\n' && code != '\r' && code != '\f' && code != 0x1A)
            return false;
    }
    // Latin-1 takes any byte, so a UTF-8 character cut by the end of the head does no harm;
    // TextKind compares ASCII marks only.
    text = QString::fromLatin1(bytes);
    return true;
}

FileKind TextKind(const QString& text)
{
    const QString start = text.trimmed();
    if (start.startsWith(QLatin1String("{\\rtf")))
        return FileKind::Rtf;
    if (start.startsWith(QLatin1String("0 HEAD")))
        return FileKind::Gedcom;
    // Any other text that opens with "<" counts as Html, including an SVG whose tag lies beyond
    // the head.
    if (start.startsWith(u'<')) {
        if (start.contains(QLatin1String("<svg"), Qt::CaseInsensitive))
            return FileKind::Svg;
        return FileKind::Html;
    }
    return FileKind::Text;
}

} // namespace

FileKind IdentifyFileHead(const QByteArray& head)
{
    if (head.isEmpty())
        return FileKind::Empty;
    if (StartsWith(head, "SQLite format 3")) {
        // The family database marks itself in the header's application id.
        return StartsWith(head, "TMRX", 68) ? FileKind::FamilyDatabase : FileKind::Database;
    }
    if (StartsWith(head, "Standard Jet DB", 4) || StartsWith(head, "Standard ACE DB", 4))
        return FileKind::Database;
    if (StartsWith(head, "TMRX"))
        return ProgramFileKind(head.mid(4, 4));
    if (StartsWith(head, "\x89PNG"))
        return FileKind::Png;
    if (StartsWith(head, "\xFF\xD8\xFF"))
        return FileKind::Jpeg;
    if (StartsWith(head, "GIF8"))
        return FileKind::Gif;
    // The two byte orders of TIFF: "II*" has its zero byte after the mark, "MM" has it before the
    // "*".
    if (StartsWith(head, "II*") || (StartsWith(head, "MM") && head.size() > 3 && head.at(2) == 0 && head.at(3) == '*'))
        return FileKind::Tiff;
    if (StartsWith(head, "%PDF"))
        return FileKind::Pdf;
    if (StartsWith(head, "PK\x03\x04") || StartsWith(head, "PK\x05\x06"))
        return FileKind::Zip;
    // Two letters are a weak mark, so the 14 bytes of a BMP file header must be there too;
    // anything shorter goes on to the text test.
    if (StartsWith(head, "BM") && head.size() >= 14)
        return FileKind::Bmp;
    // Text comes last because marks such as "GIF8" and "%PDF" are themselves readable characters.
    QString text;
    if (HeadAsText(head, text))
        return TextKind(text);
    return FileKind::Binary;
}

FileKind IdentifyFile(const QString& path)
{
    const QFileInfo info(path);
    // exists() follows links, so a dangling link would look missing; with isSymLink() it goes on,
    // fails to open and is reported as Unreadable, which is not replaceable.
    if (!info.exists() && !info.isSymLink())
        return FileKind::Missing;
    if (info.isDir())
        return FileKind::Folder;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    return IdentifyFileHead(file.read(kHeadBytes));
}

FileKind PictureFileKind(const QString& format)
{
    const QString name = format.toLower();
    if (name == QLatin1String("png"))
        return FileKind::Png;
    if (name == QLatin1String("jpg") || name == QLatin1String("jpeg"))
        return FileKind::Jpeg;
    if (name == QLatin1String("bmp"))
        return FileKind::Bmp;
    if (name == QLatin1String("gif"))
        return FileKind::Gif;
    if (name == QLatin1String("tif") || name == QLatin1String("tiff"))
        return FileKind::Tiff;
    if (name == QLatin1String("svg"))
        return FileKind::Svg;
    return FileKind::Binary;
}

QString FileKindName(FileKind kind)
{
    if (kind == FileKind::Missing || kind == FileKind::Empty)
        return QString();
    // The string ids run parallel to FileKind: Folder is 49761, Unreadable 49762, FamilyDatabase
    // 49764 (Empty still uses up 49763). Reordering the enum shifts the names.
    return LoadMessageString(kStrFirstKindName + int(kind) - int(FileKind::Folder));
}

bool MayReplace(FileKind existing, FileKind writing)
{
    if (existing == FileKind::Missing || existing == FileKind::Empty)
        return true;
    // The four kinds refused outright are catch-alls: two files that are both Binary need not
    // share a format, so equality proves nothing for them.
    switch (existing) {
    case FileKind::Folder:
    case FileKind::Unreadable:
    case FileKind::Binary:
    case FileKind::ProgramFile: return false;
    default: return existing == writing;
    }
}

QString SaveTargetRefusal(const QString& path, FileKind existing)
{
    return FormatMessage(LoadMessageString(kStrNotReplaced), QFileInfo(path).fileName(), FileKindName(existing));
}

bool MayWriteOver(const QString& path, FileKind writing, FileKind* existing)
{
    const FileKind found = IdentifyFile(path);
    if (existing)
        *existing = found;
    return MayReplace(found, writing);
}

bool CheckSaveTarget(const QString& path, FileKind writing)
{
    FileKind existing = FileKind::Missing;
    if (MayWriteOver(path, writing, &existing))
        return true;
    // Uses the kind already found, so the message names what the refusal was based on.
    ShowErrorText(SaveTargetRefusal(path, existing));
    return false;
}
