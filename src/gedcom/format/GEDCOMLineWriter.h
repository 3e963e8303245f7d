#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <future>

class CEncodedTextFile;

// What the long-text writer takes from the export options.
struct GedcomTextOptions
{
    int lineWidth = 70;           // the longest line aimed at, CR LF counted
    bool citationMarkers = false; // "[S12]" markers become citations
    int form = 1;                 // 0 value and code lines, 1 codes expanded, 2 codes left
    int splitMode = 0;            // 0 cut before a blank, 1 between two non-blanks
    bool privateText = false;     // brace-marked passages are written
    int destinationProgram = 0;   // source-program code of the receiving program
};

// The line writers of the GEDCOM export: each formats one line, applies the
// value rules (line breaks become blanks, "@" is doubled, a line longer than
// 255 characters goes to the long-text writer) and hands it to the output
// file. The long-text writer turns a text of any length into a tag line with
// CONT and CONC lines, with field codes as _VALU/_CODE lines and citation
// markers handed to the citation writer.
//
// Guarantees:
//   - Every value goes through the same rules, pointer-value lines included:
//     no written value holds a line break or a single "@".
//   - No line the long-text writer writes passes 255 characters (CR LF
//     counted) when its tag allows it, "@" doubling included; every step of
//     it consumes text, so it ends on any input. Text that only looks like a
//     marker is written as text.
//   - Lines are written whole, of any length; a failed write is remembered
//     (HasWriteFailed) and later lines are still tried.
class CGEDCOMLineWriter
{
public:
    // Flags of WriteGEDCOMLine.
    // kLineWhole: a value the grammar gives no continuation lines (a
    // name): written on one line whatever its length.
    enum : unsigned { kLineRtfEscapes = 0x1, kLineWhole = 0x2 };
    // Flags of WriteLongText.
    enum : unsigned { kTextRichNote = 0x1, kTextFieldCodes = 0x2 };
    enum : int { kMaxLineLength = 255 };

    // Expands the field codes of a text for a record (the report generator's
    // expander); flags as the report generator takes them.
    using FieldCodeExpander = std::function<QString(const QString& text, int contextKind, int contextId, unsigned flags)>;
    // Writes the citation structures of a citation marker.
    using CitationWriter = std::function<void(int level, int contextKind, int contextId, int number, int suffixIndex)>;
    // Whether a researcher id names a row of the researchers table.
    using ResearcherCheck = std::function<bool(int researcherId)>;

    explicit CGEDCOMLineWriter(CEncodedTextFile* file = nullptr);
    // Waits for a piece still being written: the file outlives the writer.
    ~CGEDCOMLineWriter();
    CGEDCOMLineWriter(const CGEDCOMLineWriter&) = delete;
    CGEDCOMLineWriter& operator=(const CGEDCOMLineWriter&) = delete;

    void SetFile(CEncodedTextFile* file);
    // Buffered: lines are collected and handed to the file in large pieces
    // (a whole export writes a million lines), each encoded and written on
    // a thread of its own while the next piece is formatted, one piece at
    // a time and in order; the file is not to be touched by anyone else
    // until Flush returns. Flush hands over the rest, waits until every
    // piece is in the file, and must run before the file is closed or read.
    void SetBuffered(bool buffered);
    void Flush();
    GedcomTextOptions& TextOptions() { return m_textOptions; }
    void SetFieldCodeExpander(FieldCodeExpander expander) { m_expandFieldCodes = std::move(expander); }
    void SetCitationWriter(CitationWriter writer) { m_writeCitations = std::move(writer); }
    // Submitters: whether researchers are exported, the header's submitter
    // and the check that a researcher exists.
    void SetResearcherExport(bool researchers, int headerSubmitter, ResearcherCheck exists);
    const QHash<int, int>& SubmittersWritten() const { return m_submittersWritten; }

    int WriteNumberLine(int level, QStringView tag, qint32 number);
    int WriteByteLine(int level, QStringView tag, unsigned char value);
    int WritePositiveNumberLine(int level, QStringView tag, qint32 number);
    int WriteDoubleLine(int level, QStringView tag, double value);
    int WriteWordLine(int level, QStringView tag, const QStringList& words, int index);
    void WriteRecordHead(QStringView tag, QStringView prefix, qint32 id);
    int WritePointerLine(int level, QStringView tag, QStringView prefix, qint32 id);
    int WritePointerValueLine(int level, QStringView tag, QStringView prefix, qint32 id, const QString& value,
        unsigned flags = 0);
    int WritePointerTextLine(int level, QStringView tag, QStringView prefix, qint32 id, const QString& text,
        unsigned flags = 0);
    int WriteTagOrTextLine(int level, QStringView tag, const QString& text, unsigned flags = 0);
    int WriteSubmitterPointer(int level, qint32 researcherId, bool extension);
    int WriteGEDCOMLine(int level, QStringView tag, const QString& value, unsigned flags = 0);
    // A DATE value: its calendar escapes ("@#DJULIAN@") stay as they are,
    // every other "@" is doubled and line breaks become blanks. 0 when the
    // value is empty.
    int WriteDateValueLine(int level, QStringView tag, const QString& value);
    // A text of any length; 0 when it is empty (nothing written).
    int WriteLongText(int level, QStringView tag, const QString& text, int contextKind = -1, int contextId = 0,
        unsigned flags = 0);

    bool IsExportedRecord(qint32 researcherId) const;
    int GetLinesWritten() const { return m_linesWritten; }
    bool HasWriteFailed() const { return m_writeFailed; }

private:
    struct Chunk;
    void WriteRaw(const QString& line);
    // Hands the collected lines to the writing thread, after the piece
    // before them is written.
    void HandOver();
    void WaitForPiece();
    void WriteFormattedLine(int level, QStringView tag, QStringView value);
    void WriteBareLine(int level, QStringView tag);
    void WriteValueLine(int level, QStringView tag, QStringView value, unsigned flags);
    // rules: the value holds a line break or an "@" (the caller looked).
    void WriteValueLine(int level, QStringView tag, QStringView value, unsigned flags, bool rules);
    qsizetype TakeChunk(const QString& rest, int room, int lineLength, Chunk& state) const;
    void WriteFieldLines(int level, QString& rest, bool& valueFollows);
    void WriteCitationMarker(int level, QString& rest, int contextKind, int contextId);
    static bool TakeCitationMarker(QString& rest, qsizetype at, int& number, int& suffix);

    CEncodedTextFile* m_pFile = nullptr;
    GedcomTextOptions m_textOptions;
    FieldCodeExpander m_expandFieldCodes;
    CitationWriter m_writeCitations;
    ResearcherCheck m_researcherExists;
    bool m_bResearchers = false;
    int m_headerSubmitter = 0;
    QHash<int, int> m_submittersWritten;
    QString m_lineBuffer;
    QString m_pending;
    QString m_writing; // the piece the writing thread has; its memory is the next pending's
    std::future<bool> m_inFlight;
    bool m_buffered = false;
    int m_linesWritten = 0;
    bool m_writeFailed = false;
};
