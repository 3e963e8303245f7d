/*
 * Builds a report section, moves it to and from an archive, copies it and binds it to a report.
 * Construction draws an id from a shared counter and fills the header and footer lists with empty
 * cells. Serialize uses one sequence of fields for both directions, so reading a record replaces
 * the id drawn at construction with the stored one. BeginSection supplies the margins from the
 * page settings, while Layout creates its page object on first request.
 */
#include "reportdefs/RepSection.h"

#include "reportdefs/RepPage.h"

#include "layout/LayoutArchive.h"

#include <atomic>

namespace {

// The smallest size of a stored string: its one-byte length.
constexpr qint64 kMinStringBytes = 1;

// The counter is a local static, so it is ready even when a section is constructed during static
// initialisation, and the atomic increment keeps ids distinct across threads.
std::atomic<int>& NextSectionId()
{
    static std::atomic<int> next{1};
    return next;
}

void SerializeParts(CLayoutArchive& archive, QStringList& parts)
{
    if (archive.IsStoring()) {
        archive.WriteInt(int(parts.size()));
        for (const QString& part : std::as_const(parts))
            archive.WriteString(part);
        return;
    }
    parts.clear();
    // The count is checked against the smallest possible string size before anything is appended,
    // and the loop also stops as soon as a read fails.
    const qint64 count = archive.ReadCount(kMinStringBytes);
    for (qint64 i = 0; i < count && !archive.Failed(); ++i)
        parts.append(archive.ReadString());
}

} // namespace

CRepSection::CRepSection() : CLayoutSection(NextSectionId()++)
{
    // One list of empty cells shared by every new section (a report may
    // have a section for each of many thousands of people).
    static const QStringList noParts(kPartCount, QString());
    for (QStringList* parts : {&m_OddHeader, &m_EvenHeader, &m_OddFooter, &m_EvenFooter})
        *parts = noParts;
}

// Defined here because the unique_ptr member needs the complete CRepPage type to destroy it; the
// header only declares that class.
CRepSection::~CRepSection() = default;

CRepPage& CRepSection::Layout()
{
    if (!m_Layout)
        m_Layout = std::make_unique<CRepPage>();
    return *m_Layout;
}

// The const overload also creates the page on demand, which is why m_Layout is mutable.
const CRepPage& CRepSection::Layout() const
{
    if (!m_Layout)
        m_Layout = std::make_unique<CRepPage>();
    return *m_Layout;
}

int CRepSection::PeekNextId()
{
    return NextSectionId().load();
}

// The order of the calls is the record format. Moving, adding or dropping one shifts each later
// value for records already stored.
void CRepSection::Serialize(CLayoutArchive& archive)
{
    const auto number = [&archive](int& value) {
        if (archive.IsStoring())
            archive.WriteInt(value);
        else
            value = archive.ReadInt();
    };
    const auto text = [&archive](QString& value) {
        if (archive.IsStoring())
            archive.WriteString(value);
        else
            value = archive.ReadString();
    };
    for (int* value : {&m_nSectionId, &m_nFlags, &m_SectionType, &m_KeyId, &m_Generation})
        number(*value);
    text(m_GenerationText);
    number(m_NewPage);
    text(m_Title);
    text(m_Detail);
    number(m_SectionOption);
    // Two reserved words: written 0, ignored when read.
    for (int i = 0; i < 2; ++i) {
        int reserved = 0;
        number(reserved);
    }
    for (int* value : {&m_LeftMargin, &m_TopMargin, &m_RightMargin, &m_BottomMargin, &m_Gutter, &m_MirrorMargins,
             &m_OuterLeft, &m_OuterRight})
        number(*value);
    for (QStringList* parts : {&m_OddHeader, &m_EvenHeader, &m_OddFooter, &m_EvenFooter})
        SerializeParts(archive, *parts);
    if (archive.IsLoading()) {
        m_KeyNumber = 0;
        m_PageGroup = 0;
    }
}

// The copy has the same id as its source. A caller that also needs the four header and footer
// lists assigns them separately, as CRepSectionRows does.
void CRepSection::CopyFrom(const CRepSection& section)
{
    m_nSectionId = section.m_nSectionId;
    m_nFlags = section.m_nFlags;
    m_SectionType = section.m_SectionType;
    m_KeyNumber = section.m_KeyNumber;
    m_KeyId = section.m_KeyId;
    m_Generation = section.m_Generation;
    m_PageGroup = section.m_PageGroup;
    m_GenerationText = section.m_GenerationText;
    m_NewPage = section.m_NewPage;
    m_Title = section.m_Title;
    m_Detail = section.m_Detail;
    m_SectionOption = section.m_SectionOption;
    m_LeftMargin = section.m_LeftMargin;
    m_TopMargin = section.m_TopMargin;
    m_RightMargin = section.m_RightMargin;
    m_BottomMargin = section.m_BottomMargin;
    m_Gutter = section.m_Gutter;
    m_MirrorMargins = section.m_MirrorMargins;
    m_OuterLeft = section.m_OuterLeft;
    m_OuterRight = section.m_OuterRight;
}

void CRepSection::BeginSection(CGenDoc* report, CRepOptionsDoc* options, const ReportPageSettings& settings)
{
    // Both pointers are kept without ownership, so the report and options must outlive their use
    // through this section.
    m_Report = report;
    m_Options = options;
    m_LeftMargin = settings.leftMargin;
    m_TopMargin = settings.topMargin;
    m_RightMargin = settings.rightMargin;
    m_BottomMargin = settings.bottomMargin;
    m_Gutter = settings.gutter;
    m_MirrorMargins = settings.mirrorMargins;
    m_OuterLeft = settings.outerLeft;
    m_OuterRight = settings.outerRight;
}
