/*
 * Turns the people a box stands for into sections, the sections into printable parts, and both
 * into a file record. BuildSections works out the style keys, the ring text mode and the section
 * list; FillParts then makes parts from those sections or from a single label text, and numbers
 * the citations last, so sections have to be built before a filling. The style index is picked
 * from the two keys first and picked again once the events' style numbers are known. Nodes, groups
 * and linked boxes are borrowed: the record holds ids for the linked box and target group, and
 * AfterLoad turns them back into pointers.
 */
#include "charts/Box.h"

#include "charts/BoxChart.h"
#include "charts/BoxPart.h"
#include "charts/ChartKinds.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LineageStruct.h"
#include "database/OutputRun.h"
#include "database/TamrixDoc.h"
#include "foundation/NumberWords.h"
#include "foundation/StringLoader.h"
#include "layout/GenDoc.h"
#include "layout/LayoutArchive.h"
#include "layout/LayoutGroup.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <algorithm>

namespace {

// Five 4-byte integers per stored family: id, generation, flags, surety and sort key. A change to
// the fields Serialize writes must change this size and the factor 5 of its skipping loop as well.
constexpr int kFamilyNodeRecordSize = 5 * 4;
constexpr int kSectionRecordSize = 7 * 4;
// Adds up to 99 bytes. ReadCount weighs a part count against it, so it has to stay a minimum: a
// figure above the shortest real part record could turn good files away.
constexpr int kPartRecordMinSize = 2 * 4 + 3 + 4 + 13 * 4 + 6 * 4 + 4 + 4;

int BoxFileVersion(const CLayoutArchive& archive)
{
    // With no document the version is 0, below both version thresholds. Serialize therefore also
    // tests withDocument and gives that case the full set of fields.
    return archive.GetDocument() ? archive.GetDocument()->m_nFileVersion : 0;
}

int ScaledBoxMeasure(int value, double factor)
{
    // The cast cuts off the fraction, so adding 0.5 first rounds a non-negative measure to the
    // nearest unit: 7 at factor 1.5 is 10.5, then 11.0, giving 11.
    return int(value * factor + 0.5);
}

// Option values the box reads.
enum : int {
    kOptChartType = 4,
    kOptDoubleLevels = 40,
    kOptLevelNumbers = 71,
    kOptOmittedChildren = 77,
    kOptPartnerA = 83,
    kOptPartnerB = 84,
    kOptRingFirst = 19,
    kOptRingInner = 20,
    kOptRingCount = 21,
    kOptRingOuter = 22,
    kOptPartStyles = 112,
};

} // namespace

CBox::CBox()
{
    m_position = PageRect{0, 0, 100, 50};
    m_bSizedInChart = 1;
}

CBox::CBox(CIndividualNode* person, CFamilyNode* family, int boxFlags, CChartOptionsDoc* options, CGenChartDoc* chart)
    : CDrawObj(PageRect{0, 0, 100, 50})
{
    m_bSizedInChart = 1;
    m_pPerson = person;
    m_pFamily = family;
    m_pChartOptions = options;
    m_pOptions = options;
    m_pChart = chart;
    // The chart's database document comes before the options' one. It can end up null, which
    // LevelWord checks for.
    m_pDatabaseDoc = chart && chart->DatabaseDoc() ? chart->DatabaseDoc() : (options ? options->m_pDatabaseDoc : nullptr);
    m_nBoxFlags = boxFlags;
    // Bit 26 of the node's walk marks becomes a different bit, 0x40000, among the box flags.
    if (person && (person->m_WalkMarks & (1u << 26)))
        m_nBoxFlags |= kNodeBit26;
    // Outside a circular chart both ring text bits are set, and BuildSections leaves them so. The
    // test reads m_pChartOptions and the result goes into m_nBoxFlags, so both must be assigned
    // before this point.
    if (!IsCircularChart())
        m_nBoxFlags |= kRingTextMask;
    if (person) {
        // A first value without the line-of-descent bit; BuildSections replaces it with the full
        // key from StyleKeyOf.
        m_nPersonKey = person->m_Attributes;
        // A fan places at most 31 generations: a deeper Ahnentafel number
        // would not fit the box's 32-bit node value, so it is left unplaced (0).
        m_nNodeValue = person->m_Ahnentafel > 0 && person->m_Ahnentafel < (qint64(1) << kMaxFanDepth)
            ? int(person->m_Ahnentafel)
            : 0;
        if (person->m_WalkMarks & CIndividualNode::kMoreAncestors)
            m_nBoxFlags |= kMoreAncestors;
        if (person->m_WalkMarks & CIndividualNode::kMoreDescendants)
            m_nBoxFlags |= kMoreDescendants;
        if (family) {
            m_nLevel = family->m_Generation;
            // A person who is not the family's father gets the father as partner. The result is
            // null where the family has no one on that side.
            m_pPartner = family->m_pFather == person ? family->m_pMother : family->m_pFather;
        } else {
            m_nLevel = person->m_Generation;
        }
    }
}

CBox::~CBox() = default;

bool CBox::IsCircularChart() const
{
    // False without options, so code inside a circular branch may use m_pChartOptions without
    // testing it again.
    return m_pChartOptions && m_pChartOptions->m_bCircular;
}

const CChartStyleSet& CBox::Style() const
{
    return StyleAt(m_nStyleIndex);
}

const CChartStyleSet& CBox::StyleAt(int index) const
{
    // Static because a reference is returned: it has to outlive the call when there is neither a
    // chart with style sets nor an options document.
    static const CChartStyleSet fallback;
    // The chart's own merged sets, read at every use: a set made for a new
    // key, or the chart read back from its file, draws as it now stands.
    if (m_pChart && !m_pChart->StyleSets().empty())
        return m_pChart->StyleSetAt(index);
    return m_pChartOptions ? m_pChartOptions->StyleSet(index) : fallback;
}

quint32 CBox::StyleKeyOf(const CIndividualNode* node) const
{
    if (!node)
        return 0;
    const int chartType = m_pChartOptions ? m_pChartOptions->Value(kOptChartType) : 0;
    // The chart kind decides which walk mark counts, but either one ends as the same key bit, 2.
    // Attributes of 0x10 with the mark set give 0x12.
    const quint32 keyMask = ChartKindHas(chartType, ChartKindFlag::kRelativesKeyed) ? 0x100 : 0x2000;
    return node->m_Attributes | ((node->m_WalkMarks & keyMask) ? 2u : 0u);
}

int CBox::GetHandleCount() const
{
    // A single handle needs both width and height to be zero; a box that is flat in one direction
    // keeps its eight.
    return m_position.left == m_position.right && m_position.top == m_position.bottom ? 1 : 8;
}

// The measures are rounded one by one, so scaling back need not restore them: a picture height of
// 5 at factor 0.5 becomes 3, and at factor 2 then 6.
void CBox::Scale(double factor)
{
    m_nTopPictureHeight = ScaledBoxMeasure(m_nTopPictureHeight, factor);
    m_nBottomPictureHeight = ScaledBoxMeasure(m_nBottomPictureHeight, factor);
    for (auto& part : m_parts)
        part->Scale(factor);
    m_nChildAnchorShift = ScaledBoxMeasure(m_nChildAnchorShift, factor);
    m_nParentAnchorShift = ScaledBoxMeasure(m_nParentAnchorShift, factor);
    CDrawObj::Scale(factor);
}

bool CBox::ContainsText(const QString& text, bool matchCase) const
{
    return std::any_of(m_parts.begin(), m_parts.end(),
        [&](const auto& part) { return part->ContainsText(text, matchCase); });
}

void CBox::AfterLoad(CGenDoc* document)
{
    CDrawObj::AfterLoad(document);
    if (!document)
        return;
    // Serialize could keep no more than the ids, since the linked box may be read after this one.
    // An id that belongs to another kind of drawing object gives null through the cast.
    m_pLinkedBox = dynamic_cast<CBox*>(document->FindObject(m_nStoredLinkedBox));
    m_pTargetGroup = document->FindGroup(m_nStoredTargetGroup);
}

void CBox::AddFamily(CFamilyNode* family)
{
    // The list must hold no null entry, because BuildSections reads the partners of each listed
    // family without a test.
    if (family == m_pFamily || std::find(m_families.begin(), m_families.end(), family) != m_families.end())
        return;
    m_families.push_back(family);
}

void CBox::ClearNodes()
{
    // From here on GetPersonId and GetFirstPersonFlags answer from the stored ids and flags. The
    // family list and the sections keep the pointers they hold.
    m_pPerson = nullptr;
    m_pPartner = nullptr;
    m_pFamily = nullptr;
}

void CBox::DeleteParts()
{
    m_parts.clear();
}

void CBox::DeleteSections()
{
    m_sections.clear();
}

int CBox::GetPersonId(int entry) const
{
    // The node's id comes first; the stored id serves once the nodes are cleared or were not set.
    if (entry == 0)
        return m_pPerson ? m_pPerson->m_ID : m_firstPersonId;
    if (entry == 1)
        return m_pPartner ? m_pPartner->m_ID : m_secondPersonId;
    return 0;
}

int CBox::GetFirstPersonFlags() const
{
    return m_pPerson ? int(m_pPerson->m_WalkMarks) : m_firstPersonFlags;
}

// --- Sections --------------------------------------------------------------------

int CBox::PartnerOption(const CBox* partnerBox) const
{
    if (!m_pChartOptions)
        return 0;
    // For the box's own family a value of 0 or less leaves the partner section out, 2 shortens it
    // and other positive values show it in full. For the further families just the value 2 makes a
    // difference.
    return m_pChartOptions->Value((partnerBox->m_nBoxFlags & kPartnerBox) ? kOptPartnerA : kOptPartnerB);
}

CBoxSection* CBox::AddSection(int kind, CIndividualNode* person, CIndividualNode* partner, CFamilyNode* family)
{
    auto section = std::make_unique<CBoxSection>(this);
    section->m_nKind = kind;
    section->m_pPerson = person;
    section->m_pPartner = partner;
    section->m_pFamily = family;
    m_sections.push_back(std::move(section));
    // The vector holds owning pointers, so this address survives its growth. It ends with
    // DeleteSections, or when SortSections drops the section as a duplicate.
    return m_sections.back().get();
}

void CBox::BuildSections()
{
    const int chartType = m_pChartOptions ? m_pChartOptions->Value(kOptChartType) : 0;
    // Keys, style index and ring mode are settled before the label test further down, so label
    // boxes and junctions get them too. A missing person or partner gives key 0.
    m_nPersonKey = StyleKeyOf(m_pPerson);
    m_nPartnerKey = StyleKeyOf(m_pPartner);
    m_styleNumbers.clear();
    // Without a chart the box keeps the style index it was given.
    if (m_pChart)
        m_nStyleIndex = m_pChart->ChartKeyToHex(m_nPersonKey, m_nPartnerKey, {});
    if (IsCircularChart()) {
        int ring = 1;
        // Rings count outward from 1 in the centre. In an upward chart the highest level is the
        // centre: with 5 levels, level 4 is ring 1 and level 0 is ring 5. Otherwise level 0 is
        // ring 1.
        if (m_pChart)
            ring = ChartKindHas(chartType, ChartKindFlag::kUpward) ? m_pChart->LevelCount() - m_nLevel : m_nLevel + 1;
        const int inner = m_pChartOptions->Value(kOptRingCount);
        int mode = m_pChartOptions->Value(kOptRingFirst);
        // The centre keeps the first mode. With a ring count of 2, rings 2 to 4 take the inner
        // mode and ring 5 onwards the outer one. Without a chart the ring stays 1.
        if (m_pChart && ring >= 2)
            mode = m_pChartOptions->Value(ring <= inner + 2 ? kOptRingInner : kOptRingOuter);
        m_nBoxFlags = (m_nBoxFlags & ~kRingTextMask) | (mode & kRingTextMask);
    }
    DeleteSections();
    // Tested after the old sections are deleted, so a label box or junction leaves here with none.
    if (m_nFlags & kLabelMask)
        return;
    AddSection(CBoxSection::kPerson, m_pPerson, nullptr, m_pFamily);
    auto boxOf = [this](const CIndividualNode* node) { return m_pChart && node ? m_pChart->BoxOf(node) : nullptr; };
    for (CFamilyNode* family : m_families) {
        // A person who is not the father is taken to be the mother, so the listed families have to
        // be ones in which the box's person is a partner.
        CIndividualNode* self = family->m_pFather == m_pPerson ? family->m_pFather : family->m_pMother;
        CIndividualNode* other = family->OtherPartner(self);
        int kind = CBoxSection::kPartner;
        if (const CBox* partnerBox = boxOf(other); partnerBox && PartnerOption(partnerBox) == 2)
            kind |= CBoxSection::kBrief; // shown in brief
        AddSection(kind, self, other, family);
        AddSection(CBoxSection::kFamily, nullptr, nullptr, family);
    }
    if (m_pFamily) {
        CIndividualNode* other = m_pFamily->OtherPartner(m_pPerson);
        const CBox* partnerBox = boxOf(other);
        // A partner without a box elsewhere on the chart is shown here whatever the options say.
        // The option counts once the partner has a box, where a section here would show the same
        // individual twice.
        if (!partnerBox) {
            AddSection(CBoxSection::kPartner, m_pPerson, m_pPartner, m_pFamily);
        } else if (const int option = PartnerOption(partnerBox); option > 0) {
            AddSection(option == 2 ? 1536 : CBoxSection::kPartner, m_pPerson, m_pPartner, m_pFamily);
        }
        if (other)
            AddSection(CBoxSection::kFamily, m_pPerson, other, m_pFamily);
    } else if (m_pPartner && m_pChartOptions) {
        // There is no family to find a partner box through, so this box's own flag picks the
        // option, where PartnerOption looks at the flag of the partner's box.
        const int option = m_pChartOptions->Value((m_nBoxFlags & kPartnerBox) ? kOptPartnerA : kOptPartnerB);
        if (option > 0)
            AddSection(option == 2 ? 1536 : CBoxSection::kPartner, m_pPerson, m_pPartner, nullptr);
    }
    // The person's section is added first, so with one or two sections there is nothing to reorder
    // and no pair of the same kind to merge.
    if (m_sections.size() >= 3)
        SortSections();
}

void CBox::SortSections()
{
    struct Order
    {
        qint64 key;
        int rank;
        int position;
    };
    std::vector<std::pair<Order, std::unique_ptr<CBoxSection>>> sorted;
    for (int i = 0; i < int(m_sections.size()); ++i) {
        CBoxSection* section = m_sections[i].get();
        const int kind = section->m_nKind & CBoxSection::kKindMask;
        // The large negative key puts the person's section ahead of families, whose sort keys are
        // expected above it: section 0 gets -999,999,999. A partner section without a family gets
        // key 0 below.
        Order order{qint64(i) - 999'999'999, 0, i};
        if (kind == CBoxSection::kFamily || kind == CBoxSection::kPartner) {
            order.key = section->m_pFamily ? section->m_pFamily->m_SortKey : 0;
            // A partner and the family section of the same family share one sort key, so the rank
            // puts the partner first and the family's content after it.
            order.rank = kind == CBoxSection::kFamily ? 1 : 0;
        }
        sorted.emplace_back(order, std::move(m_sections[i]));
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
        if (a.first.key != b.first.key)
            return a.first.key < b.first.key;
        if (a.first.rank != b.first.rank)
            return a.first.rank < b.first.rank;
        return a.first.position < b.first.position;
    });
    // The moves above left null pointers in the vector, so it is emptied before the sections
    // return in their new order.
    m_sections.clear();
    for (auto& entry : sorted)
        m_sections.push_back(std::move(entry.second));
    // Runs from the back so that erasing entry i does not shift entries still to be visited; of
    // two equal sections the earlier one stays.
    for (int i = int(m_sections.size()) - 1; i >= 1; --i) {
        const CBoxSection* later = m_sections[i].get();
        const int kind = later->m_nKind & CBoxSection::kKindMask;
        for (int j = 0; j < i; ++j) {
            const CBoxSection* earlier = m_sections[j].get();
            if ((earlier->m_nKind & CBoxSection::kKindMask) != kind)
                continue;
            // Null partners and families do not count as equal. Two families with the same partner
            // show that partner once, while the family sections added from m_families carry no
            // partner and so are matched by family alone.
            if ((later->m_pPartner && earlier->m_pPartner == later->m_pPartner)
                || (later->m_pFamily && earlier->m_pFamily == later->m_pFamily)) {
                m_sections.erase(m_sections.begin() + i);
                break;
            }
        }
    }
}

// --- Citations and label texts ----------------------------------------------------------

void CBox::NumberCitations()
{
    if (!m_pChart)
        return;
    for (auto& part : m_parts) {
        // A hidden part is passed over before its citations are looked up, so it asks the chart
        // for no numbers and keeps the marks it had.
        if (part->IsHidden())
            continue;
        // Cleared before the note test, so a rich note ends with empty marks, and a repeated
        // numbering replaces the old marks instead of adding to them.
        part->m_strMarks.clear();
        if (part->Kind() == CBoxPart::kRichNote)
            continue;
        QStringList numbers;
        for (int id : part->m_citations)
            numbers.append(QString::number(m_pChart->CitationNumber(id)));
        part->m_strMarks = numbers.join(QLatin1Char(','));
    }
}

QString CBox::LabelText() const
{
    const CChartOptionsDoc* options = m_pChartOptions;
    if (m_nFlags & kLevelBox) {
        const int type = options ? options->Value(kOptChartType) : 0;
        const bool doubled = options && options->Value(kOptDoubleLevels);
        int number = 0;
        if (ChartKindHas(type, ChartKindFlag::kUpward) && m_pChart) {
            // Upward charts count down from the level count: with 5 levels, level 4 is number 1.
            number = m_pChart->LevelCount() - m_nLevel;
        } else {
            const int leading = m_pChart ? m_pChart->m_nLeadingLevels : 0;
            // Leading levels are taken off first. With 2 of them, level 6 becomes (4 >> 1) + 1 = 3
            // when levels are doubled, and 4 + 1 = 5 when they are not.
            number = doubled ? ((m_nLevel - leading) >> 1) + 1 : m_nLevel - leading + 1;
        }
        const QString word = LevelWord();
        if (!word.isEmpty())
            return word;
        return QStringLiteral("%1 %2").arg(ResString(542, kResOutput)).arg(number);
    }
    if (m_nFlags & kOmittedBox) {
        const int n = m_nSons + m_nDaughters + m_nOtherChildren;
        QString count;
        // From 13 on the count is written in digits. They bring their own space, because the
        // pattern at the end joins count and word directly.
        if (n >= 13)
            count = QStringLiteral("%1 ").arg(n);
        else
            FormatNumberWords(n, count, kNumberAsWords | kNumberOutputLanguage);
        // Starts from the word for a mixed group and narrows it. The descendants mark outranks
        // sex; then 2 sons alone give 41562, 2 daughters alone 41564, and 2 sons with 1 daughter
        // stay at 434.
        int word = 434;
        if (m_bDescendants > 0)
            word = n == 1 ? 41559 : 41560;
        else if (n == 1)
            word = m_nSons == 1 ? 41561 : m_nDaughters == 1 ? 41563 : 41454;
        else if (m_nSons == n)
            word = 41562;
        else if (m_nDaughters == n)
            word = 41564;
        return QStringLiteral("(%1%2)").arg(count, ResString(word, kResOutput)).toLower();
    }
    if (m_nFlags & kContinuedBox) {
        // Shown while no target group is set.
        int page = 99;
        if (const CLayoutGroup* group = m_pTargetGroup) {
            // The page of the outermost group below the chart's root group.
            int guard = 0;
            // Stops at the group directly below the root: from G inside P inside the root it moves
            // to P and ends there, as the root has no parent. The counter ends the climb if the
            // parent links form a loop.
            while (group->m_pParent && group->m_pParent->m_pParent && ++guard < 100000)
                group = group->m_pParent;
            page = m_pChart ? m_pChart->GroupPage(group) : 1;
        }
        QString text = options ? options->Text(CChartOptionsDoc::kTextContinued) : QString();
        return text.replace(QStringLiteral("[PAGE]"), QString::number(page));
    }
    if (m_nFlags & kPageNumberBox) {
        QString text = options ? options->Text(CChartOptionsDoc::kTextPageNumber) : QString();
        const int page = m_pChart && m_pGroup ? m_pChart->GroupPage(m_pGroup) : 1;
        // The closing bracket is part of the search text, so this does not touch [PAGECOUNT],
        // which is replaced next.
        text.replace(QStringLiteral("[PAGE]"), QString::number(page));
        return text.replace(QStringLiteral("[PAGECOUNT]"), QString::number(m_pChart ? m_pChart->m_nPageCount : 1));
    }
    return {};
}

QString CBox::RowWord(bool ancestor, int number)
{
    if (number <= 1)
        return {};
    // 429 is the parent's own word: 433 names a family.
    const int near = ancestor ? 429 : 434;
    const int far = ancestor ? 435 : 436;
    if (number == 2)
        return ResString(near, kResOutput);
    if (number == 3)
        return ResString(far, kResOutput);
    // Row 4 is this joined word alone. From row 5 an ordinal of number - 3 goes in front, so row 5
    // gets the 2nd and row 6 the 3rd.
    QString word = ResString(437, kResOutput) + QLatin1Char('-') + ResString(far, kResOutput);
    if (number > 4) {
        QString ordinal;
        word = FormatOrdinal(number - 3, ordinal, kNumberOutputLanguage) + word;
    }
    return word;
}

QString CBox::LevelWord() const
{
    const CChartOptionsDoc* options = m_pChartOptions;
    if (!options || !m_pDatabaseDoc)
        return {};
    const int type = options->Value(kOptChartType);
    if (!ChartKindHas(type, ChartKindFlag::kGenerationWords))
        return {};
    const CLineageStruct& lineage = options->GetLineage();
    // A relationship word holds for a whole row only under these settings; otherwise the empty
    // result makes LabelText fall back to the numbered heading.
    if (lineage.m_UpwardMode != 1 || lineage.m_DownwardMode != 1)
        return {};
    const QList<CIndividualNode*>& output = m_pDatabaseDoc->FamilyGraph().Run().OutputSet();
    // The word states a relation to one start person, so an output set of none or several gives no
    // word.
    if (output.size() != 1 || !output.front())
        return {};
    const int start = output.front()->m_Generation;
    const int level = options->Value(kOptDoubleLevels) ? (m_nLevel >> 1) : m_nLevel;
    bool ancestor = ChartKindHas(type, ChartKindFlag::kUpward);
    // A convergent chart has rows on both sides of the start person, so the direction is decided
    // row by row here.
    if (type == ChartKind::kConvergent)
        ancestor = level < start;
    // The start person's own row is 1. With the start at generation 4, level 2 in an upward chart
    // gives 3, the grandparent row; going down from 0, level 1 gives 2. A row on the wrong side
    // gives 1 or less, for which RowWord returns no word.
    const int number = ancestor ? start - level + 1 : level + 1 - start;
    return RowWord(ancestor, number);
}

QString CBox::LevelNumberText() const
{
    const int type = m_pChartOptions ? m_pChartOptions->Value(kOptChartType) : 0;
    // Counts directly from m_nLevel, with neither the leading levels nor the doubling that
    // LabelText allows for: level 3 of 5 gives 2 in an upward chart, and 4 in others.
    const int number = ChartKindHas(type, ChartKindFlag::kUpward) && m_pChart ? m_pChart->LevelCount() - m_nLevel : m_nLevel + 1;
    return QStringLiteral("%1 %2").arg(ResString(542, kResOutput).toLower()).arg(number);
}

void CBox::AddLabelPart(const QString& text, int flags)
{
    auto part = std::make_unique<CBoxPart>(this);
    part->m_nFlags = flags;
    Style().ApplyCase(part->m_strText, text, 2);
    // The order comes from entry 6 of the priority table, so the table needs at least seven
    // entries; with a shorter one the part keeps its default order.
    if (m_pChartOptions && m_pChartOptions->PartPriorityTable().size() > 6)
        part->m_nContentOrder = m_pChartOptions->PartPriorityTable().at(6);
    part->m_nStyleIndex = m_nStyleIndex;
    m_parts.push_back(std::move(part));
}

bool CBox::FillParts()
{
    DeleteParts();
    if (m_nFlags & kLevelBox) {
        AddLabelPart(LabelText(), 0x10002);
    } else if (m_nFlags & kOmittedBox) {
        // Below option value 3 the box stays without parts, though it still exists on the chart.
        if (m_pChartOptions && m_pChartOptions->Value(kOptOmittedChildren) >= 3)
            AddLabelPart(LabelText(), 0x10082);
    } else if (m_nFlags & (kContinuedBox | kPageNumberBox)) {
        AddLabelPart(LabelText(), 0x10082);
    } else if (!(m_nFlags & kJunction)) {
        // Section content adds the style numbers of its events here, so those of an earlier
        // filling must go first or they would still affect the style picked below.
        m_styleNumbers.clear();
        // The builder's marks describe one filling: a mark left from the
        // last layout pass would hide the marriage number the next time.
        for (auto& section : m_sections)
            section->m_nFlags = 0;
        try {
            for (int i = 0; i < int(m_sections.size()); ++i)
                BuildSectionContent(i);
        } catch (const DbException& error) {
            // The description is passed as an argument and not as the format, so a percent sign in
            // a database message is not read as a placeholder.
            ErrorBox(QStringLiteral("%s"), error.GetDescription());
            // The parts made before the error stay in the box and need their marks too, so this
            // exit numbers them as the normal one does.
            NumberCitations();
            return false;
        }
        // Added before the style is picked anew, so this part keeps the style index the box holds
        // at this point.
        if (m_pChartOptions && m_pChartOptions->Value(kOptLevelNumbers))
            AddLabelPart(LevelNumberText(), 0x10002);
        // Styles the box's events carry frame and fill the whole box.
        if (m_pChart && !m_styleNumbers.isEmpty())
            m_nStyleIndex = m_pChart->ChartKeyToHex(m_nPersonKey, m_nPartnerKey, m_styleNumbers);
    }
    NumberCitations();
    return true;
}

// --- File record ---------------------------------------------------------------------------

void CBox::Serialize(CLayoutArchive& archive)
{
    CDrawObj::Serialize(archive);
    const int version = BoxFileVersion(archive);
    const bool withDocument = archive.GetDocument() != nullptr;
    if (archive.IsStoring()) {
        // Other output formats get what the base class wrote and nothing of the box's own fields.
        if (archive.OutputFormat() != CGenDoc::kNative)
            return;
        // The reading half repeats this condition word for word. The fields carry no tags, so a
        // difference between the two would shift everything read after it.
        if (version >= kVersionReserved || !withDocument) {
            archive.WriteInt(m_nReserved1);
            archive.WriteInt(m_nReserved2);
        }
        archive.WriteInt(m_pLinkedBox ? m_pLinkedBox->m_nId : 0);
        archive.WriteInt(m_nTopPictureHeight);
        archive.WriteInt(m_nBottomPictureHeight);
        archive.WriteInt(qint32(m_families.size()));
        for (const CFamilyNode* family : m_families) {
            for (int value : {family->m_ID, family->m_Generation, int(family->m_Flags), family->m_Surety,
                     family->m_SortKey})
                archive.WriteInt(value);
        }
        archive.WriteInt(qint32(m_sections.size()));
        for (auto& section : m_sections)
            section->Serialize(archive);
        archive.WriteInt(qint32(m_nPersonKey));
        archive.WriteInt(qint32(m_parts.size()));
        for (auto& part : m_parts)
            part->Serialize(archive);
        // These nine integers are read back by position, so the order must match the list of
        // addresses in the reading half.
        for (int value : {m_nChildAnchorShift, m_nParentAnchorShift, m_nBoxFlags, m_nNodeValue, m_nLinkSlot, m_nSons,
                 m_nDaughters, m_nOtherChildren, m_bDescendants})
            archive.WriteInt(value);
        archive.WriteInt(withDocument && m_pTargetGroup ? m_pTargetGroup->m_nGroupId : 0);
        // Only where a reader of that version reads it back.
        if (version >= kVersionPartnerKey || !withDocument)
            archive.WriteInt(qint32(m_nPartnerKey));
        return;
    }
    // The base record may already have run out of data; the box then keeps its present values
    // instead of taking the results of failed reads.
    if (archive.Failed())
        return;
    if (withDocument)
        m_pChartOptions = dynamic_cast<CChartOptionsDoc*>(archive.GetDocument()->m_pOptions);
    if (version >= kVersionReserved || !withDocument) {
        m_nReserved1 = archive.ReadInt();
        m_nReserved2 = archive.ReadInt();
    }
    m_nStoredLinkedBox = archive.ReadInt();
    m_pLinkedBox = nullptr;
    m_nTopPictureHeight = archive.ReadInt();
    m_nBottomPictureHeight = archive.ReadInt();
    // Family nodes stored with a box are not kept: the graph is rebuilt.
    const qint64 families = archive.ReadCount(kFamilyNodeRecordSize, kMaxFamilies);
    // Skips five integers per family, so 3 families move the archive on by 15. The failure test
    // ends the loop early on a file that breaks off.
    for (qint64 i = 0; i < families * 5 && !archive.Failed(); ++i)
        archive.ReadInt();
    m_families.clear();
    m_sections.clear();
    const qint64 sections = archive.ReadCount(kSectionRecordSize, kMaxSections);
    for (qint64 i = 0; i < sections && !archive.Failed(); ++i) {
        // The section is made with this box as its owner before its fields are read, and the
        // vector takes it over afterwards.
        auto section = std::make_unique<CBoxSection>(this);
        section->Serialize(archive);
        m_sections.push_back(std::move(section));
    }
    m_nPersonKey = quint32(archive.ReadInt());
    m_parts.clear();
    const qint64 parts = archive.ReadCount(kPartRecordMinSize, kMaxParts);
    for (qint64 i = 0; i < parts && !archive.Failed(); ++i) {
        auto part = std::make_unique<CBoxPart>(this);
        part->Serialize(archive);
        m_parts.push_back(std::move(part));
    }
    for (int* value : {&m_nChildAnchorShift, &m_nParentAnchorShift, &m_nBoxFlags, &m_nNodeValue, &m_nLinkSlot,
             &m_nSons, &m_nDaughters, &m_nOtherChildren, &m_bDescendants})
        *value = archive.ReadInt();
    // Kept as an id until AfterLoad looks the group up; the pointer is cleared so that no group
    // from before the load remains.
    m_nStoredTargetGroup = archive.ReadInt();
    m_pTargetGroup = nullptr;
    m_nPartnerKey = version >= kVersionPartnerKey || !withDocument ? quint32(archive.ReadInt()) : m_nPersonKey;
}
