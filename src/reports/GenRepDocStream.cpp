// A report saved straight to a file: generated, laid out and written a run
// of whole pages at a time, each run's page objects and page records freed
// once written, into a new file beside the chosen one that takes its place
// only when whole.
//
// A run of pages is cut before an object that starts an output page, and
// kept only when its pagination ended there with nothing carried over (no
// footnote left for the next page, no picture held behind later text):
// then the pages after it begin exactly as they would after it in one
// pagination of the whole report, and the objects written from it are the
// ones the whole report would write. Otherwise the run waits and is laid
// out again with the objects after it.
#include "reports/GenRepDoc.h"

#include "reports/WrittenBoxHandOver.h"

#include "layout/LayoutArchive.h"
#include "layout/MyDC.h"
#include "layout/RichBox.h"
#include "layout/RichBoxMeasurer.h"
#include "platform/FileKinds.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/RepSection.h"
#include "reports/TextTree.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <algorithm>
#include <atomic>
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The objects a run of pages leaves behind it, about: those the body wrote
// last, still being measured.
std::atomic<qsizetype>& RunObjectsLeft()
{
    static std::atomic<qsizetype> objects{256};
    return objects;
}

std::atomic<qint64>& StreamedByteLimit()
{
    static std::atomic<qint64> limit{-1};
    return limit;
}

// The output format of a saved file by its extension; -1 for the report
// file itself.
int SavedFormatOf(const QString& path)
{
    const QString extension = QFileInfo(path).suffix().toLower();
    if (extension == QLatin1String("rtf"))
        return CGenDoc::kRtf;
    if (extension == QLatin1String("htm") || extension == QLatin1String("html"))
        return CGenDoc::kHtml;
    if (extension == QLatin1String("txt"))
        return CGenDoc::kText;
    return -1;
}

// The first piece of a file loses the line break it starts with; plain text
// has no background colour to hide a tree's filler in. Pieces end between
// objects, so never inside a character.
QByteArray FinishedPiece(QByteArray bytes, const RepFormat& output, bool& handedAny)
{
    if (!handedAny && bytes.startsWith('\n'))
        bytes.remove(0, 1);
    handedAny = handedAny || !bytes.isEmpty();
    if (output.IsPlainText() && bytes.contains("\xe2\x94\x90"))
        bytes = QString::fromUtf8(bytes).replace(QChar(kTreeFillerCharacter), u' ').toUtf8();
    return bytes;
}

} // namespace

// What the writing of a file and the generation of the report keep apart
// while both go on: the writer's state is swapped in around each run of
// pages written.
struct CGenRepDoc::StreamedFile
{
    struct WriterState {
        int outputFormat = kRtf;
        CRepSection* section = nullptr;
        int pageNumber = 1;
        bool sectionStartLast = false, bodyTextLast = false, paragraphOpen = false;
        int startOfPage = 1, noSeparator = 0, outputState = 0;
        int pageIndex = 0;
        int runningFootnote = 1;
        int flowX = 0, flowY = 0, textWidth = 0, pictureWidth = 0;
    };

    ~StreamedFile() { Discard(); }

    // Exchanges the report's writer state with the one kept here.
    void Swap(CGenRepDoc& report)
    {
        std::swap(state.outputFormat, report.m_nOutputFormat);
        std::swap(state.section, report.m_currentSection);
        std::swap(state.pageNumber, report.m_pageNumber);
        std::swap(state.sectionStartLast, report.m_sectionStartLast);
        std::swap(state.bodyTextLast, report.m_bodyTextLast);
        std::swap(state.paragraphOpen, report.m_paragraphOpen);
        std::swap(state.startOfPage, report.m_nStartOfPage);
        std::swap(state.noSeparator, report.m_nNoSeparator);
        std::swap(state.outputState, report.m_nOutputState);
        std::swap(state.pageIndex, report.m_pageIndex);
        std::swap(state.runningFootnote, report.m_nRunningFootnote);
        std::swap(state.flowX, report.m_flowX);
        std::swap(state.flowY, report.m_flowY);
        std::swap(state.textWidth, report.m_textWidth);
        std::swap(state.pictureWidth, report.m_pictureWidth);
    }

    // A new file beside the chosen one, with the permissions of the file it
    // will replace.
    bool Open(const QString& chosen)
    {
        const QByteArray encoded = QFile::encodeName(QFileInfo(chosen).absoluteFilePath());
        const qsizetype slash = encoded.lastIndexOf('/');
        const QByteArray folderPath = slash <= 0 ? QByteArray("/") : encoded.left(slash);
        name = encoded.mid(slash + 1);
        folder = ::open(folderPath.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (folder < 0 || name.isEmpty())
            return false;
        struct stat existing {};
        if (::fstatat(folder, name.constData(), &existing, 0) == 0)
            mode = existing.st_mode & 07777;
        fd = NewTemporary(temporary);
        return fd >= 0;
    }

    int NewTemporary(QByteArray& madeName) const
    {
        const QByteArray suffix = ".new" + QByteArray::number(QCoreApplication::applicationPid()) + '-';
        for (int attempt = 0; attempt < 64; ++attempt) {
            const QByteArray candidate = name + suffix + QByteArray::number(attempt);
            const int made = ::openat(folder, candidate.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (made >= 0) {
                if (mode >= 0)
                    ::fchmod(made, mode_t(mode));
                madeName = candidate;
                return made;
            }
            if (errno != EEXIST)
                return -1;
        }
        return -1;
    }

    bool WriteAll(int to, const char* data, qsizetype size)
    {
        const qint64 limit = StreamedByteLimit().load();
        if (limit >= 0 && written + size > limit) {
            errno = ENOSPC;
            return false;
        }
        while (size > 0) {
            const ssize_t done = ::write(to, data, size_t(size));
            if (done < 0 && errno == EINTR)
                continue;
            if (done <= 0)
                return false;
            data += done;
            size -= done;
            written += done;
        }
        return true;
    }

    // Bytes to write after those waiting: taken over as they are when
    // nothing waits (a run's pages are most of a piece, or more).
    void Append(QByteArray bytes)
    {
        if (pending.isEmpty())
            pending = std::move(bytes);
        else
            pending += bytes;
    }

    // Writes what waits once it is a piece's worth (all of it when whole).
    bool Flush(bool whole)
    {
        if (failed)
            return false;
        if (pending.isEmpty() || (!whole && pending.size() < kOutputPieceBytes))
            return true;
        failed = !WriteAll(fd, pending.constData(), pending.size());
        pending.clear();
        return !failed;
    }

    // The file's head as it stands now, when it differs from the one the
    // file began with (a colour met later): a new file is begun with it and
    // takes the body written so far.
    bool Rehead(const QByteArray& now)
    {
        if (now == head)
            return true;
        QByteArray other;
        int next = NewTemporary(other);
        if (next < 0)
            return false;
        const qint64 bodyEnd = written;
        written = 0;
        bool copied = WriteAll(next, now.constData(), now.size());
        QByteArray buffer(qsizetype(1) << 20, Qt::Uninitialized);
        for (qint64 at = head.size(); copied && at < bodyEnd;) {
            const ssize_t got = ::pread(fd, buffer.data(), size_t(std::min<qint64>(buffer.size(), bodyEnd - at)), off_t(at));
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0) {
                copied = false;
                break;
            }
            copied = WriteAll(next, buffer.constData(), got);
            at += got;
        }
        std::swap(fd, next);
        std::swap(temporary, other);
        ::close(next);
        ::unlinkat(folder, other.constData(), 0);
        head = now;
        return copied;
    }

    // The whole file takes the chosen one's place.
    bool Commit()
    {
        if (failed || fd < 0 || ::fdatasync(fd) != 0)
            return false;
        const int closing = std::exchange(fd, -1);
        if (::close(closing) != 0 || ::renameat(folder, temporary.constData(), folder, name.constData()) != 0)
            return false;
        temporary.clear();
        return true;
    }

    void Discard()
    {
        if (fd >= 0)
            ::close(std::exchange(fd, -1));
        if (!temporary.isEmpty() && folder >= 0)
            ::unlinkat(folder, temporary.constData(), 0);
        temporary.clear();
        if (folder >= 0)
            ::close(std::exchange(folder, -1));
    }

    int format = kRtf;
    int folder = -1, fd = -1;
    int mode = -1;
    QByteArray name, temporary;
    // Bytes in the file, the head it began with, bytes not yet written.
    qint64 written = 0;
    QByteArray head;
    QByteArray pending;
    bool headWritten = false;
    bool failed = false;
    // The report has an endnotes section, and pages written had notes.
    bool endnotes = false;
    bool notesWritten = false;
    // No object written yet; nothing non-empty written yet.
    bool first = true;
    bool handedAny = false;
    // The note number the next run's first note takes.
    int nextNote = 1;
    WriterState state;
    // The measurer of the runs when the body handed none over.
    std::unique_ptr<CRichBoxMeasurer> ownMeasurer;
};

void CGenRepDoc::StreamedFileDeleter::operator()(StreamedFile* file) const
{
    delete file;
}

qint64 CGenRepDoc::SetStreamedByteLimitForTests(qint64 bytes)
{
    return StreamedByteLimit().exchange(bytes);
}

qsizetype CGenRepDoc::SetObjectsLeftByRunForTests(qsizetype objects)
{
    return RunObjectsLeft().exchange(objects);
}

namespace {

const CRepSection* LastIncludedSection(const CRepOptionsDoc& options)
{
    constexpr int kExcluded = 0x20;
    for (auto section = options.m_Sections.crbegin(); section != options.m_Sections.crend(); ++section)
        if (!((*section)->m_nFlags & kExcluded))
            return section->get();
    return nullptr;
}

} // namespace

bool CGenRepDoc::WritesPagesAsLaidOut(const CRepOptionsDoc& options, int format)
{
    if ((format != kRtf && format != kText) || options.m_WebOutput)
        return false;
    // Sections that gather from the whole report, or that later pages
    // change, keep the report whole until it is laid out.
    constexpr int kExcluded = 0x20;
    for (const auto& section : options.m_Sections) {
        if (section->m_nFlags & kExcluded)
            continue;
        switch (section->m_SectionType) {
        case CRepSection::kKeyPerson:
        case CRepSection::kGeneration:
        case CRepSection::kListBody:
        case CRepSection::kCalendarMonth: break;
        case CRepSection::kEndnotes:
            // Rich text places its endnotes itself: the section is a heading
            // after every page, kept when any page had a note.
            if (format != kRtf || section.get() != LastIncludedSection(options))
                return false;
            break;
        default: return false;
        }
    }
    return true;
}

bool CGenRepDoc::EndnotesWrittenAsLaidOut() const
{
    return m_streamed && m_streamed->notesWritten;
}

int CGenRepDoc::GenerateToFile(std::unique_ptr<CRepOptionsDoc> options, const QString& path, QObject* caller)
{
    m_error.clear();
    const int format = SavedFormatOf(path);
    if (!options || !WritesPagesAsLaidOut(*options, format)) {
        if (Generate(std::move(options), caller) != 1)
            return 0;
        return OnSaveDocument(path) ? 1 : 0;
    }
    // A document or a text replaces only a file of its own kind.
    const FileKind kind = COutputForm::Of(format).FileKindOr(FileKind::ReportDocument);
    if (FileKind existing = FileKind::Missing; !MayWriteOver(path, kind, &existing)) {
        m_error = SaveTargetRefusal(path, existing);
        return 0;
    }
    const QString failure = QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(path));
    m_streamed.reset(new StreamedFile);
    const auto done = qScopeGuard([this] { m_streamed.reset(); });
    StreamedFile& file = *m_streamed;
    file.format = format;
    file.state.outputFormat = format;
    file.endnotes = std::any_of(options->m_Sections.cbegin(), options->m_Sections.cend(), [](const auto& section) {
        constexpr int kExcluded = 0x20;
        return section->m_SectionType == CRepSection::kEndnotes && !(section->m_nFlags & kExcluded);
    });
    if (!file.Open(path)) {
        m_error = failure;
        return 0;
    }
    if (Generate(std::move(options), caller) != 1) {
        if (file.failed)
            m_error = failure;
        return 0;
    }
    // The end of the file, and its head as the whole report has it.
    file.Swap(*this);
    const RepFormat& output = Format();
    CLayoutArchive end(this);
    WriteOutputText(end, output, output.TokenText(RepFormat::kDocumentEnd));
    file.pending += FinishedPiece(end.TakeBytes(), output, file.handedAny);
    CLayoutArchive head(this);
    WriteOutputText(head, output, output.FileHead(*this, 0));
    bool headHanded = false;
    const QByteArray wholeHead = FinishedPiece(head.TakeBytes(), output, headHanded);
    file.Swap(*this);
    if (!file.Flush(true) || !file.Rehead(wholeHead) || !file.Commit()) {
        m_error = failure;
        return 0;
    }
    SetModifiedFlag(false);
    return 1;
}

bool CGenRepDoc::WriteLaidOutPages(CWrittenBoxHandOver* handOver, bool last)
{
    StreamedFile& file = *m_streamed;
    if (file.failed)
        return false;
    CRichBoxMeasurer* measurer = handOver ? handOver->Measurer() : nullptr;
    qsizetype cut = GetObjects().size();
    if (!last) {
        // Contents and an index learn their page numbers from the whole
        // report.
        if (m_pContentsBlock || m_pIndexBlock)
            return true;
        // A run is cut some objects back from the newest: the measuring
        // threads are still at work on those, and pages laid out at once
        // would wait for them.
        const qsizetype left = std::max<qsizetype>(1, RunObjectsLeft().load());
        if (GetObjects().size() < 2 * left)
            return true;
        qsizetype end = GetObjects().size() - left;
        // Nor does a run reach a block the threads have not measured yet
        // (they fall behind on a busy machine): its pages would wait for
        // them, or measure it here a second time. It is laid out with a
        // later run.
        if (const CRichBox* unmeasured = measurer ? measurer->FirstWrittenUnmeasured() : nullptr) {
            for (qsizetype i = 0; i < end; ++i) {
                if (GetObjects().at(i) == unmeasured) {
                    end = i;
                    break;
                }
            }
        }
        cut = 0;
        for (qsizetype i = end; i > 0 && cut == 0; --i)
            if (GetObjects().at(i)->m_bNewOutputPage)
                cut = i;
        if (cut == 0)
            return true;
    }
    // The objects after the cut wait outside the list meanwhile.
    std::vector<std::unique_ptr<CDrawObj>> later = TakeObjects(cut, GetObjects().size());
    const auto putBack = qScopeGuard([this, &later] { AppendObjects(std::move(later)); });

    if (!measurer) {
        if (!file.ownMeasurer)
            file.ownMeasurer = std::make_unique<CRichBoxMeasurer>();
        measurer = file.ownMeasurer.get();
    }
    measurer->RestartWalk();

    // Numbered and laid out as one pagination of the whole report would,
    // from the note and page the pages before end with.
    const int savedRunning = m_nRunningFootnote;
    // A report with endnotes numbers every table's notes, as its endnotes
    // section has the whole report's numbered.
    NumberNotesThroughReport(file.endnotes, file.nextNote);
    const int nextNote = m_nRunningFootnote;
    {
        const int savedTextWidth = m_textWidth, savedPictureWidth = m_pictureWidth;
        const int savedFlowX = m_flowX, savedFlowY = m_flowY;
        const auto restore = qScopeGuard([&] {
            m_textWidth = savedTextWidth;
            m_pictureWidth = savedPictureWidth;
            m_flowX = savedFlowX;
            m_flowY = savedFlowY;
            m_nRunningFootnote = savedRunning;
            m_pLentMeasurer = nullptr;
        });
        BeginPaginating();
        m_pLentMeasurer = measurer;
        CMyDC dc;
        PaginatePass(dc);
        if (!last && !m_bPaginationEndedClean) {
            // Something goes on to the next page: these pages are laid out
            // again with the objects after them.
            m_bPaginating = false;
            return true;
        }
        EndPaginating();
    }

    // Written as the whole report writes its objects.
    file.Swap(*this);
    const RepFormat& output = Format();
    if (!file.headWritten) {
        CLayoutArchive head(this);
        WriteOutputText(head, output, output.FileHead(*this, 0));
        file.head = FinishedPiece(head.TakeBytes(), output, file.handedAny);
        file.pending += file.head;
        file.headWritten = true;
    }
    if (output.WritesRtfFile())
        PutPageObjectsInPageOrder();
    AnchorFloatingPictures();
    CLayoutArchive archive(this);
    const int format = file.format;
    for (CDrawObj* object : GetObjects()) {
        if (IsWrittenIn(object, format))
            WriteOutputObject(archive, *object, file.first);
        if (file.endnotes && !file.notesWritten && !IsScreenOnly(object))
            file.notesWritten = !EndnotesOf(*object).isEmpty();
    }
    file.Append(FinishedPiece(archive.TakeBytes(), output, file.handedAny));
    file.Swap(*this);
    file.nextNote = nextNote;
    if (!file.Flush(false))
        return false;

    // What was written goes, and with it everything that named it.
    const qsizetype count = GetObjects().size();
    for (CDrawObj* object : GetObjects()) {
        if (auto* box = dynamic_cast<CRichBox*>(object))
            measurer->Forget(box);
        m_screenOnlyIds.remove(object->m_nId);
        for (CDrawObj*& ref : m_objectRefs)
            if (ref == object)
                ref = nullptr;
        if (m_pContentsBlock == object)
            m_pContentsBlock = nullptr;
        if (m_pIndexBlock == object)
            m_pIndexBlock = nullptr;
    }
    m_drawFlows.clear();
    m_nPageRecordBase += int(m_pageRecords.size());
    m_pageRecords.clear();
    TakeObjects(0, count);
    if (handOver)
        handOver->ObjectsTakenFromFront(count);
    return true;
}
