// The report's apparatus around its body: the title page, the starts of the
// file, contents, chapter, sources, index, endnotes and second contents
// sections, the second passes that fill the list of sources and gather the
// endnotes, and the contents and index built from the finished objects.
//
// Every heading is a rich-text box of its own written in the section
// header style; the contents entry a word processor's TOC field reads goes
// in front of its RTF output. The contents and the index are written twice:
// as the finished result of their field in RTF, and as a screen-only box
// the report view and the web pages show.
#include "reports/GenRepDoc.h"
#include "reportdefs/ReportTypes.h"
#include "reports/RtfReportImport.h"

#include "reports/ContentsIndex.h"
#include "reports/IndexOrder.h"
#include "reports/RepIndividualEntry.h"
#include "reports/ReportCitations.h"
#include "reports/ReportCitationsDb.h"
#include "reports/TitlePage.h"
#include "reports/WebPages.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "layout/DrawMediaObj.h"
#include "layout/DrawTable.h"
#include "layout/Measurement.h"
#include "layout/MyDC.h"
#include "layout/PictureBox.h"
#include "layout/RichBox.h"
#include "layout/RichTextFormatter.h"
#include "layout/RtfImport.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSelections.h"

#include <QFile>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace {

// Texts of the report language.
constexpr int kStrNotRtfFile = 2243;          // "%s" is no RTF file
constexpr int kStrIndexPlaceholder = 2797;    // "Index"
constexpr int kStrSourcesPlaceholder = 41944; // "Sources"
constexpr int kStrContentsListPlaceholder = 41945; // "Contents"
constexpr int kStrUpdateFieldHint = 41946;    // "(right-click here, choose 'Update Field')"

constexpr int kStyleTitle = 4, kStyleSubtitle = 5, kStyleAuthor = 12;
constexpr int kStyleContents = 13;

// The word processor's table of contents field; its result stays "TOC"
// until the contents are built.
const QString kSectionTocField = QStringLiteral("{\\field{\\*\\fldinst{ TOC \\\\f}}{\\fldrslt{TOC}}}");

// A typed title page text is text: its backslashes are written as
// backslashes, except the line-break codes "\n" and "\N" the header
// expansion turns into line breaks.
QString SectionWriterEscapeBackslashes(const QString& text)
{
    const QString escaped = QStringLiteral("\\\\");
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        const QChar next = i + 1 < text.size() ? text.at(i + 1) : QChar();
        if (c == QLatin1Char('\\') && next != QLatin1Char('n') && next != QLatin1Char('N'))
            out += escaped;
        else
            out += c;
    }
    return out;
}

// The output text of a section title: in the letter case of the style,
// then escaped for the format.
QString SectionWriterTitle(CGenRepDoc& report, QString title, int style)
{
    report.ApplyStyleCase(title, style);
    return report.EscapeText(title);
}

// A section title with the section's key person filled in ("[KEY]",
// "[KEYNUM]"); the option tokens were filled in when the section list was
// made. Not yet escaped.
QString SectionWriterPlainTitle(const CGenRepDoc& report, const CRepSection& section)
{
    QString title = section.m_Title;
    if (title.contains(QLatin1String("[KEY]"))) {
        const int key = section.m_KeyId > 0 ? section.m_KeyId : report.m_keyIndividual;
        title.replace(QLatin1String("[KEY]"), key > 0 && report.m_nameSource ? report.m_nameSource(key) : QString());
    }
    if (section.m_KeyNumber > 0)
        title.replace(QLatin1String("[KEYNUM]"), QString::number(section.m_KeyNumber));
    return title;
}

CRepSection* SectionWriterFirstOfKind(CGenRepDoc& report, int kind)
{
    for (const auto& section : report.Sections()) {
        auto* s = dynamic_cast<CRepSection*>(section.get());
        if (s && s->m_SectionType == kind)
            return s;
    }
    return nullptr;
}

// An RTF file included in a report: its pieces join the report's objects
// and its fonts the report's font table; the sections its breaks begin are
// the report's sections.
class CIncludedRtfTarget : public CReportRtfTarget
{
public:
    using CReportRtfTarget::CReportRtfTarget;

    CLayoutSection* BeginSection() override
    {
        auto section = std::make_unique<CRepSection>();
        if (const CRepSection* from = m_report.m_currentSection) {
            section->CopyFrom(*from);
            section->m_Title.clear();
        }
        section->m_NewPage = 0;
        m_report.m_currentSection = m_report.AddReportSection(std::move(section));
        made.append(m_report.m_currentSection);
        return m_report.m_currentSection;
    }
    // The file's page geometry is not the report's: the sections the file
    // begins take the report's margins once the file is read.
    void ApplySection(const RtfSectionGeometry& geometry) override
    {
        if (!made.isEmpty() && m_report.m_currentSection == made.last())
            made.last()->m_NewPage = geometry.breakKind >= 2 ? 1 : 0;
    }
    void AddHeaderPart(int, int, const QString&) override {}

    void WriteBack() { WriteBackTables(); }

    QList<CRepSection*> made;
};

} // namespace

// --- Shared heading steps ---------------------------------------------------------------------

namespace {

void SectionWriterNewPageWhenAsked(CGenRepDoc& report)
{
    const CRepSection* section = report.m_currentSection;
    if (section && section->m_NewPage == 1)
        report.StartNewPage(report.Options() && report.Options()->m_SectionSwitch1280 != 0);
}

// The contents entry the word processor's TOC field reads, in front of the
// heading's RTF (the other formats never write it).
void SectionWriterContentsEntry(CGenRepDoc& report, CRichBox* heading, const QString& title, int level)
{
    if (!heading || !report.Options() || !report.Options()->m_ContentsOn || !report.Format().KeepsFields())
        return;
    heading->AppendPrefix(ContentsEntryField(title, level));
}

// The frame of a heading: a picture box without a picture, drawn by the
// heading around itself, made only when the heading's box setting asks
// for one (settings, values and colours counted from 1).
void SectionWriterAttachFrame(CGenRepDoc& report, CRichBox* heading, int setting, int colour)
{
    const CRepOptionsDoc* options = report.Options();
    if (!heading || !options || options->m_BoxSetting[size_t(setting - 1)] <= 0)
        return;
    PictureFrame frame;
    frame.fillColour = 0xFFFFFF;
    frame.shadowKind = 0;
    frame.cornerCode = options->m_BoxSetting[size_t(setting - 1)];
    frame.frameWidth = options->m_BoxValue[size_t(setting - 1)];
    frame.frameColour = quint32(options->m_BoxColour[size_t(colour - 1)]);
    auto box = std::make_unique<CPictureBox>(PageRect(), report.m_pOptions, nullptr, frame);
    box->m_placement.frames = true;
    box->m_nBorderWidth = frame.frameWidth;
    box->m_pSection = heading->m_pSection;
    heading->m_pFrame = box.get();
    report.m_headingFrames.push_back(std::move(box));
}

// A section heading: style 11, the alignment, the title and its ends.
CRichBox* SectionWriterHeading(CGenRepDoc& report, const QString& title, int alignment, int paragraphEnds, int lineBreaks)
{
    report.m_text += report.SwitchStyle(CGenRepDoc::kStyleSectionHeader, 0);
    report.m_text += report.GetAlignment(alignment, report.m_pageNumber);
    report.m_text += SectionWriterTitle(report, title, CGenRepDoc::kStyleSectionHeader) + report.GetParagraphEnd(paragraphEnds);
    if (lineBreaks > 0)
        report.m_text += report.GetLineBreak(lineBreaks);
    return report.FlushText(true, true);
}

// How each kind of section begins: the heading every section writer shares
// (its alignment and ends, where the heading is kept, whether the contents
// list it), before the kind writes what follows the heading.
constexpr int kOptionsAlignment = -1; // the options' section title alignment
constexpr int kNoAlignment = -2;      // the heading keeps the alignment open
struct SectionStartRow {
    int kind;
    int alignment;
    int paragraphEnds;
    int lineBreaks;
    int headingRef;      // the object reference that keeps the heading (-1: none)
    bool contentsEntry;  // listed in the word processor's contents
    bool headedOnlyWithTitle;
    bool hideableTitle;  // a title in square brackets is listed in the contents only
    bool bodyStyleAfter; // the body style opens behind the title
};
constexpr SectionStartRow kSectionStarts[] = {
    {CRepSection::kIncludedDocument, kOptionsAlignment, 2, 0, -1, true, true, false, false},
    {CRepSection::kContents, 1, 2, 0, CGenRepDoc::kRefContentsHeading, false, false, false, false},
    {CRepSection::kKeyPerson, kOptionsAlignment, 2, 0, -1, true, true, true, false},
    {CRepSection::kSources, 0, 1, 1, CGenRepDoc::kRefSourcesHeading, true, false, false, false},
    {CRepSection::kIndex, 1, 2, 0, CGenRepDoc::kRefIndexHeading, true, false, false, false},
    {CRepSection::kEndnotes, kNoAlignment, 1, 0, CGenRepDoc::kRefEndnotesHeading, true, false, false, true},
    {CRepSection::kSecondContents, 1, 2, 0, CGenRepDoc::kRefSecondContentsHeading, true, false, false, false},
};

struct StartedSection {
    CRepSection* section = nullptr; // none: there is no section to write
    CRichBox* heading = nullptr;    // none: the section has no heading
};

// The shared steps of a section's start: the text before it flushed, a new
// page where the section asks for one, and its heading with its contents
// entry and frame.
StartedSection SectionWriterStart(CGenRepDoc& report, int kind)
{
    const SectionStartRow* row = std::find_if(std::begin(kSectionStarts), std::end(kSectionStarts),
        [kind](const SectionStartRow& candidate) { return candidate.kind == kind; });
    StartedSection started;
    started.section = report.m_currentSection;
    if (!started.section || row == std::end(kSectionStarts))
        return started;
    report.FlushText(true, false);
    SectionWriterNewPageWhenAsked(report);
    QString title = SectionWriterPlainTitle(report, *started.section);
    if (row->headedOnlyWithTitle && title.isEmpty())
        return started;
    const bool hidden = row->hideableTitle && TakeHiddenHeading(title);
    if (hidden) {
        started.heading = report.FlushText(true, true);
    } else if (row->alignment == kNoAlignment) {
        report.m_text += report.SwitchStyle(CGenRepDoc::kStyleSectionHeader, 0);
        report.m_text += SectionWriterTitle(report, title, CGenRepDoc::kStyleSectionHeader)
            + report.GetParagraphEnd(row->paragraphEnds);
        if (row->bodyStyleAfter)
            report.m_text += report.SwitchStyle(CGenRepDoc::kStyleBody, 0);
        started.heading = report.FlushText(true, true);
    } else {
        const int alignment = row->alignment != kOptionsAlignment ? row->alignment
            : report.Options()                                     ? report.Options()->m_SectionTitleAlignment
                                                                   : 0;
        started.heading = SectionWriterHeading(report, title, alignment, row->paragraphEnds, row->lineBreaks);
    }
    if (row->headingRef >= 0)
        report.m_objectRefs[size_t(row->headingRef)] = started.heading;
    if (row->contentsEntry)
        SectionWriterContentsEntry(report, started.heading, title, 1);
    if (!hidden)
        SectionWriterAttachFrame(report, started.heading, 2, 4);
    return started;
}

void SectionWriterRemoveObject(CGenRepDoc& report, CDrawObj* object)
{
    if (!object)
        return;
    report.SetScreenOnly(object, false);
    report.RemoveObject(object, false);
}

// A heading that began a page goes with its page: one page less, and in
// HTML its page keeps no name.
void SectionWriterDropHeading(CGenRepDoc& report, CRichBox* heading, int kind)
{
    if (!heading)
        return;
    if (heading->m_bNewOutputPage) {
        report.m_pageNumber = std::max(1, report.m_pageNumber - 1);
        if (report.Format().WritesWebPages() && heading->m_nOutputPage >= 0
            && heading->m_nOutputPage < report.m_pageNames.size())
            report.m_pageNames[heading->m_nOutputPage].clear();
    }
    SectionWriterRemoveObject(report, heading);
    if (CRepSection* section = SectionWriterFirstOfKind(report, kind))
        section->m_nFlags |= CRepSection::kFlagNoStart;
}

// Saves the writer's open style and alignment around text built aside, so
// that the paragraph being written does not close what the aside opened.
struct SectionWriterStyleState
{
    explicit SectionWriterStyleState(CGenRepDoc& report)
        : m_report(report)
        , style(report.m_currentStyle)
        , alignment(report.m_currentAlignment)
        , styleClosed(report.m_styleClosedInBox)
        , centreClosed(report.m_centreClosedInBox)
        , text(report.m_text)
        , textStart(report.m_textStart)
    {
    }
    ~SectionWriterStyleState()
    {
        m_report.m_currentStyle = style;
        m_report.m_currentAlignment = alignment;
        m_report.m_styleClosedInBox = styleClosed;
        m_report.m_centreClosedInBox = centreClosed;
        m_report.m_text = text;
        m_report.m_textStart = textStart;
    }
    SectionWriterStyleState(const SectionWriterStyleState&) = delete;
    SectionWriterStyleState& operator=(const SectionWriterStyleState&) = delete;

    CGenRepDoc& m_report;
    int style, alignment;
    bool styleClosed, centreClosed;
    QString text, textStart;
};

// HTML: what a built text opened is closed at its end.
QString SectionWriterCloseOpen(CGenRepDoc& report)
{
    if (!report.Format().ClosesElementsInBox())
        return {};
    QString close;
    if (report.m_currentAlignment == 0)
        close += report.Format().CentreClose();
    if (report.m_currentStyle >= 0 && report.m_currentStyle < report.m_styleClose.size())
        close += report.m_styleClose[report.m_currentStyle];
    return close;
}

} // namespace

// --- Objects of the writers ---------------------------------------------------------------------

CRichBox* CGenRepDoc::SectionBox(int ref) const
{
    if (ref < 0 || ref >= int(m_objectRefs.size()))
        return nullptr;
    return dynamic_cast<CRichBox*>(m_objectRefs[size_t(ref)]);
}

CPictureBox* CGenRepDoc::TitlePicture() const
{
    return dynamic_cast<CPictureBox*>(m_objectRefs[kRefTitlePicture]);
}

bool CGenRepDoc::IsScreenOnly(const CDrawObj* object) const
{
    if (!object)
        return false;
    // The visible contents and index stay screen-only in a reopened report.
    if (object == m_objectRefs[kRefContentsBody] || object == m_objectRefs[kRefIndexBody])
        return true;
    return object->m_nId != 0 && m_screenOnlyIds.contains(object->m_nId);
}

void CGenRepDoc::SetScreenOnly(const CDrawObj* object, bool screenOnly)
{
    if (!object || object->m_nId == 0)
        return;
    if (screenOnly)
        m_screenOnlyIds.insert(object->m_nId);
    else
        m_screenOnlyIds.remove(object->m_nId);
}

bool CGenRepDoc::IsWrittenIn(const CDrawObj* object, int format) const
{
    return RepFormat::Of(format).WritesBuiltLists() || !IsScreenOnly(object);
}

// --- Title page -------------------------------------------------------------------------------------

void CGenRepDoc::WriteTitlePage()
{
    if (!m_options || !m_options->m_TitlePageOn)
        return;
    const CRepOptionsDoc& o = *m_options;
    if (m_currentSection)
        m_currentSection->m_nFlags |= CRepSection::kFlagTitlePage;
    m_pictureWidth = m_nPaperWidth - m_pictureRight - m_pictureLeft;
    m_textWidth = m_nPaperWidth - m_marginRight - m_marginLeft;

    // The picture: the title media set's (the calendar keeps it in set 0).
    const int setIndex = o.m_ReportType == ReportType::kCalendar ? 0 : CRepMediaSet::kTitlePageIndex;
    const CRepMediaSet* set = setIndex < o.m_MediaSets.size() ? &o.m_MediaSets.at(setIndex) : nullptr;
    DbDatabase* db = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
    if (m_options->m_nFurther > 0 && set && set->m_MediaOn == 1 && o.m_TitlePictureId > 0 && db) {
        const PageRect origin(0, 0, 100, 100);
        auto mediaObject = std::make_unique<CDrawMediaObj>(origin, m_pOptions, this);
        // A media record that is there gives the picture, even one whose
        // file is missing (the box then says so); none, no box.
        mediaObject->SetMediaRecord(o.m_TitlePictureId);
        if (mediaObject->m_nMediaId == o.m_TitlePictureId) {
            auto box = std::make_unique<CPictureBox>(origin, m_pOptions, this, PictureFrame());
            box->SetPicture(std::move(mediaObject), -1, true);
            box->m_nPlacement = set->m_MediaPosition;
            box->m_bFixedPosition = 1;
            box->m_pSection = m_currentSection;
            box->m_nPageValue = m_pageIndex;
            box->m_nOutputPage = m_pageIndex;
            m_objectRefs[kRefTitlePicture] = AddObject(std::move(box));
        }
    }

    const auto titleText = [this](const QString& text, int style, int ref) {
        m_text += SwitchStyle(style, 0);
        m_text += GetAlignment(0, 0);
        if (Format().WritesWebPages()) {
            // The page shows a backslash as it is; written as a character
            // reference it never makes the box take its text for RTF.
            QString expanded = ExpandHeaderText(text, m_keyIndividual, 0, false, style);
            m_text += expanded.replace(QLatin1Char('\\'), QLatin1String("&#92;"));
        } else {
            m_text += ExpandHeaderText(SectionWriterEscapeBackslashes(text), m_keyIndividual, 0, false, style);
        }
        CRichBox* box = FlushText(true, true);
        box->m_bFixedPosition = 1;
        box->SetAnchor(0, m_textWidth / 2);
        m_objectRefs[size_t(ref)] = box;
    };
    titleText(o.m_TitleText, kStyleTitle, kRefTitle);
    if (!o.m_SubtitleText.isEmpty())
        titleText(o.m_SubtitleText, kStyleSubtitle, kRefSubtitle);
    if (!o.m_AuthorTitleText.isEmpty())
        titleText(o.m_AuthorTitleText, kStyleAuthor, kRefAuthor);
    if (!o.m_CompactTitlePage)
        StartNewPage(o.m_SectionSwitch1280 != 0);
    // Pagination lays the title page out from the texts' measured sizes.
    m_layoutTitlePage = [this](CMyDC&, CRepPage&) {
        const auto measured = [this](int ref) {
            CRichBox* box = SectionBox(ref);
            if (!box)
                return QSize();
            PageRect rect{0, 0, std::max(1, m_textWidth), 0};
            TheRichTextFormatter().DrawRichText(nullptr, box->WorkingText(), 0, -1, &rect, CRichTextFormatter::kMeasure,
                0xFFFFFF);
            return QSize(std::max(0, rect.Width()), std::max(0, rect.Height()));
        };
        PlaceTitlePage(measured(kRefTitle), measured(kRefSubtitle), measured(kRefAuthor));
    };
}

int CGenRepDoc::PlaceTitlePage(QSize title, QSize subtitle, QSize author)
{
    CRichBox* titleBox = SectionBox(kRefTitle);
    if (!m_options || !m_options->m_TitlePageOn || !titleBox)
        return m_flowY;
    const CRepOptionsDoc& o = *m_options;
    m_textWidth = m_nPaperWidth - m_marginRight - m_marginLeft;
    m_pictureWidth = m_nPaperWidth - m_pictureRight - m_pictureLeft;
    RepTitlePageInput in;
    in.usableHeight = m_nPaperHeight - m_marginTop - m_marginBottom;
    in.spacing = m_nVertSpacing;
    in.pictureSpacing = m_nHorzSpacing;
    in.textWidth = m_textWidth;
    in.pictureWidth = m_pictureWidth;
    in.compact = o.m_CompactTitlePage != 0;
    in.title = title;
    in.hasSubtitle = SectionBox(kRefSubtitle) != nullptr;
    in.subtitle = subtitle;
    in.hasAuthor = SectionBox(kRefAuthor) != nullptr;
    in.author = author;
    CPictureBox* picture = TitlePicture();
    const int setIndex = o.m_ReportType == ReportType::kCalendar ? 0 : CRepMediaSet::kTitlePageIndex;
    if (picture && setIndex < o.m_MediaSets.size()) {
        const CRepMediaSet& set = o.m_MediaSets.at(setIndex);
        in.hasPicture = true;
        in.pictureSize = QSize(picture->GetTotalWidth(), picture->GetTotalHeight());
        in.position = set.m_MediaPosition;
        in.widthMode = set.m_MediaMode;
        in.widthSize = set.m_MediaSize;
        in.heightMode = set.m_MediaModeB;
        in.heightSize = set.m_MediaSizeB;
    }
    const RepTitlePagePlaces places = LayOutTitlePage(in);
    const auto place = [](CDrawObj* object, const QRect& rect) {
        if (!object)
            return;
        object->m_nXOnPage = rect.left();
        object->m_nYOnPage = rect.top();
        object->m_nWidth = rect.width();
        object->m_nHeight = rect.height();
    };
    place(titleBox, places.title);
    place(SectionBox(kRefSubtitle), places.subtitle);
    place(SectionBox(kRefAuthor), places.author);
    if (picture) {
        PageRect rect(places.picture.left(), places.picture.top(), places.picture.right() + 1, places.picture.bottom() + 1);
        picture->MoveTo(rect);
        picture->FitPicture(&rect, false, false, true);
        picture->m_nXOnPage = places.picture.left();
        picture->m_nYOnPage = places.picture.top();
    }
    m_flowY = places.flowY;
    return m_flowY;
}

void CGenRepDoc::DrawPageBorder(CMyDC& dc)
{
    // The frames page's switch turns the border on: its groups keep their
    // defaults while it is off.
    if (!m_options || !m_options->m_FramesOn || !dc.Painter())
        return;
    const CRepOptionsDoc& o = *m_options;
    const int grow = MeasureToDeviceUnits(o.m_FrameA.width, 1.0);
    PageRect rect(m_marginLeft - grow, m_marginTop - grow, m_nPaperWidth - m_marginRight + grow,
        m_nPaperHeight - m_marginBottom + grow);
    if (!dc.LPtoDPRect(rect))
        return;
    PageRect widthRect(0, 0, grow, grow);
    dc.LPtoDPRect(widthRect);
    const int radius = std::abs(widthRect.Width());
    const QPen saved = dc.Pen();
    const auto drawGroup = [&](const CRepOptionsFrameGroup& group, const PageRect& r) {
        QPen pen(QColor(int(group.colour & 0xFF), int((group.colour >> 8) & 0xFF), int((group.colour >> 16) & 0xFF)));
        pen.setWidth(group.count);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::MiterJoin);
        dc.SetPen(pen);
        dc.DrawShape(r.left, r.top, r.right, r.bottom, group.choice, group.choice, group.on, group.on,
            quint32(group.colour), radius, false, group.lineStyle);
        dc.SetPen(saved);
    };
    if (o.m_FrameA.choice > 0 || o.m_FrameA.lineStyle > 0)
        drawGroup(o.m_FrameA, rect);
    if (o.m_FrameB.choice > 0 || o.m_FrameB.lineStyle > 0) {
        const int inset = radius / 2;
        drawGroup(o.m_FrameB, PageRect(rect.left + inset, rect.top + inset, rect.right - inset, rect.bottom - inset));
    }
}

void CGenRepDoc::DrawNumberFrame(CMyDC& dc, const QRect& area, int shape, int lineWidth, quint32 colour)
{
    if (!dc.Painter())
        return;
    const int width = dc.IsPrinting() ? lineWidth : int(lineWidth * dc.m_zoom);
    PageRect rect(area.left() - width / 2 - 8, area.top() - width / 2 - 3, area.right() + 1 + width / 2 + 8,
        area.bottom() + 1 + width / 2 + 3);
    dc.LPtoDPRect(rect);
    const QPen saved = dc.Pen();
    QPen pen(QColor(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF)));
    pen.setWidth(std::max(width, 0));
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    dc.SetPen(pen);
    dc.DrawShape(rect.left, rect.top, rect.right, rect.bottom, shape, shape, 0, 0, colour, 0, false, 1);
    dc.SetPen(saved);
}

// --- Body heading ---------------------------------------------------------------------------------

CRichBox* CGenRepDoc::WriteBodyHeading()
{
    constexpr int kStyleBodyHeading = 8;
    CRepSection* section = m_currentSection;
    if (!section)
        return nullptr;
    FlushText(true, false);
    if (section->m_NewPage == 1)
        StartNewPage(m_options && m_options->m_SectionSwitch1280 != 0);
    else if (m_hasContent)
        m_text += GetParagraphEnd(1);
    const QString title = SectionWriterPlainTitle(*this, *section);
    if (title.isEmpty())
        return nullptr;
    m_text += SwitchStyle(kStyleBodyHeading, 0);
    m_text += GetAlignment(m_options ? m_options->m_GenerationHeadingChoice : 0, m_pageNumber);
    m_text += SectionWriterTitle(*this, title, kStyleBodyHeading) + GetParagraphEnd(1);
    CRichBox* heading = FlushText(true, true);
    SectionWriterContentsEntry(*this, heading, title, 2);
    SectionWriterAttachFrame(*this, heading, 3, 1);
    return heading;
}

// --- Kind 1: an included RTF file ----------------------------------------------------------------

bool CGenRepDoc::WriteDocumentSection()
{
    CRepSection* section = SectionWriterStart(*this, CRepSection::kIncludedDocument).section;
    if (!section)
        return true;
    const QString path = section->m_Detail;
    if (path.isEmpty())
        return true;
    if (path.right(4).toLower() != QLatin1String(".rtf")) {
        ErrorBox(ResString(kStrNotRtfFile), path);
        return false;
    }
    QFile file(path);
    QString rtf;
    if (file.open(QIODevice::ReadOnly))
        rtf = QString::fromLatin1(file.readAll());
    if (!rtf.startsWith(QLatin1String("{\\rtf"))) {
        ErrorBox(ResString(kStrNotRtfFile), path);
        return false;
    }
    CIncludedRtfTarget target(*this);
    QString message;
    const bool read = ImportRtfDocument(rtf, target, &message);
    if (read) {
        target.WriteBack();
    } else if (!message.isEmpty()) {
        ErrorBox(QStringLiteral("%s"), message);
    }
    // The sections the file began go on with the report's page.
    for (CRepSection* made : target.made) {
        made->m_LeftMargin = m_marginLeft;
        made->m_TopMargin = m_marginTop;
        made->m_RightMargin = m_marginRight;
        made->m_BottomMargin = m_marginBottom;
        made->m_Gutter = m_reportGutter;
        made->m_MirrorMargins = m_reportMirror;
    }
    BeginParagraph(false);
    return read;
}

// --- Kind 2: the contents -----------------------------------------------------------------------

void CGenRepDoc::WriteContentsSection()
{
    const StartedSection started = SectionWriterStart(*this, CRepSection::kContents);
    if (!started.section)
        return;
    started.heading->AppendSuffix(kSectionTocField);
    m_text = QStringLiteral("TOC");
    CRichBox* body = FlushText(true, true);
    SetScreenOnly(body, true);
    m_objectRefs[kRefContentsBody] = body;
    BuildContents(false);
    // Pagination builds the contents again with the pages it found.
    m_pContentsBlock = body;
    m_buildContents = [this] { BuildContents(true); };
}

void CGenRepDoc::BuildContents(bool paginated)
{
    CRichBox* body = SectionBox(kRefContentsBody);
    CRichBox* heading = SectionBox(kRefContentsHeading);
    if (!body)
        return;
    const bool html = Format().WritesWebPages();
    QList<RepContentsLine> lines;
    for (const auto& layoutSection : Sections()) {
        auto* section = dynamic_cast<CRepSection*>(layoutSection.get());
        if (!section)
            continue;
        // A list of sources or endnotes the second pass removed is gone.
        if (paginated && (section->m_nFlags & CRepSection::kFlagNoStart)
            && (section->m_SectionType == CRepSection::kSources || section->m_SectionType == CRepSection::kEndnotes))
            continue;
        RepContentsLine line;
        line.title = SectionWriterPlainTitle(*this, *section);
        line.kind = section->m_SectionType;
        int first = -1;
        for (const CDrawObj* object : GetObjects()) {
            if (object->m_pSection != section || IsScreenOnly(object))
                continue;
            const int page = html ? object->m_nOutputPage : object->m_nFirstPage;
            if (first < 0 || page < first)
                first = page;
        }
        line.firstPage = html ? std::max(first, 0) : (paginated ? first : -1);
        lines.append(line);
    }
    const int firstNumber = m_options ? m_options->m_PedigreeNumber : 0;
    SectionWriterStyleState keep(*this);
    BeginParagraph(false);
    m_currentStyle = -1;
    m_currentAlignment = -1;
    const QString field = BuildContentsPass(*this, lines, 0, paginated, firstNumber);
    if (heading)
        heading->m_suffix = field;
    m_currentStyle = -1;
    m_currentAlignment = -1;
    QString visible = BuildContentsPass(*this, lines, 1, paginated, firstNumber);
    visible += SectionWriterCloseOpen(*this);
    body->m_text = visible;
}

// --- Kind 3: a chapter heading ------------------------------------------------------------------

void CGenRepDoc::WriteChapterHeading()
{
    SectionWriterStart(*this, CRepSection::kKeyPerson);
}

// --- Kind 5: the list of sources ---------------------------------------------------------------

void CGenRepDoc::WriteSourcesSection()
{
    if (!SectionWriterStart(*this, CRepSection::kSources).section)
        return;
    // A placeholder the second pass fills with the sources cited.
    m_text = EscapeText(ResString(kStrSourcesPlaceholder, kResOutput));
    m_objectRefs[kRefSourcesBody] = FlushText(true, true);
}

void CGenRepDoc::FillSourcesSection()
{
    CRichBox* body = SectionBox(kRefSourcesBody);
    if (!body)
        return;
    QStringList entries;
    if (!m_citedCitations.isEmpty()) {
        RepCitationSettings settings;
        if (m_options) {
            settings.mode = m_options->m_CitationMode;
            settings.switchA = m_options->m_TextSwitchA != 0;
            settings.switchB = m_options->m_TextSwitchB != 0;
            settings.switchC = m_options->m_TextSwitchC != 0;
        }
        std::unique_ptr<CRepDbCitations> own;
        CRepCitationSource* source = m_sourcesCitationSource;
        DbDatabase* db = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
        if (!source && db) {
            own = std::make_unique<CRepDbCitations>(*db, Format().WritesWebPages());
            source = own.get();
        }
        if (source)
            entries = BuildSourcesList(*source, m_citedCitations, settings, GetLineBreak(1));
        // A source without a text of its form lists nothing.
        entries.removeAll(GetLineBreak(1));
    }
    if (entries.isEmpty()) {
        // Nothing cited: the section goes, heading and all.
        m_objectRefs[kRefSourcesBody] = nullptr;
        SectionWriterRemoveObject(*this, body);
        CRichBox* heading = SectionBox(kRefSourcesHeading);
        m_objectRefs[kRefSourcesHeading] = nullptr;
        SectionWriterDropHeading(*this, heading, CRepSection::kSources);
        if (!heading) {
            if (CRepSection* section = SectionWriterFirstOfKind(*this, CRepSection::kSources))
                section->m_nFlags |= CRepSection::kFlagNoStart;
        }
        return;
    }
    SectionWriterStyleState keep(*this);
    BeginParagraph(false);
    m_currentStyle = -1;
    m_currentAlignment = -1;
    const QString prefix = SwitchStyle(kStyleBody, 0) + GetAlignment(1, 0);
    const QString close = SectionWriterCloseOpen(*this);
    body->m_text = prefix + entries.first() + close;
    CDrawObj* previous = body;
    for (qsizetype i = 1; i < entries.size(); ++i) {
        auto entry = std::make_unique<CRichBox>(m_options.get(), this);
        entry->m_text = prefix + entries.at(i) + close;
        entry->m_nFirstPage = body->m_nFirstPage;
        entry->m_nOutputPage = body->m_nOutputPage;
        entry->m_nWidth = body->m_nWidth;
        entry->m_pSection = body->m_pSection;
        previous = InsertObjectAfter(std::move(entry), previous);
    }
}

// --- Kind 6: the index ----------------------------------------------------------------------------

void CGenRepDoc::WriteIndexSection()
{
    const StartedSection started = SectionWriterStart(*this, CRepSection::kIndex);
    if (!started.section)
        return;
    const int columns = m_options ? std::clamp(m_options->m_IndexColumns + 1, 1, 3) : 1;
    started.heading->AppendSuffix(QStringLiteral("{\\field{\\*\\fldinst{ INDEX \\\\c \"%1\"}}{\\fldrslt{%2}}}")
                              .arg(columns)
                              .arg(EscapeText(ResString(kStrUpdateFieldHint, kResOutput), kRtf)));
    m_text = EscapeText(ResString(kStrIndexPlaceholder, kResOutput | kResUpper));
    CRichBox* body = FlushText(true, true);
    SetScreenOnly(body, true);
    m_objectRefs[kRefIndexBody] = body;
    // Pagination builds the index once it knows the pages of the entries.
    m_pIndexBlock = body;
    m_buildIndex = [this] { BuildIndex(); };
}

void CGenRepDoc::BuildIndex()
{
    CRichBox* body = SectionBox(kRefIndexBody);
    CRichBox* heading = SectionBox(kRefIndexHeading);
    if (!body)
        return;
    QList<CRepIndexEntry> entries;
    const auto collect = [&](const QString& text, int page, int pageIndex) {
        entries.append(CollectIndexEntries(text, m_nOutputFormat, page, pageIndex));
    };
    for (CDrawObj* object : GetObjects()) {
        if (IsScreenOnly(object) || object == heading)
            continue;
        if (auto* box = dynamic_cast<CRichBox*>(object)) {
            if (box->m_nPageCount > 1 && !box->m_pieceEnds.isEmpty()) {
                for (int i = 0; i < box->m_nPageCount; ++i)
                    collect(box->GetPageText(i), box->m_nFirstPage + i, box->m_nOutputPage);
            } else {
                collect(box->m_text, box->m_nFirstPage, box->m_nOutputPage);
            }
        } else if (auto* picture = dynamic_cast<CPictureBox*>(object)) {
            collect(picture->GetCaptionText(), picture->m_nFirstPage, picture->m_nOutputPage);
        } else if (auto* table = dynamic_cast<CTableBox*>(object)) {
            table->CollectFootnotes([&](const QString& line) { collect(line, table->m_nFirstPage, table->m_nOutputPage); });
        }
    }
    const int firstNumber = m_options ? m_options->m_PedigreeNumber : 0;
    if (Format().WritesWebPages()) {
        const bool bold = m_options && (m_options->m_IndexEntryForm == 1 || m_options->m_IndexEntryForm == 2
                                           || m_options->m_IndexEntryForm == 4);
        // An individual's entry is named as the report names the person in
        // indexes: surname, a comma, the given names.
        const auto indexName = [this](int id) -> QString {
            if (!m_pDatabaseDoc)
                return m_nameSource ? m_nameSource(id) : QString();
            const CRepIndividual* entry = GetIndividual(id);
            return entry ? entry->indexName : QString();
        };
        NameIndexEntriesForWeb(entries, *this, firstNumber, bold, indexName);
    }
    SortIndexEntries(entries, 0);
    MergeIndexEntries(entries);
    RepIndexLayout layout;
    layout.columns = m_options ? std::clamp(m_options->m_IndexColumns + 1, 1, 3) : 1;
    layout.letterHeadings = m_options && m_options->m_IndexSwitch[1] != 0;
    layout.textWidth = m_nPaperWidth - m_marginLeft - m_marginRight;
    SectionWriterStyleState keep(*this);
    BeginParagraph(false);
    m_currentStyle = -1;
    m_currentAlignment = -1;
    CRepIndexWriter writer(*this, layout);
    const QString field = writer.Pass(entries, 0);
    if (heading)
        heading->m_suffix = field;
    QString visible = writer.Pass(entries, 1);
    // The writer took its three style switches at once: the style open at
    // the end is the one whose opening came last.
    if (Format().WritesWebPages()) {
        int open = -1;
        qsizetype at = -1;
        for (const int style : {15, 16, 21}) {
            const QString opening = m_styleOpen.value(style);
            const qsizetype found = opening.isEmpty() ? -1 : visible.lastIndexOf(opening);
            if (found > at) {
                at = found;
                open = style;
            }
        }
        if (open >= 0)
            visible += m_styleClose.value(open);
    }
    body->m_text = visible;
    body->m_nColumns = layout.columns;
    body->m_nColumnWidth = writer.ColumnWidth();
    body->m_nColumnSpacing = 50;
}

// --- Kind 8: endnotes -----------------------------------------------------------------------------

void CGenRepDoc::WriteEndnotesSection()
{
    const StartedSection started = SectionWriterStart(*this, CRepSection::kEndnotes);
    if (!started.section)
        return;
    if (Format().KeepsFields())
        started.heading->AppendPrefix(QStringLiteral("\\endnhere "));
    started.section->m_nFlags |= CRepSection::kFlagSectionBreak;
}

QString CGenRepDoc::EndnotesOf(const CDrawObj& object)
{
    if (auto* box = dynamic_cast<const CRichBox*>(&object))
        return box->m_footnoteTexts;
    if (auto* table = dynamic_cast<const CTableBox*>(&object))
        return table->m_cellTexts;
    if (auto* picture = dynamic_cast<const CPictureBox*>(&object))
        return picture->m_Footnote1; // its caption's notes
    return {};
}

void CGenRepDoc::GatherEndnotes(bool final)
{
    CRichBox* heading = SectionBox(kRefEndnotesHeading);
    if (!heading)
        return;
    // Gathered once: the objects after the heading are the notes already.
    const QList<CDrawObj*>& all = GetObjects();
    const qsizetype at = all.indexOf(heading);
    if (at >= 0 && at + 1 < all.size() && IsScreenOnly(all.at(at + 1)))
        return;
    // The notes of each object before the heading, in document order.
    NumberNotesThroughReport(true);
    QStringList notes;
    for (CDrawObj* object : GetObjects()) {
        if (object == heading)
            break;
        if (IsScreenOnly(object))
            continue;
        if (const QString text = EndnotesOf(*object); !text.isEmpty())
            notes.append(Format().WritesWebPages() ? WebNotesOfObject(text) : text);
    }
    if (notes.isEmpty()) {
        // Pages written as they were laid out may have had notes: the
        // heading stays for them.
        if (final && !EndnotesWrittenAsLaidOut()) {
            m_objectRefs[kRefEndnotesHeading] = nullptr;
            SectionWriterDropHeading(*this, heading, CRepSection::kEndnotes);
        }
        return;
    }
    CDrawObj* previous = heading;
    for (const QString& text : notes) {
        auto box = std::make_unique<CRichBox>(m_options.get(), this);
        box->m_text = text;
        box->m_nFirstPage = heading->m_nFirstPage;
        box->m_nOutputPage = heading->m_nOutputPage;
        box->m_nWidth = heading->m_nWidth;
        box->m_pSection = heading->m_pSection;
        previous = InsertObjectAfter(std::move(box), previous);
        SetScreenOnly(previous, true);
    }
}

void CGenRepDoc::NumberNotesThroughReport(bool everyTable, int firstNumber)
{
    // Each block or table takes its first number from the running number,
    // which its own notes (with or without a mark) advance.
    int running = firstNumber;
    for (CDrawObj* object : GetObjects()) {
        if (IsScreenOnly(object))
            continue;
        if (auto* box = dynamic_cast<CRichBox*>(object)) {
            box->m_nFootnoteStart = running;
            m_nRunningFootnote = running;
            box->GetNumberedText(true);
            running = std::max(running, m_nRunningFootnote);
        } else if (auto* table = dynamic_cast<CTableBox*>(object)) {
            // Gathering completes the rows with empty cells: unless asked
            // for every table, only tables with notes are gathered.
            bool marked = everyTable;
            table->CollectFootnotes([&marked](const QString& line) {
                marked = marked || line.contains(QLatin1String("\\chftn"));
            });
            m_nRunningFootnote = running;
            if (marked)
                table->CollectCellTexts(Format().WritesWebPages() ? kFootnotesHtml : 0u);
            running = std::max(running, m_nRunningFootnote);
        } else if (auto* picture = dynamic_cast<CPictureBox*>(object)) {
            // A picture's caption numbers its notes where the picture stands.
            m_nRunningFootnote = running;
            picture->NumberCaptionFootnotes(true);
            running = std::max(running, m_nRunningFootnote);
        }
    }
    m_nRunningFootnote = running;
}

// --- Kind 9: the second contents -------------------------------------------------------------------

void CGenRepDoc::WriteContentsListSection()
{
    const StartedSection started = SectionWriterStart(*this, CRepSection::kSecondContents);
    if (!started.section)
        return;
    // The word processor fills this field; the program never does.
    started.heading->AppendSuffix(kSectionTocField);
    m_text = EscapeText(ResString(kStrContentsListPlaceholder, kResOutput | kResUpper));
    m_objectRefs[kRefSecondContentsBody] = FlushText(true, true);
}
