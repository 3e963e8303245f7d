// The rows of the sections page over a working copy of a report's sections:
// one row per section in output order, with the values the page lets the
// user edit (number text, new page, title, file, no section start), and the
// rows that the user adds for a document read from a file.
//
// Guarantees:
//   * Load copies the options' sections into the working copy; nothing the
//     page does reaches the options before Store.
//   * Store rebuilds the sections in row order, each from its own working
//     copy entry: deleting or moving a row never shifts a member (id, flags,
//     margins, header and footer texts) of one section onto another.
//   * A row made on the page becomes a section of a document read from a
//     file, with no key person and generation 0.
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class CRepOptionsDoc;
class CRepSection;

struct RepSectionRow
{
    QString generationText;
    bool newPage = false;
    QString title;
    QString detail;       // the file of a section read from a file
    bool noStart = false; // the section writes no section start
    int entry = -1;       // its working-copy entry; -1 for a row made here
};

class CRepSectionRows
{
public:
    // The flag bit that the no-start column edits.
    static constexpr int kNoStartFlag = 0x20;

    CRepSectionRows();
    ~CRepSectionRows();

    void Load(const CRepOptionsDoc& options);
    void Store(CRepOptionsDoc& options) const;

    QList<RepSectionRow>& rows() { return m_rows; }
    const QList<RepSectionRow>& rows() const { return m_rows; }
    // The working-copy section of a row; none for a row made here or out of
    // range.
    const CRepSection* SectionOf(int row) const;
    // The type of a row's section; a row made here reads a file.
    int TypeOf(int row) const;

    // Appends a row for a document read from a file; its index.
    int AddFileRow(const QString& path);
    // False when the row is out of range.
    bool DeleteRow(int row);
    // The question asked before a row is deleted (with the bold markup of
    // the message box); empty when the row names neither title nor file and
    // is not deleted.
    static QString DeleteQuestion(const RepSectionRow& row);

private:
    std::vector<std::unique_ptr<CRepSection>> m_copy;
    QList<RepSectionRow> m_rows;
};
