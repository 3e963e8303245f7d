#pragma once

#include "foundation/RtfReader.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringView>

#include <vector>

// The program's one reader of RTF documents (the stored rich texts). It
// tokenises the RTF, keeps the character state of each group on the reader
// base's stack, reads the font table (names and character sets, which decide
// how "\'hh" bytes decode), Unicode escapes with their replacement
// characters, "\bin" data and tab stops, skips the destinations that hold no
// text, and hands the rendered text to the consumer through the virtual
// events below: plain-text extraction, the editing document and page layout
// derive from it.
//
// Everything read is bounded: group depth, font count and name length, tab
// stops, "\uc" counts, "\bin" lengths and parameters. Malformed RTF yields
// the text read up to the fault and an error text, never a crash.
class CRtfDocumentReader : public CRtfReader
{
public:
    struct FontEntry {
        int number = 0;
        int charset = 0;
        int codePage = 0; // from \cpg, else 0
        QString name;
    };

    // Codes of a malformed reading, the first fault found (the reading goes
    // on where it can, so that the text read stays available).
    enum Fault : int {
        kFaultNone = 0,
        kFaultExtraClose = 1,  // a closing brace after the document's group
        kFaultOpenGroups = 3,  // the text ends inside a group
        kFaultBadHexDigit = 4, // "\'" not followed by two hexadecimal digits
    };

    // One piece of the RTF source, as the reader meets it: for consumers that
    // rewrite the source (copies, splits). [start, end) is its source span; a
    // control word's span holds its parameter and delimiter, "\u"'s also its
    // replacement characters, "\bin"'s its data.
    struct Token {
        enum Kind : uint8_t { GroupOpen, GroupClose, Word, Symbol, HexByte, Text, LineEnd };
        Kind kind;
        QStringView word; // the control word or symbol, without the backslash
        int value;
        bool hasValue;
        qsizetype start;
        qsizetype end;
    };

    static constexpr int kMaxFonts = 1024;
    static constexpr int kMaxFontName = 256;
    static constexpr int kMaxTabStops = 64;
    static constexpr int kMaxUnicodeSkip = 16;

    // Properties kept per group in the base's character state.
    enum Property : int { kPropFont = 0, kPropFlags = 1, kPropUnicodeSkip = 2 };
    enum Flags : uint16_t { kBold = 0x1, kItalic = 0x2, kUnderline = 0x4 };

    CRtfDocumentReader() = default;
    ~CRtfDocumentReader() override;

    // Reads a stored text: RTF when it begins with "{\rtf", else plain text
    // (whose line ends become paragraph ends). False when the RTF was
    // malformed; the events already sent stand.
    bool Read(const QString& text);
    const QString& ErrorText() const { return m_error; }

    // A reading stopped between two tokens: with it, another text of the
    // same beginning (its first Position() characters) is read from there
    // on as if from its start, without reading that beginning again.
    struct ReadState;
    // Goes on reading text from the state; text must begin with the
    // characters the state was read from.
    bool ReadFrom(const QString& text, const ReadState& state);
    int FaultCode() const { return m_fault; }

    const std::vector<FontEntry>& Fonts() const { return m_fonts; }
    // The colour table read so far, 0x00bbggrr per entry (entry 0 included).
    const std::vector<unsigned>& Colours() const { return m_colours; }
    static constexpr int kMaxColours = 4096;
    const FontEntry* FindFont(int number) const;
    // Tab stops (twips) of the current paragraph.
    const std::vector<int>& TabStops() const { return m_tabStops; }
    int CurrentFont() const { return State().fields[kPropFont]; }
    unsigned CurrentFlags() const;
    int DocumentCodePage() const { return m_codePage; }

protected:
    // Events to the consumer. The source span [EventStart, EventEnd) of the
    // event is known during each call; for OnText from plain characters the
    // span has exactly one source character per text character. A "\u0"
    // escape arrives as empty text.
    virtual void OnText(QStringView text);
    virtual void OnParagraph();
    virtual void OnLineBreak();
    virtual void OnTab();
    // Formatting words the reader does not act on itself.
    virtual void OnControlWord(QStringView word, int value, bool hasValue);
    virtual void OnGroupOpened();
    virtual void OnGroupClosed();
    // Every token of an RTF text, in source order, before the reader acts on
    // it (so before the events it causes); "\u" after its replacement was
    // read. Byte escapes decode later, when their run ends.
    virtual void OnToken(const Token& token);

    // Whether text read now reaches the consumer (not a skipped destination
    // nor the font table).
    bool ReadsText() const;
    // The code page that "\'hh" bytes read now decode with.
    int ByteCodePage() const;
    // Whether a malformed piece ends the reading (the converter's codes say
    // where it stopped) rather than being passed over.
    virtual bool StopsAtFault() const { return false; }
    // Ends the reading after the current token, as a success.
    void StopReading();
    bool Stopped() const { return m_stopped; }

    // The state of the reading now, for ReadFrom; its position is the
    // read position.
    void SaveReadState(ReadState& saved) const;
    qsizetype ReadPosition() const { return m_pos; }

    qsizetype EventStart() const { return m_eventStart; }
    qsizetype EventEnd() const { return m_eventEnd; }
    const QString& Text() const { return m_text; }

private:
    enum ReaderDest : uint8_t { kRdNormal, kRdSkip, kRdFontTable };

    struct PendingByte {
        qsizetype start;
        qsizetype end;
    };

    void ReadPlain();
    void ReadRtf();
    void ReadRtfRest();
    void OpenGroup();
    bool CloseGroup();
    void ReadBackslash();
    void HandleWord(QStringView word, int value, bool hasValue, qsizetype start);
    void SkipDestination();
    void SkipReplacement(int count);
    void ReadTextRun();
    void FlushBytes();
    void EmitText(QStringView text, qsizetype start, qsizetype end);
    void EmitBreak(int kind, qsizetype start, qsizetype end);
    FontEntry* FontBeingRead();
    void Fail(const QString& message);
    void Fault(int code);
    void GatherColour(const Token& token);
    void SendToken(Token::Kind kind, QStringView word, int value, bool hasValue, qsizetype start, qsizetype end);

    QString m_text;
    qsizetype m_pos = 0;
    qsizetype m_eventStart = 0;
    qsizetype m_eventEnd = 0;
    QString m_error;
    int m_fault = kFaultNone;
    bool m_starNext = false; // "\*" seen: the next destination is optional
    bool m_done = false;
    bool m_stopped = false;
    int m_codePage = 1252;
    int m_excessDepth = 0;   // groups beyond the depth limit, read as flat
    std::vector<ReaderDest> m_dests{kRdNormal};
    std::vector<FontEntry> m_fonts;
    QHash<int, qsizetype> m_fontIndex;
    int m_fontTableFont = -1; // index in m_fonts of the entry being read
    bool m_fontNameDone = false;
    std::vector<int> m_tabStops;
    std::vector<unsigned> m_colours;
    unsigned m_colour = 0;
    int m_colourTableDepth = 0; // depth of the colour table's group while it is read
    QByteArray m_pendingBytes;
    std::vector<PendingByte> m_pendingSpans;

public:
    struct ReadState {
        ReaderState base;
        qsizetype position = 0;
        QString error;
        int fault = kFaultNone;
        bool starNext = false;
        bool done = false;
        bool stopped = false;
        int codePage = 1252;
        int excessDepth = 0;
        std::vector<ReaderDest> dests;
        std::vector<FontEntry> fonts;
        QHash<int, qsizetype> fontIndex;
        int fontTableFont = -1;
        bool fontNameDone = false;
        std::vector<int> tabStops;
        std::vector<unsigned> colours;
        unsigned colour = 0;
        int colourTableDepth = 0;
        QByteArray pendingBytes;
        std::vector<PendingByte> pendingSpans;
    };
};
