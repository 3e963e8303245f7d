/*
 * Keeps two word lists for one dictionary: a sorted array read from the file, and an unsorted
 * overflow that takes new words. Load fills the array and builds an index by first letter, which
 * Find uses to start its scan before it turns to the overflow. Removing a word from the array only
 * blanks its record, so positions stay valid until the next write. Save merges both lists, drops
 * the blanks and writes the file, but does not refresh the array; Rebuild therefore saves and then
 * loads again. Callers that hold a position must fetch it again after a Rebuild.
 */
#include "prefs/SpellDictionary.h"

#include "platform/CountWords.h"
#include "platform/FileKinds.h"
#include "platform/AppServices.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"
#include "platform/ProgressWnd.h"
#include "prefs/SpellWordMatching.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace {

constexpr int kStrImported = 2798;       // "%d words added"
constexpr int kStrRemoved = 2799;        // "%d words removed"
constexpr int kStrRemovingCaption = 2801;
constexpr int kStrListDone = 41659;
constexpr int kStrListCancelled = 41658;
constexpr int kRemovalAnimation = 336;

// Start of each header field; PutText and TextAt get the widths from their callers. The fields
// must not overlap: the maker text takes 20 to 69 (width 50), and the second signature, 22 wide at
// 370, ends exactly at 392, the header size.
constexpr int kMakerOffset = 20;
constexpr int kCreatedOffset = 70;
constexpr int kSavedOffset = 82;
constexpr int kLanguageOffset = 94;
constexpr int kZeroWordOffset = 116;
constexpr int kSecondSignatureOffset = 370;

// Bytes above 127 pass unchanged, so accented capitals and small letters stay different. The
// result does not depend on the locale, which keeps the sort order of the file the same
// everywhere.
inline uchar FoldAscii(uchar byte) { return byte >= 'A' && byte <= 'Z' ? uchar(byte + 32) : byte; }

// Clears the whole field first and copies at most width - 1 bytes, so the text ends in a null and
// nothing of a longer old value remains. The header must already have its full size, as offsets
// are not checked here.
void PutText(QByteArray& header, int offset, int width, const char* text)
{
    const int length = std::min(int(std::strlen(text)), width - 1);
    std::memset(header.data() + offset, 0, size_t(width));
    std::memcpy(header.data() + offset, text, size_t(length));
}

// A field without a null is returned at its full width, so reading never runs into the next field.
QByteArray TextAt(const QByteArray& header, int offset, int width)
{
    const QByteArray field = header.mid(offset, width);
    const int end = field.indexOf('\0');
    return end < 0 ? field : field.left(end);
}

// Latin-1 bytes of the word, or false when a character does not fit.
bool ToLatin1(const QString& word, QByteArray& bytes)
{
    // The check comes first because toLatin1 does not report characters it cannot represent;
    // without it a different word could be stored or matched.
    for (QChar ch : word)
        if (ch.unicode() > 0xFF)
            return false;
    bytes = word.toLatin1();
    return true;
}

// Find stops early on the strength of this order, so the comparison here and there must be the
// same. The sort is stable: words that differ only in case keep the order in which they came.
void SortFolded(std::vector<CSpellWordRecord>& records)
{
    std::stable_sort(records.begin(), records.end(), [](const CSpellWordRecord& a, const CSpellWordRecord& b) {
        return SpellCompareFolded(a.word, b.word) < 0;
    });
}

// Writes header and records; the new file replaces the old only when complete.
int WriteDictionaryFile(const QString& path, const QByteArray& header, const std::vector<CSpellWordRecord>& records)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return kSpellCannotCreate;
    // An empty list gives 0 bytes; the second write is then skipped and the file consists of the
    // header alone, which Load accepts as a dictionary without words.
    const qint64 bytes = qint64(records.size() * sizeof(CSpellWordRecord));
    if (file.write(header) != header.size()
        || (bytes > 0 && file.write(reinterpret_cast<const char*>(records.data()), bytes) != bytes)) {
        file.cancelWriting();
        return kSpellWriteError;
    }
    return file.commit() ? kSpellOk : kSpellWriteError;
}

} // namespace

int SpellCompareFolded(const char* a, const char* b)
{
    // Bytes are compared unsigned, so accented letters sort after z. The closing null is compared
    // too, which puts a prefix first: "Cat" against "cats" is equal for three letters, then 0
    // against "s" gives -1.
    for (;; ++a, ++b) {
        const uchar x = FoldAscii(uchar(*a)), y = FoldAscii(uchar(*b));
        if (x != y)
            return x < y ? -1 : 1;
        if (x == 0)
            return 0;
    }
}

bool ReadSpellTextLines(const QString& path, QStringList& lines)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // One invalid sequence is enough to have the whole file decoded again as Latin-1; the two
    // encodings are never mixed within a list.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A byte order mark left in place would become part of the first word.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // A final newline leaves one empty piece at the end, and just that one is dropped. Blank lines
    // elsewhere remain as empty strings, which callers have to expect.
    lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    // Trimming also removes the "\r" of lines that end in "\r\n", as ExportText writes them.
    for (QString& line : lines)
        line = line.trimmed();
    return true;
}

void CSpellWordRecord::Fill(const QByteArray& latin1Word)
{
    // Clearing first supplies the closing nulls: at most 18 of the 19 word bytes and 8 of the 9
    // key bytes are copied. It also keeps leftover memory out of the file.
    std::memset(this, 0, sizeof(*this));
    std::memcpy(word, latin1Word.constData(), size_t(std::min<qsizetype>(latin1Word.size(), kSpellMaxWordLength)));
    const QString text = QString::fromLatin1(latin1Word);
    const QByteArray phonetic = SpellPhoneticKey(text, kSpellKeyLength).toLatin1();
    std::memcpy(key, phonetic.constData(), size_t(std::min<qsizetype>(phonetic.size(), kSpellKeyLength)));
    caseFlag = SpellHasUpperAscii(text) ? 1 : 0;
    length = std::int32_t(latin1Word.size());
}

CSpellDictionary::CSpellDictionary()
{
    m_header = QByteArray(kSpellHeaderSize, '\0');
    // Zero is a valid array position, so unset entries must be -1.
    m_index.fill(-1);
}

// Leaves the overflow and the index alone. Old index entries do no harm, since Find checks its
// start against the array size. From here on Compile refuses to run until Clear is called.
int CSpellDictionary::CreateEmpty()
{
    m_records.clear();
    m_hasArray = true;
    return kSpellOk;
}

// Clears in either case; the result only tells whether there was an array. The path and
// m_bModified are kept.
int CSpellDictionary::Clear()
{
    const bool hadArray = m_hasArray;
    m_records.clear();
    m_records.shrink_to_fit();
    m_hasArray = false;
    m_overflow.clear();
    m_header.fill('\0');
    m_index.fill(-1);
    m_unreadable = false;
    return hadArray ? kSpellOk : kSpellNoArray;
}

void CSpellDictionary::StampHeader(QByteArray& header)
{
    if (header.size() != kSpellHeaderSize)
        header = QByteArray(kSpellHeaderSize, '\0');
    const QByteArray today = QDate::currentDate().toString(QStringLiteral("MM-dd-yyyy")).toLatin1();
    // A header of nothing but nulls counts as new and gets its full contents. Any other header
    // keeps its creation date and has just the save date renewed.
    if (header.count('\0') == kSpellHeaderSize) {
        PutText(header, 0, 20, kSpellSignature);
        PutText(header, kSecondSignatureOffset, 22, kSpellSignature);
        PutText(header, kCreatedOffset, 12, today.constData());
        PutText(header, kMakerOffset, 50, "Quillfern Works");
        PutText(header, kLanguageOffset, 22, "English (US)");
        std::memset(header.data() + kZeroWordOffset, 0, 4);
    }
    PutText(header, kSavedOffset, 12, today.constData());
}

bool CSpellDictionary::CheckHeader(const QByteArray& header)
{
    if (header.size() < kSpellHeaderSize)
        return false;
    std::int32_t zero = 0;
    // Copied out rather than read through a pointer cast, which would depend on the alignment of
    // the buffer.
    std::memcpy(&zero, header.constData() + kZeroWordOffset, 4);
    return TextAt(header, 0, 20) == kSpellSignature && TextAt(header, kSecondSignatureOffset, 22) == kSpellSignature
           && zero == 0;
}

int CSpellDictionary::Load(const QString& path)
{
    // The path is recorded before anything can fail, because Save compares its target with it to
    // protect a file that was not read.
    m_path = path;
    m_header.fill('\0');
    m_index.fill(-1);
    m_records.clear();
    m_hasArray = true;
    m_unreadable = false;

    QFile file(path);
    if (!file.exists())
        return kSpellOk; // a dictionary not made yet: empty
    if (!file.open(QIODevice::ReadOnly)) {
        m_unreadable = true;
        return kSpellOutOfMemory;
    }
    const qint64 size = file.size();
    // The division drops an incomplete record at the end: a file of 492 bytes has 100 after the
    // header, which gives 2 records and ignores the last 4 bytes.
    const qint64 count = size > kSpellHeaderSize ? (size - kSpellHeaderSize) / qint64(sizeof(CSpellWordRecord)) : 0;
    const QByteArray header = file.read(kSpellHeaderSize);
    if (header.size() < kSpellHeaderSize || !CheckHeader(header)) {
        m_unreadable = true;
        return kSpellBadHeader;
    }
    m_header = header;
    m_records.resize(size_t(count));
    const qint64 bytes = count * qint64(sizeof(CSpellWordRecord));
    if (bytes > 0 && file.read(reinterpret_cast<char*>(m_records.data()), bytes) != bytes) {
        m_records.clear();
        m_unreadable = true;
        return kSpellOutOfMemory;
    }
    // Strings from the file are trusted no further than their fields.
    for (CSpellWordRecord& record : m_records) {
        record.word[sizeof(record.word) - 1] = 0;
        record.key[sizeof(record.key) - 1] = 0;
    }
    BuildIndex();
    return kSpellOk;
}

int CSpellDictionary::Save(const QString& path)
{
    // Absolute paths are compared so that a relative spelling of the same file is refused too.
    // Saving to another path stays possible.
    if (m_unreadable && QFileInfo(path).absoluteFilePath() == QFileInfo(m_path).absoluteFilePath())
        return kSpellUnreadableFile;
    std::vector<CSpellWordRecord> records;
    records.reserve(m_overflow.size() + m_records.size());
    // New words go in ahead of the old ones. With the stable sort, a new word directly followed by
    // its exact repeat from the array is the one that is kept.
    records.insert(records.end(), m_overflow.begin(), m_overflow.end());
    // Words removed from the array leave the file here, as their records were only blanked.
    for (const CSpellWordRecord& record : m_records)
        if (!record.IsEmpty())
            records.push_back(record);
    SortFolded(records);
    // Only exact repeats go: "Smith" and "smith" are different words.
    std::vector<CSpellWordRecord> kept;
    kept.reserve(records.size());
    for (const CSpellWordRecord& record : records)
        if (kept.empty() || std::strcmp(kept.back().word, record.word) != 0)
            kept.push_back(record);
    for (CSpellWordRecord& record : kept)
        record.reserved = 0;

    // A copy is stamped, so a failed write leaves m_header as it was, and the overflow keeps its
    // words for another attempt.
    QByteArray header = m_header;
    StampHeader(header);
    const int result = WriteDictionaryFile(path, header, kept);
    if (result == kSpellOk) {
        m_header = header;
        // The saved words are now in the file but not in m_records; they can be found again after
        // a Load, which is why Rebuild follows with one.
        ClearOverflow();
    }
    return result;
}

void CSpellDictionary::BuildIndex()
{
    // Positions are kept under the folded byte. For "apple", "Art", "bat" the entry for "a" is 0
    // and for "b" is 2, while "A" stays -1. Blank records are passed over.
    m_index.fill(-1);
    for (size_t i = 0; i < m_records.size(); ++i) {
        const uchar code = FoldAscii(uchar(m_records[i].word[0]));
        if (code != 0 && m_index[code] < 0)
            m_index[code] = int(i);
    }
}

// A blanked record compares lower than any word, so one that follows a word makes this false until
// the next Rebuild.
bool CSpellDictionary::IsSorted() const
{
    for (size_t i = 1; i < m_records.size(); ++i)
        if (SpellCompareFolded(m_records[i - 1].word, m_records[i].word) > 0)
            return false;
    return true;
}

bool CSpellDictionary::EqualsRecord(const CSpellWordRecord& record, const QByteArray& word)
{
    // A stored "Smith" matches only "Smith", whereas a stored "smith" also matches "Smith" and
    // "SMITH".
    if (record.caseFlag)
        return std::strcmp(record.word, word.constData()) == 0;
    return SpellCompareFolded(record.word, word.constData()) == 0;
}

bool CSpellDictionary::Find(const QString& word)
{
    m_nFound = -1;
    QByteArray bytes;
    // A null inside the word would end the string comparisons early and let its first part match.
    if (!ToLatin1(SpellTruncateAtSpace(word), bytes) || bytes.isEmpty() || bytes.contains('\0'))
        return false;
    const uchar code = FoldAscii(uchar(bytes.at(0)));
    const int start = m_index[code];
    if (start >= 0) {
        // Blanked records sort below the word looked for, so the scan passes them and an index
        // entry that points at one is still a good start.
        for (size_t i = size_t(start); i < m_records.size(); ++i) {
            const CSpellWordRecord& record = m_records[i];
            if (EqualsRecord(record, bytes)) {
                m_nFound = int(i);
                return true;
            }
            // The array is sorted by the folded comparison: nothing further can match.
            if (SpellCompareFolded(record.word, bytes.constData()) > 0)
                break;
        }
    }
    // The overflow is unsorted and searched from end to end. A match here returns true with
    // m_nFound still -1, and RemoveWord relies on that difference.
    return std::any_of(m_overflow.begin(), m_overflow.end(),
                       [&](const CSpellWordRecord& record) { return EqualsRecord(record, bytes); });
}

bool CSpellDictionary::FillRecord(const QString& word, CSpellWordRecord& record, int& result) const
{
    QByteArray bytes;
    if (word.size() > kSpellMaxWordLength) {
        result = kSpellWordTooLong;
        return false;
    }
    // Words are stored as null-terminated text, so one with a null inside could not be read back
    // whole.
    if (!ToLatin1(word, bytes) || bytes.contains('\0')) {
        result = kSpellWordNotStorable;
        return false;
    }
    record.Fill(bytes);
    result = kSpellOk;
    return true;
}

// Does not look for an existing copy; repeats are dealt with in Save. The array is not touched, so
// its order and index stay valid.
int CSpellDictionary::AddWord(const QString& word)
{
    CSpellWordRecord record;
    int result = kSpellOk;
    if (!FillRecord(word.trimmed(), record, result))
        return result;
    m_overflow.push_back(record);
    m_bModified = true;
    return kSpellOk;
}

// Blanking instead of erasing keeps the index and the positions used by GetWordAt valid. GetCount
// still includes the record until a Rebuild.
void CSpellDictionary::BlankRecord(CSpellWordRecord& record)
{
    std::memset(&record, 0, sizeof(record));
    m_bModified = true;
}

int CSpellDictionary::RemoveWord(const QString& word)
{
    const QString trimmed = word.trimmed();
    QByteArray bytes;
    if (!ToLatin1(trimmed, bytes))
        return kSpellWordNotFound;
    // The overflow is tried first, without regard to case, and one entry goes per call. In the
    // array Find's stricter case rule applies.
    for (auto it = m_overflow.begin(); it != m_overflow.end(); ++it) {
        if (SpellCompareFolded(it->word, bytes.constData()) == 0) {
            m_overflow.erase(it);
            m_bModified = true;
            return kSpellOk;
        }
    }
    // Find looks up a cut form of the word and may also succeed through the overflow. The position
    // and the whole word are therefore checked again before a record is blanked.
    if (Find(trimmed) && m_nFound >= 0 && SpellCompareFolded(m_records[size_t(m_nFound)].word, bytes.constData()) == 0) {
        BlankRecord(m_records[size_t(m_nFound)]);
        return kSpellOk;
    }
    return kSpellWordNotFound;
}

QString CSpellDictionary::GetWordAt(int index) const
{
    if (index < 0)
        return QString();
    if (size_t(index) < m_records.size())
        return m_records[size_t(index)].Word();
    // Positions run on from the array into the overflow: with 100 array records, position 102 is
    // overflow entry 2. Blank records and positions out of range both give an empty string.
    const size_t overflowIndex = size_t(index) - m_records.size();
    return overflowIndex < m_overflow.size() ? m_overflow[overflowIndex].Word() : QString();
}

bool CSpellDictionary::RemoveAt(int index)
{
    if (index < 0)
        return false;
    if (size_t(index) < m_records.size()) {
        BlankRecord(m_records[size_t(index)]);
        return true;
    }
    const size_t overflowIndex = size_t(index) - m_records.size();
    if (overflowIndex >= m_overflow.size())
        return false;
    // Unlike blanking, this moves later overflow words down by one, so several positions have to
    // be removed from the highest to the lowest.
    m_overflow.erase(m_overflow.begin() + qsizetype(overflowIndex));
    m_bModified = true;
    return true;
}

int CSpellDictionary::Rebuild()
{
    const QString path = m_path;
    const int saved = Save(path);
    if (saved != kSpellOk)
        return saved; // keep the words in memory rather than reload an older file
    Clear();
    return Load(path);
}

int CSpellDictionary::RemoveAllWords()
{
    // With the overflow emptied and the array blanked, the Save inside Rebuild writes a file
    // without words.
    ClearOverflow();
    for (CSpellWordRecord& record : m_records)
        BlankRecord(record);
    m_bModified = true;
    return Rebuild();
}

void CSpellDictionary::AppendSuggestion(QStringList& list, const CSpellWordRecord& record, bool lowerCase)
{
    QString word = record.Word();
    // Words stored without capitals follow the case of the typed word: "the" is offered as "The"
    // for "Teh" or "TEH", and as "the" for "teh". Words stored with capitals are offered
    // unchanged.
    if (!record.caseFlag && !word.isEmpty()) {
        if (lowerCase)
            word = word.toLower();
        else
            word[0] = word.at(0).toUpper();
    }
    list.append(word);
}

int CSpellDictionary::Suggest(const QString& word, QStringList& list) const
{
    list.clear();
    const QString cut = SpellTruncateAtSpace(word);
    const QString upper = cut.toUpper();
    const int length = int(upper.size());
    const bool lowerCase = word.toLower() == word;
    const QByteArray key = SpellPhoneticKey(upper, kSpellKeyLength).toLatin1();
    // Trailing periods are left out of the comparison only, so "Mr." is compared as "Mr" but
    // offered with its period.
    const auto withoutPeriods = [](const CSpellWordRecord& record) {
        QString candidate = record.Word();
        while (candidate.endsWith(QLatin1Char('.')))
            candidate.chop(1);
        return candidate;
    };

    if (SpellCountVowels(word) == 0) {
        // Without vowels a phonetic key says little: compare consonants instead.
        const QString skeleton = SpellSkeleton(word, false);
        for (const CSpellWordRecord& record : m_records) {
            const QString candidate = withoutPeriods(record);
            if (SpellIsNearMatch(word, length, candidate, int(candidate.size()))
                || (std::abs(record.length - length) < 3
                    && QString::compare(SpellSkeleton(candidate, false), skeleton, Qt::CaseInsensitive) == 0))
                AppendSuggestion(list, record, lowerCase);
        }
        return 1;
    }
    for (const CSpellWordRecord& record : m_records) {
        if (record.IsEmpty())
            continue;
        if (std::strcmp(record.key, key.constData()) == 0) {
            AppendSuggestion(list, record, lowerCase);
            // Skips the near-match test, which could otherwise add the same word twice.
            continue;
        }
        const QString candidate = withoutPeriods(record);
        if (SpellIsNearMatch(upper, length, candidate, int(candidate.size())))
            AppendSuggestion(list, record, lowerCase);
    }
    for (const CSpellWordRecord& record : m_overflow) {
        const QString candidate = record.Word();
        if (std::strcmp(record.key, key.constData()) == 0
            || SpellIsNearMatch(candidate, record.length, upper, length))
            AppendSuggestion(list, record, lowerCase);
    }
    return 1;
}

int CSpellDictionary::Compile(const QString& textPath, const QString& dictPath)
{
    // Guards loaded words against being replaced; the caller has to Clear first.
    if (m_hasArray)
        return kSpellHasArray;
    QStringList lines;
    if (!ReadSpellTextLines(textPath, lines))
        return kSpellListMissing;
    std::vector<CSpellWordRecord> records;
    records.reserve(size_t(lines.size()));
    for (const QString& line : lines) {
        CSpellWordRecord record;
        int result = kSpellOk;
        if (line.isEmpty() || !FillRecord(line, record, result))
            continue; // too long, or not storable in the file's code page
        records.push_back(record);
    }
    SortFolded(records);
    // An all-null header makes StampHeader fill in every field, so a compiled dictionary gets a
    // new creation date.
    QByteArray header(kSpellHeaderSize, '\0');
    StampHeader(header);
    const int result = WriteDictionaryFile(dictPath, header, records);
    if (result != kSpellOk)
        return result;
    // The object changes only after the file is written; on failure it stays as it was. The sorted
    // records then serve directly, without reading the file back.
    m_header = header;
    m_records = std::move(records);
    m_hasArray = true;
    m_path = dictPath;
    BuildIndex();
    return kSpellOk;
}

int CSpellDictionary::ShowListResult(int messageId, int count, bool cancelled) const
{
    const QString details = FormatMessage(ChooseCountWords(LoadMessageString(messageId), {count}), count);
    MessageBoxRes(cancelled ? 2 : 1, cancelled ? kStrListCancelled : kStrListDone, details, QString());
    return count;
}

int CSpellDictionary::ImportText(const QString& path, bool quiet)
{
    QStringList lines;
    if (!ReadSpellTextLines(path, lines))
        return 0;
    int added = 0;
    for (const QString& line : lines)
        if (!line.isEmpty() && !line.startsWith(QLatin1Char(';')) && AddWord(line) == kSpellOk)
            ++added;
    // The words are in the overflow only at this point, so a quiet caller has to save them itself.
    if (quiet)
        return added;
    if (added > 0)
        Rebuild();
    return ShowListResult(kStrImported, added, AppServices::progress().IsCancelled());
}

int CSpellDictionary::RemoveListedWords(const QString& path)
{
    QStringList lines;
    if (!ReadSpellTextLines(path, lines))
        return 0;
    const auto isComment = [](const QString& line) { return line.startsWith(QLatin1Char(';')); };
    const int total = int(std::count_if(lines.begin(), lines.end(), [&](const QString& line) { return !isComment(line); }));

    // The words as they stand now, unsaved additions included, for a cancel.
    const std::vector<CSpellWordRecord> savedRecords = m_records;
    const std::vector<CSpellWordRecord> savedOverflow = m_overflow;
    const bool savedModified = m_bModified;

    CProgressWnd& progress = AppServices::progress();
    const QString caption = LoadMessageString(kStrRemovingCaption);
    progress.SetCaption(caption);
    progress.SetMessage(QString::asprintf("%s (%d)...", qPrintable(caption), total));
    progress.SetRange(total);
    progress.SetAnimation(kRemovalAnimation);
    progress.Show();
    int removed = 0;
    bool cancelled = false;
    for (const QString& line : lines) {
        if (isComment(line))
            continue;
        if (!line.isEmpty()) {
            if (RemoveWord(line) == kSpellOk)
                ++removed;
            progress.StepIt();
        }
        // Messages are pumped after each word so that a cancel can be noticed. One that arrives
        // after the last word still undoes the whole run.
        if (AppServices::pumpMessages() != 0) {
            cancelled = true;
            break;
        }
    }
    progress.Close();
    if (cancelled) {
        m_records = savedRecords;
        m_overflow = savedOverflow;
        m_bModified = savedModified;
        BuildIndex();
        // The words are back, so both the message and the return value must report none removed.
        removed = 0;
    } else {
        Rebuild();
    }
    ShowListResult(kStrRemoved, removed, cancelled);
    return removed;
}

bool CSpellDictionary::ExportText(const QString& path) const
{
    // A word list replaces only a text file.
    if (!CheckSaveTarget(path, FileKind::Text))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text;
    // Reads the array alone, so words still in the overflow are exported only after a Rebuild.
    for (const CSpellWordRecord& record : m_records)
        if (record.length > 0 && !record.IsEmpty())
            text += record.Word().toUtf8() + "\r\n";
    if (file.write(text) != text.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}
