// The IPTC text fields (record 2, the application record) of a picture file:
// from a JPEG's Photoshop image-resource segment (APP13, resource 0x0404)
// or from a TIFF's IPTC entry. The add-media dialog previews a chosen
// picture's headline and caption with it and fills a new media record.
//
// Guarantees:
//   * Any bytes are safe: every length and offset is checked against the
//     data before it is used, no read goes past what the file holds, no
//     allocation exceeds the caps below, and a TIFF directory chain that
//     loops or runs on without end is cut off.
//   * A read clears every member first; a failed read may leave members
//     partly filled, as far as the data went.
//   * Texts are taken from the system's ANSI code page.
//   * Nothing is shown to the user.
#pragma once

#include <QString>
#include <QStringList>

class QIODevice;

class CIptcReader
{
public:
    enum class Format { Jpeg, Tiff };

    // The most a JPEG's segments before the image data, or one IPTC block,
    // may take in memory; files beyond are read only that far.
    static constexpr qint64 kMaxHeaderBytes = 64 * 1024 * 1024;
    static constexpr qint64 kMaxBlockBytes = 16 * 1024 * 1024;
    // The most TIFF directories walked.
    static constexpr int kMaxDirectories = 1024;

    // Reads the file whose extension names its format ("jpg", "jpeg",
    // "tif", "tiff", in any letter case); any other extension gives false
    // without opening the file. True when the file was read (a JPEG without
    // IPTC data reads with every member empty).
    bool ReadFile(const QString& path);
    // Reads from an open, random-access device in the given format.
    bool ReadDevice(QIODevice& device, Format format);
    // The format an extension (lower case) names; false for others.
    static bool FormatOfExtension(const QString& extension, Format* format);

    // Empties every member.
    void Clear();

    QString m_ByLine;                 // 80
    QString m_ByLineTitle;            // 85
    QString m_Credit;                 // 110
    QString m_Source;                 // 115
    QString m_Writer;                 // 122
    QString m_Caption;                // 120
    QString m_Headline;               // 105
    QString m_SpecialInstructions;    // 40
    QString m_ObjectName;             // 5
    QString m_DateCreated;            // 55, CCYYMMDD
    QString m_City;                   // 90
    QString m_ProvinceState;          // 95
    QString m_Country;                // 101
    QString m_TransmissionReference;  // 103
    QString m_Category;               // 15
    QStringList m_SupplementalCategories; // 20, every occurrence
    QStringList m_Keywords;           // 25, every occurrence
    QString m_RightsNotice;           // 116

    // The creation sort date of the date created (an exact date), 0 when
    // there is none or it is not eight digits.
    int CreationSortDate() const;
    // A text made ready for a rich-text field: line ends become "\line ".
    static QString WithLineBreaks(const QString& text);

    // Parses a block of IPTC datasets (public for the tests and the fuzzer).
    void ParseDatasets(const QByteArray& block);

private:
    bool ReadJpeg(QIODevice& device);
    bool ReadTiff(QIODevice& device);
    void StoreDataset(int dataset, const QString& text);
};
