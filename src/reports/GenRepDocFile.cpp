// The report file: a generated report saved with its options, sections,
// page objects and writer state, and read back.
#include "reports/GenRepDoc.h"
#include "reports/RtfReportImport.h"

#include "layout/DrawObj.h"
#include "layout/DrawTable.h"
#include "layout/FontRecord.h"
#include "layout/LayoutArchive.h"
#include "layout/RichBox.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepPage.h"
#include "reportdefs/ReportTypes.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

// Turns a generated report into one block of bytes and back. Storing and reading run through the
// same field routine, which asks the archive for its direction, so the order of its calls is the
// file format. The block holds a tagged header with a version, the options under a header of their
// own, the base document with its objects, then the report fields. That order matters: the fields
// name objects by id and bind page records to the options, so both must be in place first. Opening
// a file picks between this format and RTF by the leading bytes.
constexpr char kProduct[] = "TMRX";
constexpr char kReportKind[] = "TRPT";
constexpr char kOptionsKind[] = "ROPT";
constexpr int kVersionWithoutOldWord = 3011;
constexpr int kVersionWithoutOldList = 3004;
// Carried in an object's flag word inside a report file only: the object is
// drawn on screen and written to web pages but left out of RTF and text
// (gathered endnotes, built contents and index). Without it a reopened
// report would print those beside the notes and fields they copy.
constexpr int kReportFileScreenOnlyFlag = 0x10000;

// The four ASCII digits of a version; -1 when they are not digits.
int ReadVersion(CLayoutArchive& archive)
{
    // Exactly four bytes are taken, so the version constants written by SaveReportBytes must stay
    // four digits long: a fifth digit would be read as the start of the next part.
    QByteArray digits;
    for (int i = 0; i < 4; ++i)
        digits += char(archive.ReadByte());
    // The digit test comes before toInt, which would give 0 for text that is not a number; -1 lets
    // the callers' lower range check refuse it.
    if (archive.Failed() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return -1;
    return digits.toInt();
}

// The array size of 5 is four letters and the terminator, so a tag of another length does not
// compile. The four bytes are consumed even when they do not match.
bool ReadTag(CLayoutArchive& archive, const char (&tag)[5])
{
    QByteArray read;
    for (int i = 0; i < 4; ++i)
        read += char(archive.ReadByte());
    return !archive.Failed() && read == QByteArray(tag, 4);
}

// Reads or writes the fields of a report file in one order.
class Fields
{
public:
    // Only a reference to the archive is kept, so the archive must outlive this object.
    explicit Fields(CLayoutArchive& archive) : m_archive(archive) {}
    bool Storing() const { return m_archive.IsStoring(); }

    // Reads are not checked one by one; the caller looks at the archive's failed state once the
    // whole run of fields is through.
    void Word(int& value)
    {
        if (Storing())
            m_archive.WriteInt(value);
        else
            value = m_archive.ReadInt();
    }
    template <size_t N> void Words(std::array<int, N>& values)
    {
        for (int& value : values)
            Word(value);
    }
    // The order inside the braces is the order in the file: swapping two names changes the format
    // without any error.
    void Words(std::initializer_list<int*> values)
    {
        for (int* value : values)
            Word(*value);
    }
    void Text(QString& value)
    {
        if (Storing())
            m_archive.WriteString(value);
        else
            value = m_archive.ReadString();
    }
    void TextList(QStringList& values)
    {
        if (Storing()) {
            m_archive.WriteInt(int(values.size()));
            for (const QString& value : std::as_const(values))
                m_archive.WriteString(value);
            return;
        }
        values.clear();
        // The stored count leads the list. The loop also stops once the archive has failed, so a
        // damaged count does not go on appending values.
        const qint64 count = m_archive.ReadCount(1);
        for (qint64 i = 0; i < count && !m_archive.Failed(); ++i)
            values.append(m_archive.ReadString());
    }
    // Each value travels as a 32-bit integer whatever T is, so a wider T must hold values that
    // fit.
    template <typename T> void WordList(QList<T>& values)
    {
        if (Storing()) {
            m_archive.WriteInt(int(values.size()));
            for (T value : std::as_const(values))
                m_archive.WriteInt(qint32(value));
            return;
        }
        values.clear();
        const qint64 count = m_archive.ReadCount(4);
        for (qint64 i = 0; i < count && !m_archive.Failed(); ++i)
            values.append(T(m_archive.ReadInt()));
    }
    // A block of fixed size, stored without a length. Shorter data is filled up with zero bytes
    // and longer data is cut: 3 bytes stored with size 8 become those 3 and five zeros, and 8
    // bytes come back.
    void Raw(QByteArray& bytes, int size)
    {
        if (Storing()) {
            QByteArray out = bytes.left(size);
            out.resize(size, '\0');
            m_archive.WriteRaw(out);
            return;
        }
        bytes.clear();
        for (int i = 0; i < size && !m_archive.Failed(); ++i)
            bytes += char(m_archive.ReadByte());
    }
    void Font(CLogFontEx& font)
    {
        // The font record every layout file keeps, its bytes checked before
        // the font takes them.
        if (Storing())
            WriteFontRecord(m_archive, font);
        else if (!m_archive.Failed())
            ReadFontRecord(m_archive, font);
    }
    // A pointer is stored as the object's id, with 0 for none. Reading looks the id up in the
    // document, so the objects must have been read before.
    void Reference(CDrawObj*& object, CGenDoc& document)
    {
        if (Storing()) {
            m_archive.WriteInt(object ? object->m_nId : 0);
            return;
        }
        const int id = m_archive.ReadInt();
        object = id != 0 ? document.FindObject(id) : nullptr;
    }

private:
    CLayoutArchive& m_archive;
};

} // namespace

// A new field needs a version check on the reading side, as the two dropped fields have; storing
// writes the current layout only, whatever version is passed.
void CGenRepDoc::SerializeReportFields(CLayoutArchive& archive, int version)
{
    Fields f(archive);
    GeneratorValues& g = m_generator;
    f.TextList(m_styleOpen);
    // One page record per output page, as pagination left them (flow,
    // footnotes, the bottoms of floating pictures and the free areas), so a
    // reopened report holds the same page state. The records are bound to
    // this report once its objects are read (they come before these fields).
    if (f.Storing()) {
        archive.WriteInt(int(m_pageRecords.size()));
        for (const auto& record : m_pageRecords) {
            // An object or section taken out after pagination is not named.
            if (record->m_CarriedObject && !GetObjects().contains(record->m_CarriedObject)) {
                // Pointer and id are cleared together so that they cannot disagree. This changes
                // the live record, not a copy, so saving also tidies the open report.
                record->m_CarriedObject = nullptr;
                record->m_nCarriedObjectId = 0;
            }
            if (record->m_LinkedObject && !GetObjects().contains(record->m_LinkedObject)) {
                record->m_LinkedObject = nullptr;
                record->m_nLinkedObjectId = 0;
            }
            if (record->m_Section
                && std::none_of(Sections().begin(), Sections().end(),
                    [&record](const auto& section) { return section.get() == record->m_Section; })) {
                record->m_Section = nullptr;
                record->m_nSectionId = 0;
            }
            record->Serialize(archive, version);
        }
    } else {
        const qint64 count = archive.ReadCount(4);
        // The records collect in a local list and replace the report's own only when the whole
        // list was read; after a failure the old records stay.
        std::vector<std::unique_ptr<CRepPage>> records;
        for (qint64 i = 0; i < count && !archive.Failed(); ++i) {
            auto page = std::make_unique<CRepPage>();
            page->Serialize(archive, version);
            records.push_back(std::move(page));
        }
        if (!archive.Failed()) {
            // Binding hands over the options pointer, so m_options must already be the set that
            // belongs to this report.
            for (auto& record : records)
                record->Bind(this, m_options.get());
            m_pageRecords = std::move(records);
        }
    }
    f.WordList(m_citedCitations);
    f.WordList(m_colours);
    f.Words({&m_marginLeft, &m_marginTop, &m_marginRight, &m_marginBottom});
    f.Words({&m_gutter, &m_mirrorMargins, &m_pictureLeft, &m_pictureRight});
    f.Words({&m_reserved1, &m_reserved2});
    f.Word(m_keyIndividual);
    f.Word(g.pageWord);
    f.Text(m_pendingBreak);
    f.Text(m_text);
    f.Text(m_textStart);
    f.TextList(m_styleClose);
    // This place in the file is stored as an empty list. On reading, whatever stands there is
    // taken to keep the following fields aligned, then dropped.
    QStringList empty;
    f.TextList(empty);
    f.Text(m_fontTable);
    f.Text(m_colourTable);
    f.Text(m_stylesheet);
    // The fourteen references are split 13 and 1 because older files have an extra integer between
    // them.
    for (int i = 0; i < 13; ++i)
        f.Reference(m_objectRefs[size_t(i)], *this);
    // A file of version 3010 has the integer and it is read and thrown away; one of 3011 goes
    // straight on to the last reference.
    if (!f.Storing() && version < kVersionWithoutOldWord)
        archive.ReadInt();
    f.Reference(m_objectRefs[13], *this);
    f.Raw(g.printPaging, 8);
    f.Words(m_reportMargins);
    f.Words({&m_reportGutter, &m_reportMirror, &m_reportPictureLeft, &m_reportPictureRight});
    f.Words(g.words25);
    f.Words({&m_currentStyle, &m_fontRunStyle, &m_currentAlignment});
    f.Word(m_pageNumber);
    f.Word(m_pageIndex);
    f.TextList(m_pageNames);
    f.Word(m_flowY);
    f.Words({&m_flowX, &m_textWidth, &m_pictureWidth});
    f.Words(g.perPage);
    f.Word(m_nextFont);
    f.Words(g.setup);
    // No count is stored for these texts, so the list is given its five places before the loop
    // fills them. When storing, it must hold exactly five, or the fields after it shift.
    if (!f.Storing())
        g.strings35 = QStringList(5, QString());
    for (QString& text : g.strings35)
        f.Text(text);
    f.Text(m_noteOpen);
    f.Text(m_noteClose);
    f.Words(g.trees);
    f.Words({&g.words38[0], &g.words38[1], &m_newPagePending});
    f.Words(g.words39);
    // One block of 540 bytes, zero-filled when the data is shorter.
    f.Raw(g.pedigree, 256 + 256 + 28);
    f.Words(g.words41);
    for (CLogFontEx& font : g.fonts)
        f.Font(font);
    f.WordList(g.list43);
    f.Word(g.word44);
    f.TextList(g.calendarCells);
    // Files before 3004 have one more list here; it is read into a throwaway so that the next list
    // starts at the right byte.
    if (!f.Storing() && version < kVersionWithoutOldList) {
        QList<qint32> dropped;
        f.WordList(dropped);
    }
    f.TextList(g.mediaFlagNames);
    f.TextList(g.strings47);
    f.WordList(g.generationCounters);
    f.Words(g.words49);
    f.Words(g.optionSwitches);
    f.TextList(m_suretyLabels);
}

// The output format and file version set here stay set on the document afterwards. Each of the two
// headers is 12 bytes: two four-letter tags and a four-digit version.
QByteArray CGenRepDoc::SaveReportBytes()
{
    m_nFileVersion = kFileVersion;
    m_nOutputFormat = kNative;
    CLayoutArchive archive(this);
    archive.WriteRaw(QByteArray(kProduct, 4) + QByteArray(kReportKind, 4) + QByteArray::number(kFileVersion));
    // A report without options still gets an options part, made from default ones, because
    // ReadReport refuses a file that lacks it.
    CRepOptionsDoc fallback;
    CRepOptionsDoc& options = m_options ? *m_options : fallback;
    archive.WriteRaw(QByteArray(kProduct, 4) + QByteArray(kOptionsKind, 4) + QByteArray::number(ReportVersion::kCurrent));
    options.Serialize(archive, ReportVersion::kCurrent);
    QList<CDrawObj*> screenOnly;
    // Only objects that did not already carry the bit are marked and remembered, so the clean-up
    // after storing restores each flag word exactly.
    for (CDrawObj* object : GetObjects())
        if (IsScreenOnly(object) && !(object->m_nFlags & kReportFileScreenOnlyFlag)) {
            object->m_nFlags |= kReportFileScreenOnlyFlag;
            screenOnly.append(object);
        }
    CGenDoc::Serialize(archive);
    for (CDrawObj* object : screenOnly)
        object->m_nFlags &= ~kReportFileScreenOnlyFlag;
    SerializeReportFields(archive, kFileVersion);
    return archive.Bytes();
}

// The fields alone, with no header or version: whoever keeps these bytes must pass the matching
// version to ReadReportFieldBytes.
QByteArray CGenRepDoc::ReportFieldBytes()
{
    CLayoutArchive archive(this);
    SerializeReportFields(archive, kFileVersion);
    return archive.Bytes();
}

// Object ids and page records are resolved against this document's present objects and options.
// Fields are overwritten as they are read, so false can leave the report partly changed. Bytes
// left over count as failure too, since they mean the layout did not match.
bool CGenRepDoc::ReadReportFieldBytes(const QByteArray& bytes, int version)
{
    CLayoutArchive archive(bytes, this);
    SerializeReportFields(archive, version);
    m_error = archive.ErrorMessage();
    return !archive.Failed() && archive.BytesLeft() == 0;
}

// Reads straight into this document and stops at the first failure, leaving what was read so far;
// LoadReportBytes therefore tries the bytes on another document first.
bool CGenRepDoc::ReadReport(const QByteArray& bytes)
{
    // The objects' records in a report file are their native records.
    m_nOutputFormat = kNative;
    CLayoutArchive archive(bytes, this);
    if (!ReadTag(archive, kProduct)) {
        m_error = QStringLiteral("This is not a Tamrix file.");
        return false;
    }
    if (!ReadTag(archive, kReportKind)) {
        m_error = QStringLiteral("This is not a report file.");
        return false;
    }
    const int version = ReadVersion(archive);
    if (version < ReportVersion::kOldest || version > kFileVersion) {
        m_error = QStringLiteral("This report file has a version (%1) this program cannot read.").arg(version);
        return false;
    }
    m_nFileVersion = version;
    auto options = std::make_unique<CRepOptionsDoc>();
    // If the first tag is wrong the second is not read and the version below comes from the wrong
    // bytes; that does no harm, as the header test alone refuses the file.
    const bool optionsHeader = ReadTag(archive, kProduct) && ReadTag(archive, kOptionsKind);
    const int optionsVersion = ReadVersion(archive);
    if (!optionsHeader || optionsVersion < ReportVersion::kOldest || optionsVersion > ReportVersion::kCurrent) {
        m_error = QStringLiteral("The report options in this file are damaged.");
        return false;
    }
    options->Serialize(archive, optionsVersion);
    if (archive.Failed()) {
        m_error = archive.ErrorMessage();
        return false;
    }
    // The options go in before the objects and fields because the page records are bound to them.
    // m_pOptions points at the same object without owning it and must be renewed whenever
    // m_options is replaced.
    m_options = std::move(options);
    m_pOptions = m_options.get();
    m_flowY = 0;
    m_pageNumber = 1;
    CGenDoc::Serialize(archive);
    if (!archive.Failed())
        SerializeReportFields(archive, version);
    if (archive.Failed()) {
        m_error = archive.ErrorMessage();
        return false;
    }
    ResolveObjectLinks();
    // The set is emptied and filled again from the flag bits, which are then taken off the
    // objects, so the bit does not linger in memory.
    m_screenOnlyIds.clear();
    for (CDrawObj* object : GetObjects())
        if (object->m_nFlags & kReportFileScreenOnlyFlag) {
            object->m_nFlags &= ~kReportFileScreenOnlyFlag;
            SetScreenOnly(object, true);
        }
    // Tables read back take the report's settings as made ones do.
    for (CDrawObj* object : GetObjects())
        if (auto* table = dynamic_cast<CTableBox*>(object))
            FillTableSettings(table->m_settings);
    return true;
}

// A good file is read twice, once into the trial and once here, and the trial is gone before the
// second read starts.
bool CGenRepDoc::LoadReportBytes(const QByteArray& bytes, const QString& path)
{
    m_error.clear();
    // A trial read first: a refused or damaged file leaves this document as
    // it was instead of half read.
    {
        CGenRepDoc trial;
        if (!trial.ReadReport(bytes)) {
            m_error = trial.m_error.isEmpty() ? QStringLiteral("The file %1 cannot be read.").arg(path) : trial.m_error;
            return false;
        }
    }
    return ReadReport(bytes);
}

// The kind of file is told from its first bytes, not from its name. Bytes that do not begin as RTF
// go to the report reader, which refuses them if the leading tag is missing.
bool CGenRepDoc::OnOpenDocument(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("The file %1 could not be opened.").arg(QDir::toNativeSeparators(path));
        return false;
    }
    const QByteArray bytes = file.readAll();
    // A report saved as RTF opens as a report again.
    if (bytes.startsWith("{\\rtf1"))
        return OpenRtfAsReport(*this, QString::fromLatin1(bytes), &m_error);
    return LoadReportBytes(bytes, path);
}
