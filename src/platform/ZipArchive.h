#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

struct zip;

// The header of one archive entry.
struct ZipEntryInfo
{
    int index = -1;
    QString name;                // as stored: '/' separates folders
    qint64 size = 0;             // unpacked size in bytes
    qint64 compressedSize = 0;
    QDateTime time;              // modification time (local time, as ZIP keeps it)
    quint8 hostSystem = 0;       // system that wrote the attributes: 0 MS-DOS, 3 Unix, ...
    quint32 attributes = 0;      // external attributes (Unix mode in the high 16 bits)
    bool isFolder = false;       // the name ends with '/'
    bool isSymLink = false;      // a symbolic link (Unix attributes), never extracted
};

// A ZIP archive over libzip: create, open, list, add a file with progress and
// cancel, extract an entry to a file or below a folder. Every failure leaves
// a readable message in LastError() and a kind in LastErrorKind(); nothing
// throws.
//
// Each AddFile is committed to disk before it returns, so the archive on disk
// always holds whole entries only: a cancelled or failed add leaves the
// archive as it was. (libzip rewrites the archive on every commit; the
// backups this serves hold few, large files.)
class ZipArchive
{
public:
    enum class ErrorKind
    {
        None,
        NotOpen,      // no archive is open
        NotFound,     // the archive or source file does not exist
        NotZip,       // the file is not a ZIP archive (or is damaged)
        Read,         // reading the archive or a source file failed
        Write,        // writing the archive or an extracted file failed
        Cancelled,    // the progress callback asked to stop
        UnsafeName,   // an entry name would land outside the destination
        NoSuchEntry,  // bad index or name
        Other,
    };

    // Called with the bytes done so far and the total; return false to cancel.
    using Progress = std::function<bool(qint64 done, qint64 total)>;

    // Data move through files and entries in chunks of this size.
    static constexpr qint64 kChunkSize = 0xFFFF;

    ZipArchive();
    ~ZipArchive();
    ZipArchive(const ZipArchive&) = delete;
    ZipArchive& operator=(const ZipArchive&) = delete;

    // A new, empty archive at path (an existing file is replaced).
    bool Create(const QString& path);
    // An existing archive.
    bool Open(const QString& path);
    bool IsOpen() const;
    QString Path() const;
    // Closes the archive; false when pending changes could not be written.
    bool Close();

    int EntryCount() const;
    std::optional<ZipEntryInfo> Entry(int index) const;
    QList<ZipEntryInfo> Entries() const;
    // The index of the entry with exactly this name, or -1.
    int FindEntry(const QString& name) const;

    // Adds the file as entryName (an existing entry of that name is
    // replaced), with the file's time and permissions, deflated at zlib's
    // usual level 6 (or level 1-9), reading chunk by chunk and calling
    // progress after each chunk. entryName must pass IsSafeEntryName.
    bool AddFile(const QString& sourcePath, const QString& entryName, const Progress& progress = {},
                 int level = 0);

    // Unpacks the entry into exactly this file (missing folders are
    // created). The file is written beside the target and renamed over it
    // at the end, so a failed or cancelled extraction leaves the old file.
    bool ExtractToFile(int index, const QString& filePath, const Progress& progress = {});

    // Unpacks the entry below folder: with withFolders under its stored
    // folders, else under its file name alone. A folder entry creates the
    // folder. Names that would land outside the folder, and symbolic-link
    // entries, are refused (UnsafeName; see IsSafeEntryName; links inside the
    // folder are followed in the check).
    // *writtenPath receives the path written.
    bool ExtractToFolder(int index, const QString& folder, bool withFolders = true,
                         const Progress& progress = {}, QString* writtenPath = nullptr);

    // False for names that are empty, absolute ("/x"), carry a drive ("C:"),
    // contain a backslash or NUL, or have a ".." component; *why explains.
    static bool IsSafeEntryName(const QString& name, QString* why = nullptr);

    QString LastError() const;
    ErrorKind LastErrorKind() const;

private:
    bool Fail(ErrorKind kind, const QString& message);
    bool FailFromArchive(ErrorKind kind, const QString& what);
    bool RequireOpen();
    bool Reopen();
    bool WriteEntryTo(int index, const QString& filePath, const Progress& progress);

    zip* m_zip = nullptr;
    QString m_path;
    QString m_error;
    ErrorKind m_errorKind = ErrorKind::None;
};
