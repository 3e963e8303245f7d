/*
 * Builds the HTML that surrounds a report's pages: names, heads, navigation bars and notes. The
 * Report functions read the settings from the report and pass plain structures to WebPageHead and
 * WebNavigationBar, which know nothing of the report. ReportWebNavigation is called once for a set
 * of pages and its result is reused for each bar. Links, page names and picture files are tied
 * together only by matching text, so a change to one naming rule has to be made in the others as
 * well.
 */
#include "reports/WebPages.h"

#include "reports/GenRepDoc.h"

#include "foundation/StringLoader.h"
#include "layout/DrawObj.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QPolygon>

namespace {

constexpr int kStartPicture = 383, kNextPicture = 384, kPrevPicture = 385, kEndPicture = 386;
constexpr int kHomeLinkText = 33144;

// Margins are in hundredths of an inch: 125 becomes "1.25".
QString Inches(int units)
{
    return QString::number(units * 0.01, 'f', 2);
}

// A button of 19 x 22 pixels: a triangle pointing the way, with a bar at
// the first and last page.
QImage NavigationPicture(int pictureId)
{
    QImage image(19, 22, QImage::Format_RGB32);
    image.fill(QColor(0xE0, 0xE0, 0xE0));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x20, 0x40, 0x80));
    // Next and end point right, the other two left; the bar of the start and end pictures stands
    // on the side the arrow points to.
    const bool forward = pictureId == kNextPicture || pictureId == kEndPicture;
    const QPolygon arrow = forward ? QPolygon({QPoint(5, 4), QPoint(14, 11), QPoint(5, 18)})
                                   : QPolygon({QPoint(14, 4), QPoint(5, 11), QPoint(14, 18)});
    painter.drawPolygon(arrow);
    if (pictureId == kStartPicture)
        painter.drawRect(2, 4, 2, 14);
    if (pictureId == kEndPicture)
        painter.drawRect(15, 4, 2, 14);
    // Ended before the return so that no painter is still active on the image handed out.
    painter.end();
    return image;
}

} // namespace

// A first number of 9 and a count of 3 with the prefix "tree" give tree09, tree10 and tree11.
// WebNavigationLinks forms its targets by the same rule, and the two must stay in step.
QStringList WebPageNames(const QString& prefix, int firstNumber, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i)
        names.append(CGenRepDoc::SafePageName(prefix + QString::asprintf("%02d", firstNumber + i)));
    return names;
}

QString WebPageHead(const RepWebHead& head, int pageIndex)
{
    QString text = QStringLiteral("<html><head><meta charset=\"utf-8\"><title>") + head.title.toHtmlEscaped()
        + QStringLiteral("</title>\n<style type=\"text/css\">\n");
    // Pages other than a title page start half an inch higher, but never above 0: a top margin of
    // 100 becomes 0.50in, one of 30 becomes 0.00in.
    int top = head.marginTop;
    if (pageIndex > 0 || !head.titlePage)
        top = std::max(0, top - 50);
    text += QStringLiteral("body {margin-left:%1in; margin-top:%2in; margin-right:%3in;}")
                .arg(Inches(head.marginLeft), Inches(top), Inches(head.marginRight));
    text += QStringLiteral("\ndiv.float {float: left;}\ndiv.float p {text-align: center;}");
    if (head.treeRules) {
        // These are the classes CTextTree::HtmlRows writes into its cells. A class renamed or
        // added there needs its rule here, or the lines disappear from the page.
        static const char* const kTreeRules[] = {
            "td.vbar {border-left: 1px solid #000000;vertical-align: top;width: 4%}",
            "td.Lvbar {border-left: 1px solid #000000;vertical-align: top;width: 4%;line-height: 2.5mm}",
            "td.L {border-left: 1px solid #000000; border-bottom: 1px solid #000000;vertical-align: top;width: 4%;line-height: 2.5mm}",
            "td.Rvbar {border-left: 1px solid #000000;vertical-align: top;width: 4%;line-height: 2.5mm}",
            "td.R {border-left: 1px solid #000000; border-top: 1px solid #000000;vertical-align: top;width: 4%;line-height: 2.5mm}",
            "td.blank {width: 4%}",
            "td.Lblank {width: 4%;line-height: 2.5mm}",
            "td.Rblank {width: 4%;line-height: 2.5mm}",
            "td.text {line-height: 5mm}",
            "hr.hbar {color: #000000;height: 1px}",
        };
        for (const char* rule : kTreeRules)
            text += QLatin1Char('\n') + QString::fromLatin1(rule);
    }
    text += QStringLiteral("\n</style>\n</head><body>");
    return text;
}

// Leaves the back buttons off the first page and the forward buttons off the last. On the middle
// page of three, pictures receives 383, 385, 384 and 386, in the order of the buttons; it may be
// null when the ids are not wanted.
QString WebNavigationBar(const RepWebNavigation& navigation, int pageIndex, QList<int>* pictures)
{
    // Written once per page of a site of thousands: the bar is put together
    // in one buffer.
    const QStringList& names = navigation.pageNames;
    const qsizetype n = names.size();
    QString text;
    text.reserve(640);
    text += QLatin1String("\n<hr><p align=center>");
    const auto link = [&text](const QString& target) {
        text += QLatin1String("<a href=\"");
        text += target;
        text += QLatin1String(".htm\">");
    };
    // The folder and file names written here have to match those EnsureNavigationImage and
    // NavigationImageName use, or the buttons point to missing pictures.
    const auto button = [&](const QString& target, int id, QLatin1StringView file, QLatin1StringView alt) {
        link(target);
        text += QLatin1String("<img src=\"images/");
        text += file;
        text += QLatin1String("\" border=0 ALT=\"");
        text += alt;
        text += QLatin1String("\"></a>");
        if (pictures)
            pictures->append(id);
    };
    if (pageIndex > 0 && n > 0) {
        button(names.first(), kStartPicture, QLatin1String("start.jpg"), QLatin1String("First"));
        button(names.value(pageIndex - 1), kPrevPicture, QLatin1String("prev.jpg"), QLatin1String("Previous"));
    }
    if (pageIndex < n - 1) {
        button(names.value(pageIndex + 1), kNextPicture, QLatin1String("next.jpg"), QLatin1String("Next"));
        button(names.last(), kEndPicture, QLatin1String("end.jpg"), QLatin1String("Last"));
    }
    text += QLatin1String("</p>");
    // Opens the footnote style but does not close it; ReportWebNavigationBar adds the closing part
    // after the bar.
    text += navigation.footnoteStyle;
    text += QLatin1String("<p align=center>");
    // Links prepared beforehand are used as they stand, so a change to the sections or home page
    // after they were made does not show in the bar.
    text += navigation.links.isEmpty() ? WebNavigationLinks(navigation) : navigation.links;
    text += QLatin1String("</p>");
    return text;
}

QString WebNavigationLinks(const RepWebNavigation& navigation)
{
    QString text;
    for (const RepWebSectionLink& section : navigation.sections) {
        text += QLatin1String("<a href=\"");
        // The section's page is an index from 0, so the first number is added: index 4 with first
        // number 1 links to page 05.
        text += CGenRepDoc::SafePageName(navigation.prefix + QString::asprintf("%02d", section.page + navigation.firstNumber));
        text += QLatin1String(".htm\">");
        text += section.title.toHtmlEscaped();
        text += QLatin1String("</a>&nbsp;&nbsp;&nbsp;&nbsp;");
    }
    // Without a home address there is no home link, even if a text for it is set; an address
    // without a text gets the label from the string resources.
    if (!navigation.homeUrl.isEmpty()) {
        const QString label = navigation.homeText.isEmpty() ? ResString(kHomeLinkText, kResOutput) : navigation.homeText;
        text += QLatin1String("<a href=\"");
        text += navigation.homeUrl.toHtmlEscaped();
        text += QLatin1String("\">");
        text += label.toHtmlEscaped();
        text += QLatin1String("</a>");
    }
    return text;
}

QString NavigationImageName(int pictureId)
{
    switch (pictureId) {
    case kStartPicture: return QStringLiteral("start.jpg");
    case kNextPicture: return QStringLiteral("next.jpg");
    case kPrevPicture: return QStringLiteral("prev.jpg");
    case kEndPicture: return QStringLiteral("end.jpg");
    default: return {};
    }
}

// Draws a picture only when its file is missing, so calling it again for the same button costs
// little.
bool EnsureNavigationImage(const QString& folder, int pictureId)
{
    // An unknown id is turned away before the images folder is created.
    const QString name = NavigationImageName(pictureId);
    if (name.isEmpty())
        return false;
    const QString images = QDir(folder).filePath(QStringLiteral("images"));
    if (!QDir().mkpath(images))
        return false;
    const QString path = QDir(images).filePath(name);
    // Only the presence of the file counts, so a picture of the user's own under this name stays
    // in use.
    if (QFileInfo::exists(path))
        return true;
    return NavigationPicture(pictureId).save(path, "JPG");
}

QString ReportWebPageHead(const CGenRepDoc& report, int pageIndex)
{
    RepWebHead head;
    head.title = report.m_title;
    // The report keeps its margins in the order left, top, right.
    head.marginLeft = report.m_reportMargins[0];
    head.marginTop = report.m_reportMargins[1];
    head.marginRight = report.m_reportMargins[2];
    head.titlePage = report.Options() && report.Options()->m_TitlePageOn != 0;
    // Outline and ancestor text trees draw their lines with these rules.
    head.treeRules = report.m_generator.trees[0] != 0 || report.m_generator.trees[2] != 0;
    return WebPageHead(head, pageIndex);
}

namespace {
// The index of the style in both the opening and the closing style lists; the bar takes one from
// each, so both have to use the same index.
constexpr int kFootnoteStyle = 23;
}

// The page names come from the caller, while the section links are formed from the report's prefix
// and first number; both have to rest on the same values for the links to meet the pages.
RepWebNavigation ReportWebNavigation(const CGenRepDoc& report, const QStringList& pageNames)
{
    RepWebNavigation navigation;
    navigation.pageNames = pageNames;
    navigation.prefix = report.m_webPrefix;
    navigation.firstNumber = report.Options() ? report.Options()->m_PedigreeNumber : 0;
    navigation.footnoteStyle = report.m_styleOpen.value(kFootnoteStyle);
    for (const auto& layoutSection : report.Sections()) {
        const auto* section = dynamic_cast<const CRepSection*>(layoutSection.get());
        // A section with either flag gets no link, nor does a layout section that is not a report
        // section.
        if (!section || (section->m_nFlags & (CRepSection::kFlagNoStart | CRepSection::kFlagNoStartB)))
            continue;
        int ref = -1;
        switch (section->m_SectionType) {
        case CRepSection::kContents: ref = CGenRepDoc::kRefContentsHeading; break;
        case CRepSection::kSources: ref = CGenRepDoc::kRefSourcesHeading; break;
        case CRepSection::kIndex: ref = CGenRepDoc::kRefIndexHeading; break;
        case CRepSection::kEndnotes: ref = CGenRepDoc::kRefEndnotesHeading; break;
        // This continues the loop over the sections, so ref is a valid index whenever the code
        // below is reached.
        default: continue;
        }
        const CDrawObj* heading = report.m_objectRefs[size_t(ref)];
        // The page the heading was written on is preferred; without a heading object the section's
        // page group stands in.
        navigation.sections.append({section->m_Title, heading ? heading->m_nOutputPage : section->m_PageGroup});
    }
    const COptionsDoc& preferences = GetOptionsDoc();
    navigation.homeUrl = preferences.HomePageURL;
    navigation.homeText = preferences.HomePageText;
    // Has to come last: the links are made from the prefix, first number, sections and home page
    // set above.
    navigation.links = WebNavigationLinks(navigation);
    return navigation;
}

QString ReportWebNavigationBar(const CGenRepDoc& report, const RepWebNavigation& navigation, int pageIndex)
{
    return WebNavigationBar(navigation, pageIndex, nullptr) + report.m_styleClose.value(kFootnoteStyle);
}

// Cuts the text at each paragraph end, strips the opening "\pard " and wraps what is left as an
// HTML paragraph. Two notes "One" and "Two" give two paragraphs; one that is blank after trimming
// gives none.
QString WebNotesOfObject(const QString& notes)
{
    QString html;
    const QString end = QStringLiteral("\\par\n");
    qsizetype from = 0;
    while (from < notes.size()) {
        // The line break belongs to the mark searched for, so the start of "\pard" is not taken
        // for a paragraph end. A last note without the mark runs to the end of the text.
        qsizetype to = notes.indexOf(end, from);
        if (to < 0)
            to = notes.size();
        QString note = notes.mid(from, to - from);
        if (note.startsWith(QLatin1String("\\pard ")))
            note.remove(0, 6);
        note = note.trimmed();
        // The note style may open the paragraph itself.
        if (!note.isEmpty())
            html += (note.startsWith(QLatin1String("<p>")) ? QString() : QStringLiteral("<p>")) + note
                + QStringLiteral("</p>\n");
        // Steps over the mark as well; after an unended last note this lies beyond the text and
        // ends the loop.
        from = to + end.size();
    }
    return html;
}

QString WebPageNotes(const QStringList& notesOfObjects)
{
    QString html;
    for (const QString& notes : notesOfObjects)
        html += WebNotesOfObject(notes);
    // The rule is added only once some note has produced HTML, so a page whose notes are all blank
    // gets no stray line.
    return html.isEmpty() ? html : QStringLiteral("\n<hr>\n") + html;
}

// Works on a copy and leaves the page passed in unchanged. With the notes page "tree12", a link to
// "#fn3" becomes one to "tree12.htm#fn3". Only links that start with exactly this text are
// changed, so the marks have to be written in this form.
QByteArray WebNoteLinksTo(const QByteArray& page, const QString& notesPage)
{
    QByteArray linked = page;
    return linked.replace("<a href=\"#fn", "<a href=\"" + notesPage.toUtf8() + ".htm#fn");
}
