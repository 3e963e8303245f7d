// The writers of the report's own sections in their least form: each
// writes the heading of the current section; the title page writes the
// report title.
#include "reports/GenRepDoc.h"

#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

namespace {

// The heading of the current section as a paragraph of its own; a title in
// square brackets names the section in lists only and is not printed.
void WriteSectionHeadingOnly(CGenRepDoc& report)
{
    CRepSection* section = report.CurrentSection();
    if (!section || !report.Options())
        return;
    const QString title = section->m_Title;
    if (title.isEmpty() || title.startsWith(u'['))
        return;
    report.BeginParagraph(false);
    report.m_text += report.SwitchStyle(CGenRepDoc::kStyleSectionHeader, 0);
    report.m_text += report.GetAlignment(report.Options()->m_SectionTitleAlignment, report.m_pageNumber);
    report.m_text += report.ExpandHeaderText(title, section->m_KeyId, section->m_KeyNumber, false,
                                             CGenRepDoc::kStyleSectionHeader);
    report.m_text += report.GetParagraphEnd(1);
    report.FlushText(true, false);
    report.m_text += report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
}

} // namespace

void CGenRepDoc::WriteTitlePage()
{
    if (!m_options || m_title.isEmpty())
        return;
    BeginParagraph(false);
    m_text += SwitchStyle(kStyleSectionHeader, 0) + EscapeText(m_title) + GetParagraphEnd(1);
    FlushText(true, false);
}

bool CGenRepDoc::WriteDocumentSection()
{
    WriteSectionHeadingOnly(*this);
    return true;
}

void CGenRepDoc::WriteContentsSection()
{
    WriteSectionHeadingOnly(*this);
}

void CGenRepDoc::WriteChapterHeading()
{
    WriteSectionHeadingOnly(*this);
}

void CGenRepDoc::WriteSourcesSection()
{
    WriteSectionHeadingOnly(*this);
}

void CGenRepDoc::FillSourcesSection()
{
}

void CGenRepDoc::WriteIndexSection()
{
    WriteSectionHeadingOnly(*this);
}

void CGenRepDoc::WriteEndnotesSection()
{
    WriteSectionHeadingOnly(*this);
}

void CGenRepDoc::GatherEndnotes(bool)
{
}

void CGenRepDoc::WriteContentsListSection()
{
    WriteSectionHeadingOnly(*this);
}
