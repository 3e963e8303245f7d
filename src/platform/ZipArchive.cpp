/*
 * Reads and writes ZIP archives through the functions of libzip, with the open handle in m_zip and
 * its path in m_path. Create writes an empty archive and hands over to Open. AddFile queues a file
 * as a callback source, closes the archive so that libzip writes it, and reopens the path. Both
 * extract methods check their arguments and leave file data to WriteEntryTo, which replaces the
 * target only once the entry is complete. Failures go through Fail, which keeps the kind and text
 * for LastErrorKind and LastError.
 */
#include "platform/ZipArchive.h"

#include "platform/FileKinds.h"
#include "platform/FilePaths.h"
#include "platform/ZipLibrary.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <memory>

namespace {

// The state of one file being added: libzip reads it through SourceCallback
// while the archive is written, and frees it with ZIP_SOURCE_FREE.
// The library's functions, once an archive is open (Open made sure they
// were loaded).
const ZipLibrary& ZipFunctions()
{
    return *ZipLibrary::Get();
}

// Lives on the heap because libzip reads it after source_function has returned, up to the close in
// AddFile.
struct FileSource
{
    QFile file;
    // The size when the file was added; it is both the size told to libzip and the total given to
    // progress.
    qint64 total = 0;
    qint64 done = 0;
    time_t mtime = 0;
    ZipArchive::Progress progress;
    zip_error_t error;
    // Lets AddFile tell a cancel from a write error whatever code the failed close reports.
    bool cancelled = false;
};

// Serves libzip's requests for the file's data, mostly while AddFile closes the archive. A failing
// command stores its reason in source->error and returns -1; libzip then fetches the reason with
// ZIP_SOURCE_ERROR.
zip_int64_t SourceCallback(void* userdata, void* data, zip_uint64_t length, zip_source_cmd_t command)
{
    auto* source = static_cast<FileSource*>(userdata);
    switch (command) {
    case ZIP_SOURCE_OPEN:
        if (!source->file.open(QIODevice::ReadOnly)) {
            ZipFunctions().error_set(&source->error, ZIP_ER_OPEN, 0);
            return -1;
        }
        source->done = 0;
        return 0;
    case ZIP_SOURCE_READ: {
        // A shorter answer than asked for is allowed, and the cap makes progress, and with it a
        // chance to cancel, come at least once per chunk.
        const qint64 wanted = qMin<qint64>(qint64(length), ZipArchive::kChunkSize);
        const qint64 got = source->file.read(static_cast<char*>(data), wanted);
        if (got < 0) {
            ZipFunctions().error_set(&source->error, ZIP_ER_READ, 0);
            return -1;
        }
        source->done += got;
        // A read of 0 bytes is the end of the file and is not reported, so an empty file makes no
        // progress call.
        if (got > 0 && source->progress && !source->progress(source->done, source->total)) {
            source->cancelled = true;
            ZipFunctions().error_set(&source->error, ZIP_ER_CANCELLED, 0);
            return -1;
        }
        return got;
    }
    case ZIP_SOURCE_CLOSE:
        source->file.close();
        return 0;
    case ZIP_SOURCE_STAT: {
        if (length < sizeof(zip_stat_t)) {
            ZipFunctions().error_set(&source->error, ZIP_ER_INVAL, 0);
            return -1;
        }
        auto* st = static_cast<zip_stat_t*>(data);
        ZipFunctions().stat_init(st);
        st->size = zip_uint64_t(source->total);
        st->mtime = source->mtime;
        // libzip uses only the fields whose bits are set here.
        st->valid |= ZIP_STAT_SIZE | ZIP_STAT_MTIME;
        return sizeof(zip_stat_t);
    }
    case ZIP_SOURCE_ERROR:
        return ZipFunctions().error_to_data(&source->error, data, length);
    case ZIP_SOURCE_FREE:
        ZipFunctions().error_fini(&source->error);
        // The last use of the object; no pointer to it, such as watch in AddFile, may be followed
        // afterwards.
        delete source;
        return 0;
    case ZIP_SOURCE_SUPPORTS:
        // The list ends at -1. Seeking is not offered, so libzip reads the file from front to
        // back.
        return ZipFunctions().source_make_command_bitmap(ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                                              ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, -1);
    default:
        ZipFunctions().error_set(&source->error, ZIP_ER_OPNOTSUPP, 0);
        return -1;
    }
}

// A specific code wins over the fallback: a close that fails with ZIP_ER_READ is reported as Read
// even though the caller passed Write. Damaged archives, such as those with a wrong checksum,
// count as NotZip too.
ZipArchive::ErrorKind KindOfZipError(int code, ZipArchive::ErrorKind fallback)
{
    switch (code) {
    case ZIP_ER_NOZIP:
    case ZIP_ER_INCONS:
    case ZIP_ER_CRC:
    case ZIP_ER_COMPRESSED_DATA:
    case ZIP_ER_MULTIDISK:
        return ZipArchive::ErrorKind::NotZip;
    case ZIP_ER_NOENT:
        return ZipArchive::ErrorKind::NotFound;
    case ZIP_ER_CANCELLED:
        return ZipArchive::ErrorKind::Cancelled;
    case ZIP_ER_READ:
    case ZIP_ER_OPEN:
    case ZIP_ER_SEEK:
    case ZIP_ER_EOF:
        return ZipArchive::ErrorKind::Read;
    case ZIP_ER_WRITE:
    case ZIP_ER_TMPOPEN:
    case ZIP_ER_RENAME:
    case ZIP_ER_CLOSE:
        return ZipArchive::ErrorKind::Write;
    default:
        return fallback;
    }
}

QString ZipErrorText(zip_error_t* error)
{
    // The QString is a copy, so it stays valid after the error object is finished or the archive
    // discarded.
    return QString::fromLocal8Bit(ZipFunctions().error_strerror(error));
}

// The smallest valid archive: an end-of-central-directory record alone.
const char kEmptyArchive[22] = {'P', 'K', 5, 6};

} // namespace

ZipArchive::ZipArchive() = default;

// Discards instead of closing, so nothing is written here; AddFile has already committed its
// entries.
ZipArchive::~ZipArchive()
{
    if (m_zip)
        ZipFunctions().discard(m_zip);
}

// Returns false so that callers can record the failure and leave in one statement.
bool ZipArchive::Fail(ErrorKind kind, const QString& message)
{
    m_errorKind = kind;
    m_error = message;
    return false;
}

// Needs a live m_zip, because the error belongs to the handle; call it before discard.
bool ZipArchive::FailFromArchive(ErrorKind kind, const QString& what)
{
    zip_error_t* error = ZipFunctions().get_error(m_zip);
    const int code = ZipFunctions().error_code_zip(error);
    return Fail(KindOfZipError(code, kind), QStringLiteral("%1: %2").arg(what, ZipErrorText(error)));
}

bool ZipArchive::RequireOpen()
{
    if (m_zip)
        return true;
    return Fail(ErrorKind::NotOpen, QStringLiteral("No archive is open."));
}

QString ZipArchive::LastError() const
{
    return m_error;
}

ZipArchive::ErrorKind ZipArchive::LastErrorKind() const
{
    return m_errorKind;
}

bool ZipArchive::IsOpen() const
{
    return m_zip != nullptr;
}

QString ZipArchive::Path() const
{
    return m_path;
}

// The order matters: the old archive is closed first, and the checks for the library and for the
// kind of an existing file come before anything is written.
bool ZipArchive::Create(const QString& path)
{
    Close();
    if (!ZipLibrary::Get())
        return Fail(ErrorKind::Other, QStringLiteral("Archives cannot be made: %1").arg(ZipLibrary::LoadError()));
    // Only an archive is ever replaced by one.
    if (FileKind existing = FileKind::Missing; !MayWriteOver(path, FileKind::Zip, &existing))
        return Fail(ErrorKind::Write, SaveTargetRefusal(path, existing));
    // Write the empty archive at once, so that an unwritable place is
    // reported now and the archive exists even before its first entry.
    QSaveFile file(path);
    // QSaveFile puts the new file in place only at commit, so a failed write leaves an existing
    // archive as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(kEmptyArchive, sizeof kEmptyArchive) != sizeof kEmptyArchive
        || !file.commit()) {
        return Fail(ErrorKind::Write,
                    QStringLiteral("Cannot create the archive \"%1\": %2").arg(path, file.errorString()));
    }
    return Open(path);
}

bool ZipArchive::Open(const QString& path)
{
    Close();
    // Cleared after Close, so the error state afterwards speaks of this open alone.
    m_errorKind = ErrorKind::None;
    m_error.clear();
    if (!QFileInfo(path).isFile())
        return Fail(ErrorKind::NotFound, QStringLiteral("The archive \"%1\" does not exist.").arg(path));
    if (!ZipLibrary::Get())
        return Fail(ErrorKind::Other, QStringLiteral("Archives cannot be read: %1").arg(ZipLibrary::LoadError()));
    int code = 0;
    // Flags of 0 mean that libzip opens an existing archive and does not create one.
    zip* archive = ZipFunctions().open(QFile::encodeName(path).constData(), 0, &code);
    if (!archive) {
        zip_error_t error;
        // There is no handle to ask for an error, so one is built from the code; its text is taken
        // before error_fini releases it.
        ZipFunctions().error_init_with_code(&error, code);
        const QString text = ZipErrorText(&error);
        ZipFunctions().error_fini(&error);
        const ErrorKind kind = KindOfZipError(code, ErrorKind::Other);
        if (kind == ErrorKind::NotZip)
            return Fail(kind, QStringLiteral("\"%1\" is not a ZIP archive (%2).").arg(path, text));
        return Fail(kind, QStringLiteral("Cannot open the archive \"%1\": %2").arg(path, text));
    }
    m_zip = archive;
    m_path = path;
    return true;
}

// libzip writes pending changes only in its close call. Whatever the result, no archive is open
// afterwards; closing when none is open succeeds.
bool ZipArchive::Close()
{
    if (!m_zip)
        return true;
    bool ok = true;
    if (ZipFunctions().close(m_zip) != 0) {
        ok = FailFromArchive(ErrorKind::Write, QStringLiteral("Cannot write the archive \"%1\"").arg(m_path));
        // A failed close leaves the handle allocated. It is discarded only after FailFromArchive
        // has read its error.
        ZipFunctions().discard(m_zip);
    }
    m_zip = nullptr;
    m_path.clear();
    return ok;
}

bool ZipArchive::Reopen()
{
    const QString path = m_path;
    // The handle was already closed or discarded by the caller; without this, the Close inside
    // Open would use it again.
    m_zip = nullptr;
    return Open(path);
}

int ZipArchive::EntryCount() const
{
    // The 0 for a closed archive makes Entry refuse every index and Entries return an empty list.
    return m_zip ? int(ZipFunctions().get_num_entries(m_zip, 0)) : 0;
}

// Gives nothing for a closed archive, an index out of range or an entry without a name. Other
// details that libzip does not mark as valid keep the defaults of ZipEntryInfo.
std::optional<ZipEntryInfo> ZipArchive::Entry(int index) const
{
    if (!m_zip || index < 0 || index >= EntryCount())
        return std::nullopt;
    zip_stat_t st;
    ZipFunctions().stat_init(&st);
    if (ZipFunctions().stat_index(m_zip, zip_uint64_t(index), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME))
        return std::nullopt;
    ZipEntryInfo info;
    info.index = index;
    // Names not flagged as UTF-8 are guessed (UTF-8 or the old DOS code page).
    const char* name = ZipFunctions().get_name(m_zip, zip_uint64_t(index), ZIP_FL_ENC_GUESS);
    info.name = QString::fromUtf8(name ? name : st.name);
    if (st.valid & ZIP_STAT_SIZE)
        info.size = qint64(st.size);
    if (st.valid & ZIP_STAT_COMP_SIZE)
        info.compressedSize = qint64(st.comp_size);
    if (st.valid & ZIP_STAT_MTIME)
        info.time = QDateTime::fromSecsSinceEpoch(qint64(st.mtime));
    zip_uint8_t opsys = 0;
    zip_uint32_t attributes = 0;
    if (ZipFunctions().file_get_external_attributes(m_zip, zip_uint64_t(index), 0, &opsys, &attributes) == 0) {
        info.hostSystem = opsys;
        info.attributes = attributes;
    }
    info.isFolder = info.name.endsWith(u'/');
    // Unix file type bits in the high half of the attributes: 0120000 a link.
    constexpr quint32 kTypeMask = 0170000;
    constexpr quint32 kTypeLink = 0120000;
    // The high half holds the Unix mode: 0120777 masks to 0120000, a link, while 0100644 masks to
    // 0100000, a plain file. Other host systems give these bits no such meaning, hence the check
    // of hostSystem.
    info.isSymLink = info.hostSystem == ZIP_OPSYS_UNIX && ((info.attributes >> 16) & kTypeMask) == kTypeLink;
    return info;
}

// Entries that cannot be read are left out, so a position in the list can differ from the archive
// index; use the index field for extraction.
QList<ZipEntryInfo> ZipArchive::Entries() const
{
    QList<ZipEntryInfo> entries;
    const int count = EntryCount();
    entries.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (std::optional<ZipEntryInfo> info = Entry(i))
            entries.append(*info);
    }
    return entries;
}

int ZipArchive::FindEntry(const QString& name) const
{
    if (!m_zip)
        return -1;
    // No case-folding flag is passed, so the name must match in case as well.
    const zip_int64_t index = ZipFunctions().name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // Entries written without the UTF-8 flag.
        const zip_int64_t guessed = ZipFunctions().name_locate(m_zip, name.toUtf8().constData(), ZIP_FL_ENC_GUESS);
        return guessed < 0 ? -1 : int(guessed);
    }
    return int(index);
}

// Judges the text of the name only and never looks at the disk; links in the destination are left
// to IsPathInside in ExtractToFolder.
bool ZipArchive::IsSafeEntryName(const QString& name, QString* why)
{
    auto refuse = [why](const QString& reason) {
        if (why)
            *why = reason;
        return false;
    };
    if (name.isEmpty())
        return refuse(QStringLiteral("the entry has no name"));
    if (name.contains(QChar(0)))
        return refuse(QStringLiteral("the entry name contains a NUL character"));
    if (name.contains(u'\\'))
        return refuse(QStringLiteral("the entry name contains a backslash"));
    if (name.startsWith(u'/'))
        return refuse(QStringLiteral("the entry name is an absolute path"));
    // Refuses "C:/x" and also "C:x", but not "1:x", whose first character is no letter.
    if (name.size() >= 2 && name.at(1) == u':' && name.at(0).isLetter())
        return refuse(QStringLiteral("the entry name starts with a drive"));
    // Compares whole parts: "a/../b" is refused, while "a..b" passes. A folder's trailing slash
    // only adds an empty part.
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts) {
        if (part == QStringLiteral(".."))
            return refuse(QStringLiteral("the entry name leads to a parent folder"));
    }
    // AddFile relies on an empty reason to know that a refused name failed only for being a
    // folder.
    if (why)
        why->clear();
    return true;
}

// Adds one file and commits it before returning, replacing an entry of the same name. The progress
// callback runs during the close below. A level outside 1 to 9, such as 0 or 12, becomes 6.
bool ZipArchive::AddFile(const QString& sourcePath, const QString& entryName, const Progress& progress, int level)
{
    if (!RequireOpen())
        return false;
    QString why;
    if (!IsSafeEntryName(entryName, &why) || entryName.endsWith(u'/'))
        return Fail(ErrorKind::UnsafeName,
                    QStringLiteral("Cannot add \"%1\" as \"%2\": %3.")
                        .arg(sourcePath, entryName, why.isEmpty() ? QStringLiteral("the name is a folder") : why));
    const QFileInfo fileInfo(sourcePath);
    if (!fileInfo.isFile())
        return Fail(ErrorKind::NotFound, QStringLiteral("The file \"%1\" does not exist.").arg(sourcePath));

    auto state = std::make_unique<FileSource>();
    state->file.setFileName(sourcePath);
    state->total = fileInfo.size();
    state->mtime = time_t(fileInfo.lastModified().toSecsSinceEpoch());
    state->progress = progress;
    ZipFunctions().error_init(&state->error);
    // Stays usable after the release below, but only until libzip frees the source.
    FileSource* watch = state.get();

    zip_source_t* source = ZipFunctions().source_function(m_zip, SourceCallback, state.get());
    if (!source)
        return FailFromArchive(ErrorKind::Other, QStringLiteral("Cannot add \"%1\"").arg(sourcePath));
    state.release(); // libzip owns it now and frees it through ZIP_SOURCE_FREE

    const zip_int64_t index =
        ZipFunctions().file_add(m_zip, entryName.toUtf8().constData(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        // After a failed add the source is still the caller's; freeing it runs ZIP_SOURCE_FREE,
        // which deletes the FileSource.
        ZipFunctions().source_free(source);
        return FailFromArchive(ErrorKind::Other, QStringLiteral("Cannot add \"%1\"").arg(sourcePath));
    }
    const auto entry = zip_uint64_t(index);
    // libzip's own default is level 9, many times slower than zlib's usual 6
    // for a few per cent of size.
    ZipFunctions().set_file_compression(m_zip, entry, ZIP_CM_DEFLATE, zip_uint32_t(level >= 1 && level <= 9 ? level : 6));
    ZipFunctions().file_set_mtime(m_zip, entry, time_t(fileInfo.lastModified().toSecsSinceEpoch()), 0);
    // Plain permissions only: no execute or set-id bits travel in a backup.
    const mode_t mode = S_IFREG | ((fileInfo.permissions() & QFile::WriteOwner) ? 0644 : 0444);
    // The mode goes into the high half, where Entry looks for it: 0100644 is 0x81A4 and is stored
    // as 0x81A40000.
    ZipFunctions().file_set_external_attributes(m_zip, entry, 0, ZIP_OPSYS_UNIX, zip_uint32_t(mode) << 16);

    // Commit now, so that the archive on disk only ever holds whole entries.
    if (ZipFunctions().close(m_zip) != 0) {
        zip_error_t* error = ZipFunctions().get_error(m_zip);
        const int code = ZipFunctions().error_code_zip(error);
        const QString text = ZipErrorText(error);
        // Must be read before the discard, which frees the source and the object watch points to.
        const bool cancelled = watch->cancelled || code == ZIP_ER_CANCELLED;
        // zip_close failed and left the archive open with the add pending;
        // the file on disk is untouched, so start again from it.
        ZipFunctions().discard(m_zip);
        m_zip = nullptr;
        const QString message = cancelled
            ? QStringLiteral("Adding \"%1\" was cancelled.").arg(sourcePath)
            : QStringLiteral("Cannot add \"%1\" to \"%2\": %3").arg(sourcePath, m_path, text);
        const ErrorKind kind = cancelled ? ErrorKind::Cancelled : KindOfZipError(code, ErrorKind::Write);
        // Comes before Fail because Open clears the error; the other way round the reason would be
        // lost.
        Reopen();
        return Fail(kind, message);
    }
    // A successful close has freed the handle, so a new one is needed for further calls. If that
    // fails, Open has set the error.
    if (!Reopen())
        return false;
    return true;
}

// Both callers check first that an archive is open, so a missing entry here means a bad index or
// an unreadable entry.
bool ZipArchive::WriteEntryTo(int index, const QString& filePath, const Progress& progress)
{
    const std::optional<ZipEntryInfo> info = Entry(index);
    if (!info)
        return Fail(ErrorKind::NoSuchEntry, QStringLiteral("The archive has no entry %1.").arg(index));

    const QString folder = QFileInfo(filePath).absolutePath();
    if (!QDir().mkpath(folder))
        return Fail(ErrorKind::Write, QStringLiteral("Cannot create the folder \"%1\".").arg(folder));

    zip_file_t* entry = ZipFunctions().fopen_index(m_zip, zip_uint64_t(index), 0);
    if (!entry)
        return FailFromArchive(ErrorKind::Read, QStringLiteral("Cannot read \"%1\"").arg(info->name));
    // Closes the entry on every way out of the method. Error texts are built before that, while
    // the entry still exists.
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> closer(entry, ZipFunctions().fclose);

    // Returning before commit drops the partial data and leaves an earlier file at filePath
    // unchanged.
    QSaveFile out(filePath);
    if (!out.open(QIODevice::WriteOnly))
        return Fail(ErrorKind::Write, QStringLiteral("Cannot write \"%1\": %2").arg(filePath, out.errorString()));

    QByteArray buffer(16384, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const zip_int64_t got = ZipFunctions().fread(entry, buffer.data(), zip_uint64_t(buffer.size()));
        if (got < 0) {
            zip_error_t* error = ZipFunctions().file_get_error(entry);
            const int code = ZipFunctions().error_code_zip(error);
            return Fail(KindOfZipError(code, ErrorKind::Read),
                        QStringLiteral("Cannot read \"%1\" from the archive: %2").arg(info->name, ZipErrorText(error)));
        }
        if (got == 0)
            break;
        if (out.write(buffer.constData(), got) != got)
            return Fail(ErrorKind::Write, QStringLiteral("Cannot write \"%1\": %2").arg(filePath, out.errorString()));
        done += got;
        // Asked after each block of up to 16384 bytes, so a cancel at the last block still
        // prevents the commit.
        if (progress && !progress(done, info->size))
            return Fail(ErrorKind::Cancelled, QStringLiteral("Extracting \"%1\" was cancelled.").arg(info->name));
    }
    if (!out.commit())
        return Fail(ErrorKind::Write, QStringLiteral("Cannot write \"%1\": %2").arg(filePath, out.errorString()));

    // Keep the archived time: a later restore compares it with this file's.
    if (info->time.isValid()) {
        QFile written(filePath);
        // WriteOnly alone would truncate the file just written. A time that cannot be set does not
        // fail the extraction.
        if (written.open(QIODevice::ReadWrite))
            written.setFileTime(info->time, QFileDevice::FileModificationTime);
    }
    return true;
}

bool ZipArchive::ExtractToFile(int index, const QString& filePath, const Progress& progress)
{
    if (!RequireOpen())
        return false;
    if (filePath.isEmpty())
        return Fail(ErrorKind::Write, QStringLiteral("No file to extract to."));
    // The caller chose the path, so the entry's own name does not decide where the data goes and
    // is not checked.
    return WriteEntryTo(index, filePath, progress);
}

// Builds the target from the entry's name, so the name, a link type and the resulting place are
// all checked before anything is created.
bool ZipArchive::ExtractToFolder(int index, const QString& folder, bool withFolders, const Progress& progress,
                                 QString* writtenPath)
{
    // Cleared before the first check, so that it stays empty on every failure.
    if (writtenPath)
        writtenPath->clear();
    if (!RequireOpen())
        return false;
    const std::optional<ZipEntryInfo> info = Entry(index);
    if (!info)
        return Fail(ErrorKind::NoSuchEntry, QStringLiteral("The archive has no entry %1.").arg(index));
    if (folder.isEmpty())
        return Fail(ErrorKind::Write, QStringLiteral("No folder to extract to."));

    QString why;
    if (!IsSafeEntryName(info->name, &why))
        return Fail(ErrorKind::UnsafeName,
                    QStringLiteral("The archive entry \"%1\" was not extracted: %2.").arg(info->name, why));
    // Its data is a link target; written as a file it would be a wrong file,
    // made as a link it could lead anywhere.
    if (info->isSymLink)
        return Fail(ErrorKind::UnsafeName,
                    QStringLiteral("The archive entry \"%1\" was not extracted: it is a symbolic link.").arg(info->name));

    QString relative = info->name;
    // Without folders only the last part is kept. A folder entry loses its trailing slash first,
    // so "docs/img/" is looked at as "docs/img".
    if (!withFolders)
        relative = GetFileNameFromPath(info->isFolder ? relative.chopped(1) : relative);
    const QString target = QDir(folder).absolutePath() + u'/' + relative;
    // Catches links inside the destination that lead out of it.
    if (!IsPathInside(folder, target))
        return Fail(ErrorKind::UnsafeName,
                    QStringLiteral("The archive entry \"%1\" was not extracted: it would land outside \"%2\".")
                        .arg(info->name, folder));

    if (info->isFolder) {
        if (!QDir().mkpath(target))
            return Fail(ErrorKind::Write, QStringLiteral("Cannot create the folder \"%1\".").arg(target));
    } else if (!WriteEntryTo(index, target, progress)) {
        return false;
    }
    if (writtenPath)
        *writtenPath = QDir::cleanPath(target);
    return true;
}
