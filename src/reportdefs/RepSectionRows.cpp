/*
 * Lets a page edit report sections as simple rows without touching the options until they are
 * stored. Load makes a private copy of the sections and one row for each, linked by the row's
 * entry number. Rows may then be added, removed or reordered while the copies stay put. Store
 * creates fresh sections in row order from the linked copies, lays the edited values over them and
 * replaces the options' list.
 */
#include "reportdefs/RepSectionRows.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

CRepSectionRows::CRepSectionRows() = default;
// Defined where CRepSection is complete, as destroying the working copy requires.
CRepSectionRows::~CRepSectionRows() = default;

void CRepSectionRows::Load(const CRepOptionsDoc& options)
{
    m_copy.clear();
    m_rows.clear();
    for (const auto& section : options.m_Sections) {
        auto copy = std::make_unique<CRepSection>();
        copy->CopyFrom(*section);
        // CopyFrom leaves out the four header and footer lists, so they are assigned here and
        // again in Store; without this they would come back as empty cells.
        copy->m_OddHeader = section->m_OddHeader;
        copy->m_EvenHeader = section->m_EvenHeader;
        copy->m_OddFooter = section->m_OddFooter;
        copy->m_EvenFooter = section->m_EvenFooter;
        RepSectionRow row;
        row.generationText = section->m_GenerationText;
        row.newPage = section->m_NewPage != 0;
        row.title = section->m_Title;
        row.detail = section->m_Detail;
        row.noStart = (section->m_nFlags & kNoStartFlag) != 0;
        // Taken before the push, so the size equals the index the copy is about to get.
        row.entry = int(m_copy.size());
        m_copy.push_back(std::move(copy));
        m_rows.append(row);
    }
}

void CRepSectionRows::Store(CRepOptionsDoc& options) const
{
    std::vector<std::unique_ptr<CRepSection>> sections;
    sections.reserve(size_t(m_rows.size()));
    for (const RepSectionRow& row : m_rows) {
        // The constructor draws a new id. A linked row overwrites it with the copied id, while a
        // row made on the page keeps the new one.
        auto section = std::make_unique<CRepSection>();
        if (const CRepSection* from = row.entry >= 0 && row.entry < int(m_copy.size()) ? m_copy[size_t(row.entry)].get()
                                                                                      : nullptr) {
            section->CopyFrom(*from);
            section->m_OddHeader = from->m_OddHeader;
            section->m_EvenHeader = from->m_EvenHeader;
            section->m_OddFooter = from->m_OddFooter;
            section->m_EvenFooter = from->m_EvenFooter;
        } else {
            section->m_SectionType = CRepSection::kIncludedDocument;
            section->m_KeyId = 0;
            section->m_Generation = 0;
        }
        section->m_GenerationText = row.generationText;
        section->m_NewPage = row.newPage ? 1 : 0;
        section->m_Title = row.title;
        section->m_Detail = row.detail;
        // Only this one bit follows the row; the section's other flags survive from the working
        // copy.
        if (row.noStart)
            section->m_nFlags |= kNoStartFlag;
        else
            section->m_nFlags &= ~kNoStartFlag;
        sections.push_back(std::move(section));
    }
    // The old section objects are destroyed here, so pointers to them end. The new ones have no
    // report or options bound until BeginSection is called.
    options.m_Sections = std::move(sections);
}

// The returned pointer belongs to the working copy and is valid until the next Load.
const CRepSection* CRepSectionRows::SectionOf(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    const int entry = m_rows[row].entry;
    return entry >= 0 && entry < int(m_copy.size()) ? m_copy[size_t(entry)].get() : nullptr;
}

int CRepSectionRows::TypeOf(int row) const
{
    const CRepSection* section = SectionOf(row);
    return section ? section->m_SectionType : CRepSection::kIncludedDocument;
}

int CRepSectionRows::AddFileRow(const QString& path)
{
    RepSectionRow row;
    row.detail = path;
    row.newPage = true;
    m_rows.append(row);
    return int(m_rows.size()) - 1;
}

bool CRepSectionRows::DeleteRow(int row)
{
    if (row < 0 || row >= m_rows.size())
        return false;
    // The working copy is left alone on purpose: erasing its entry would shift the entry numbers
    // held by the other rows.
    m_rows.removeAt(row);
    return true;
}

QString CRepSectionRows::DeleteQuestion(const RepSectionRow& row)
{
    // The title wins over the file. With an empty title and the detail notes.rtf, the question
    // reads "DELETE Section for File" followed by the quoted file name in bold.
    const bool byTitle = !row.title.isEmpty();
    const QString name = byTitle ? row.title : row.detail;
    if (name.isEmpty())
        return QString();
    return QStringLiteral("DELETE Section ") + (byTitle ? QString() : QStringLiteral("for File "))
        + QStringLiteral("{||b\"") + name + QStringLiteral("\"}?");
}
