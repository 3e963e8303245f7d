#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

// A line-oriented text file read and written in the character set the user
// chose: UTF-16 with byte-order mark, UTF-8 with byte-order mark, ANSEL or an
// ANSI code page. On reading, byte-order marks identify UTF-16 (either byte
// order) and UTF-8; a file without a mark is recognised as UTF-16 (either
// byte order) by the zero bytes of its first characters, and as an 8-bit
// GEDCOM file with carriage returns only by its first line "0 HEAD". UTF-16
// lines end at CR LF, LF or a lone CR.
//
// Lines may be of any length. Bytes that are not valid in the file's encoding
// are replaced by U+FFFD and counted (InvalidLineCount), never taken as the
// end of the file.
class CEncodedTextFile
{
public:
    // Open flags (the values files were opened with on the original platform,
    // kept because callers combine them with the encoding flags).
    enum : unsigned {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
        // Encoding of what is written (none: the ANSI code page).
        encodingUtf16 = 0x20000,
        encodingUtf8 = 0x40000,
        encodingAnsel = 0x80000,
    };

    CEncodedTextFile();
    ~CEncodedTextFile();
    CEncodedTextFile(const CEncodedTextFile&) = delete;
    CEncodedTextFile& operator=(const CEncodedTextFile&) = delete;

    // Detects the encoding (for a text-mode read), then opens. On failure
    // returns false and puts the reason into *error.
    bool Open(const QString& path, unsigned flags, QString* error = nullptr);
    void Close();
    bool IsOpen() const { return m_file.isOpen(); }

    // Remembers the flags; for a text-mode open that neither creates nor
    // writes, sniffs the file and switches a UTF-16 file to binary mode.
    void DetectEncoding(const QString& path, unsigned& flags);
    // Reads the first bytes of the file and sets the detection fields;
    // returns whether the file is UTF-16.
    bool SniffEncoding(const QString& path);

    // What the first bytes of a file say about it (SniffEncoding reads the
    // first 12); readers that hold the bytes themselves ask here.
    struct EncodingMarks
    {
        bool utf16 = false;
        bool bigEndian = false;
        bool utf8 = false;
        bool crOnly = false; // 8-bit "0 HEAD" lines ended by CR alone
        int bomLength = 0;
    };
    static EncodingMarks SniffBytes(QByteArrayView head);

    // Reads the next line without its line end; false at the end of the file.
    // UTF-8 and carriage-return-only files skip blank lines.
    bool ReadString(QString& line);

    // Writes text in the encoding of the open flags; a byte-order mark first
    // when writing at the start of a UTF-16 or UTF-8 file. Line ends are
    // written as the caller gives them. False when the device refused bytes.
    bool WriteString(QStringView text);
    bool WriteText(QStringView text) { return WriteString(text); }

    void SetFilePath(const QString& path) { m_path = path; }
    QString GetFilePath() const { return m_path; }

    // The ANSI code page of 8-bit files (default: the system's, by the
    // language table). ANSEL files
    // are read with 28591 so that the characters hold the byte values that
    // AnselToUnicode expects.
    void SetCodePage(int codePage) { m_codePage = codePage; }
    int GetCodePage() const { return m_codePage; }

    qint64 GetPosition() const;
    qint64 GetLength() const;
    // Moves to the end, to add to a file opened without truncation (no
    // byte-order mark is written there). Returns the new position.
    qint64 SeekToEnd();

    bool IsUtf16() const { return m_isUtf16; }
    bool IsBigEndian() const { return m_isBigEndian; }
    bool IsUtf8() const { return m_isUtf8; }
    bool IsCrOnly() const { return m_crOnly; }
    int BomLength() const { return m_bomLength; }
    unsigned OpenFlags() const { return m_openFlags; }
    // Lines read so far that held bytes invalid in the file's encoding.
    int InvalidLineCount() const { return m_invalidLines; }
    // Characters written so far that the file's encoding cannot hold (each
    // written as a replacement character).
    int UnmappableCount() const { return m_unmappable; }
    // The characters of text that a file opened with these flags (and this
    // ANSI code page) cannot hold: what writing it would count, without
    // writing.
    static int UnwritableCount(unsigned flags, int codePage, QStringView text);

private:
    bool FillBuffer();
    void SkipBom();
    bool ReadUnitLine(QString& line);
    bool ReadByteLine(QString& line);
    bool ReadSkippingBlankLines(QString& line);
    QString DecodeBytes(QByteArrayView bytes);
    bool WriteBytes(const QByteArray& bytes);

    QFile m_file;
    QString m_path;
    QByteArray m_buffer;    // bytes read ahead of the caller
    qsizetype m_bufferPos = 0;
    bool m_atEnd = false;
    int m_codePage;
    bool m_isUtf16 = false;
    bool m_isBigEndian = false;
    bool m_isUtf8 = false;
    bool m_crOnly = false;
    unsigned m_openFlags = 0;
    int m_bomLength = 0;
    int m_invalidLines = 0;
    int m_unmappable = 0;
};
