#include "reports/GenRepDoc.h"

#include "platform/FileKinds.h"
#include "platform/HeapPrefault.h"
#include "reports/PagePartHeights.h"
#include "reports/TextTree.h"

#include "reports/WebPages.h"

#include "foundation/Calendars.h"
#include "foundation/TextEncoding.h"
#include "layout/DrawTable.h"
#include "layout/LayoutArchive.h"
#include "layout/Measurement.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "layout/RichBoxMeasurer.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <cerrno>
#include <cstdio>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_set>
#include <utility>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A folder web pages are written into, opened once, with the names it held
// when it was opened.
struct PageFolder {
    QByteArray path;
    int fd = -1;
    std::unordered_set<std::string> names;

    PageFolder() = default;
    PageFolder(const PageFolder&) = delete;
    PageFolder& operator=(const PageFolder&) = delete;
    PageFolder(PageFolder&& other) noexcept
        : path(std::move(other.path)), fd(std::exchange(other.fd, -1)), names(std::move(other.names)),
          unlisted(other.unlisted)
    {
    }
    ~PageFolder()
    {
        if (fd >= 0)
            ::close(fd);
    }

    void Open(const QByteArray& folder)
    {
        path = folder;
        fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return;
        // The listing has a descriptor of its own: closedir closes it.
        const int listing = ::dup(fd);
        DIR* dir = listing < 0 ? nullptr : ::fdopendir(listing);
        if (!dir) {
            if (listing >= 0)
                ::close(listing);
            unlisted = true;
            return;
        }
        while (const dirent* entry = ::readdir(dir))
            names.emplace(entry->d_name);
        ::closedir(dir);
    }
    // Whether the folder may hold name (always when it could not be listed).
    bool Holds(const QByteArray& name) const
    {
        return unlisted || names.count(std::string(name.constData(), size_t(name.size()))) > 0;
    }
    bool unlisted = false;
};

// A page save that was killed before its new files took their places leaves
// them beside the pages as "<page>.new<process>-<n>". Once a save of the
// same pages is whole, those of its pages' leftovers go: only plain files of
// exactly that form, for a page this save wrote, made by a process that no
// longer runs (another save of the site may still be at work).
void ClearLeftoverPageFiles(const PageFolder& folder, const std::unordered_set<std::string>& pageNames)
{
    if (folder.fd < 0)
        return;
    const auto digitsFrom = [](const std::string& text, size_t from, size_t to) {
        if (from >= to || to - from > 18)
            return -1LL;
        long long value = 0;
        for (size_t i = from; i < to; ++i) {
            if (text[i] < '0' || text[i] > '9')
                return -1LL;
            value = value * 10 + (text[i] - '0');
        }
        return value;
    };
    const long long own = QCoreApplication::applicationPid();
    for (const std::string& name : folder.names) {
        const size_t mark = name.rfind(".new");
        if (mark == std::string::npos || mark == 0 || pageNames.count(name.substr(0, mark)) == 0)
            continue;
        const size_t dash = name.find('-', mark + 4);
        if (dash == std::string::npos)
            continue;
        const long long process = digitsFrom(name, mark + 4, dash);
        if (process <= 0 || digitsFrom(name, dash + 1, name.size()) < 0)
            continue;
        if (process != own && (::kill(pid_t(process), 0) == 0 || errno == EPERM))
            continue;
        struct stat leftover {};
        if (::fstatat(folder.fd, name.c_str(), &leftover, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(leftover.st_mode))
            continue;
        ::unlinkat(folder.fd, name.c_str(), 0);
    }
}

// Writes all of bytes to fd; false when the disk took less.
bool WriteWhole(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t done = ::write(fd, data, size_t(left));
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return false;
        data += done;
        left -= done;
    }
    return true;
}

constexpr int kLeft = CGenRepDoc::kHeaderCellLeft, kCentre = CGenRepDoc::kHeaderCellCentre,
              kRight = CGenRepDoc::kHeaderCellRight;

// The cell of an odd and of an even header or footer line for an alignment
// code (0 centre, 1 left, 2 right, 3 inside, 4 outside).
std::pair<int, int> CellsOfAlignment(int code)
{
    switch (code) {
    case 1: return {kLeft, kLeft};
    case 2: return {kRight, kRight};
    case 3: return {kLeft, kRight};
    case 4: return {kRight, kLeft};
    default: return {kCentre, kCentre};
    }
}

// The sample number of a page-number text becomes the page field: only the
// first run of digits is replaced, so "Page 3 of 9" keeps " of 9".
QString PageNumberField(const QString& text)
{
    const QString field = QStringLiteral("\\chpgn");
    qsizetype first = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isDigit()) {
            first = i;
            break;
        }
    }
    if (first < 0)
        return text + field;
    qsizetype end = first;
    while (end < text.size() && text[end].isDigit())
        ++end;
    return text.left(first) + field + text.mid(end);
}

} // namespace

CGenRepDoc::CGenRepDoc()
{
    m_nOutputFormat = kRtf;
}

CGenRepDoc::~CGenRepDoc() = default;

std::unique_ptr<CLayoutSection> CGenRepDoc::NewSection() const
{
    return std::make_unique<CRepSection>();
}

CRepSection* CGenRepDoc::AddReportSection(std::unique_ptr<CRepSection> section)
{
    section->m_Report = this;
    section->m_Options = m_options.get();
    return static_cast<CRepSection*>(AddSection(std::move(section)));
}

void CGenRepDoc::SetupFromOptions(std::unique_ptr<CRepOptionsDoc> options, int outputFormat)
{
    m_options = std::move(options);
    m_pOptions = m_options.get();
    m_nOutputFormat = RepFormat::Of(outputFormat).Code();
    m_currentStyle = -1;
    m_currentAlignment = -1;
    m_keyIndividual = 0;
    m_pageNumber = 1;
    const CRepOptionsDoc& o = *m_options;
    m_reportMargins = {MeasureToDeviceUnits(o.m_LeftMargin, 1.0), MeasureToDeviceUnits(o.m_TopMargin, 1.0),
        MeasureToDeviceUnits(o.m_RightMargin, 1.0), MeasureToDeviceUnits(o.m_BottomMargin, 1.0)};
    m_reportGutter = MeasureToDeviceUnits(o.m_BindingMargin, 1.0);
    m_marginLeft = m_reportMargins[0] + m_reportGutter;
    m_marginTop = m_reportMargins[1];
    m_marginRight = m_reportMargins[2];
    m_marginBottom = m_reportMargins[3];
    m_gutter = m_reportGutter;
    m_pictureLeft = m_reportPictureLeft = m_marginLeft;
    m_pictureRight = m_reportPictureRight = m_marginRight;
    m_flowX = 0;
    m_flowY = 0;
    m_textWidth = m_nPaperWidth - m_marginLeft - m_marginRight;
    m_pictureWidth = m_nPaperWidth - m_pictureLeft - m_pictureRight;
    m_title = TitleAsWords(0);
    BuildFontTable();
    BuildColourTable();
    BuildStylesheet();
    BuildColourTable();
    BeginParagraph(false);
}

// --- Section output ---------------------------------------------------------------------------

// The person a section's headers name: a calendar month's key is its month,
// and the contents, sources, notes and index have none, so their pages name
// the report's own person.
int CGenRepDoc::HeaderKeyOf(const CRepSection& section) const
{
    return section.m_SectionType == CRepSection::kCalendarMonth || section.m_KeyId <= 0 ? m_keyIndividual
                                                                                         : section.m_KeyId;
}

// A part stands on its own in a header cell: it opens its style and, in
// HTML, closes it again.
QString CGenRepDoc::HeaderPart(int style, const QString& text, const CRepSection* section)
{
    BeginParagraph(false);
    m_currentStyle = -1;
    m_currentAlignment = -1;
    QString part = SwitchStyle(style, 0);
    part += section ? SectionHeaderText(text, HeaderKeyOf(*section), section->m_KeyNumber, style) : text;
    // Only formats whose styles are elements close them.
    if (style < m_styleClose.size())
        part += m_styleClose[style];
    m_currentStyle = -1;
    return part;
}

// The one kept text of the part's characters.
QString CGenRepDoc::KeptHeaderText(QString part)
{
    if (const auto kept = m_headerPartTexts.constFind(part); kept != m_headerPartTexts.cend())
        return *kept;
    part.squeeze();
    m_headerPartTexts.insert(part);
    return part;
}

// The one kept list of the cells, each cell a kept text.
QStringList CGenRepDoc::KeptHeaderList(QStringList parts)
{
    static_assert(CRepSection::kPartCount == 3);
    HeaderCellsKey key;
    for (int i = 0; i < CRepSection::kPartCount; ++i) {
        parts[i] = KeptHeaderText(std::move(parts[i]));
        key.data[size_t(i)] = parts.at(i).constData();
        key.size[size_t(i)] = parts.at(i).size();
    }
    if (const auto kept = m_headerPartLists.constFind(key); kept != m_headerPartLists.cend())
        return *kept;
    return *m_headerPartLists.insert(key, parts);
}

void CGenRepDoc::PlanSameHeaderParts()
{
    const CRepOptionsDoc& o = *m_options;
    SameHeaderParts& same = m_sameHeaderParts;
    same = SameHeaderParts();
    same.planned = true;
    const auto alike = [this](const QString& text) { return text.isEmpty() || !SectionHeaderTextVaries(text); };
    same.alike[kHeaderSourceOdd] = alike(o.m_OddHeaderText);
    same.alike[kHeaderSourceEven] = alike(o.m_EvenHeaderText);
    same.alike[kHeaderSourceFooter] = alike(o.m_FooterText);
    same.alike[kHeaderSourcePage] = alike(o.m_FirstPageNumberText);
    same.listAlike = {same.alike[kHeaderSourceOdd], same.alike[kHeaderSourceEven], same.alike[kHeaderSourceFooter],
        same.alike[kHeaderSourceFooter]};
    // The print date and the page number go into both headers or both
    // footers.
    const auto placedIn = [&same](int code, bool alikeThere) {
        if (code <= 0 || code > 10 || alikeThere)
            return;
        const size_t first = code >= 6 ? 0 : 2;
        same.listAlike[first] = same.listAlike[first + 1] = false;
    };
    placedIn(o.m_PrintDatePosition, false);
    placedIn(o.m_PageNumberPosition, same.alike[kHeaderSourcePage]);
}

void CGenRepDoc::BuildHeaderParts(CRepSection& section)
{
    if (!m_options)
        return;
    const CRepOptionsDoc& o = *m_options;
    if (!m_sameHeaderParts.planned)
        PlanSameHeaderParts();
    SameHeaderParts& same = m_sameHeaderParts;
    const int savedStyle = m_currentStyle, savedAlignment = m_currentAlignment;
    const bool savedStyleClosed = m_styleClosedInBox, savedCentreClosed = m_centreClosedInBox;
    QStringList* const lists[4] = {&section.m_OddHeader, &section.m_EvenHeader, &section.m_OddFooter, &section.m_EvenFooter};
    // A list kept for the run is taken whole; the others are made here.
    std::array<bool, 4> made{};
    for (size_t i = 0; i < 4; ++i) {
        made[i] = !same.lists[i];
        *lists[i] = made[i] ? QStringList(CRepSection::kPartCount, QString()) : *same.lists[i];
    }
    // A part the same in every section is made once.
    const auto partOf = [this, &same](int source, const auto& make) {
        std::optional<QString>& kept = same.parts[size_t(source)];
        if (kept)
            return *kept;
        QString part = make();
        if (same.alike[size_t(source)])
            kept = KeptHeaderText(std::move(part));
        return kept ? *kept : part;
    };
    if (!o.m_OddHeaderText.isEmpty() && made[0])
        section.m_OddHeader[CellsOfAlignment(o.m_OddHeaderPosition).first] = partOf(
            kHeaderSourceOdd, [&] { return HeaderPart(kStyleOddHeader, o.m_OddHeaderText, &section); });
    if (!o.m_EvenHeaderText.isEmpty() && made[1])
        section.m_EvenHeader[CellsOfAlignment(o.m_EvenHeaderPosition).second] = partOf(
            kHeaderSourceEven, [&] { return HeaderPart(kStyleEvenHeader, o.m_EvenHeaderText, &section); });
    if (!o.m_FooterText.isEmpty() && (made[2] || made[3])) {
        const QString part
            = partOf(kHeaderSourceFooter, [&] { return HeaderPart(kStyleFooter, o.m_FooterText, &section); });
        const auto [odd, even] = CellsOfAlignment(o.m_FooterPosition);
        if (made[2])
            section.m_OddFooter[odd] = part;
        if (made[3])
            section.m_EvenFooter[even] = part;
    }
    // Print date and page number: 1-5 footer, 6-10 header; centre, left,
    // right, inside, outside.
    const auto place = [&section, &made](int code, const QString& part, bool prependOnLeft) {
        if (code <= 0 || code > 10)
            return;
        const bool header = code >= 6;
        const int where = (code - 1) % 5;
        static const std::pair<int, int> kCells[5] = {
            {kCentre, kCentre}, {kLeft, kLeft}, {kRight, kRight}, {kLeft, kRight}, {kRight, kLeft}};
        QStringList& odd = header ? section.m_OddHeader : section.m_OddFooter;
        QStringList& even = header ? section.m_EvenHeader : section.m_EvenFooter;
        const size_t first = header ? 0 : 2;
        for (auto [cells, cell, making] : {std::tuple{&odd, kCells[where].first, made[first]},
                 std::tuple{&even, kCells[where].second, made[first + 1]}}) {
            if (!making)
                continue;
            QString& text = (*cells)[cell];
            text = (prependOnLeft && cell == kLeft) ? part + text : text + part;
        }
    };
    const auto placedInMade = [&made](int code) {
        const size_t first = code >= 6 ? 0 : 2;
        return code > 0 && code <= 10 && (made[first] || made[first + 1]);
    };
    if (o.m_PrintDatePosition != 0 && placedInMade(o.m_PrintDatePosition)) {
        QString date = QLocale().toString(LocalToday(), QLocale::ShortFormat);
        ApplyStyleCase(date, kStylePageNumber);
        place(o.m_PrintDatePosition, HeaderPart(kStylePageNumber, QStringLiteral("  ") + EscapeText(date), nullptr), false);
    }
    if (o.m_PageNumberPosition != 0 && placedInMade(o.m_PageNumberPosition)) {
        place(o.m_PageNumberPosition, partOf(kHeaderSourcePage, [&] {
            QString format = o.m_FirstPageNumberText;
            QString number;
            if (!format.isEmpty()) {
                format = SectionHeaderText(format, HeaderKeyOf(section), section.m_KeyNumber, kStylePageNumber);
                number = PageNumberField(format);
            } else {
                number = QStringLiteral("\\chpgn");
            }
            return HeaderPart(kStylePageNumber, QStringLiteral("  ") + number, nullptr);
        }), true);
    }
    for (size_t i = 0; i < 4; ++i) {
        if (!made[i])
            continue;
        *lists[i] = KeptHeaderList(std::move(*lists[i]));
        if (same.listAlike[i])
            same.lists[i] = *lists[i];
    }
    m_currentStyle = savedStyle;
    m_currentAlignment = savedAlignment;
    m_styleClosedInBox = savedStyleClosed;
    m_centreClosedInBox = savedCentreClosed;
    BeginParagraph(false);
}

QString CGenRepDoc::SectionStart(CRepSection& section)
{
    if (section.m_nFlags & (CRepSection::kFlagNoStart | CRepSection::kFlagNoStartB))
        return {};
    return Format().SectionStart(*this, section);
}

// --- Output files -----------------------------------------------------------------------------

QString CGenRepDoc::SafePageName(const QString& name)
{
    QString safe;
    for (QChar c : name) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9')
            || c == u'_' || c == u'-';
        safe += plain ? c : QChar(u'_');
    }
    safe.truncate(100);
    return safe.isEmpty() ? QStringLiteral("page") : safe;
}

QStringList CGenRepDoc::HtmlPageNames(int count, const QString& firstBase) const
{
    QStringList names = m_pageNames;
    names.removeAll(QString());
    QStringList result;
    for (int i = 0; i < count; ++i) {
        const QString name = (i == 0 && names.isEmpty() && !firstBase.isEmpty()) ? firstBase : names.value(i);
        result.append(name.isEmpty() ? SafePageName(m_webPrefix + QString::asprintf("%02d", i)) : SafePageName(name));
    }
    return result;
}

void CGenRepDoc::PutPageObjectsInPageOrder()
{
    // A stable sort by page keeps the order within each page: an object of
    // page 2 that follows objects of page 3 comes right after page 2's.
    QList<CDrawObj*> objects = GetObjects();
    std::stable_sort(objects.begin(), objects.end(),
        [](const CDrawObj* a, const CDrawObj* b) { return a->m_nFirstPage < b->m_nFirstPage; });
    std::vector<std::unique_ptr<CDrawObj>> taken;
    for (CDrawObj* object : objects)
        taken.push_back(RemoveObject(object, false));
    for (auto& object : taken)
        AddObject(std::move(object));
}

QList<QByteArray> CGenRepDoc::OutputFiles(int format)
{
    QList<QByteArray> files;
    WriteOutput(format, 0, [&files](qsizetype file, const QByteArray& bytes, const QString&, bool) {
        if (file >= files.size())
            files.resize(file + 1);
        files[file] += bytes;
    });
    return files;
}

qsizetype CGenRepDoc::WriteOutput(int format, qsizetype pieceBytes, const OutputSink& sink, const WebPageSink* pageSink)
{
    const int savedFormat = m_nOutputFormat;
    m_nOutputFormat = format;
    const RepFormat& output = Format();
    m_pageIndex = 0;
    if (output.WritesRtfFile())
        PutPageObjectsInPageOrder();
    // Floating pictures are framed from the paragraph after them.
    AnchorFloatingPictures();
    qsizetype files = 0;
    const QList<CDrawObj*> objects = GetObjects();
    // Web pages link to each other: one page per object that starts an
    // output page, after the first.
    QStringList webPages;
    RepWebNavigation navigation;
    if (output.WritesWebPages()) {
        int pages = 1;
        for (qsizetype i = 1; i < objects.size(); ++i)
            pages += objects[i]->m_bNewOutputPage ? 1 : 0;
        webPages = HtmlPageNames(pages, m_htmlFirstBase);
        navigation = ReportWebNavigation(*this, webPages);
    }
    // Web notes: on the endnotes page when the report has one, else at the
    // foot of the page their marks are on.
    int notesFile = -1;
    if (output.WritesWebPages()) {
        NumberNotesThroughReport();
        const CDrawObj* notesHeading = SectionBox(kRefEndnotesHeading);
        for (qsizetype i = 0, file = 0; notesHeading && i < objects.size(); ++i) {
            file += (i > 0 && objects[i]->m_bNewOutputPage) ? 1 : 0;
            if (objects[i] == notesHeading)
                notesFile = int(file);
        }
    }
    QByteArray laterHead;
    qsizetype next = 0;
    bool more = true;
    while (more) {
        more = false;
        BeginOutputFile();
        CLayoutArchive archive(this);
        const auto write = [&archive, &output](const QString& text) { WriteOutputText(archive, output, text); };
        // The pages after the first share one head: encoded once.
        if (m_pageIndex == 0) {
            write(output.FileHead(*this, m_pageIndex));
        } else {
            if (laterHead.isEmpty()) {
                CLayoutArchive head(this);
                head.WriteOutputText(output.FileHead(*this, m_pageIndex));
                laterHead = head.Bytes();
            }
            archive.WriteRaw(laterHead);
        }
        bool first = true;
        QStringList pageNotes;
        // A file of one piece per format (RTF, text) may go out in pieces as
        // it is made: its bytes are never held whole. A web page is handed
        // over whole, since its note links are mended on the whole page.
        const bool inPieces = pieceBytes > 0 && !output.WritesWebPages();
        bool handedAny = false;
        const auto handOver = [&](QByteArray bytes, bool last) {
            if (!handedAny && bytes.startsWith('\n'))
                bytes.remove(0, 1);
            handedAny = handedAny || !bytes.isEmpty();
            // Plain text has no background colour to hide a tree's filler
            // in. Pieces end between objects, so never inside a character.
            if (output.IsPlainText() && bytes.contains("\xe2\x94\x90"))
                bytes = QString::fromUtf8(bytes).replace(QChar(kTreeFillerCharacter), u' ').toUtf8();
            sink(files, bytes, QString(), last);
        };
        for (; next < objects.size(); ++next) {
            CDrawObj* object = objects[next];
            if (!IsWrittenIn(object, format))
                continue;
            if (object->m_bNewOutputPage && !first && output.WritesWebPages()) {
                more = true;
                break;
            }
            WriteOutputObject(archive, *object, first);
            if (output.WritesWebPages() && notesFile < 0 && !IsScreenOnly(object)) {
                if (auto* box = dynamic_cast<CRichBox*>(object))
                    pageNotes.append(box->m_footnoteTexts);
                else if (auto* table = dynamic_cast<CTableBox*>(object))
                    pageNotes.append(table->m_cellTexts);
                else if (auto* picture = dynamic_cast<CPictureBox*>(object))
                    pageNotes.append(picture->m_Footnote1); // its caption's notes
            }
            if (inPieces && archive.Bytes().size() >= pieceBytes)
                handOver(archive.TakeBytes(), false);
        }
        if (output.WritesWebPages()) {
            write(WebPageNotes(pageNotes));
            write(ReportWebNavigationBar(*this, navigation, m_pageIndex));
        }
        write(output.TokenText(RepFormat::kDocumentEnd));
        if (inPieces) {
            handOver(archive.TakeBytes(), true);
        } else {
            QByteArray bytes = archive.TakeBytes();
            if (bytes.startsWith('\n'))
                bytes.remove(0, 1);
            // Plain text has no background colour to hide a tree's filler in.
            if (output.IsPlainText() && bytes.contains("\xe2\x94\x90"))
                bytes = QString::fromUtf8(bytes).replace(QChar(kTreeFillerCharacter), u' ').toUtf8();
            const QString notesPage = notesFile >= 0 && notesFile != m_pageIndex ? webPages.value(notesFile) : QString();
            WebPageFinish finish = [&output, notesPage](QByteArray page) {
                if (!notesPage.isEmpty())
                    page = WebNoteLinksTo(page, notesPage);
                return output.FinishPage(page);
            };
            if (pageSink && output.WritesWebPages())
                (*pageSink)(files, std::move(bytes), webPages.value(files), std::move(finish));
            else
                sink(files, finish(std::move(bytes)), webPages.value(files), true);
        }
        ++files;
        if (more)
            ++m_pageIndex;
    }
    m_nOutputFormat = savedFormat;
    return files;
}

void CGenRepDoc::WriteOutputText(CLayoutArchive& archive, const RepFormat& output, const QString& text)
{
    if (output.IsPlainText())
        archive.WriteRaw(text.toUtf8());
    else
        archive.WriteOutputText(text);
}

void CGenRepDoc::BeginOutputFile()
{
    m_currentSection = nullptr;
    m_pageNumber = 1;
    m_sectionStartLast = false;
    m_bodyTextLast = false;
    m_paragraphOpen = false;
    m_nStartOfPage = 1;
    m_nNoSeparator = 0;
    m_nOutputState = 0;
}

void CGenRepDoc::WriteOutputObject(CLayoutArchive& archive, CDrawObj& object, bool& first)
{
    const RepFormat& output = Format();
    auto* section = dynamic_cast<CRepSection*>(object.m_pSection);
    if (object.m_bNewOutputPage && !first) {
        if (output.IsPlainText())
            WriteOutputText(archive, output, output.TokenText(RepFormat::kPageBreak));
        else if (!(section && section != m_currentSection && section->m_NewPage == 1))
            WriteOutputText(archive, output, output.TokenText(RepFormat::kPageBreak));
    }
    first = false;
    if (section && section != m_currentSection) {
        m_currentSection = section;
        if (!output.IsPlainText()) {
            WriteOutputText(archive, output, SectionStart(*section));
            // The section start ended the paragraph before it.
            m_nStartOfPage = 1;
        }
    }
    object.WriteOutputForm(archive);
    m_sectionStartLast = false;
    m_bodyTextLast = true;
}

namespace {

// The kind of the file a page would replace, read from its first bytes.
FileKind HeldFileKind(int folder, const QByteArray& name)
{
    const int fd = ::openat(folder, name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return FileKind::Unreadable;
    QByteArray head(512, '\0');
    const ssize_t got = ::read(fd, head.data(), size_t(head.size()));
    ::close(fd);
    if (got < 0)
        return FileKind::Unreadable;
    head.truncate(got);
    return IdentifyFileHead(head);
}

} // namespace

bool CGenRepDoc::WriteFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        m_error = QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

bool CGenRepDoc::WritePageSetAtomically(const std::function<void(const PageSetSink&)>& produce)
{
    // Every page is written into a new file beside its place first. A page
    // that replaces an earlier file waits for the whole set: the data of
    // them all go to the disk with one flush of the file system (a flush per
    // page made a site of thousands of pages wait on the disk for each), and
    // only then does each new file take its page's place, so a crash never
    // leaves an earlier page empty or half replaced. A page whose name the
    // folder did not hold replaces nothing: it takes its place as soon as it
    // is whole, on the thread that wrote it, and never over a file that came
    // into its place since (the set's end would otherwise rename tens of
    // thousands of pages one after another, and flush them, with the
    // program waiting). A page that cannot be written takes the new files
    // with it, those already in their places too: the folder keeps the pages
    // it had, and no others.
    //
    // A site has thousands of pages in one folder: the folder is opened
    // once and its names read once, the pages are reached by name within
    // it, and only a page whose name the folder already held is looked at
    // (for a folder in its place, and for the permissions it keeps).
    //
    // The pages are written by a few threads while the later pages are
    // still being made: a page is handed over whole, in the set's order.
    struct Page {
        QString path;
        PageFolder* folder = nullptr; // folders never move: a deque
        QByteArray name;
        QByteArray bytes;
        WebPageFinish finish; // what is left to make of the bytes, if anything
        QByteArray temporary;
        bool placed = false;
        bool placedAlone = false; // placed without waiting for the set: nothing was there
        FileKind refused = FileKind::Missing; // what stood in the page's place, when it was no page
    };
    std::deque<PageFolder> folders;
    std::deque<Page> pages; // grows while written: a deque keeps them in place
    std::mutex lock;
    std::condition_variable handed;
    qsizetype taken = 0; // the pages given to a writer so far
    bool complete = false; // no page will be added
    const QByteArray suffix = ".new" + QByteArray::number(QCoreApplication::applicationPid()) + '-';
    // The first page (in the set's order) that could not be written.
    std::atomic<qsizetype> firstFailure{std::numeric_limits<qsizetype>::max()};
    const auto fail = [&firstFailure](qsizetype i) {
        qsizetype seen = firstFailure.load();
        while (i < seen && !firstFailure.compare_exchange_weak(seen, i)) {
        }
    };
    const auto writePage = [&](qsizetype i, Page& page) {
        const PageFolder& folder = *page.folder;
        if (folder.fd < 0)
            return fail(i);
        // A folder in a page's place would stop the set half placed.
        struct stat existing {};
        const bool held = folder.Holds(page.name) && ::fstatat(folder.fd, page.name.constData(), &existing, 0) == 0;
        if (held && !S_ISREG(existing.st_mode))
            return fail(i);
        // Only a page is written over: the file there is read for what it is.
        if (held) {
            const FileKind kind = HeldFileKind(folder.fd, page.name);
            if (!MayReplace(kind, FileKind::Html)) {
                page.refused = kind;
                return fail(i);
            }
        }
        // A name of its own beside the page (another save's leftover is
        // passed over, never opened).
        int fd = -1;
        QByteArray temporary;
        for (int attempt = 0; attempt < 16 && fd < 0; ++attempt) {
            temporary = page.name + suffix + QByteArray::number(attempt);
            fd = ::openat(folder.fd, temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_TRUNC | O_CLOEXEC, 0666);
        }
        if (fd < 0)
            return fail(i);
        page.temporary = temporary;
        // A page written again keeps the permissions its file had.
        if (held)
            ::fchmod(fd, existing.st_mode & 0777);
        const bool whole = WriteWhole(fd, page.bytes);
        // The page is on its way to the disk: its bytes are not held until
        // the whole set is written.
        page.bytes = QByteArray();
        page.finish = nullptr;
        // The disk starts on the data of a page that waits for the flush at
        // the end now, so that the flush has little left to wait for.
        if (whole && held)
            ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
        if (::close(fd) != 0 || !whole)
            return fail(i);
        if (held)
            return;
        // Never over what came into the page's place since (or a link that
        // leads nowhere): that page waits for the set's end like the others,
        // as does a page on a file system that cannot refuse to replace.
        if (::renameat2(folder.fd, temporary.constData(), folder.fd, page.name.constData(), RENAME_NOREPLACE) == 0)
            page.placed = page.placedAlone = true;
    };
    const auto writer = [&] {
        std::unique_lock<std::mutex> guard(lock);
        for (;;) {
            handed.wait(guard, [&] { return taken < qsizetype(pages.size()) || complete; });
            if (taken == qsizetype(pages.size()))
                return;
            const qsizetype i = taken++;
            Page& page = pages[size_t(i)];
            guard.unlock();
            if (i < firstFailure.load()) {
                if (page.finish)
                    page.bytes = page.finish(std::move(page.bytes));
                writePage(i, page);
            }
            guard.lock();
        }
    };
    const auto discard = [&] {
        for (Page& page : pages) {
            if (page.folder->fd < 0)
                continue;
            if (page.placedAlone)
                ::unlinkat(page.folder->fd, page.name.constData(), 0);
            else if (!page.placed && !page.temporary.isEmpty())
                ::unlinkat(page.folder->fd, page.temporary.constData(), 0);
        }
    };
    {
        // Every writer ends before the pages and folders they use, however
        // the making of the pages ends.
        std::vector<std::thread> writers;
        const auto finish = [&] {
            {
                std::lock_guard<std::mutex> guard(lock);
                complete = true;
            }
            handed.notify_all();
            for (std::thread& thread : writers)
                thread.join();
            writers.clear();
        };
        // Pages made no further (an exception) take their new files along.
        bool produced = false;
        struct Finisher {
            const std::function<void()> done;
            ~Finisher() { done(); }
        } finisher{[&] {
            finish();
            if (!produced)
                discard();
        }};
        // This thread makes the pages; the others write them.
        const int threads = std::min(3, QThread::idealThreadCount() - 1);
        for (int t = 0; t < threads; ++t) {
            try {
                writers.emplace_back(writer);
            } catch (const std::system_error&) {
                break; // no thread to spare: written here at the end
            }
        }
        produce([&](const QString& path, QByteArray bytes, WebPageFinish finish) {
            const QByteArray encoded = QFile::encodeName(path);
            const qsizetype slash = encoded.lastIndexOf('/');
            const QByteArray folderPath
                = slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : encoded.left(slash);
            PageFolder* folder = nullptr;
            for (PageFolder& known : folders) {
                if (known.path == folderPath)
                    folder = &known;
            }
            if (!folder) {
                folders.emplace_back();
                folders.back().Open(folderPath);
                folder = &folders.back();
            }
            {
                std::lock_guard<std::mutex> guard(lock);
                pages.push_back(
                    {path, folder, encoded.mid(slash + 1), std::move(bytes), std::move(finish), {}, false, false, FileKind::Missing});
            }
            handed.notify_one();
        });
        produced = true;
        // The pages are all made: this thread writes those not yet taken
        // beside the others (without threads, every page), rather than wait.
        {
            std::lock_guard<std::mutex> guard(lock);
            complete = true;
        }
        handed.notify_all();
        writer();
        finish();
    }
    const qsizetype count = qsizetype(pages.size());
    const auto failed = [&](qsizetype i) {
        discard();
        const Page& page = pages[size_t(i)];
        m_error = page.refused != FileKind::Missing
            ? SaveTargetRefusal(page.path, page.refused)
            : QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(page.path));
        return false;
    };
    if (firstFailure.load() < count)
        return failed(firstFailure.load());
    // The flush is for the pages that wait to take their places.
    const bool waiting = std::any_of(pages.begin(), pages.end(), [](const Page& page) { return !page.placed; });
    if (waiting && (folders.front().fd < 0 || ::syncfs(folders.front().fd) != 0))
        return failed(0);
    for (qsizetype i = 0; i < count; ++i) {
        // rename() puts the new file in the page's place in one step.
        Page& page = pages[size_t(i)];
        if (page.placed)
            continue;
        const int fd = page.folder->fd;
        if (::renameat(fd, page.temporary.constData(), fd, page.name.constData()) != 0)
            return failed(i);
        page.placed = true;
    }
    for (const PageFolder& folder : folders) {
        // A folder that held no name of a new file has no leftovers: the
        // names of its tens of thousands of pages are not gathered for it.
        if (std::none_of(folder.names.begin(), folder.names.end(),
                [](const std::string& name) { return name.find(".new") != std::string::npos; }))
            continue;
        std::unordered_set<std::string> written;
        for (const Page& page : pages)
            if (page.folder == &folder)
                written.emplace(page.name.constData(), size_t(page.name.size()));
        ClearLeftoverPageFiles(folder, written);
    }
    return true;
}

bool CGenRepDoc::OnSaveDocument(const QString& path)
{
    m_error.clear();
    const QString extension = QFileInfo(path).suffix().toLower();
    int format = -1;
    if (extension == QLatin1String("rtf"))
        format = kRtf;
    else if (extension == QLatin1String("htm") || extension == QLatin1String("html"))
        format = kHtml;
    else if (extension == QLatin1String("txt"))
        format = kText;
    // A report, a document or a text replaces only a file of its own kind.
    const FileKind kind = COutputForm::Of(format).FileKindOr(FileKind::ReportDocument);
    if (FileKind existing = FileKind::Missing; !MayWriteOver(path, kind, &existing)) {
        m_error = SaveTargetRefusal(path, existing);
        return false;
    }
    if (format < 0) {
        if (!WriteFileAtomically(path, SaveReportBytes()))
            return false;
        SetModifiedFlag(false);
        return true;
    }
    const QFileInfo chosen(path);
    m_htmlFirstBase = chosen.completeBaseName();
    // Web pages carry the index as built text: built again from the pages'
    // own index marks, so that it holds what the pages hold now.
    const RepFormat& output = RepFormat::Of(format);
    if (output.WritesWebPages() && Format().WritesWebPages() && SectionBox(kRefIndexBody))
        BuildIndex();
    if (!output.WritesWebPages()) {
        // The file is written as it is made, into a new file that takes the
        // old one's place only once whole: a report of many thousands of
        // pages is never held whole in memory.
        QSaveFile file(path);
        bool whole = file.open(QIODevice::WriteOnly);
        WriteOutput(format, kOutputPieceBytes, [&](qsizetype, const QByteArray& bytes, const QString&, bool) {
            whole = whole && file.write(bytes) == bytes.size();
        });
        if (!whole || !file.commit()) {
            m_error = QStringLiteral("The file %1 could not be written.").arg(QDir::toNativeSeparators(path));
            return false;
        }
        SetModifiedFlag(false);
        return true;
    }
    // Web pages go into the folder the user chose; the page names of the
    // report only name the files, never leave that folder. A site of
    // thousands of pages is made in new memory.
    const ScopedHeapPrefault prefault;
    m_webFolder = chosen.absolutePath() + QLatin1Char('/');
    qsizetype pageCount = 0;
    QStringList writtenPages;
    const bool written = WritePageSetAtomically([&](const PageSetSink& sink) {
        const auto pathOf = [&](qsizetype index, const QString& name) {
            const QString path = m_webFolder
                + (name.isEmpty() ? HtmlPageNames(int(index) + 1, m_htmlFirstBase).value(index) : name)
                + QStringLiteral(".htm");
            writtenPages.append(path);
            return path;
        };
        // The pages are finished on the writing threads while this one
        // makes the next.
        const WebPageSink pages = [&](qsizetype index, QByteArray page, const QString& name, WebPageFinish finish) {
            sink(pathOf(index, name), std::move(page), std::move(finish));
        };
        pageCount = WriteOutput(
            format, 0,
            [&](qsizetype index, const QByteArray& page, const QString& name, bool) {
                sink(pathOf(index, name), page, nullptr);
            },
            &pages);
    });
    if (!written)
        return false;
    m_webWrittenPages = writtenPages;
    // The buttons of the navigation bars; a missing picture only leaves a
    // broken picture, the pages stand.
    if (pageCount > 1) {
        for (const int picture : {383, 384, 385, 386})
            EnsureNavigationImage(m_webFolder, picture);
    }
    SetModifiedFlag(false);
    return true;
}
