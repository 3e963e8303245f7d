#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <vector>

// The base of the converters that read a text in markup (groups, control
// words introduced by a backslash, plain text) and write rich text (RTF) or
// HTML: the output text, a stack of nested groups that save the character
// properties, a property table, the control-word reader with its escapes, and
// the text writers that collapse doubled blanks and capitalise the first
// letter of a sentence. Derived classes own the parse loop and call these
// operations at "{" (PushGroup), "}" (PopGroup), a backslash
// (ReadControlWord) and plain text (PutText, PutChar).
class CRtfReader
{
public:
    enum Error : int {
        kOk = 0,
        kStackUnderflow = 1,
        kStackOverflow = 2,
        kBadTable = 5,
    };
    enum OutputMode : int { kOutputRtf = 0, kOutputHtml = 1 };
    enum ModeFlags : unsigned {
        kVerbatimCapture = 0x4, // keep the raw source of each top-level group
        kGroupMarking = 0x10,   // write each group between "<" and ">"
    };
    enum Destination : int { kDestNormal = 0, kDestSkip = 1, kDestMarked = 16 };
    // What "\{" and "\}" do: count the depth of a skipped stretch, or (in a
    // converter's brace mode) be written or ignored.
    enum BraceMode : int { kBracesCount = 0, kBracesWrite = 1, kBracesIgnore = 2 };

    // Groups deeper than this are refused with kStackOverflow.
    static constexpr int kMaxDepth = 512;
    static constexpr int kPropertyCount = 3;

    struct CharState {
        std::array<uint16_t, kPropertyCount> fields{};
        bool operator==(const CharState&) const = default;
    };

    CRtfReader() = default;
    virtual ~CRtfReader();
    CRtfReader(const CRtfReader&) = delete;
    CRtfReader& operator=(const CRtfReader&) = delete;

    int PushGroup();
    int PopGroup();
    int ApplyProperty(int property, int value);
    int SetDestination(int destination, QStringView text = {}, QStringView text2 = {});
    // Called with the read position at a backslash of the source.
    int ReadControlWord();
    int TranslateControlWord(QStringView word, QStringView parameterText, int value, bool hasValue);
    int PutText(QStringView text);
    // PutText for a piece that starts with no blank and whose standing as
    // one of the known words the caller looked up already (IsKnownWordIn
    // with KnownWords()): a template's words are the same at every reading.
    int PutKnownText(QStringView text, bool known);
    int PutChar(QChar character, bool isText);
    int AppendChar(QChar character, bool track);

    // The template text and the read position in it.
    void SetSource(const QString& source, qsizetype position = 0);
    const QString& Source() const { return m_source; }
    qsizetype Position() const { return m_position; }
    void SetPosition(qsizetype position) { m_position = position; }

    const QString& Output() const { return m_output; }
    QString TakeOutput() { return std::exchange(m_output, QString()); }

    void SetOutputMode(int mode) { m_outputMode = mode; }
    int OutputMode() const { return m_outputMode; }
    void SetModeFlags(unsigned flags) { m_modeFlags = flags; }
    unsigned ModeFlags() const { return m_modeFlags; }
    void SetBraceMode(int mode) { m_braceMode = mode; }
    void SetOutputOff(bool off) { m_outputOff = off; }
    bool IsOutputOff() const { return m_outputOff; }
    void SetCapitalizeNext(bool on) { m_capitalizeNext = on; }
    bool CapitalizeNext() const { return m_capitalizeNext; }
    // ";"-separated lower-case words; PutText notes whether its text is one.
    void SetKnownWords(const QString& words) { m_knownWords = words; }
    const QString& KnownWords() const { return m_knownWords; }
    static bool IsKnownWordIn(const QString& words, QStringView text);
    bool IsKnownWord() const { return m_knownWord; }
    void SetKnownWord(bool known) { m_knownWord = known; }
    void SetVerbatimStarted(bool on) { m_verbatimStarted = on; }

    int Depth() const { return m_depth; }
    int Destination() const { return m_destination; }
    int SkipDepth() const { return m_skipDepth; }
    const CharState& State() const { return m_state; }
    int Parameter() const { return m_parameter; }
    QChar LastChar() const { return m_lastChar; }
    // Whether PutText wrote any text.
    bool TextWritten() const { return m_textWritten; }
    // Whether a group closed with the propagate mark at the outermost level.
    bool OutermostPropagated() const { return m_outermostPropagated; }

    // The cut of the innermost open group: output from the group's start up
    // to this position is removed when the group closes.
    void SetCutPosition(qsizetype cut);
    void SetSavedCutPosition(qsizetype cut);
    void SetPropagateMark(bool on);

    // Everything a reading has built up but the template text: to go on
    // reading another text of the same beginning from where this one was.
    struct ReaderState;

protected:
    void SaveReaderState(ReaderState& saved) const;
    void RestoreReaderState(const ReaderState& saved);

    // For readers that run alternatives of their own: a failed alternative
    // stops skipping and takes back the last character of its start.
    void RestoreDestination(int destination) { m_destination = destination; }
    void RestoreLastChar(QChar character) { m_lastChar = character; }
    void ClearSkipDepth() { m_skipDepth = 0; }
    // Properties beyond the character state; the base has none.
    virtual int ApplySpecialProperty(int property, int value);
    QString& MutableOutput() { return m_output; }

private:
    struct GroupNode {
        CharState state;
        int destination = kDestNormal;
        QChar lastChar;
        bool capitalizeNext = false;
        qsizetype outputLength = 0;
        qsizetype cut = 0;
        qsizetype savedCut = 0;
        bool propagate = false;
    };

    void PassPropagateMark();
    void WriteLiteralBackslash();

    QString m_output;
    QString m_source;
    qsizetype m_position = 0;
    qsizetype m_verbatimStart = 0;
    int m_parameter = 0;
    int m_outputMode = kOutputRtf;
    unsigned m_modeFlags = 0;
    int m_braceMode = kBracesCount;
    int m_depth = 0;
    int m_skipDepth = 0;
    bool m_capitalizeNext = false;
    bool m_outputOff = false;
    bool m_knownWord = false;
    bool m_verbatimStarted = false;
    bool m_outermostPropagated = false;
    bool m_textWritten = false;
    QChar m_lastChar;
    int m_destination = kDestNormal;
    CharState m_state;
    std::vector<GroupNode> m_stack; // nodes stay for reuse by the next group
    QString m_knownWords;

public:
    struct ReaderState {
        QString output;
        qsizetype position = 0;
        qsizetype verbatimStart = 0;
        int parameter = 0;
        int outputMode = kOutputRtf;
        unsigned modeFlags = 0;
        int braceMode = kBracesCount;
        int depth = 0;
        int skipDepth = 0;
        bool capitalizeNext = false;
        bool outputOff = false;
        bool knownWord = false;
        bool verbatimStarted = false;
        bool outermostPropagated = false;
        bool textWritten = false;
        QChar lastChar;
        int destination = kDestNormal;
        CharState state;
        std::vector<GroupNode> stack;
        QString knownWords;
    };
};
