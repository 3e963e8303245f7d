/*
 * Saves and loads one style of a chart's boxes, resets it to defaults and layers one style over
 * another. Serialize reads the fields in the order it writes them and then converts what older
 * records held differently, so the other methods deal with one form. SetDefaults makes either a
 * base style that holds its values or a rule style that holds next to none, and Merge depends on
 * that difference, since it takes over held values alone. Chart generation copies the base style
 * and merges the matching styles over it in turn, while m_nSetMask tracks which colours and fonts
 * are held.
 */
#include "charts/ChartStyleSet.h"

#include "layout/LayoutArchive.h"
#include "charts/ChartRecords.h"
#include "queries/RefTypeCodes.h"

#include <algorithm>

namespace {

// Apart from the oldest version accepted, each of these versions is the first in which a part of
// the record appears or a value has its present meaning.
constexpr int kOldestStyleVersion = 3000;
constexpr int kMaskVersion = 3004;
constexpr int kLaterFontsVersion = 3112;
constexpr int kContentVersion = 3600;
constexpr int kRuleKindVersion = 3601;
constexpr int kMarginVersion = 3602;
constexpr int kOldMarginFactor = 10;

constexpr quint32 kWhite = 0x00FFFFFFu;
constexpr quint32 kBlack = 0;
// Maps a font slot to its mark. The bits do not follow slot order (slots 5 to 7 lie below slots 0
// to 4), so a mark cannot be had by shifting with the slot number.
constexpr quint32 kFontMarks[CChartStyleSet::kFontCount] = {CChartStyleSet::kMarkFont0, CChartStyleSet::kMarkFont1,
    CChartStyleSet::kMarkFont2, CChartStyleSet::kMarkFont3, CChartStyleSet::kMarkFont4, CChartStyleSet::kMarkFont5,
    CChartStyleSet::kMarkFont6, CChartStyleSet::kMarkFont7};
constexpr quint32 kAllFontMarks = 0x3E1C;
constexpr quint32 kColourMarks = 0x01E0;

// The rule kinds of old records stood for these list codes.
constexpr int kOldRuleCodes[] = {CChartStyleSet::kCodeDefault, CChartStyleSet::kCodeFirstClass,
    CChartStyleSet::kCodeSecondClass, CChartStyleSet::kCodeMarkedClass};

// Rule ids of built-in lists are negative: code 100 becomes -101, and the same formula turns the
// id back into the code.
int RuleIdOfCode(int code)
{
    return -1 - code;
}

QString ListName(int code)
{
    return CChartStyleSet::ListDisplayName(code);
}

// --- Content choices of records older than 3600 ------------------------------

struct OldChoice
{
    // One row serves all five choices of a section, each choice reading just its own columns. The
    // value -1 means not held, so a merge leaves the value beneath alone.
    int detailPerson, detailPartner, events, eventParts, names, notes;
    const char* eventList;
    const char* nameList;
};

constexpr OldChoice kOldChoices[] = {
    {0, 0, 0, 2, 0, 0, "", ""},
    {0x3FFE, 0x1, 0x400, 511, 0x1, 1, "", ""},
    {0x1FA, 0x2, 0x200, 258, 0x2, 2, "BIRT;", ""},
    {0x20, 0x20, 0x200, 454, 0x4, 4, "DEAT;BIRT;", ""},
    {0x40, 0x40, 0x200, 470, 0x8, 136, "MARR;DEAT;BIRT;", ""},
    {0x80, 0x80, 0x2, -1, 0x10, 8, "", ""},
    {0x100, 0x100, 0x8, 478, 0x40, 128, "", ""},
    {0x204, 0x4, 0x10, -1, 0x100, -1, "", "USERID;"},
    {0x4, 0x4, 0x20, -1, 0xC, -1, "", ""},
    {0x800, 0x800, 0x40, -1, 0x108, -1, "", "USERID;"},
    {0x1000, 0x1000, 0x80, -1, 0x110, -1, "", "USERID;"},
    {0x400, 0x400, 0x100, -1, 0x30, -1, "", "SUFFIX;"},
    {-1, -1, -1, -1, 0x102, -1, "", "USERID;"},
};
// Used for a choice number outside the table, so that a damaged record holds nothing there instead
// of indexing past the end.
constexpr OldChoice kUnknownChoice = {-1, -1, -1, -1, -1, -1, "", ""};

const OldChoice& ChoiceAt(int choice)
{
    return choice >= 0 && choice < int(std::size(kOldChoices)) ? kOldChoices[choice] : kUnknownChoice;
}

// A list of the old form: ";" and the tags, or empty when no tag was added.
QString OldList(const char* tags)
{
    return *tags ? QStringLiteral(";") + QLatin1String(tags) : QString();
}

enum OldChoiceSlot { kDetail, kEvents, kEventParts, kNames, kNotes };

// Turns the five old choice numbers of one section into flags and tag lists. Each number picks its
// own row: events choice 3 gives EventFlags 0x200 and EventTags ;DEAT;BIRT;, while event parts
// choice 1 gives 511. The partner argument matters for the detail flags alone, which differ in
// rows 1, 2 and 7; row 7 has 0x204 for a person and 0x4 for a partner.
void ApplyOldChoices(CChartStyleSet::Content& content, const int (&choices)[5], bool partner)
{
    const OldChoice& detail = ChoiceAt(choices[kDetail]);
    content.DetailFlags = partner ? detail.detailPartner : detail.detailPerson;
    content.DetailItems.clear();
    const OldChoice& events = ChoiceAt(choices[kEvents]);
    content.EventFlags = events.events;
    content.EventTags = OldList(events.eventList);
    content.EventParts = ChoiceAt(choices[kEventParts]).eventParts;
    const OldChoice& names = ChoiceAt(choices[kNames]);
    content.NameFlags = names.names;
    content.NameTypes = OldList(names.nameList);
    content.NoteFlags = ChoiceAt(choices[kNotes]).notes;
}

// Appends the fixed texts and icons of from that into lacks.
void AddMissingExtras(CChartStyleSet::Extras& into, const CChartStyleSet::Extras& from)
{
    for (const QString& text : from.FixedTexts) {
        if (!into.FixedTexts.contains(text))
            into.FixedTexts.append(text);
    }
    const qsizetype icons = std::min(from.IconFiles.size(), from.IconNumbers.size());
    for (qsizetype i = 0; i < icons; ++i) {
        bool held = false;
        // File and number must both match: the same file with another number counts as a different
        // icon and is appended.
        for (qsizetype j = 0; j < into.IconFiles.size() && j < into.IconNumbers.size() && !held; ++j)
            held = into.IconFiles.at(j) == from.IconFiles.at(i) && into.IconNumbers.at(j) == from.IconNumbers.at(i);
        if (!held) {
            into.IconFiles.append(from.IconFiles.at(i));
            into.IconNumbers.append(from.IconNumbers.at(i));
        }
    }
}

void MergeHeld(int& into, int from)
{
    if (from != -1)
        into = from;
}

// A list goes with its flags: it is taken over, even when empty, if the flags are held, and
// ignored when they are -1. Otherwise the flags of one style could end up with the list of
// another.
void MergeContent(CChartStyleSet::Content& into, const CChartStyleSet::Content& from)
{
    if (from.NameFlags != -1) {
        into.NameFlags = from.NameFlags;
        into.NameTypes = from.NameTypes;
    }
    if (from.DetailFlags != -1) {
        into.DetailFlags = from.DetailFlags;
        into.DetailItems = from.DetailItems;
    }
    if (from.EventFlags != -1) {
        into.EventFlags = from.EventFlags;
        into.EventTags = from.EventTags;
    }
    MergeHeld(into.EventParts, from.EventParts);
    MergeHeld(into.NoteFlags, from.NoteFlags);
}

void MergePictures(std::array<int, 3>& into, const std::array<int, 3>& from)
{
    for (size_t i = 0; i < into.size(); ++i)
        MergeHeld(into[i], from[i]);
}

void ClearExtras(CChartStyleSet::Extras& extras)
{
    extras = CChartStyleSet::Extras();
}

} // namespace

// Gives the frame values that use -1 for not held, for SetDefaults to clear and Merge to walk
// through. The two margins are left out because they use 0 instead. Merge pairs this order by
// position with a list of its own, so both must change together.
std::array<int*, 10> CChartStyleSet::FrameValues()
{
    return {&m_nCornersA, &m_nCornersB, &m_nFillA, &m_nFillB, &m_nFrameStyle, &m_nFrameOption, &m_nShadowSide,
        &m_nFrameWidth, &m_nMarkerWidth, &m_nShadowDepth};
}

// --- The record ----------------------------------------------------------------

void CChartStyleSet::WriteContent(CLayoutArchive& archive, const Content& content) const
{
    archive.WriteInt(content.DetailFlags);
    archive.WriteString(content.DetailItems);
    archive.WriteInt(content.EventFlags);
    archive.WriteString(content.EventTags);
    archive.WriteInt(content.EventParts);
    archive.WriteInt(content.NameFlags);
    archive.WriteString(content.NameTypes);
    archive.WriteInt(content.NoteFlags);
}

void CChartStyleSet::ReadContent(CLayoutArchive& archive, Content& content)
{
    content.DetailFlags = archive.ReadInt();
    content.DetailItems = archive.ReadString();
    content.EventFlags = archive.ReadInt();
    content.EventTags = archive.ReadString();
    content.EventParts = archive.ReadInt();
    content.NameFlags = archive.ReadInt();
    content.NameTypes = archive.ReadString();
    content.NoteFlags = archive.ReadInt();
}

void CChartStyleSet::WriteExtras(CLayoutArchive& archive, const Extras& extras) const
{
    archive.WriteInt(qint32(extras.FixedTexts.size()));
    for (const QString& text : extras.FixedTexts)
        archive.WriteString(text);
    archive.WriteInt(qint32(extras.IconFiles.size()));
    for (const QString& file : extras.IconFiles)
        archive.WriteString(file);
    archive.WriteInt(qint32(extras.IconNumbers.size()));
    for (const int number : extras.IconNumbers)
        archive.WriteInt(number);
}

bool CChartStyleSet::ReadExtras(CLayoutArchive& archive, Extras& extras)
{
    const auto readStrings = [&archive](QStringList& out) {
        out.clear();
        const qint64 count = archive.ReadCount(1);
        // Also stops on a failed archive, so a short record does not fill the list with entries
        // that were never read.
        for (qint64 i = 0; i < count && !archive.Failed(); ++i)
            out.append(archive.ReadString());
    };
    readStrings(extras.FixedTexts);
    readStrings(extras.IconFiles);
    extras.IconNumbers.clear();
    const qint64 count = archive.ReadCount(4);
    for (qint64 i = 0; i < count && !archive.Failed(); ++i)
        extras.IconNumbers.append(archive.ReadInt());
    // Files and numbers go in pairs; a damaged record cannot make one
    // list longer than the other.
    const qsizetype pairs = std::min(extras.IconFiles.size(), extras.IconNumbers.size());
    extras.IconFiles = extras.IconFiles.mid(0, pairs);
    extras.IconNumbers = extras.IconNumbers.mid(0, pairs);
    return !archive.Failed();
}

void CChartStyleSet::ReadOldChoices(CLayoutArchive& archive)
{
    int person[5] = {};
    int partner[5] = {};
    // All ten numbers are read before any is applied: five for the person, then five for the
    // partner.
    for (int& choice : person)
        choice = archive.ReadInt();
    for (int& choice : partner)
        choice = archive.ReadInt();
    ApplyOldChoices(m_person, person, false);
    ApplyOldChoices(m_partner, partner, true);
}

void CChartStyleSet::Serialize(CLayoutArchive& archive)
{
    if (archive.IsStoring()) {
        archive.WriteInt(kVersion);
        archive.WriteInt(m_nRuleKind);
        archive.WriteString(m_strName);
        archive.WriteInt(m_nRuleId);
        for (const int value : {m_nCornersA, m_nCornersB, m_nFillA, m_nFillB, m_nMarginA, m_nMarginB, m_nFrameStyle,
                 m_nFrameWidth, m_nFrameOption, m_nMarkerWidth, m_nShadowSide, m_nShadowDepth})
            archive.WriteInt(value);
        for (const quint32 colour : {m_crFill, m_crFrame, m_crMarker, m_crShadow})
            archive.WriteInt(qint32(colour));
        for (int slot = 0; slot < 5; ++slot)
            WriteFontRecord(archive, m_fonts[size_t(slot)]);
        WriteContent(archive, m_person);
        WriteContent(archive, m_partner);
        for (const auto* pictures : {&m_personPictures, &m_partnerPictures, &m_familyPictures}) {
            for (const int value : *pictures)
                archive.WriteInt(value);
        }
        WriteExtras(archive, m_personExtras);
        WriteExtras(archive, m_partnerExtras);
        WriteExtras(archive, m_familyExtras);
        archive.WriteInt(qint32(m_nSetMask));
        for (int slot = 5; slot < kFontCount; ++slot)
            WriteFontRecord(archive, m_fonts[size_t(slot)]);
        return;
    }

    const int version = archive.ReadInt();
    if (archive.Failed())
        return;
    if (version < kOldestStyleVersion || version > kVersion) {
        archive.Fail(QStringLiteral("A chart style of version %1 cannot be read.").arg(version));
        return;
    }
    // Loading fills the members directly, so a record that fails midway leaves the set partly
    // overwritten, and the caller has to look at the archive's failed state.
    m_nRuleKind = archive.ReadInt();
    m_strName = archive.ReadString();
    m_nRuleId = archive.ReadInt();
    for (int* value : {&m_nCornersA, &m_nCornersB, &m_nFillA, &m_nFillB, &m_nMarginA, &m_nMarginB, &m_nFrameStyle,
             &m_nFrameWidth, &m_nFrameOption, &m_nMarkerWidth, &m_nShadowSide, &m_nShadowDepth})
        *value = archive.ReadInt();
    for (quint32* colour : {&m_crFill, &m_crFrame, &m_crMarker, &m_crShadow})
        *colour = quint32(archive.ReadInt());
    for (int slot = 0; slot < 5 && !archive.Failed(); ++slot)
        ReadFontRecord(archive, m_fonts[size_t(slot)]);
    if (version >= kContentVersion) {
        ReadContent(archive, m_person);
        ReadContent(archive, m_partner);
    } else {
        ReadOldChoices(archive);
    }
    for (auto* pictures : {&m_personPictures, &m_partnerPictures, &m_familyPictures}) {
        for (int& value : *pictures)
            value = archive.ReadInt();
    }
    ReadExtras(archive, m_personExtras);
    if (version >= kContentVersion) {
        ReadExtras(archive, m_partnerExtras);
        ReadExtras(archive, m_familyExtras);
    } else {
        // Old records had one list of texts and icons for every section.
        m_partnerExtras = m_personExtras;
        ClearExtras(m_familyExtras);
    }
    // A record older than 3004 carries no mask, and m_nSetMask then keeps the value it had before
    // the call.
    if (version >= kMaskVersion)
        m_nSetMask = quint32(archive.ReadInt());
    if (version >= kLaterFontsVersion) {
        for (int slot = 5; slot < kFontCount && !archive.Failed(); ++slot)
            ReadFontRecord(archive, m_fonts[size_t(slot)]);
    }
    // The conversions below rework the values just read, so they run only on a complete record.
    if (archive.Failed())
        return;

    // Has to come before the kind is overwritten below, as the old kind selects the code: kind 1
    // gives code 105 and so rule id -106. A record that already has a rule id keeps it and its
    // name.
    if (version < kContentVersion && m_nRuleId == 0 && m_nRuleKind >= 0
        && m_nRuleKind < int(std::size(kOldRuleCodes))) {
        const int code = kOldRuleCodes[m_nRuleKind];
        m_strName = ListName(code);
        m_nRuleId = RuleIdOfCode(code);
    }
    if (version < kRuleKindVersion)
        m_nRuleKind = kRuleList;
    // An old margin of 25 becomes 250, going from hundredths to thousandths of an inch.
    if (version < kMarginVersion) {
        m_nMarginA *= kOldMarginFactor;
        m_nMarginB *= kOldMarginFactor;
    }
    if (version < kLaterFontsVersion) {
        // The partner and family fonts were the person's value, label and
        // flag fonts.
        m_nSetMask &= ~quint32(kMarkFont5 | kMarkFont6 | kMarkFont7);
        // The marks follow their fonts, otherwise Merge would pass over the copied ones: a mask of
        // 0x1800, for slots 2 and 3, becomes 0x180C.
        if (m_nSetMask & kMarkFont2)
            m_nSetMask |= kMarkFont5;
        if (m_nSetMask & kMarkFont3)
            m_nSetMask |= kMarkFont6;
        if (m_nSetMask & kMarkFont4)
            m_nSetMask |= kMarkFont7;
        m_fonts[5] = m_fonts[2];
        m_fonts[6] = m_fonts[3];
        m_fonts[7] = m_fonts[4];
    }
}

// --- Defaults, copy and merge ---------------------------------------------------

void CChartStyleSet::SetDefaults(int code, bool resetFormat, bool resetContent)
{
    if (code > 0) {
        m_strName = ListName(code);
        m_nRuleId = RuleIdOfCode(code);
    }
    const bool ruleSet = m_nRuleKind != kRuleList || code < 0;
    if (resetFormat) {
        FreeFonts(); // fonts of the old format are gone with it
        for (CLogFontEx& font : m_fonts)
            font.Reset();
        m_person.EventTags.clear();
        m_partner.EventTags.clear();
        m_nSetMask &= ~kAllFontMarks;
        m_crFill = kWhite;
        m_crFrame = m_crMarker = m_crShadow = kBlack;
        m_nMarginA = m_nMarginB = 0;
        if (ruleSet) {
            for (int* value : FrameValues())
                *value = -1;
            m_nSetMask &= ~quint32(kOwnMarks);
        } else {
            for (int slot = 0; slot < kFontCount; ++slot) {
                CLogFontEx& font = m_fonts[size_t(slot)];
                font.lfFaceName = QStringLiteral("Arial");
                font.lfPitchAndFamily = 34;
                font.lfCharSet = 1;
                // Heights count tenths of a point, so this is 10 points; at zoom and scale 1
                // CreateFonts makes it -100 x 100 / 720, truncated to -13.
                font.lfHeight = -100;
                font.lfWeight = slot <= 1 ? 700 : 400;
                font.lfItalic = slot == 4 || slot == 7;
            }
            // Marks every colour and font as held, so the white and black set above count here,
            // whereas a rule set has the same numbers unmarked and Merge ignores them.
            m_nSetMask |= kMarkDefaultA | kMarkDefaultB | kAllFontMarks | kColourMarks;
            m_nMarginA = m_nMarginB = 100;
            m_nCornersA = 1;
            m_nCornersB = 1;
            m_nFrameStyle = 1;
            m_nShadowSide = 0;
            m_nFrameOption = 1;
            m_nFrameWidth = 0;
            m_nMarkerWidth = 0;
            m_nShadowDepth = 4;
            m_nFillA = 0;
            m_nFillB = 0;
        }
        // Runs for rule sets as well: the width was set to -1 above and now becomes held, so this
        // style passes a marker width of 4 on when merged.
        if (m_nRuleId == RuleIdOfCode(kCodeMarkedClass))
            m_nMarkerWidth = 4;
    }
    if (resetContent) {
        for (Extras* extras : {&m_personExtras, &m_partnerExtras, &m_familyExtras})
            ClearExtras(*extras);
        for (Content* content : {&m_person, &m_partner}) {
            content->NameTypes.clear();
            content->DetailItems.clear();
            content->EventTags.clear();
            if (ruleSet) {
                content->NameFlags = content->DetailFlags = content->EventFlags = -1;
                content->EventParts = content->NoteFlags = -1;
            } else {
                content->NameFlags = 8;
                content->DetailFlags = 0;
                content->EventFlags = 2;
                content->EventParts = 22;
                content->NoteFlags = 0;
            }
        }
        // For a picture, 0 is a held value and would replace the one beneath, so a rule set needs
        // -1.
        const int picture = ruleSet ? -1 : 0;
        for (auto* pictures : {&m_personPictures, &m_partnerPictures, &m_familyPictures})
            pictures->fill(picture);
    }
}

void CChartStyleSet::Copy(const CChartStyleSet& other)
{
    if (this == &other)
        return;
    // The key bit belongs to this set's own place in a chart generation, so it outlives the
    // assignment, which also takes over the made drawing fonts and their flag.
    const quint32 keyBit = m_nKeyBit;
    *this = other;
    m_nKeyBit = keyBit;
}

// Layers the held values of other over this set, so after several merges the last one wins. The
// person part carries the frame, margins, colours and font slots 0, 2, 3 and 4. The partner and
// family parts both bring font slots 1, 5, 6 and 7, the partner content and the partner and family
// pictures, and differ only in whose extras they add. Marks are added and never removed, so a
// colour or font once held stays held.
void CChartStyleSet::Merge(const CChartStyleSet& other, int part)
{
    const bool all = part < 0;
    const bool person = part == kPartPerson;
    const bool personPart = all || person;
    const bool otherPart = all || !person;
    if (personPart) {
        const std::array<int*, 10> mine = FrameValues();
        // Same order as FrameValues, which is not const and so cannot be called on other.
        const int theirs[] = {other.m_nCornersA, other.m_nCornersB, other.m_nFillA, other.m_nFillB,
            other.m_nFrameStyle, other.m_nFrameOption, other.m_nShadowSide, other.m_nFrameWidth, other.m_nMarkerWidth,
            other.m_nShadowDepth};
        for (size_t i = 0; i < mine.size(); ++i)
            MergeHeld(*mine[i], theirs[i]);
        // Since 0 means not held, a merged style cannot bring a margin back to 0.
        if (other.m_nMarginA != 0)
            m_nMarginA = other.m_nMarginA;
        if (other.m_nMarginB != 0)
            m_nMarginB = other.m_nMarginB;
        const std::pair<quint32*, quint32> colours[] = {{&m_crFill, kMarkFill}, {&m_crFrame, kMarkFrame},
            {&m_crMarker, kMarkMarker}, {&m_crShadow, kMarkShadow}};
        const quint32 otherColours[] = {other.m_crFill, other.m_crFrame, other.m_crMarker, other.m_crShadow};
        for (size_t i = 0; i < std::size(colours); ++i) {
            // The mark decides, not the colour's number, and it is passed on so that this set
            // holds the colour from now on.
            if (other.m_nSetMask & colours[i].second) {
                *colours[i].first = otherColours[i];
                m_nSetMask |= colours[i].second;
            }
        }
        AddMissingExtras(m_personExtras, other.m_personExtras);
    }
    if (all || part == kPartPartner)
        AddMissingExtras(m_partnerExtras, other.m_partnerExtras);
    if (all || part == kPartFamily)
        AddMissingExtras(m_familyExtras, other.m_familyExtras);
    for (int slot = 0; slot < kFontCount; ++slot) {
        const bool personSlot = slot == 0 || slot == 2 || slot == 3 || slot == 4;
        if (!(other.m_nSetMask & kFontMarks[slot]) || !(personSlot ? personPart : otherPart))
            continue;
        m_fonts[size_t(slot)] = other.m_fonts[size_t(slot)];
        m_nSetMask |= kFontMarks[slot];
    }
    if (personPart) {
        MergeContent(m_person, other.m_person);
        MergePictures(m_personPictures, other.m_personPictures);
    }
    if (otherPart) {
        MergeContent(m_partner, other.m_partner);
        MergePictures(m_partnerPictures, other.m_partnerPictures);
        MergePictures(m_familyPictures, other.m_familyPictures);
    }
    // Applies for any part: the last named style merged gives the result its name, and the rule id
    // goes along so that both describe the same style.
    if (!other.m_strName.isEmpty()) {
        m_strName = other.m_strName;
        m_nRuleId = other.m_nRuleId;
    }
}

void CChartStyleSet::ApplyCase(QString& out, const QString& text, int slot) const
{
    out = text;
    m_fonts[size_t(slot >= 0 && slot < kFontCount ? slot : 0)].ApplyCase(out);
}

QString CChartStyleSet::ListDisplayName(int code)
{
    return CRefTypeCodes::GetSpecialListName(code);
}

// Goes from 0 to 64, 128 and so on up to 0x80000000, which makes 26 bits, and then returns 0.
// Passing that 0 back in starts again at 64, so a caller has to stop when it gets 0.
quint32 CChartStyleSet::NextKeyBit(quint32 lastGiven)
{
    if (lastGiven == 0)
        return kFirstKeyBit;
    if (lastGiven >= 0x80000000u)
        return 0;
    return lastGiven << 1;
}

// Leaves out the key bit, the made fonts and the scaled sizes, which Serialize does not write. A
// value added to the record has to be added here too, or two sets that differ in it count as
// equal.
bool CChartStyleSet::SameStoredValues(const CChartStyleSet& other) const
{
    for (int slot = 0; slot < kFontCount; ++slot) {
        const CLogFontEx& a = m_fonts[size_t(slot)];
        const CLogFontEx& b = other.m_fonts[size_t(slot)];
        if (!a.IsEqual(b) || a.sampleWidth != b.sampleWidth || a.sampleHeight != b.sampleHeight
            || a.referenceScale != b.referenceScale)
            return false;
    }
    return m_nRuleKind == other.m_nRuleKind && m_nRuleId == other.m_nRuleId && m_strName == other.m_strName
        && m_nCornersA == other.m_nCornersA && m_nCornersB == other.m_nCornersB && m_nFillA == other.m_nFillA
        && m_nFillB == other.m_nFillB && m_nFrameStyle == other.m_nFrameStyle
        && m_nFrameOption == other.m_nFrameOption && m_nShadowSide == other.m_nShadowSide
        && m_nFrameWidth == other.m_nFrameWidth && m_nMarkerWidth == other.m_nMarkerWidth
        && m_nShadowDepth == other.m_nShadowDepth && m_nMarginA == other.m_nMarginA
        && m_nMarginB == other.m_nMarginB && m_crFill == other.m_crFill && m_crFrame == other.m_crFrame
        && m_crMarker == other.m_crMarker && m_crShadow == other.m_crShadow && m_person == other.m_person
        && m_partner == other.m_partner && m_personExtras == other.m_personExtras
        && m_partnerExtras == other.m_partnerExtras && m_familyExtras == other.m_familyExtras
        && m_personPictures == other.m_personPictures && m_partnerPictures == other.m_partnerPictures
        && m_familyPictures == other.m_familyPictures && m_nSetMask == other.m_nSetMask;
}
