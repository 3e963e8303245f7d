#pragma once

#include "gedcom/format/GEDCOMCharsets.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <memory>

// The line reader of both import passes: splits each GEDCOM line into level,
// cross-reference, tag and value, gives the tag its code, decodes the value
// in the file's character set, regroups contact lines under a preceding
// address and reports malformed lines to the import log.
//
// Guarantees:
//   - The file is read in large blocks; each line's bytes are copied once
//     into a batch of lines and split there. A line of plain ASCII is
//     handed over without any allocation once the batches have grown (the
//     value and the xref fields reuse their buffers). Only lines with other
//     bytes are decoded.
//   - Lines end at CR LF, LF or CR alone, in every character set; UTF-16
//     files (either byte order, with or without a mark) read like the rest.
//   - A line is read whole: a line longer than 1000 characters is reported
//     and cut at a character boundary, never split into further lines.
//   - Levels are 0 to 99 (another first token is malformed); lines deeper
//     than the depth limit (19 at most) are skipped; a level that jumps by
//     more than one is reported and the levels it skipped are cleared; no
//     line is ever regrouped past level 19.
//   - The character set is settled from the file's marks and its header
//     before the first line is decoded (Open), so header lines are never
//     read in a set the header does not declare.
//   - No input makes the reader read or write outside its buffers.
//   - Asked to (SetReadAhead), a file is read and its lines split ahead on
//     a second thread (where the machine has a core to spare) into a small
//     ring of batches; what depends on the lines before (levels, the depth
//     limit, regrouping), the fields' texts and every report stay with the
//     reader's own thread, so the lines, their numbers, positions and
//     reports are the same whichever thread split them. A change of
//     character set reaches the lines already split ahead.
class CGEDCOMLineReader
{
public:
    enum : int {
        kLevels = 20,
        kMaxLevel = 19,
        kMaxTagChars = 15,
        kMaxLineChars = 1000,
        kBatchLines = 512, // lines handed over at a time when read ahead
    };
    // Results of ReadGEDCOMLine.
    enum : int { kEndOfFile = -1, kSkipped = 0, kLineRead = 1 };

    // What the file's marks and header say about its character set.
    struct Encoding
    {
        bool utf16 = false;
        bool bigEndian = false;
        bool utf8Mark = false;
        bool crOnly = false;
        bool hasChar = false;     // the header has a CHAR line
        GedcomCharValue charValue; // its meaning (charSet holds the code read by)
    };

    // Receives the problem reports (each a block of lines); by default they
    // go to the program log.
    using LogSink = std::function<void(const QString&)>;

    CGEDCOMLineReader();
    ~CGEDCOMLineReader();
    CGEDCOMLineReader(const CGEDCOMLineReader&) = delete;
    CGEDCOMLineReader& operator=(const CGEDCOMLineReader&) = delete;

    // Opens a file, detects its marks and settles the character set from its
    // header. False with *error when it cannot be read.
    bool Open(const QString& path, QString* error = nullptr);
    // Reads from bytes held in memory, with the same detection.
    void OpenBytes(const QByteArray& bytes);
    void Close();

    const Encoding& GetEncoding() const { return m_encoding; }
    // The character-set code values are decoded by from the next line on. A
    // code page the converter lacks is refused: the code becomes ANSI and the
    // result is false.
    bool SetCharSet(int charSet);
    int GetCharSet() const { return m_charSet; }

    // Starts a pass: line number, problem counts and levels back to 0, depth
    // limit 19; with clearTagCodes also the tags of every level.
    void BeginPass(bool clearTagCodes);

    // Reads the next line into the reader state: kEndOfFile, kSkipped (empty,
    // too deep or malformed) or kLineRead.
    int ReadGEDCOMLine();

    // The current line.
    int GetLineNumber() const { return m_lineNumber; }
    int GetLevel() const { return m_level; }
    int GetPreviousLevel() const { return m_previousLevel; }
    QStringView GetTag() const { return GetTagAt(m_level); }
    int GetTagCode() const { return m_tagCodes[size_t(m_level)]; }
    QStringView GetTagAt(int level) const;
    int GetTagCodeAt(int level) const;
    int GetPreviousTagCodeAt(int level) const;
    const QString& GetValue() const { return m_value; }
    const QString& GetXrefText() const { return m_xrefText; }
    const QString& GetXrefPrefix() const { return m_xrefPrefix; }
    int GetXrefId() const { return m_xrefId; }
    const QString& GetPointerText() const { return m_pointerText; }
    const QString& GetPointerPrefix() const { return m_pointerPrefix; }
    int GetPointerId() const { return m_pointerId; }
    int GetNumberSuffix() const { return m_numberSuffix; }
    // Whether the line came more than one level below the one before it.
    bool LevelJumped() const { return m_levelJumped; }
    // The line as the file delivered it, decoded, line end removed.
    QString GetRawLine() const;

    int GetDepthLimit() const { return m_depthLimit; }
    void SetDepthLimit(int limit);
    void SetLogSkippedLines(bool on) { m_logSkippedLines = on; }
    int GetAddressLevel() const { return m_addressLevel; }
    void SetAddressLevel(int level) { m_addressLevel = level; }
    void SetProblemLogOff(bool off) { m_problemLogOff = off; }
    bool IsProblemLogOff() const { return m_problemLogOff; }
    int GetErrorCount() const { return m_errorCount; }
    int GetWarningCount() const { return m_warningCount; }
    void SetLogSink(LogSink sink);
    // How the next Open reads ahead: on a second thread (where the machine
    // has a core to spare) or on the caller's, in batches of at most
    // `batchLines` lines. On the caller's thread by default.
    void SetReadAhead(bool onThread, int batchLines);

    // Reports the current line as an error: message id, formatted with the
    // argument for its "%s" when one is given.
    void LogImportError(int messageId, const QString& argument = QString());
    void LogImportError(const QString& message);
    // Reports the current line as a warning.
    void LogImportWarning(int messageId);
    void LogImportWarning(const QString& message);
    // While on, problems are reported at the line read before the current
    // one: the structures that the current line closes end there.
    void SetProblemsAtPreviousLine(bool on) { m_problemsAtPrevious = on; }
    // Reports a warning about another line than the current one (a record
    // the analysis listed): its number and its text as given.
    void LogImportWarningAt(int lineNumber, const QString& lineText, const QString& message);

    // The bytes of the file read so far and its size (progress).
    qint64 GetBytesRead() const { return m_bytesRead; }
    qint64 GetFileSize() const { return m_fileSize; }

private:
    struct Prepared;
    struct Scratch;
    struct Source;
    struct ByteStore;
    struct Batch;
    class ReadAhead;

    void OpenText(const QByteArray& text);
    void KeepPreviousLine();
    qsizetype Detect(QByteArrayView head);
    bool NextPrepared();
    int TakeLine(Prepared& line);
    static void PrepareLine(ByteStore& store, Prepared& line, int charSet, Scratch& scratch, bool ownText);
    static void SplitPrepared(const char* line, qsizetype length, Prepared& out);
    static int StoreTag(std::array<char16_t, kMaxTagChars + 1>& slot, const char* tag, qsizetype length, bool ascii);
    void ClearSkippedLevels(int level);
    void RegroupContactLine();
    static void SetText(QString& field, const char* bytes, qsizetype length, bool ascii);
    void WriteProblem(const QString& word, int count, bool error, const QString& message);
    void WriteProblemAt(const QString& word, int count, bool error, const QString& message, int lineNumber,
        const QString& lineText);

    // Input: the reading ahead, and the batch the current line is in.
    std::unique_ptr<ReadAhead> m_ahead;
    std::unique_ptr<Scratch> m_scratch;
    Batch* m_batch = nullptr;
    int m_lineInBatch = 0;
    bool m_aheadOnThread = false;
    int m_batchLines = kBatchLines;
    qint64 m_bytesRead = 0;
    qint64 m_fileSize = 0;
    Encoding m_encoding;
    int m_charSet = kCharSetAnsi;

    // The current line.
    const char* m_rawStart = nullptr;
    qsizetype m_rawLength = 0;
    bool m_rawIsUtf8 = true;
    int m_lineNumber = 0;
    // The line read before the current one, for problems found when a
    // structure closes (the next line shows that it has).
    // Its bytes stay where they were read (the batch of lines) until the
    // batch is given back; then they are copied to m_previousRaw.
    const char* m_previousStart = nullptr;
    qsizetype m_previousLength = 0;
    QByteArray m_previousRaw;
    bool m_previousIsUtf8 = true;
    int m_previousLineNumber = 0;
    bool m_problemsAtPrevious = false;
    int m_level = 0;
    int m_previousLevel = 0;
    std::array<std::array<char16_t, kMaxTagChars + 1>, kLevels> m_tags{};
    std::array<int, kLevels> m_tagCodes{};
    std::array<int, kLevels> m_previousTagCodes{};
    QString m_value;
    QString m_xrefText;
    QString m_xrefPrefix;
    int m_xrefId = 0;
    QString m_pointerText;
    QString m_pointerPrefix;
    int m_pointerId = 0;
    int m_numberSuffix = 0;
    bool m_levelJumped = false;

    // Pass state.
    int m_depthLimit = kMaxLevel;
    bool m_logSkippedLines = false;
    int m_addressLevel = -1;
    bool m_problemLogOff = false;
    int m_errorCount = 0;
    int m_warningCount = 0;
    LogSink m_logSink;
};
