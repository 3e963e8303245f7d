/*
 * Builds, measures, paints and saves the legend box of a chart. A measuring call of Draw empties
 * the legend, fills it with rows from the options and from the name types, event tags and
 * citations recorded by the chart, then gives each visible row its size; a painting call walks the
 * same rows from top to bottom. Rows that don't fit the height limit move to a further legend
 * added to the chart. What the chart has recorded must be complete before measuring, because
 * listing the sources also writes new numbers into the chart's citation map. Loaded legends keep
 * their saved rows instead of building them.
 */
#include "charts/ChartLegend.h"

#include "charts/Box.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/IndividualNode.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "model/CitationsSet.h"
#include "model/SourceTemplateSet.h"
#include "database/LineageStruct.h"
#include "foundation/StringLoader.h"
#include "layout/DrawMediaObj.h"
#include "layout/LayoutArchive.h"
#include "platform/MessageBoxes.h"
#include "queries/QueryDoc.h"
#include "layout/MyDC.h"

#include <QFileInfo>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

// The generation texts get their count through the %d replacement in LegendText, while the two
// date texts are filled by QString::arg, so the placeholders in the resources have to match these
// two ways.
enum : int {
    kStrEveryoneSentence = 479,   // part 5: everyone
    kStrKeyIndividual = 2848,
    kStrKeyIndividuals = 1850,
    kStrSelectionLabel = 41894,
    kStrStylesLabel = 41895,
    kStrAncestorsAndDescendants = 41896,
    kStrAllAncestors = 41897,
    kStrAncestorGenerations = 41898,
    kStrBothGenerations = 41899,
    kStrAllDescendants = 41900,
    kStrNoDescendants = 41901,
    kStrEveryAncestorAndDescendant = 41902,
    kStrOnlyKeyPeople = 41903,
    kStrAncestorsToDate = 41904,
    kStrDescendantGenerations = 41905,
    kStrDescendantsToDate = 41906,
    kStrRelativesUp = 41907,
    kStrRelativesDown = 41908,
    kStrAllRelatives = 41909,
    kStrRelativesUpGenerations = 41910,
    kStrRelativesDownGenerations = 41911,
    kStrRelativesBothGenerations = 41912,
    kStrNearRelatives = 41547,
    kStrAnd = 41557,
    kStrIbid = 1898,
    kStrCitationFallback = 41913,
    kStrQueryFileMissing = 2234,
};
// Option values of what the legend shows.
enum : int {
    kValueLegendSelection = 121,
    kValueLegendKeyIndividuals = 122,
    kValueLegendStyleList = 123,
    kValueLegendAbbreviations = 124,
    kValueLegendSources = 125,
    kValueLegendSourceBit8 = 126,
    kValueLegendMergeSources = 127,
    kValueLegendStylePictures = 128,
};
// Picture rows: at least this tall, the picture this far in and this
// large, the text this far right (hundredths of an inch).
constexpr int kLegendPictureRow = 40;
// The inset on both sides and the picture fill the row exactly: 4 + 32 + 4 = 40. Change the three
// values together.
constexpr int kLegendPictureInset = 4;
constexpr int kLegendPictureSize = 32;

constexpr int kWrapDefault = 500; // five inches
constexpr unsigned kOutputLanguage = 0x200;

// Replaces every %d in the text. Other placeholders such as %1 pass through for the caller's arg,
// and the argument is ignored when the text has no %d.
QString LegendText(int id, int argument = 0)
{
    QString text = ResString(id, kOutputLanguage);
    if (text.contains(QLatin1String("%d")))
        text.replace(QLatin1String("%d"), QString::number(argument));
    return text;
}

// Rounds halves upwards, for negative values too: 5 by 0.5 gives 3, and -5 by 0.5 gives -2.
int ScaleRound(int value, double factor)
{
    return int(std::floor(value * factor + 0.5));
}

// Ten points become 14 units: 1000 / 72 is 13.9, plus 0.5, cut to an int. The lower limit of 1 is
// needed because Qt does not accept a pixel size of zero or less.
QFont LegendFont(int pointSize, bool bold)
{
    QFont font(QStringLiteral("Arial"));
    // Page units are hundredths of an inch: a point is 100/72 of them.
    font.setPixelSize(std::max(1, int(pointSize * 100 / 72.0 + 0.5)));
    font.setBold(bold);
    return font;
}

} // namespace

// Used by the class factory when a layout is loaded; Serialize then sets the chart and its options
// from the archive's document.
CChartLegend::CChartLegend() : CLegendBox() {}

// The rectangle is a placeholder: MeasureContent keeps its left and top and replaces the size. A
// null chart is allowed and leaves the legend without a database.
CChartLegend::CChartLegend(CChartOptionsDoc* options, CGenChartDoc* chart)
    : m_pChart(chart), m_pChartOptions(options)
{
    m_position = PageRect{0, 0, 100, 50};
    m_pOwner = chart;
    m_pOptions = options;
    m_pDatabaseDoc = chart ? chart->DatabaseDoc() : nullptr;
}

CChartLegend::~CChartLegend() = default;

// A placement above zero in the legend's own settings wins; otherwise the chart option decides.
// Without options the setting is returned as it is, which may be zero or less.
int CChartLegend::Placement() const
{
    if (m_settings.placement > 0 || !m_pChartOptions)
        return m_settings.placement;
    return m_pChartOptions->Value(CChartOptionsDoc::kValueLegendPlacement);
}

void CChartLegend::RecalcPosition(CMyDC* dc)
{
    RecalcRowPosition(dc, Placement());
}

// Has to run before BuildContent, which only appends; otherwise a rebuild would show each row
// twice.
void CChartLegend::ClearContent()
{
    m_rows.clear();
    m_sections.clear();
}

// The returned reference stays valid while more rows are added, because the vector holds pointers
// and not the rows themselves. The kind shares its field with flags such as kRowWrapped, so later
// tests must mask it.
CBoxPart& CChartLegend::AddRow(int kind, const QString& key, const QString& description)
{
    auto row = std::make_unique<CBoxPart>();
    row->m_nFlags = kind;
    row->m_strLabel = key;
    row->m_strText = description;
    m_rows.push_back(std::move(row));
    return *m_rows.back();
}

// Describes which relatives the chart selects. When both directions have the same mode, one
// combined text stands for both and no descendant part is made; otherwise the two parts are
// joined. With mode 2, 3 and 3 generations give the combined text with a 3, while 3 and 4 give two
// parts.
QString CChartLegend::SelectionSentence(const CChartOptionsDoc& options)
{
    const int type = options.ChartType();
    if (type == CChartOptionsDoc::kEveryone)
        return ResString(kStrEveryoneSentence, kOutputLanguage, 5);
    const CLineageStruct& lineage = options.GetLineage();
    QString ancestors, descendants;
    bool both = false;
    switch (lineage.m_AncestorMode) {
    case 0:
        both = lineage.m_DescendantMode == 0;
        ancestors = LegendText(both ? kStrEveryAncestorAndDescendant : kStrAncestorsAndDescendants);
        break;
    case 1:
        both = lineage.m_DescendantMode == 1;
        ancestors = LegendText(both ? kStrOnlyKeyPeople : kStrAllAncestors);
        break;
    case 2:
        both = lineage.m_DescendantMode == 2 && lineage.m_DescendantGenerations == lineage.m_AncestorGenerations;
        ancestors = LegendText(both ? kStrBothGenerations : kStrAncestorGenerations, lineage.m_AncestorGenerations);
        break;
    // The division drops the last five digits of the stored limit: 180001010 is shown as 1800.
    // This mode has no combined text, so both stays false even when the limits are equal.
    case 3: ancestors = LegendText(kStrAncestorsToDate).arg(lineage.m_AncestorDateLimit / 100000); break;
    default: break;
    }
    if (!both) {
        switch (lineage.m_DescendantMode) {
        case 0: descendants = LegendText(kStrAllDescendants); break;
        case 1: descendants = LegendText(kStrNoDescendants); break;
        case 2: descendants = LegendText(kStrDescendantGenerations, lineage.m_DescendantGenerations); break;
        case 3: descendants = LegendText(kStrDescendantsToDate).arg(lineage.m_DescendantDateLimit / 100000); break;
        default: break;
        }
    }
    if (type == CChartOptionsDoc::kAncestor)
        descendants.clear();
    else if (type == CChartOptionsDoc::kDescendant)
        ancestors.clear();
    else if (type == CChartOptionsDoc::kRelated)
        ancestors = LegendText(kStrNearRelatives), descendants.clear();
    // The joining word is written only between two parts that both have text. If neither has any,
    // the result is empty and BuildContent leaves the row out.
    QString sentence = ancestors;
    if (!descendants.isEmpty())
        sentence += (sentence.isEmpty() ? QString() : QLatin1Char(' ') + LegendText(kStrAnd) + QLatin1Char(' '))
            + descendants;
    return sentence;
}

// Appends the rows in the order they are read: title, abbreviations, key people, selection,
// styles, style pictures, sources. The title row is added even when its text is empty; it then
// measures to zero height.
void CChartLegend::BuildContent()
{
    m_sections.push_back(std::make_unique<CBoxSection>());
    QString title = m_pChartOptions ? m_pChartOptions->Text(CChartOptionsDoc::kTextLegend) : QString();
    if (title.isEmpty() && m_pChartOptions)
        title = m_pChartOptions->Text(CChartOptionsDoc::kTextLegendTemplate);
    AddRow(kRowTitle, QString(), title);
    if (m_settings.showAbbreviations)
        BuildAbbreviationRows();
    m_keyColour = 0;
    // The abbreviation rows come before this exit because they need only the chart and its
    // database; what follows dereferences the options.
    if (!m_pChartOptions)
        return;
    if (m_settings.showKeyIndividuals && m_pChart) {
        QStringList names;
        // Keeps the order of the members in the lineage. A person is named from the first box
        // found for them, so several boxes give one name, and a member without a box is left out.
        for (const int member : m_pChartOptions->GetLineage().m_Members) {
            for (const auto& [node, box] : m_pChart->m_NodeBoxes.asKeyValueRange()) {
                if (node->m_ID == member && !box->m_parts.empty()) {
                    names.append(box->m_parts.front()->m_strText);
                    break;
                }
            }
        }
        if (!names.isEmpty()) {
            // Singular or plural follows the names found, not the members selected: three members
            // of whom one has a box give the singular.
            const QString label = ResString(names.size() == 1 ? kStrKeyIndividual : kStrKeyIndividuals, kOutputLanguage);
            // The single space counts as a key. MeasureContent therefore gives this row the common
            // key column, and its text starts in line with the descriptions of the abbreviations.
            AddRow(kRowKey, QStringLiteral(" "), label + QStringLiteral(": ") + names.join(QStringLiteral(", ")));
        }
    }
    if (m_settings.showSelection) {
        const QString sentence = SelectionSentence(*m_pChartOptions);
        if (!sentence.isEmpty())
            AddRow(kRowKey, QStringLiteral(" "), ResString(kStrSelectionLabel, kOutputLanguage) + QStringLiteral(": ") + sentence);
    }
    if (m_settings.showStyleList) {
        QStringList names;
        for (const CChartStyleSet& style : m_pChartOptions->StyleSets()) {
            if (!style.m_strName.isEmpty())
                names.append(style.m_strName);
        }
        if (!names.isEmpty())
            AddRow(kRowStyleList, QStringLiteral(" "),
                ResString(kStrStylesLabel, kOutputLanguage) + QStringLiteral(": ") + names.join(QStringLiteral("; ")));
    }
    if (m_settings.showStylePictures)
        BuildStylePictureRows();
    if (m_settings.listSources)
        BuildSourceRows();
}

// Touches only the switches for what is shown; sizes, colours, margins and placement in the
// settings stay as the caller set them.
void CChartLegend::ReadShowSwitches(const CChartOptionsDoc& options, LegendSettings& settings)
{
    settings.showSelection = options.Value(kValueLegendSelection) != 0;
    settings.showKeyIndividuals = options.Value(kValueLegendKeyIndividuals) != 0;
    settings.showStyleList = options.Value(kValueLegendStyleList) != 0;
    settings.showAbbreviations = options.Value(kValueLegendAbbreviations) != 0;
    settings.listSources = options.Value(kValueLegendSources) != 0;
    settings.sourceOptionBit8 = options.Value(kValueLegendSourceBit8) != 0;
    settings.mergeSources = options.Value(kValueLegendMergeSources) != 0;
    settings.showStylePictures = options.Value(kValueLegendStylePictures) != 0;
}

// Explains the abbreviations the boxes really used: an entry gets a row only if the chart has
// recorded its use. Each key ends with one space, which separates it from the description.
void CChartLegend::BuildAbbreviationRows()
{
    if (!m_pChart || !m_pDatabaseDoc)
        return;
    // The name types of further names, in the type list's order.
    if (!m_pChart->m_UsedNameTypes.isEmpty()) {
        for (const CIdentTypeEntry& type : m_pDatabaseDoc->Lookups().GetIdentTypes(true)) {
            if (!type.label.isEmpty() && m_pChart->m_UsedNameTypes.contains(type.typeId))
                AddRow(kRowKey, type.label + QLatin1Char(' '), type.name);
        }
    }
    // Role uses are kept in the same set as the event tags, so an empty set rules out the role
    // rows below as well.
    if (m_pChart->m_UsedEventTags.isEmpty())
        return;
    // The event tags, in the order of the tag cache the boxes took their
    // labels from.
    const CEventTagCache& tags = m_pDatabaseDoc->Lookups().GetEventTagCache(true);
    for (const CEventTagEntry& entry : tags.entries) {
        if (entry.chartLabel.isEmpty() || !m_pChart->m_UsedEventTags.contains(entry.tag))
            continue;
        QString key = entry.chartLabel;
        // Removing all trailing blanks before adding one gives equal gaps: a label ending in three
        // blanks and one ending in none both end in one.
        while (key.endsWith(QLatin1Char(' ')))
            key.chop(1);
        AddRow(kRowKey, key + QLatin1Char(' '), entry.name);
    }
    // The roles whose own texts labelled event lines: forward, then reverse.
    for (const CEventTemplateEntry& role : m_pDatabaseDoc->Lookups().GetEventTemplates()) {
        // A tag that isn't in the cache gives a negative index; the role is then described by its
        // prompt alone, without the tag name in front.
        const int at = tags.Find(role.tag);
        const QString tagName = at >= 0 ? tags.entries.at(at).name : QString();
        // The two directions are recorded under separate keys, so a role can give no row, one row
        // or two.
        for (const bool reverse : {false, true}) {
            const QString& abbreviation = reverse ? role.abbreviationReverse : role.abbreviationForward;
            if (abbreviation.isEmpty() || !m_pChart->m_UsedEventTags.contains(CBox::RoleUseKey(role.tag, role.name, reverse)))
                continue;
            const QString& prompt = reverse ? role.promptReverse : role.prompt;
            AddRow(kRowKey, abbreviation + QLatin1Char(' '),
                tagName.isEmpty() ? prompt : tagName + QStringLiteral(" - ") + prompt);
        }
    }
}

// Adds one row for each style that has a picture. The text is the style's name, or the query's own
// description when the style is ruled by a query file that can be read and has one.
void CChartLegend::BuildStylePictureRows()
{
    if (!m_pChartOptions)
        return;
    for (const CChartStyleSet& style : m_pChartOptions->StyleSets()) {
        // The style's first picture: of the person, else the partner, else
        // the family.
        const CChartStyleSet::Extras* extras = nullptr;
        for (const CChartStyleSet::Extras* candidate : {&style.m_personExtras, &style.m_partnerExtras,
                 &style.m_familyExtras}) {
            if (!candidate->IconFiles.isEmpty()) {
                extras = candidate;
                break;
            }
        }
        // The search above stops at the first list that has entries, so only that list's first
        // file counts; when that name is empty the style gets no row.
        if (!extras || extras->IconFiles.front().isEmpty())
            continue;
        QString description = style.m_strName;
        // For a list rule with id 0, the style's name is also the path of the query file.
        const bool queryStyle = style.m_nRuleKind == CChartStyleSet::kRuleList && style.m_nRuleId == 0
            && !style.m_strName.isEmpty();
        if (queryStyle) {
            const QString& path = style.m_strName;
            // Generating the chart may have reported the file already.
            const bool report = !m_reportedQueryFiles.contains(path)
                && !(m_pChart && m_pChart->m_MissingStyleQueries.contains(path));
            if (!QFileInfo(path).isFile()) {
                if (report) {
                    // The content is built again on later measuring, and ClearContent leaves this
                    // list alone, so the user is told about a file only once for this legend.
                    m_reportedQueryFiles.append(path);
                    ErrorBoxResStr(kStrQueryFileMissing, path);
                }
            } else {
                CQueryDoc query(m_pChart ? m_pChart->DatabaseDoc() : nullptr);
                QString error;
                if (!query.ReadFile(path, error)) {
                    if (report) {
                        m_reportedQueryFiles.append(path);
                        ErrorBox(QStringLiteral("%s: %s"), path, error);
                    }
                } else if (!query.m_strDescription.isEmpty()) {
                    description = query.m_strDescription;
                }
            }
        }
        auto picture = std::make_shared<CDrawMediaObj>(PageRect{0, 0, 10, 10}, m_pChartOptions, m_pChart);
        // A list of icon numbers shorter than the list of files gives number 0 here. The size
        // passed above is provisional; MeasureContent sets the size and the inset.
        picture->LoadIconFile(extras->IconFiles.front(), extras->IconNumbers.value(0, 0));
        CBoxPart& row = AddRow(kRowPictureText, QString(), description);
        row.m_pPicture = std::move(picture);
    }
}

// Lists the citations and writes each one's legend number back into the chart's map. When merging,
// they are sorted by source and page, and citations that read alike share one row; otherwise they
// follow their ids and repeats are shortened. If a table can't be opened, the rows are left out
// and the map stays unchanged.
void CChartLegend::BuildSourceRows()
{
    if (!m_pChart || !m_pChart->DatabaseDoc() || !m_pChart->DatabaseDoc()->GetDatabase())
        return;
    DbDatabase* db = m_pChart->DatabaseDoc()->GetDatabase();
    CCitationsSet citations(db);
    CSourceTemplateSet templates(db);
    if (!citations.OpenChecked() || !templates.OpenChecked())
        return;
    struct Cited {
        int id = 0, source = 0, page = 0;
    };
    // The ids are copied out first, so that the numbers can be written into the map after the walk
    // over it has ended.
    std::vector<Cited> cited;
    for (auto it = m_pChart->m_CitationNumbers.cbegin(); it != m_pChart->m_CitationNumbers.cend(); ++it) {
        Cited entry;
        entry.id = it.key();
        // Source and page are only needed for the merged order. A citation that can't be found
        // keeps 0 for both.
        if (m_settings.mergeSources && citations.FindByID(entry.id)) {
            entry.source = citations.m_SourceRef;
            QString where = citations.m_WhereInSource;
            // Strips leading letters p, dots and blanks to reach the first page number: "pp.
            // 123-125" becomes "123-125" and gives 123. Text without digits at that point gives 0.
            // Stopping at nine digits keeps the value within an int.
            while (!where.isEmpty() && QStringLiteral("pP. ").contains(where.front()))
                where.remove(0, 1);
            qsizetype digits = 0;
            while (digits < where.size() && digits < 9 && where.at(digits).isDigit())
                ++digits;
            entry.page = where.left(digits).toInt();
        }
        cited.push_back(entry);
    }
    // Without merging the rows follow the map; its order is the ids' order here.
    std::stable_sort(cited.begin(), cited.end(), [this](const Cited& a, const Cited& b) {
        if (!m_settings.mergeSources)
            return a.id < b.id;
        // Comparing the page as a number puts page 9 before page 10, which comparing text would
        // not. Citations of one source must stand together, because the loop below compares a row
        // only with the source just before it.
        return std::tie(a.source, a.page, a.id) < std::tie(b.source, b.page, b.id);
    });
    const unsigned extra = (m_settings.sourceOptionBit8 ? 0x100u : 0u) | 0x20000u | 0x40000u;
    // Formats the record that citations currently stands on, so FindByID must have succeeded for
    // the same id first. The id itself only goes into the replacement for a blank text.
    const auto format = [&](unsigned style, int id) {
        QString text = templates.FormatCitation(style | extra, &citations, citations.m_WhereInSource, nullptr, nullptr,
            QString());
        if (text.trimmed().isEmpty())
            text = LegendText(kStrCitationFallback, id);
        return text;
    };
    const QString ibid = ResString(kStrIbid, kOutputLanguage);
    int number = 0;
    int previousSource = -1;
    QString lastShort;
    QList<std::pair<QString, int>> run; // style-0 texts of the rows of this source
    for (const Cited& entry : cited) {
        ++number;
        if (!citations.FindByID(entry.id))
            continue; // its number stays used
        const int source = citations.m_SourceRef;
        QString text;
        if (m_settings.mergeSources) {
            const QString plain = format(CSourceTemplateSet::kStyleSubsequent, entry.id);
            if (source == previousSource) {
                const auto same = std::find_if(run.cbegin(), run.cend(), [&](const auto& row) { return row.first == plain; });
                // A repeat takes the number of the row that already shows its text, and its own
                // number is given back. Three citations of one source whose second reads like the
                // first are numbered 1, 1, 2, with two rows.
                if (same != run.cend()) {
                    m_pChart->m_CitationNumbers[entry.id] = same->second;
                    --number;
                    continue;
                }
                const QString full = format(CSourceTemplateSet::kStyleFootnote, entry.id);
                // A footnote text that starts with the ibid word is cut down to that word alone;
                // otherwise the short form is used.
                text = full.startsWith(ibid) ? ibid : format(CSourceTemplateSet::kStyleShort, entry.id);
            } else {
                // Texts are only compared within one source. The sort guarantees that an earlier
                // source doesn't come back, so its texts can go.
                run.clear();
                text = format(CSourceTemplateSet::kStyleFootnote, entry.id);
            }
            // Keeps the comparison text and not the one shown, since the row itself may read as a
            // footnote, a short form or ibid.
            run.append({plain, number});
        } else {
            // The first row of a source has the full form and the next ones the short form, or
            // ibid when the short text equals that of the row before. Short texts A, A, B of one
            // source are shown as full, ibid, B.
            const bool sameSource = source == previousSource;
            text = format(sameSource ? CSourceTemplateSet::kStyleShort : CSourceTemplateSet::kStyleFootnote, entry.id);
            const QString shortText = sameSource ? text : format(CSourceTemplateSet::kStyleShort, entry.id);
            if (sameSource && shortText == lastShort)
                text = ibid;
            // Stores the real short text even when ibid is shown, so that a third equal citation
            // is recognised too.
            lastShort = shortText;
        }
        m_pChart->m_CitationNumbers[entry.id] = number;
        AddRow(kRowSource, QStringLiteral("%1. ").arg(number), text);
        previousSource = source;
    }
    // Merging can change the order and give several citations one number, so the boxes number
    // theirs again now that the map is final.
    if (m_settings.mergeSources) {
        for (CDrawObj* object : m_pChart->GetObjects())
            if (auto* box = dynamic_cast<CBox*>(object))
                box->NumberCitations();
    }
}

// Measuring and painting both take their font from here; if they differed, the texts would no
// longer fit the measured widths.
QFont CChartLegend::RowFont(const CBoxPart& row) const
{
    const bool title = (row.m_nFlags & kRowKindMask) == (kRowTitle & kRowKindMask);
    return LegendFont(title ? m_settings.titlePointSize : m_settings.textPointSize, title);
}

// The margin is stored in tenths of a page unit and counts on both sides: 50 gives 2 * 50 / 10 =
// 10, five for each side.
int CChartLegend::FrameAllowance() const
{
    return 2 * m_settings.innerMargin / 10;
}

// Sizes the visible rows, stacks them, lines up the keys and sets the legend's rectangle. It
// returns the legend that took over the rows that didn't fit, or null. That one has already been
// measured and may in turn have passed rows on.
CChartLegend* CChartLegend::MeasureContent()
{
    const int allowance = FrameAllowance();
    // The limit applies to the description alone; the key column and the picture's space come on
    // top of it.
    const int wrap = m_settings.maxWidth > 0 ? m_settings.maxWidth : kWrapDefault;
    for (auto& section : m_sections)
        section->m_nTextWidth = section->m_nTextHeight = 0;
    if (m_sections.empty())
        m_sections.push_back(std::make_unique<CBoxSection>());
    CBoxSection& first = *m_sections.front();
    int height = 0, width = 0;
    CChartLegend* continuation = nullptr;
    for (size_t i = 0; i < m_rows.size(); ++i) {
        CBoxPart& row = *m_rows[i];
        if (row.m_nFlags & kRowHidden)
            continue;
        const QFontMetrics metrics(RowFont(row));
        if (!row.m_strLabel.isEmpty()) {
            row.m_nLabelWidth = metrics.horizontalAdvance(row.m_strLabel);
            row.m_nLabelHeight = metrics.height();
        } else {
            row.m_nLabelWidth = row.m_nLabelHeight = 0;
        }
        row.m_nTextWidth = row.m_nLineHeight = 0;
        // An earlier measuring may have set the flag, and Draw chooses between wrapped and
        // single-line output by it.
        row.m_nFlags &= ~kRowWrapped;
        if (!row.m_strText.isEmpty()) {
            QRect bounds = metrics.boundingRect(QRect(0, 0, 100000, 100000), Qt::TextSingleLine, row.m_strText);
            if (bounds.width() > wrap) {
                // Wrapping breaks between words, so one very long word can still make the bounds
                // wider than the limit.
                bounds = metrics.boundingRect(QRect(0, 0, wrap, 100000), Qt::TextWordWrap, row.m_strText);
                row.m_nFlags |= kRowWrapped;
            }
            row.m_nTextWidth = bounds.width();
            row.m_nLineHeight = bounds.height();
        }
        row.m_nHeight = std::max(row.m_nLabelHeight, row.m_nLineHeight);
        row.m_nWidth = row.m_nTextWidth;
        if ((row.m_nFlags & kRowKindMask) == (kRowPictureText & kRowKindMask) || (row.m_nFlags & kRowKindMask) == kRowPicture) {
            // The picture stands left of the text.
            row.m_nHeight = std::max(row.m_nHeight, kLegendPictureRow);
            // Draw moves the text right by the same amount, so the two uses of this constant have
            // to agree.
            row.m_nWidth += kLegendPictureRow;
            if (row.m_pPicture) {
                row.m_pPicture->m_nOffsetX = row.m_pPicture->m_nOffsetY = kLegendPictureInset;
                row.m_pPicture->m_nPictureWidth = row.m_pPicture->m_nPictureHeight = kLegendPictureSize;
            }
        }
        // Too tall: this row and the later ones go to a further legend.
        if (m_settings.maxHeight > 0 && i > 0 && row.m_nHeight + allowance + height > m_settings.maxHeight
            && m_pChart) {
            // With a limit of 100, an allowance of 10 and rows of 30, three rows stay (30 + 10 +
            // 60 is not above 100) and the fourth moves here. The test for i > 0 leaves at least
            // one row behind each time, so the chain ends even if a single row is taller than the
            // limit.
            auto made = std::make_unique<CChartLegend>(m_pChartOptions, m_pChart);
            made->m_settings = m_settings;
            // Without this, the next measuring would replace the moved rows with the whole content
            // built anew.
            made->m_nRebuild = 0;
            made->m_sections.push_back(std::make_unique<CBoxSection>());
            for (size_t j = i; j < m_rows.size(); ++j)
                made->m_rows.push_back(std::move(m_rows[j]));
            // The moved entries are now null and must go before the loops below dereference the
            // rows.
            m_rows.resize(i);
            // The pointer has to be taken before the move, which hands the legend to the chart and
            // leaves made empty.
            continuation = made.get();
            m_pChart->AddObject(std::move(made));
            continuation->MeasureContent();
            continuation->m_bNeedsMeasure = false;
            break;
        }
        first.m_nTextHeight += row.m_nHeight;
        first.m_nTextWidth = std::max(first.m_nTextWidth, row.m_nWidth);
        row.m_nX = 0;
        row.m_nY = height;
        height += row.m_nHeight;
        width = std::max(width, row.m_nWidth + row.m_nX + row.m_nLabelWidth);
    }
    // One column for the keys: every row with a key takes the widest key
    // and the widest description.
    int widestKey = 0, widestRow = 0;
    for (const auto& row : m_rows) {
        if (row->m_nFlags & kRowHidden)
            continue;
        widestKey = std::max(widestKey, row->m_nLabelWidth);
        widestRow = std::max(widestRow, row->m_nWidth);
    }
    for (auto& row : m_rows) {
        if ((row->m_nFlags & kRowHidden) || row->m_strLabel.isEmpty())
            continue;
        // Keys of 30 and 50 with descriptions of 200 and 120 both become 50 and 200, so the legend
        // needs 250, more than either row alone. The widest description is taken over all visible
        // rows, including those without a key such as the title.
        row->m_nLabelWidth = widestKey;
        row->m_nWidth = widestRow;
        width = std::max(width, widestKey + widestRow + row->m_nX);
    }
    // Only the first section collects heights above and the others were reset to zero, so the sum
    // is the height of the stacked rows.
    int total = 0;
    for (const auto& section : m_sections)
        total += section->m_nTextHeight;
    int legendHeight = total, legendWidth = width;
    const bool horizontal = m_pChartOptions && m_pChartOptions->Value(CChartOptionsDoc::kValueOrientation) % 2 == 1;
    if ((m_settings.placement == 3 || m_settings.placement == 4) && horizontal)
        std::swap(legendHeight, legendWidth);
    // Margin and spacing are added after the possible swap. With rows 80 high and 250 wide, an
    // allowance of 10 and a spacing of 20, the unswapped legend is 90 high and 262 wide.
    legendHeight += allowance;
    legendWidth += m_settings.spacing / 10 + allowance;
    m_nHeight = legendHeight;
    m_nWidth = m_nWidth2 = legendWidth;
    m_position = PageRect{m_position.left, m_position.top, m_position.left + legendWidth, m_position.top + legendHeight};
    m_nTextFontHeight = LegendFont(m_settings.textPointSize, false).pixelSize();
    return continuation;
}

// With measureOnly set it builds and measures if needed and returns without using the painter;
// otherwise it paints, measuring first if that hasn't happened yet.
void CChartLegend::Draw(CMyDC& dc, int measureOnly, int shadowPass)
{
    if (IsHidden())
        return;
    if (!measureOnly)
        m_nFlags |= kDrawn; // tools attach new notes to drawn chart objects only
    if (measureOnly) {
        if (!m_bNeedsMeasure)
            return;
        // At 0 the present rows are measured as they are and the next requested measuring builds
        // them anew. Continuations and loaded legends start that way.
        if (m_nRebuild) {
            ClearContent();
            BuildContent();
        } else {
            m_nRebuild = 1; // a continuation keeps its rows once
        }
        // The returned legend can be ignored here, because the chart already owns it.
        MeasureContent();
        m_bNeedsMeasure = false;
        return;
    }
    // The legend casts no shadow: either pass draws it once.
    Q_UNUSED(shadowPass);
    QPainter* painter = dc.Painter();
    if (!painter)
        return;
    // The rectangle used below comes from measuring. The inner call returns from the measuring
    // branch, so nothing is painted twice.
    if (m_bNeedsMeasure)
        Draw(dc, 1, 0);
    PageRect rect = m_position.Normalized();
    // From here on the rectangle is in device units, which is why every row size below is
    // multiplied by the zoom.
    dc.LPtoDPRect(rect);
    if (!dc.IsRectVisible(rect))
        return;
    m_nFlags |= kDrawn;
    const QRect box = rect.ToQRect().normalized();
    painter->save();
    if (m_settings.frame) {
        // Red is in the lowest byte: 0x0000FF is pure red and 0xFF0000 pure blue.
        const QColor fill(int(m_settings.fillColour & 0xFF), int((m_settings.fillColour >> 8) & 0xFF),
            int((m_settings.fillColour >> 16) & 0xFF));
        const QColor border(int(m_settings.borderColour & 0xFF), int((m_settings.borderColour >> 8) & 0xFF),
            int((m_settings.borderColour >> 16) & 0xFF));
        painter->setBrush(fill);
        painter->setPen(QPen(border, std::max(1.0, m_settings.borderWidth * double(dc.m_zoom))));
        // The outline reaches one pixel beyond the given width and height, so the rectangle is
        // made one smaller to stay inside the box.
        painter->drawRect(box.adjusted(0, 0, -1, -1));
    }
    const double zoom = dc.m_zoom;
    const int inset = int(m_settings.innerMargin / 10 * zoom);
    const QRect content = box.adjusted(inset, inset, -inset, -inset);
    int y = content.top();
    painter->setPen(Qt::black);
    for (const auto& row : m_rows) {
        if (row->m_nFlags & kRowHidden)
            continue;
        QFont font = RowFont(*row);
        font.setPixelSize(std::max(1, int(font.pixelSize() * zoom)));
        painter->setFont(font);
        const int rowWidth = int((row->m_nWidth + row->m_nLabelWidth) * zoom);
        int x = content.left() + int(row->m_nX * zoom);
        // A centred row stays centred under right alignment because it is tested first. In both
        // cases key and description move together as one block and m_nX is not used.
        if ((row->m_nFlags & kRowCentred) || m_settings.alignment == 1)
            x = (content.left() + content.right() - rowWidth) / 2;
        else if (m_settings.alignment == 2)
            x = content.right() - rowWidth;
        const int rowHeight = int(row->m_nHeight * zoom);
        const int kind = row->m_nFlags & kRowKindMask;
        const bool pictureRow = kind == (kRowPictureText & kRowKindMask) || kind == kRowPicture;
        int textTop = y;
        if (pictureRow) {
            if (row->m_pPicture)
                row->m_pPicture->DrawAt(dc, x, y, 0, 0);
            // A row with only a picture has no text to draw; y must advance here because continue
            // skips the step at the end of the loop.
            if (kind == kRowPicture) {
                y += rowHeight;
                continue;
            }
            // The text beside the picture, in the middle of the row.
            const int lineHeight = int(row->m_nLineHeight * zoom);
            // In a row of 40 with text 17 high, the text starts 23 / 2 = 11 lower. Gaps too small
            // to see are ignored.
            if ((rowHeight - lineHeight) / 2 > 1)
                textTop += (rowHeight - lineHeight) / 2;
            x += int(kLegendPictureRow * zoom);
        }
        if (!row->m_strLabel.isEmpty())
            painter->drawText(QRect(x, y, int(row->m_nLabelWidth * zoom) + 1, rowHeight), Qt::TextSingleLine,
                row->m_strLabel);
        const int textLeft = x + int(row->m_nLabelWidth * zoom);
        const int flags = (row->m_nFlags & kRowWrapped) ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine);
        // The extra pixels make up for the sizes cut to whole numbers; a rectangle slightly too
        // narrow could break the text at another word than was measured.
        painter->drawText(QRect(textLeft, textTop, int(row->m_nWidth * zoom) + 2, rowHeight + 2), flags, row->m_strText);
        y += rowHeight;
    }
    painter->restore();
}

// Without matchCase only the row's text is turned to upper case, so the caller must pass the
// search text in upper case already.
bool CChartLegend::ContainsText(const QString& text, bool matchCase) const
{
    for (const auto& row : m_rows) {
        for (const QString& field : {row->m_strLabel, row->m_strText}) {
            if ((matchCase ? field : field.toUpper()).contains(text))
                return true;
        }
    }
    return false;
}

// Scales the measured sizes without touching the font settings; a later MeasureContent works the
// sizes out again and replaces these.
void CChartLegend::Scale(double factor)
{
    for (auto& row : m_rows) {
        for (int* value : {&row->m_nLabelHeight, &row->m_nLabelWidth, &row->m_nLineHeight, &row->m_nTextWidth,
                 &row->m_nHeight, &row->m_nWidth, &row->m_nX, &row->m_nY})
            *value = ScaleRound(*value, factor);
    }
    CDrawObj::Scale(factor);
}

// Reading must follow the order of writing exactly: base data, font height, key colour, counted
// sections, counted rows.
void CChartLegend::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    if (archive.Failed())
        return;
    if (archive.IsStoring()) {
        archive.WriteInt(m_nTextFontHeight);
        archive.WriteInt(qint32(m_keyColour));
        archive.WriteInt(qint32(m_sections.size()));
        for (auto& section : m_sections)
            section->Serialize(archive);
        archive.WriteInt(qint32(m_rows.size()));
        for (auto& row : m_rows)
            row->Serialize(archive);
        return;
    }
    m_nTextFontHeight = archive.ReadInt();
    m_keyColour = quint32(archive.ReadInt());
    ClearContent();
    const qint64 sections = archive.ReadCount(4);
    for (qint64 i = 0; i < sections && !archive.Failed(); ++i) {
        m_sections.push_back(std::make_unique<CBoxSection>());
        m_sections.back()->Serialize(archive);
    }
    // After a failure among the sections no row count is read, so the loop below doesn't run.
    const qint64 rows = archive.Failed() ? 0 : archive.ReadCount(4);
    for (qint64 i = 0; i < rows && !archive.Failed(); ++i) {
        m_rows.push_back(std::make_unique<CBoxPart>());
        m_rows.back()->Serialize(archive);
    }
    // A loaded legend draws its saved rows.
    m_bNeedsMeasure = false;
    // Even if measuring is requested later, the first time keeps the saved rows instead of
    // building them from the options.
    m_nRebuild = 0;
    if (auto* chart = dynamic_cast<CGenChartDoc*>(archive.GetDocument())) {
        m_pChart = chart;
        m_pChartOptions = chart->GetOptions();
    }
}

// The archive finds the class by this name, which differs from the C++ class name; saved layouts
// that carry it depend on it staying the same.
void RegisterChartLegendClass()
{
    CGenChartDoc::RegisterChartClasses();
    CLayoutArchive::RegisterClass(QStringLiteral("CLegendBox"), CChartLegend::kSchema,
        [] { return std::make_unique<CChartLegend>(); });
}

// Returns null when the settings ask for no placement. Otherwise the chart owns the new legend and
// the pointer is only borrowed. The legend has no rows until its first measuring.
CChartLegend* AddChartLegend(CGenChartDoc& chart, const LegendSettings& settings)
{
    if (settings.placement <= 0)
        return nullptr;
    RegisterChartLegendClass();
    auto made = std::make_unique<CChartLegend>(chart.GetOptions(), &chart);
    made->m_settings = settings;
    auto* legend = static_cast<CChartLegend*>(chart.AddObject(std::move(made)));
    if (settings.placement == 1 || settings.placement == 2) {
        chart.m_FreeLegends.append(legend);
        // Counted after the append, so the first free legend gets 1 and the second 2.
        legend->m_nPageX = int(chart.m_FreeLegends.size());
    }
    return legend;
}
