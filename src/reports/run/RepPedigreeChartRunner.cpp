// The body of a Pedigree report in chart style. The key person's ancestors
// are placed by their Ahnentafel numbers on charts of G generations (the
// options' generations per chart); a person of a chart's last generation
// whose parents are in the report is shown twice: on that chart with the
// number of the chart it continues on, and as the root of that chart with
// the chart it came from. Charts are written one per page, in chart order.
//
// Printed pages (RTF) draw each chart with boxes and lines at fixed places
// of the page; web pages carry it as a table whose cell borders draw the
// brackets; a plain text file gets a tree drawn with box characters, since
// a text file cannot place anything.
#include "reports/run/RepPedigreeChartRunner.h"

#include "reports/FamilyLinks.h"

#include "reports/AncestorList.h"
#include "reports/EventPhrases.h"
#include "reports/GenRepDoc.h"
#include "reports/PedigreePages.h"
#include "reports/RepIndividualEntry.h"
#include "reports/ReportLines.h"
#include "reports/format/RepFormat.h"
#include "reports/run/RepRunContext.h"

#include "foundation/StringLoader.h"
#include "layout/RichBox.h"
#include "model/EventTagLookup.h"
#include "model/EventsSet.h"
#include "platform/FormatText.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionsDoc.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <algorithm>

namespace {

// Texts of the charts, in the report's language.
enum : int {
    kStrChartContinuesOn = 47646,   // "continued on chart %d"
    kStrChartContinuedFrom = 47648, // (chart, number)
    kStrChartHeading = 47650,       // (chart)
};

QString PedChartString(int id)
{
    QString text;
    return LoadResString(text, id, kResOutput);
}

// One appearance of a person on a chart.
struct PedChartRecord {
    int entry = -1; // index in the ancestor list; -1 for none
    bool clone = false;
    CBigInt128 chart;
    int depth = 0;
    int position = 0;
    int page = 0;
    int partner = -1; // the record of the same person's other appearance
};

// The parents of the person's preferred parent link.
std::pair<int, int> PedChartParents(DbDatabase& db, int child, bool includePrivate)
{
    const RepParentLink link = PreferredParentLink(db, child, includePrivate);
    return std::pair<int, int>(link.father, link.mother);
}

// The number shown with a chart person: with the pedigree's own numbering
// its position on the chart counted from 1, with Ahnentafel numbering its
// Ahnentafel number, else its report number (none when it has none).
QString PedChartNumberText(const RepAncestorEntry& person, int numbering, int position)
{
    if (numbering == 6)
        return QString::number(position + 1);
    if (numbering == 3)
        return person.bigNumber.ToString(10);
    return person.number > 0 ? QString::number(person.number) : QString();
}

// The tags a chart position shows: birth, marriage (the root and the men,
// who carry the couple's marriage) and death; marriage before death when
// the options put marriages first.
QStringList PedChartTags(int position, bool marriageFirst)
{
    const bool marriage = position == 0 || position % 2 == 1;
    QStringList tags{QStringLiteral("BIRT")};
    if (marriage && marriageFirst)
        tags << QStringLiteral("MARR");
    tags << QStringLiteral("DEAT");
    if (marriage && !marriageFirst)
        tags << QStringLiteral("MARR");
    return tags;
}

QString PedChartTagLabel(CEventsSet& events, const QString& tag, int language)
{
    EventTagInfo info;
    if (events.LookupTag(tag, language, kTagNearestLanguage, info) && !info.name.isEmpty())
        return info.name;
    return tag;
}

// The blank form of a position: its event labels with nothing after them.
QStringList PedChartBlankForm(CEventsSet& events, int position, bool marriageFirst, int language)
{
    QStringList lines;
    for (const QString& tag : PedChartTags(position, marriageFirst))
        lines << PedChartTagLabel(events, tag, language) + QLatin1Char(':');
    return lines;
}

// The chart as lines of text: each person in tree order (the father's
// line above, the mother's below), joined by box characters.
QStringList PedChartTextLines(int generations, const QStringList& names, const QList<QStringList>& details,
    const QList<int>& continuations, const QString& continuesFormat)
{
    const int positions = (1 << generations) - 1;
    const auto present = [&](int p) { return p < positions && (!names.value(p).isEmpty() || !details.value(p).isEmpty()); };
    const auto depthOf = [](int p) {
        int d = 0;
        for (int q = p; q > 0; q = (q - 1) / 2)
            ++d;
        return d;
    };
    // The columns left of a person: a bar where the line from an ancestor
    // to its child passes this row.
    const auto prefix = [&](int p, bool nameLine) {
        QList<int> chain;
        for (int q = p; q > 0; q = (q - 1) / 2)
            chain.prepend(q);
        QString text;
        for (int k = 0; k + 1 < chain.size(); ++k)
            text += (chain[k] % 2) != (chain[k + 1] % 2) ? QStringLiteral("│  ") : QStringLiteral("   ");
        if (!chain.isEmpty()) {
            const bool father = chain.last() % 2 == 1;
            if (nameLine)
                text += father ? QStringLiteral("┌─ ") : QStringLiteral("└─ ");
            else
                text += father ? QStringLiteral("│  ") : QStringLiteral("   ");
        }
        return text;
    };
    QStringList lines;
    std::function<void(int)> visit = [&](int p) {
        if (!present(p))
            return;
        visit(2 * p + 1);
        QString name = prefix(p, true) + names.at(p);
        if (continuations.value(p) > 0)
            name += QStringLiteral(" (") + FormatText(continuesFormat, continuations.value(p)) + QLatin1Char(')');
        lines << name;
        const QString below = prefix(p, false)
            + (present(2 * p + 2) && depthOf(p) + 1 < generations ? QStringLiteral("│  ") : QStringLiteral("   "));
        for (const QString& detail : details.value(p))
            lines << below + detail;
        visit(2 * p + 2);
    };
    visit(0);
    return lines;
}

// The name and the detail lines of a chart person (plain text): the name,
// then birth, marriage (the chart's men and root only) and death with date
// and place, from the content set of the person's generation within its
// chart.
void PedChartPersonFields(RepRunContext& context, int individualId, int position, int depth, QString& name,
    QStringList& details)
{
    CGenRepDoc& report = context.report;
    DbDatabase& db = context.database;
    CRepOptionsDoc& o = context.options;
    CRepIndividual* entry = report.GetIndividual(individualId);
    name = entry ? entry->fullName : QString();
    details.clear();
    CEventsSet events(&db);
    events.OpenChecked();
    // The content set of the person's generation within its chart.
    CRepEventPhrases phrases(report, db, CEventPhraseSettings::FromOptions(o, std::min(depth, 5)));
    const int language = phrases.Settings().language;
    // The person's first event of a tag; with the preferences asking for it
    // a christening stands for a missing birth and a burial for a missing
    // death.
    const COptionsDoc& preferences = GetOptionsDoc();
    const auto firstEvent = [&](const QString& tag, EventTagInfo& info, bool& found) {
        found = events.LookupTag(tag, language, kTagNearestLanguage, info);
        // A birth names the child in [Other] where the tag says so.
        const bool inOther = found && info.secondary == 1;
        const QList<QVariantList> rows = db.Query(inOther
                ? QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = ?1 AND [Other] = ?2 "
                                 "ORDER BY [Sort Date], [ID] LIMIT 1")
                : QStringLiteral("SELECT [ID] FROM [Events] WHERE [Tag] = ?1 AND ([Primary] = ?2 OR [Spouse] = ?2) "
                                 "ORDER BY [Sort Date], [ID] LIMIT 1"),
            {tag, individualId});
        return !rows.isEmpty() && events.FindByID(rows.first().at(0).toInt());
    };
    for (QString tag : PedChartTags(position, o.m_NarrativeChoice[4] != 0)) {
        EventTagInfo info;
        bool found = false;
        if (!firstEvent(tag, info, found)) {
            QStringList standIns;
            if (preferences.Christening && tag == QLatin1String("BIRT"))
                standIns = {QStringLiteral("CHR"), QStringLiteral("BAPM")};
            else if (preferences.Burial && tag == QLatin1String("DEAT"))
                standIns = {QStringLiteral("BURI"), QStringLiteral("CREM")};
            bool stood = false;
            for (const QString& standIn : std::as_const(standIns)) {
                if (firstEvent(standIn, info, found)) {
                    tag = standIn;
                    stood = true;
                    break;
                }
            }
            if (!stood)
                continue;
        }
        QString phrase = phrases.FormatDateAndPlace(events, 0);
        context.report.ApplyMarkupCodes(phrase);
        if (phrase.isEmpty())
            continue;
        details << (found && !info.name.isEmpty() ? info.name : tag) + QStringLiteral(": ") + phrase;
    }
}

} // namespace

int RepPedigreeChartRunner::Run(RepRunContext& context) const
{
    CGenRepDoc& report = context.report;
    DbDatabase& db = context.database;
    CRepOptionsDoc& o = context.options;
    const int key = context.section.m_KeyId;
    CPedigreePages pages(o.m_PedigreeChoice);
    const int generations = pages.Generations();
    const int positions = (1 << generations) - 1;
    // The form style (sub-kind 0) fills every empty position with a form.
    const bool blankForms = o.m_ReportSubtype == 0;
    const bool marriageFirst = o.m_NarrativeChoice[4] != 0;
    const int numbering = o.m_NarrativeChoice[2];
    const int firstChart = o.m_PedigreeNumber;
    const int lastGeneration = o.m_GenerationsMode == 1 ? std::max(o.m_LastGeneration, 1) : 1 << 20;
    report.m_pedigreeChartPlaces.clear();

    QList<RepAncestorEntry> ancestors;
    if (key > 0) {
        const bool includePrivate = context.options.ContentSwitch(2) != 0;
        CRepAncestorList list(2, numbering, false,
                              [&db, includePrivate](int child) { return PedChartParents(db, child, includePrivate); });
        list.Build(key);
        ancestors = list.Entries();
    }
    const auto kept = [&](int index) {
        return index >= 0 && index < ancestors.size() && ancestors.at(index).generation <= lastGeneration;
    };

    // Every person's place; a continuation root appears twice.
    QList<PedChartRecord> records;
    for (int i = 0; i < ancestors.size(); ++i) {
        if (!kept(i))
            continue;
        const RepAncestorEntry& person = ancestors.at(i);
        CPedigreePages::ChartPlace place = pages.GetChartPosition(person.bigNumber);
        if (place.depth == 0 && place.tier > 0) {
            const bool parentsShown = (person.flags & RepAncestorEntry::kParentsFound)
                && (kept(person.firstParent) || kept(person.secondParent));
            if (parentsShown) {
                PedChartRecord clone;
                clone.entry = i;
                clone.clone = true;
                clone.chart = place.chart;
                clone.partner = int(records.size()) + 1;
                records.append(clone);
            }
            // The person itself stands in the last generation of the chart before.
            place = pages.GetChartPosition(person.bigNumber, place.tier - 1);
        }
        PedChartRecord record;
        record.entry = i;
        record.chart = place.chart;
        record.depth = place.depth;
        record.position = place.position;
        if (!records.isEmpty() && records.last().clone && records.last().entry == i)
            record.partner = int(records.size()) - 1;
        records.append(record);
    }
    // Chart by chart, each chart's persons from its root outwards.
    QList<int> order(records.size());
    for (int i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&records](int a, int b) {
        const int chart = records[a].chart.Compare(records[b].chart);
        return chart != 0 ? chart < 0 : records[a].depth < records[b].depth;
    });
    int page = firstChart;
    for (int k = 0; k < order.size(); ++k) {
        if (k > 0 && records[order[k]].chart.Compare(records[order[k - 1]].chart) > 0)
            ++page;
        records[order[k]].page = page;
    }

    pages.ComputeGeometry(report.m_nPaperWidth, report.m_nPaperHeight, report.m_marginLeft, report.m_marginRight,
        report.m_marginTop, report.m_marginBottom, false);
    report.FlushText(true, false);
    CEventsSet events(&db);
    events.OpenChecked();
    const int language = CEventPhraseSettings::FromOptions(o, 0).language;
    const int pageHeight = report.m_nPaperHeight - report.m_marginTop - report.m_marginBottom - 100;
    // The line height of a name: the label font's height.
    const CLogFontEx* labelFont = report.GetStyleFont(3);
    const int lineHeight = std::max(12, std::abs(labelFont ? labelFont->lfHeight : 0) / 6);

    QStringList names(CPedigreePages::kPositions);
    QList<QStringList> details(CPedigreePages::kPositions);
    QList<int> continuations(CPedigreePages::kPositions, 0);
    QString heading;

    // Places a fixed box of text on the current page.
    const auto placeBox = [&](const QString& text, int x, int y, int width, int height) {
        report.m_text += text;
        CRichBox* box = report.FlushText(true, true);
        if (box)
            box->SetFrame(report.m_pageNumber, width, 1, y, x, height);
        return box;
    };
    const auto lines = [&](const QStringList& plain) {
        QStringList escaped;
        for (const QString& line : plain)
            escaped << report.EscapeText(line);
        return escaped.join(report.GetLineBreak());
    };

    // The chart built so far written out, and its texts cleared.
    const auto writeChart = [&]() {
        if (blankForms) {
            for (int p = 0; p < positions; ++p)
                if (names[p].isEmpty() && details[p].isEmpty()) {
                    details[p] = PedChartBlankForm(events, p, marriageFirst, language);
                    report.m_pedigreeChartPlaces.append(CGenRepDoc::PedigreeChartPlace{0, QString(), page, p,
                        CPedigreePages::GenerationClass(p), 0, 0});
                }
        }
        if (report.m_hasContent)
            report.StartNewPage(false);
        if (context.format.WritesWebPages()) {
            QStringList detailTexts;
            for (const QStringList& d : std::as_const(details))
                detailTexts << d.join(u'\n');
            pages.WriteHtmlChart(report, heading, names, detailTexts, continuations, false, o.m_TreeLineStyle != 0);
        } else if (context.format.IsPlainText()) {
            QStringList all{heading, QString()};
            all << PedChartTextLines(generations, names, details, continuations, PedChartString(kStrChartContinuesOn));
            report.m_text += report.SwitchStyle(CGenRepDoc::kStyleBody, 0) + lines(all) + report.GetParagraphEnd();
            report.FlushText(true, true);
        } else {
            placeBox(report.SwitchStyle(3, 0) + report.EscapeText(heading) + report.GetParagraphEnd(), 0, 0,
                report.m_textWidth, -1);
            for (int p = 0; p < positions; ++p) {
                if (names[p].isEmpty() && details[p].isEmpty())
                    continue;
                const int c = CPedigreePages::GenerationClass(p);
                const int left = pages.columns[c] + 5;
                const int width = pages.columns[c + 1] - pages.columns[c] - 10;
                const int y = pages.rowY[p];
                // The name stands on the line: its box ends there, as high
                // as its text needs.
                const QString nameText = report.SwitchStyle(CGenRepDoc::kStyleBody, 0) + report.EscapeText(names[p]);
                const int nameHeight = std::max(lineHeight, report.MeasuredTextHeight(nameText, width));
                placeBox(nameText + report.GetParagraphEnd(), left, y - nameHeight, width, nameHeight);
                // The details fill the room down to the next name on the
                // chart, and at least their first line shows.
                const int detailHeight = std::min(2 * pages.levelOffsets[c] - lineHeight, pageHeight - y);
                if (!details[p].isEmpty()) {
                    const int firstLine = report.MeasuredTextHeight(
                        report.SwitchStyle(CGenRepDoc::kStyleBody, 0) + report.EscapeText(details[p].first()), width);
                    placeBox(report.SwitchStyle(CGenRepDoc::kStyleBody, 0) + lines(details[p]) + report.GetParagraphEnd(),
                        left, y, width, std::max({lineHeight, firstLine, detailHeight}));
                }
                if (continuations[p] > 0) {
                    // The chart it continues on, at the right end of its line.
                    const int markWidth = width / 4;
                    const QString mark = report.SwitchStyle(CGenRepDoc::kStyleBody, 0)
                        + report.GetAlignment(2, report.m_pageNumber) + QString::number(continuations[p]);
                    const int markHeight = std::max(lineHeight, report.MeasuredTextHeight(mark, markWidth));
                    placeBox(mark + report.GetParagraphEnd(), left + width - 10 - markWidth, y - markHeight, markWidth,
                        markHeight);
                    report.GetAlignment(1, report.m_pageNumber);
                }
            }
            if (o.m_TreeLineStyle != 0) {
                AddReportConnectorLine(report, pages.columns[0], pages.rowY[0], pages.rootColumnEnd, pages.rowY[0], 0, 0);
                for (int p = 1; p < positions; ++p) {
                    const int c = CPedigreePages::GenerationClass(p);
                    AddReportConnectorLine(report, pages.columns[c], pages.rowY[(p - 1) / 2], pages.columns[c + 1],
                        pages.rowY[p], 0, 0);
                }
            }
            // A word processor hangs the boxes on the paragraph that follows
            // them: an empty one keeps them on this chart's page.
            report.m_text += report.SwitchStyle(CGenRepDoc::kStyleBody, 0) + report.GetParagraphEnd();
            report.FlushText(true, true);
        }
        report.m_hasContent = 1;
        names.fill(QString());
        for (QStringList& d : details)
            d.clear();
        continuations.fill(0);
    };

    if (records.isEmpty()) {
        // Nobody to start from: one blank chart.
        heading = FormatText(PedChartString(kStrChartHeading), firstChart);
        writeChart();
        return 1;
    }
    for (int k = 0; k < order.size(); ++k) {
        if (context.Cancelled())
            return 0;
        const PedChartRecord& record = records[order[k]];
        if (k > 0 && record.page != page) {
            writeChart();
            heading.clear();
        }
        page = record.page;
        const RepAncestorEntry& person = ancestors.at(record.entry);
        // A living person the report leaves out leaves the place empty.
        // (The report's entries of people it only mentions carry the
        // left-out bit too: the person's living mark and the setting decide.)
        if (const CRepIndividual* entry = report.GetIndividual(person.id);
            entry && entry->living != 0 && entry->Context() && entry->Context()->settings.livingMode == 0) {
            // The chart keeps its heading.
            if (record.clone || record.position == 0)
                heading = FormatText(PedChartString(kStrChartHeading), record.page);
            continue;
        }
        const int position = record.clone ? 0 : record.position;
        const int depth = record.clone ? 0 : record.depth;
        CGenRepDoc::PedigreeChartPlace place;
        place.individualId = person.id;
        place.chartPage = record.page;
        place.position = position;
        place.depth = depth;
        place.numberText = PedChartNumberText(person, numbering, position);
        QString name;
        PedChartPersonFields(context, person.id, position, depth, name, details[position]);
        names[position] = place.numberText.isEmpty() ? name : place.numberText + QStringLiteral(". ") + name;
        if (position == 0) {
            heading = FormatText(PedChartString(kStrChartHeading), record.page);
            // The first chart's caption, on the heading's line.
            const QString caption = QString(o.m_PedigreeText)
                                        .replace(QStringLiteral("[CR]"), QStringLiteral(" "))
                                        .replace(QStringLiteral("[TAB]"), QStringLiteral(" "))
                                        .simplified();
            if (record.page == firstChart && !caption.isEmpty())
                heading += QLatin1Char(' ') + caption;
            if (record.clone && record.partner >= 0) {
                const PedChartRecord& from = records[record.partner];
                place.continuedFromPage = from.page;
                const QString fromNumber = PedChartNumberText(person, numbering, from.position);
                heading += QLatin1Char(' ') + FormatText(PedChartString(kStrChartContinuedFrom), from.page, fromNumber);
            }
        }
        if (!record.clone && record.partner >= 0) {
            place.continuationPage = records[record.partner].page;
            continuations[position] = place.continuationPage;
        }
        report.m_pedigreeChartPlaces.append(place);
    }
    writeChart();
    return 1;
}
