// One section of a report definition: what the generator writes into it,
// whether it starts a new page, its title, the person and generation it
// belongs to, its page margins and the header and footer texts of its odd
// and even pages. It owns a page of its own with which it lays out those
// texts.
//
// Guarantees:
//   * Every new section takes the next id of a counter shared by the whole
//     program, so two sections made in one run never share an id.
//   * The record stores neither the key number nor the page group: both
//     read back as 0.
//   * A header or footer list is read only when its count fits in the bytes
//     left; a damaged count leaves the archive failed.
#pragma once

#include "layout/LayoutSection.h"

#include <QString>
#include <QStringList>

#include <memory>

class CGenDoc;
class CRepOptionsDoc;
class CRepPage;
struct ReportPageSettings;

class CRepSection : public CLayoutSection
{
public:
    static constexpr int kSchema = 1;
    // Section types.
    enum : int {
        kIncludedDocument = 1,
        kContents = 2,
        kKeyPerson = 3,
        kGeneration = 4,
        kSources = 5,
        kIndex = 6,
        kListBody = 7,
        kEndnotes = 8,
        kSecondContents = 9,
        kCalendarMonth = 10,
    };
    // Section flags.
    enum : int {
        kFlagSectionBreak = 0x1,
        kFlagTitlePage = 0x2,
        kFlagContinuous = 0x4,
        kFlagNoStart = 0x8,
        kFlagDefault = 0x10,
        kFlagNoStartB = 0x20,
        kFlagKept = 0x40,
    };
    // Parts of a header or footer line: left, centre and right.
    static constexpr int kPartCount = 3;

    CRepSection();
    ~CRepSection() override;

    const char* GetClassName() const override { return "CRepSection"; }
    int GetSchema() const override { return kSchema; }
    // The section record. (Its section start in RTF or HTML is written by
    // the report's output, not here.)
    void Serialize(CLayoutArchive& archive) override;

    // Copies id, flags, type, key number and id, generation, page group,
    // generation text, new-page flag, title, detail, option and the eight
    // margin values; not the header and footer parts, the bindings or the
    // page of its own.
    void CopyFrom(const CRepSection& section);

    // Binds the section to a report and its options and takes the margins
    // from the report's page settings.
    void BeginSection(CGenDoc* report, CRepOptionsDoc* options, const ReportPageSettings& settings);

    // The id the next new section takes.
    static int PeekNextId();

    // The id and flags live in the base (m_nSectionId, m_nFlags).
    int m_SectionType = 0;
    int m_KeyNumber = 0;
    int m_KeyId = 0;
    int m_Generation = 0;
    int m_PageGroup = 0;
    QString m_GenerationText;
    int m_NewPage = 1;
    QString m_Title;
    QString m_Detail;
    int m_SectionOption = 1;
    int m_LeftMargin = 0, m_TopMargin = 0, m_RightMargin = 0, m_BottomMargin = 0;
    int m_Gutter = 0;
    int m_MirrorMargins = 0;
    int m_OuterLeft = 0, m_OuterRight = 0;
    QStringList m_OddHeader, m_EvenHeader, m_OddFooter, m_EvenFooter;
    CGenDoc* m_Report = nullptr;
    CRepOptionsDoc* m_Options = nullptr;

    // The section's page layout, made when first asked for: a report of
    // many thousands of people makes a section for each and asks for none.
    CRepPage& Layout();
    const CRepPage& Layout() const;

private:
    mutable std::unique_ptr<CRepPage> m_Layout;
};
