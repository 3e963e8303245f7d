// One spelling dictionary file and its words in memory.
//
// File: a 392-byte header ("TMRXDICT3022" at 0 and 370, maker, creation and
// last-save dates, language, an int32 0 at 116) followed by fixed 48-byte word
// records sorted by their 8-bit words compared without letter case (A to Z
// folded, as the C library does). Words are stored in Latin-1, at most 18
// characters, with their phonetic key; little-endian integers.
//
// Guarantees:
//   * Save writes a complete new file beside the old one and renames it over
//     (QSaveFile): a failed save leaves the previous file as it was.
//   * A file that exists but could not be read, or whose header was refused,
//     is never saved over by this object (kSpellUnreadableFile): the user's
//     words in it stay recoverable.
//   * Words of any length may be looked up; only stored words are limited to
//     18 characters (AddWord refuses longer ones with kSpellWordTooLong) and to
//     Latin-1 (others with kSpellWordNotStorable).
//   * Words whose first letter lies outside ASCII are indexed and found.
//   * A cancelled RemoveListedWords leaves the words in memory exactly as they
//     were before it started, unsaved additions included.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <vector>

enum SpellResult {
    kSpellOk = 0,
    kSpellOutOfMemory = 1,        // also an error while reading a file
    kSpellWriteError = 2,
    kSpellBadHeader = 101,
    kSpellCannotCreate = 102,
    kSpellHasArray = 103,
    kSpellListMissing = 104,
    kSpellWordTooLong = 105,
    kSpellWordNotFound = 106,
    kSpellNoArray = 107,
    kSpellUnreadableFile = 108,   // the file was not read when loaded: not saved over
    kSpellWordNotStorable = 109,  // a character outside Latin-1
};

inline constexpr int kSpellHeaderSize = 392;
inline constexpr int kSpellMaxWordLength = 18;
inline constexpr int kSpellKeyLength = 8;
inline constexpr const char* kSpellSignature = "TMRXDICT3022";

#pragma pack(push, 1)
struct CSpellWordRecord
{
    char word[19];
    char key[9];
    char zero[8];
    std::int32_t reserved;
    std::int32_t caseFlag;  // 1: the word holds A to Z and is matched case-sensitively
    std::int32_t length;

    bool IsEmpty() const { return word[0] == 0; }
    QString Word() const { return QString::fromLatin1(word); }
    // Fills the record from a word already checked to fit.
    void Fill(const QByteArray& latin1Word);
};
#pragma pack(pop)
static_assert(sizeof(CSpellWordRecord) == 48, "dictionary records are 48 bytes on disk");

class CSpellDictionary
{
public:
    CSpellDictionary();

    int CreateEmpty();
    int Clear();
    int Save(const QString& path);
    int Load(const QString& path);
    bool Find(const QString& word);
    // Candidates for a misspelled word, in file order, not yet ranked.
    int Suggest(const QString& word, QStringList& list) const;
    int GetCount() const { return int(m_records.size() + m_overflow.size()); }
    int Compile(const QString& textPath, const QString& dictPath);
    int AddWord(const QString& word);
    int RemoveWord(const QString& word);
    void BuildIndex();
    bool IsSorted() const;
    static void StampHeader(QByteArray& header);
    static bool CheckHeader(const QByteArray& header);
    void ClearOverflow() { m_overflow.clear(); }

    int Rebuild();
    int RemoveAllWords();
    QString GetWordAt(int index) const;
    bool IsEmptyAt(int index) const { return GetWordAt(index).isEmpty(); }
    bool RemoveAt(int index);
    QString GetFileName() const { return m_path; }
    static void AppendSuggestion(QStringList& list, const CSpellWordRecord& record, bool lowerCase);

    // Word lists: one word a line. quiet: no message (and no rebuild).
    int ImportText(const QString& path, bool quiet);
    int RemoveListedWords(const QString& path);
    bool ExportText(const QString& path) const;

    int m_nFound = -1;        // array index of the last Find's match, else -1
    bool m_bModified = false; // words added or removed since the last load

    const QByteArray& Header() const { return m_header; }
    int ArrayCount() const { return int(m_records.size()); }
    bool HasArray() const { return m_hasArray; }

private:
    static bool EqualsRecord(const CSpellWordRecord& record, const QByteArray& word);
    int FindIndexStart(uchar firstLetter) const;
    bool FillRecord(const QString& word, CSpellWordRecord& record, int& result) const;
    void BlankRecord(CSpellWordRecord& record);
    int ShowListResult(int messageId, int count, bool cancelled) const;

    std::vector<CSpellWordRecord> m_records;  // the sorted words read from the file
    std::vector<CSpellWordRecord> m_overflow; // words added since the last load, in order
    bool m_hasArray = false;
    bool m_unreadable = false;                // m_path exists but was not read
    QByteArray m_header;
    QString m_path;
    std::array<int, 256> m_index{};           // first array index per folded first byte; -1 unset
};

// The 8-bit comparison the file is sorted by: bytes with A to Z folded to a to z.
int SpellCompareFolded(const char* a, const char* b);

// The lines of a word list or correction file, decoded from UTF-8 (or Latin-1
// when the file is not valid UTF-8) and trimmed; false when it cannot be read.
bool ReadSpellTextLines(const QString& path, QStringList& lines);
