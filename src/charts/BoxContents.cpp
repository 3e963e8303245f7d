// What a chart box says: the parts of each section read from the family
// database as the style set's content settings and the chart options choose.
#include "charts/Box.h"

#include "charts/BoxPart.h"
#include "charts/ChartOptionsDoc.h"
#include "charts/ChartStyleSet.h"
#include "charts/GenChartDoc.h"
#include "database/FamilyNode.h"
#include "database/IndividualNode.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "eventtags/FootnoteSection.h"
#include "foundation/InlineMarkup.h"
#include "foundation/RtfConverter.h"
#include "foundation/TextEncoding.h"
#include "layout/DrawMediaObj.h"
#include "model/NotesSet.h"
#include "platform/db/DbDatabase.h"
#include "foundation/Calendars.h"
#include "foundation/DateFormatter.h"
#include "foundation/Languages.h"
#include "foundation/NumberWords.h"
#include "foundation/StringLoader.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesNamesSet.h"

#include <algorithm>
#include <optional>

namespace {

// Option values the builder reads.
enum : int {
    kOptDetailMode = 7,
    kOptPrivate = 9,
    kOptAlternates = 10,
    kOptNoPerson = 34,
    kOptNotesPlain = 62,
    kOptDropLabelOnly = 63,
    kOptBlankEvents = 64,
    kOptIdWithName = 72,
    kOptSecondDateFormat = 73,
    kOptNameOption = 74,
    kOptShortPlaces = 75,
    kOptSpouseNumber = 76,
    kOptTagLabelAttrs = 80,
    kOptTagLabel = 81,
    kOptCitations = 125,
    kOptPlaceModifier = 192,
    kOptLocalSite = 193,
};

// Content categories (their order values come from the options' table).
enum : int {
    kCatPicture = 0,
    kCatNote = 1,
    kCatOtherEvent = 2,
    kCatMainEvent = 3,
    kCatBirth = 4,
    kCatFixed = 5,
    kCatDetail = 6,
    kCatFurtherName = 7,
    kCatName = 8,
};

// Tag flags.
enum : int { kTagAttribute = 0x400 };
// [Events].[Flags] of a private event.
constexpr int kEventPrivate = 0x8;

// The place format word of the box's place names.
int PlaceFormatWord(const CChartOptionsDoc& options)
{
    int word = 0x10000;
    if (options.Value(kOptShortPlaces))
        word |= 0x2;
    const std::pair<int, int> switches[] = {{190, 0x4000}, {191, 0x2000}, {199, 0x8000}, {193, 0x1000},
        {194, 0x0800}, {195, 0x0400}, {196, 0x0200}, {197, 0x0100}, {198, 0x0080}};
    for (const auto& [value, bit] : switches) {
        if (options.Value(value))
            word |= bit;
    }
    return word;
}

// Data items whose citations a part gathers.
enum : int { kBoxItemName = 3, kBoxItemEvent = 16, kBoxItemDate = 22, kBoxItemPlace = 23, kBoxItemPlaceDetail = 24,
    kBoxItemText = 25 };

// Whether two citation lists hold the same ids, in any order.
bool SameBoxCitations(QList<int> a, QList<int> b)
{
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    return a == b;
}

bool ValidRecordId(int id)
{
    return id > 0 && id < 0x7FFFFFFF;
}

} // namespace

QString CBox::RoleText(const CEventTemplateEntry& role, bool reverse, int mode)
{
    if (reverse) {
        if (mode == 1)
            return role.briefReverse.isEmpty() ? role.abbreviationReverse : role.briefReverse;
        return mode == 2 ? role.reverse : role.abbreviationReverse;
    }
    if (mode == 0)
        return role.abbreviationForward;
    if (mode == 1)
        return role.briefForward.isEmpty() ? role.abbreviationForward : role.briefForward;
    return role.forward;
}

QString CBox::RoleUseKey(const QString& tag, const QString& type, bool reverse)
{
    return (reverse ? QStringLiteral("!") : QString()) + tag.toUpper() + QLatin1Char('+') + type.toUpper();
}

void CBox::AddPicturePart(int sectionIndex, int kind, int mediaId, const QString& iconFile, int iconNumber,
    int picturePlace, int contentOrder, int styleIndex)
{
    auto picture = std::make_shared<CDrawMediaObj>(PageRect(0, 0, 10, 10), m_pChartOptions, m_pChart);
    if (!picture->m_pDatabaseDoc)
        picture->m_pDatabaseDoc = m_pDatabaseDoc;
    // A picture that does not load keeps its part: the box shows the
    // placeholder, so the user sees that a linked file is missing.
    if (mediaId > 0)
        picture->SetMediaRecord(mediaId);
    else
        picture->LoadIconFile(iconFile, iconNumber);
    picture->m_nLevel = m_nLevel;
    auto part = std::make_unique<CBoxPart>(this);
    part->m_nSection = sectionIndex;
    part->m_nFlags = CBoxPart::kNewRow | kind | (mediaId > 0 ? CBoxPart::kPicture : CBoxPart::kIcon);
    part->m_nContentOrder = contentOrder;
    part->m_nStyleIndex = styleIndex;
    part->m_nPicturePlace = picturePlace;
    part->m_pPicture = std::move(picture);
    if (mediaId > 0)
        m_nBoxFlags |= kHasPictures;
    m_parts.push_back(std::move(part));
}

bool CBox::BuildSectionContent(int sectionIndex)
{
    if (sectionIndex < 0 || sectionIndex >= int(m_sections.size()) || !m_pChartOptions)
        return false;
    CBoxSection& section = *m_sections[sectionIndex];
    const CChartOptionsDoc& options = *m_pChartOptions;
    const int kind = section.m_nKind & CBoxSection::kKindMask;
    const bool brief = (section.m_nKind & CBoxSection::kBrief) != 0;
    const bool isPerson = kind == CBoxSection::kPerson;
    const bool isFamily = kind == CBoxSection::kFamily;
    const bool isPartner = kind == CBoxSection::kPartner;

    // The subject.
    CFamilyNode* family = section.m_pFamily;
    CIndividualNode* partner = section.m_pPartner;
    if (family) {
        partner = family->m_pFather == m_pPerson ? family->m_pMother : family->m_pFather;
        if (partner && !(partner->m_WalkMarks & CIndividualNode::kInScope))
            partner = nullptr;
    }
    if ((isPartner || isFamily) && !partner)
        return false;
    CIndividualNode* subjectNode = isPartner ? partner : m_pPerson;
    const int subjectId = isFamily ? (family ? family->m_ID : 0) : (subjectNode ? subjectNode->m_ID : 0);
    const int individualId = isPartner ? partner->m_ID : (m_pPerson ? m_pPerson->m_ID : 0);
    const int partnerId = isFamily ? partner->m_ID : 0;
    const int sex = subjectNode ? subjectNode->m_SexIndex : CIndividualNode::kSexUnknown;
    const bool privateShown = options.Value(kOptPrivate) != 0;

    // The settings: a person section takes the box's style; a partner or
    // family section the style of the couple's key. The set is copied: a
    // style looked up later may grow the chart's list of sets.
    int styleIndex = m_nStyleIndex;
    if (m_pChart && !isPerson)
        styleIndex = m_pChart->ChartKeyToHex(StyleKeyOf(m_pPerson), StyleKeyOf(partner), {});
    CChartStyleSet style = StyleAt(styleIndex);
    const CChartStyleSet::Content& group = isPartner ? style.m_partner : style.m_person;
    int nameFlags = isFamily ? 0 : group.NameFlags;
    int detailFlags = isFamily ? 0 : group.DetailFlags;
    QString detailItems = isFamily ? QString() : group.DetailItems;
    int eventFlags = group.EventFlags;
    const QString eventTags = QLatin1Char(';') + group.EventTags;
    int eventParts = group.EventParts;
    int noteFlags = group.NoteFlags;
    if (brief) {
        const int full = style.m_partner.NameFlags;
        nameFlags = full & 0x100;
        for (int bit : {0x08, 0x10, 0x20, 0x40}) {
            if (full & bit) {
                nameFlags = bit;
                break;
            }
        }
        detailFlags = 0;
        eventFlags = 0;
        eventParts = 0;
        noteFlags = 0;
    }
    const int valueSlot = isPerson ? 2 : 5;
    const int labelSlot = isPerson ? 3 : 6;
    const int fixedSlot = isPerson ? 4 : 7;
    const int placeWord = PlaceFormatWord(options);
    int picturePlace = brief ? 0
        : isPerson          ? style.m_personPictures[0]
        : isPartner         ? style.m_partnerPictures[0]
                            : style.m_familyPictures[0];

    // Living people follow the chart's rule.
    const CIndividualNode* livingNode = isFamily ? m_pPerson : subjectNode;
    if (livingNode && (livingNode->m_DateFlags & CIndividualNode::kLiving)) {
        const int mode = options.Value(kOptDetailMode);
        if (mode >= 2 && mode <= 4) {
            eventFlags = 0;
            detailFlags = 0;
            noteFlags = 0;
            if (mode == 2)
                picturePlace = 0;
            if (mode != 2)
                nameFlags = -1;
        }
    }

    DbDatabase* database = m_pDatabaseDoc ? m_pDatabaseDoc->GetDatabase() : nullptr;
    // The document's individuals recordset is positioned on the subject (a
    // set of the box's own only when the document has none open).
    std::unique_ptr<CIndividualsSet> ownPeople;
    CIndividualsSet* shared = m_pDatabaseDoc ? m_pDatabaseDoc->GetIndividualsSet() : nullptr;
    if (!shared || !shared->IsOpen() || shared->GetDatabase() != database) {
        ownPeople = std::make_unique<CIndividualsSet>(database);
        shared = ownPeople.get();
    }
    CIndividualsSet& people = *shared;
    bool haveRecord = false;
    int age = 0;
    if (database && !isFamily && subjectId > 0) {
        if (!people.IsOpen())
            people.Open(dbOpenTable);
        haveRecord = people.FindByID(subjectId);
        if (haveRecord && people.m_FromDate > 0)
            age = AgeFromSortDate(people.m_FromDate);
    }

    auto order = [&options](int category) {
        const QList<int>& table = options.PartPriorityTable();
        return category >= 0 && category < table.size() ? table.at(category) : category;
    };
    auto addPart = [&](const QString& label, const QString& text, int type, int category) {
        auto part = std::make_unique<CBoxPart>(this);
        part->m_nSection = sectionIndex;
        part->m_nFlags = CBoxPart::kNewRow | kind | type;
        style.ApplyCase(part->m_strLabel, label, labelSlot);
        style.ApplyCase(part->m_strText, text, valueSlot);
        part->m_nContentOrder = order(category);
        part->m_nStyleIndex = styleIndex;
        if (!label.isEmpty() && !text.isEmpty())
            part->m_surety[5] = 1;
        m_parts.push_back(std::move(part));
        return m_parts.back().get();
    };
    // The event-tag labels shown, for the legend.
    auto markTagUsed = [this](const CEventTagEntry& entry) {
        if (m_pChart)
            m_pChart->m_UsedEventTags.insert(entry.tag);
    };
    auto sexWord = [&]() {
        QString word;
        return GetRelationshipWord(word, sex, 0, ResolveUiLanguage(), QString());
    };

    // Citations of one data item, in the order they are kept; excluded
    // citations and those of private sources only with private items.
    const bool gatherCitations =
        database && options.m_nLegendPlacement != 0 && options.Value(kOptCitations) != 0;
    // The citations of an event's items are read once per event, for the
    // event and every item a box shows, and taken by item from there.
    int eventCitationsRef = 0;
    QList<QVariantList> eventCitations;
    auto isEventItem = [](int code) {
        return code == kBoxItemEvent || code == kBoxItemDate || code == kBoxItemPlace || code == kBoxItemPlaceDetail
            || code == kBoxItemText;
    };
    auto citationsOf = [&](int code, int ref) {
        QList<int> ids;
        if (!gatherCitations || ref <= 0)
            return ids;
        auto take = [&](const QList<QVariantList>& rows, int item) {
            for (const QVariantList& row : rows) {
                if (item >= 0 && row.value(3).toInt() != item)
                    continue;
                if (!privateShown && (row.value(1).toInt() != 0 || (row.value(2).toInt() & 0x80)))
                    continue;
                ids.append(row.value(0).toInt());
            }
        };
        if (isEventItem(code)) {
            if (eventCitationsRef != ref) {
                eventCitations = database->Query(
                    QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags], c.[Data Item Code] FROM [Citations] c "
                                   "LEFT JOIN [Sources] s ON s.[ID] = c.[Source Ref] WHERE c.[Data Item Code] "
                                   "IN (16, 22, 23, 24, 25) AND c.[Data Item Ref] = ? ORDER BY c.[Sequence], c.[ID]"),
                    {ref});
                eventCitationsRef = ref;
            }
            if (code != kBoxItemEvent)
                take(eventCitations, kBoxItemEvent);
            take(eventCitations, code);
            return ids;
        }
        auto gather = [&](int item) {
            take(database->Query(
                     QStringLiteral("SELECT c.[ID], c.[Exclude], s.[Flags] FROM [Citations] c LEFT JOIN [Sources] s "
                                    "ON s.[ID] = c.[Source Ref] WHERE c.[Data Item Code] = ? AND c.[Data Item Ref] = ? "
                                    "ORDER BY c.[Sequence], c.[ID]"),
                     {item, ref}),
                -1);
        };
        if (code >= 17 && code <= 32)
            gather(kBoxItemEvent);
        gather(code);
        return ids;
    };
    // Note parts: only notes that begin with "*" when asked (the mark goes).
    std::unique_ptr<CNotesSet> notes;
    auto notePart = [&](const char* refType, int ref, const char* noteType, int eventId, bool prepare,
                        CEventsSet* eventRow) -> CBoxPart* {
        if (!database || ref <= 0)
            return nullptr;
        if (!notes)
            notes = std::make_unique<CNotesSet>(database);
        QString text;
        notes->GetNoteText(QLatin1String(refType), ref, QLatin1String(noteType), text);
        if (text.trimmed().isEmpty())
            return nullptr;
        if ((noteFlags & 0x800) && !StripLeadingMarker(text, true))
            return nullptr;
        if (prepare) {
            ParToLineBreaks(text);
            if (text.contains(QLatin1Char('[')))
                text = BuildFootnoteSection(text, subjectId, eventRow, (1 << 18) | (1 << 24), database);
        }
        auto part = std::make_unique<CBoxPart>(this);
        part->m_nSection = sectionIndex;
        part->m_nContentOrder = order(kCatNote);
        part->m_nStyleIndex = styleIndex;
        part->m_nEventId = eventId;
        if (options.Value(kOptNotesPlain)) {
            CRtfConverter converter;
            part->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kText;
            style.ApplyCase(part->m_strText, converter.ToPlainText(text, 0), valueSlot);
        } else {
            part->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kRichNote;
            part->m_strText = text;
        }
        m_parts.push_back(std::move(part));
        return m_parts.back().get();
    };
    if (!ValidRecordId(subjectId))
        noteFlags = 0;

    // The picture: the first picture or video linked to the subject, or the
    // link marked primary after it.
    if (database && ValidRecordId(subjectId) && picturePlace > 5) {
        const QList<QVariantList> links = database->Query(
            QStringLiteral("SELECT l.[Multimedia Ref], l.[Primary] FROM [Multimedia Link] l "
                           "JOIN [Multimedia] m ON m.[ID] = l.[Multimedia Ref] "
                           "WHERE l.[Ref Type] = ? AND l.[Ref] = ? AND m.[Media Type] IN (1, 3) "
                           "ORDER BY l.[Multimedia Ref]"),
            {isFamily ? QStringLiteral("F") : QStringLiteral("I"), subjectId});
        int mediaId = 0;
        for (const QVariantList& link : links) {
            if (mediaId == 0 || link.at(1).toInt() != 0)
                mediaId = link.at(0).toInt();
        }
        if (mediaId > 0)
            AddPicturePart(sectionIndex, kind, mediaId, QString(), 0, picturePlace, order(kCatPicture), styleIndex);
    }

    // Name line.
    int nameOptionA = (eventFlags & 0x80) ? 1 : (eventFlags & 0x100) ? 2 : 0;
    if (!privateShown)
        nameOptionA |= 0x100;
    // The subject's name rows, read once for the shown name and the further
    // names.
    std::optional<QList<QVariantList>> nameRows;
    const auto subjectNameRows = [&]() -> const QList<QVariantList>& {
        if (!nameRows)
            nameRows = database->Query(
                QStringLiteral("SELECT [ID], [Principal], [Flags], [Surety], [Name], [Type] FROM [Individual Names] "
                               "WHERE [Ind ID] = ? ORDER BY [Sequence], [ID]"),
                {subjectId});
        return *nameRows;
    };
    CBoxPart* namePart = nullptr;
    if (!isFamily) {
        if (options.Value(kOptNameOption))
            nameOptionA |= 0x80;
        int nameOptionB = 3;
        if (options.Value(kOptIdWithName)) {
            nameOptionB = 0x13;
            if (nameFlags == 0)
                nameFlags = 0x40;
        }
        if (nameFlags != 0) {
            const int nameCase = style.m_fonts[isPartner ? 1 : 0].letterCase;
            nameOptionB |= nameCase == 1 ? 4 : nameCase == 2 ? 8 : nameCase == 3 ? 0xC : 0;
            QString baseText = haveRecord && subjectId > 0 ? people.m_Name : QStringLiteral("---- ----");
            bool relationshipName = false;
            if (nameFlags == -1) {
                baseText = QLatin1Char('[') + sexWord() + QLatin1Char(']');
                nameFlags = 0x08;
                relationshipName = true;
            }
            if (nameFlags & 0x18) {
                QString name;
                bool show = true;
                if (!ValidRecordId(subjectId)) {
                    show = options.Value(kOptNoPerson) || options.Value(kOptBlankEvents);
                    name = QStringLiteral("_____ _____");
                } else if (relationshipName || !haveRecord) {
                    name = baseText;
                } else {
                    // With 0x10 alone the name line shows the primary name
                    // row (a private one only with private items); a row
                    // equal to the record's own name is the record's name.
                    QString rowName;
                    if (!(nameFlags & 0x08) && database) {
                        for (const QVariantList& row : subjectNameRows()) {
                            const int rowFlags = row.value(2).toInt();
                            if (!(rowFlags & 0x2))
                                continue;
                            if (!(rowFlags & 0x1) || privateShown)
                                rowName = row.value(4).toString();
                            break;
                        }
                    }
                    if (rowName == people.m_Name)
                        rowName.clear();
                    name = people.FormatDisplayName(nameOptionA, nameOptionB, rowName);
                }
                if (show) {
                    namePart = addPart(QString(), QString(), isPartner ? CBoxPart::kPartnerName : CBoxPart::kPersonName,
                        kCatName);
                    namePart->m_strText = name; // cased by the name builder
                    QString label;
                    const int repeat = m_pChart && subjectNode ? m_pChart->RepeatNumber(subjectNode) : 0;
                    if (repeat >= 1) {
                        QString letter;
                        label = QLatin1Char('[') + FormatAlphaIndex(letter, repeat) + QStringLiteral("] ");
                        namePart->m_nFlags |= CBoxPart::kRepeatLabel;
                    }
                    if (isPartner && sectionIndex != 0) {
                        QString spouse;
                        style.ApplyCase(spouse, options.Text(kOptSpouseNumber), 6);
                        label += spouse;
                        const auto& spouseFamilies = m_pPerson ? m_pPerson->m_SpouseFamilies
                                                               : std::vector<CFamilyNode*>{};
                        if (spouseFamilies.size() > 1) {
                            const auto at = std::find(spouseFamilies.begin(), spouseFamilies.end(), family);
                            while (label.endsWith(QLatin1Char(' ')))
                                label.chop(1);
                            label += QStringLiteral("(%1) ").arg(int(at - spouseFamilies.begin()) + 1);
                            section.m_nFlags |= CBoxSection::kMarriageNumbered;
                        }
                    }
                    namePart->m_strLabel = label;
                    // The name row shown: its surety, citations and notes.
                    if (database && ValidRecordId(subjectId) && (noteFlags != 0 || gatherCitations)) {
                        for (const QVariantList& row : subjectNameRows()) {
                            const int rowFlags = row.value(2).toInt();
                            if ((rowFlags & 0x1) && !privateShown)
                                continue;
                            const bool picked = (nameFlags & 0x08) ? row.value(1).toInt() != 0 : (rowFlags & 0x2) != 0;
                            if (!picked)
                                continue;
                            const int nameId = row.value(0).toInt();
                            const int surety = row.value(3).toInt();
                            if (surety >= 0 && surety < 6)
                                namePart->m_surety[surety] = 1;
                            namePart->m_citations += citationsOf(kBoxItemName, nameId);
                            if (noteFlags & 0x10)
                                notePart("N", nameId, "G", 0, true, nullptr);
                            if (noteFlags & 0x100)
                                notePart("N", nameId, "R", 0, true, nullptr);
                        }
                    }
                }
            }
            // Further names: the other name rows the settings choose.
            const int furtherBits = 0x01 | 0x02 | 0x04 | 0x10 | 0x20 | 0x100;
            if (database && m_pDatabaseDoc && ValidRecordId(subjectId) && (nameFlags & furtherBits)) {
                const QList<CIdentTypeEntry>& types = m_pDatabaseDoc->Lookups().GetIdentTypes(true);
                auto typeOf = [&types](int typeId) -> const CIdentTypeEntry* {
                    for (const CIdentTypeEntry& type : types) {
                        if (type.typeId == typeId)
                            return &type;
                    }
                    return nullptr;
                };
                const int furtherOptionA = options.Value(kOptNameOption) ? 0x80 : 0;
                const int furtherOptionB = nameOptionB & ~0x10;
                const QString nameTypes = QLatin1Char(';') + group.NameTypes;
                for (const QVariantList& row : subjectNameRows()) {
                    const int rowFlags = row.value(2).toInt();
                    if ((rowFlags & 0x1) && !privateShown)
                        continue;
                    const bool principal = row.value(1).toInt() != 0;
                    // The row the name line shows is not repeated.
                    if ((nameFlags & 0x08) ? principal : ((nameFlags & 0x10) && (rowFlags & 0x2)))
                        continue;
                    const CIdentTypeEntry* type = typeOf(row.value(5).toInt());
                    const int typeClass = type ? type->typeClass : -1;
                    const bool chosen = (nameFlags & 0x01) || ((nameFlags & 0x02) && typeClass < 5)
                        || ((nameFlags & 0x04) && typeClass > 4) || ((nameFlags & 0x10) && (rowFlags & 0x2))
                        || ((nameFlags & 0x120) && type
                            && nameTypes.contains(QLatin1Char(';') + type->tag + QLatin1Char(';')));
                    if (!chosen)
                        continue;
                    const QString label =
                        (!type || typeClass == 4 || typeClass == 6) ? QString() : type->name + QLatin1Char(' ');
                    if (type && m_pChart)
                        m_pChart->m_UsedNameTypes.insert(type->typeId);
                    CBoxPart* further = addPart(label, QString(), CBoxPart::kText, kCatFurtherName);
                    further->m_strText =
                        people.FormatDisplayName(furtherOptionA, furtherOptionB, row.value(4).toString());
                    further->m_surety = {};
                    const int surety = row.value(3).toInt();
                    if (surety >= 0 && surety < 6)
                        further->m_surety[surety] = 1;
                    const int nameId = row.value(0).toInt();
                    further->m_citations = citationsOf(kBoxItemName, nameId);
                    if (noteFlags & 0x10)
                        notePart("N", nameId, "G", 0, true, nullptr);
                    if (noteFlags & 0x100)
                        notePart("N", nameId, "R", 0, true, nullptr);
                }
            }
            // ID line.
            if ((nameFlags & 0x40) && (!options.Value(kOptIdWithName) || !namePart) && ValidRecordId(subjectId)) {
                const QString label = nameFlags == 0x40 ? QString() : QStringLiteral("ID ");
                const int type = namePart ? CBoxPart::kText : (isPartner ? CBoxPart::kPartnerName : CBoxPart::kPersonName);
                CBoxPart* idPart = addPart(label, QString::number(subjectId), type, namePart ? kCatDetail : kCatName);
                idPart->m_surety[5] = 1;
                if (!namePart)
                    namePart = idPart;
                if (m_pChart)
                    m_pChart->m_bIdLabelUsed = true;
            }
            if ((nameFlags & 0x80) && isPerson && family) {
                addPart(QStringLiteral("FID "), QString::number(family->m_ID), CBoxPart::kText, kCatDetail);
                if (m_pChart)
                    m_pChart->m_bFamilyIdLabelUsed = true;
            }
        }
    }

    // Details.
    if (!ValidRecordId(subjectId) || isFamily)
        detailFlags = 0;
    if ((detailFlags & 0x400) && age > 0)
        addPart(ResString(41640, 0x208), QString::number(age), CBoxPart::kText, kCatDetail);
    if (detailFlags & 0x800)
        addPart(ResString(2445, 0x208), m_pChart ? sexWord() : QString(), CBoxPart::kText, kCatDetail)->m_surety[5] = 1;
    if (detailFlags & 0x1000)
        addPart(ResString(427, 0x208), QString(), CBoxPart::kText, kCatDetail)->m_surety[5] = 1;
    if (detailFlags & 0x2000)
        addPart(ResString(1875, 0x208), QString(), CBoxPart::kText, kCatDetail)->m_surety[5] = 1;

    // Events and attributes.
    const CEventTagCache* tags = m_pDatabaseDoc ? &m_pDatabaseDoc->Lookups().GetEventTagCache(true) : nullptr;
    auto tagEntry = [tags](const QString& tag) -> const CEventTagEntry* {
        if (!tags)
            return nullptr;
        const int at = tags->Find(tag);
        return at >= 0 ? &tags->entries.at(at) : nullptr;
    };
    auto roleLabelText = [this](const QString& tag, const QString& type, bool reverse, int mode) -> QString {
        if (type.isEmpty() || !m_pDatabaseDoc)
            return {};
        const CLookupCaches& lookups = m_pDatabaseDoc->Lookups();
        const int at = lookups.FindEventTemplate(tag, type);
        if (at < 0 || at >= lookups.GetEventTemplates().size())
            return {};
        return RoleText(lookups.GetEventTemplates().at(at), reverse, mode);
    };
    auto chartLabel = [](const CEventTagEntry& entry, int mode) {
        if (mode == 1)
            return entry.brief.isEmpty() ? entry.chartLabel : entry.brief;
        if (mode == 2)
            return entry.sentence;
        return entry.chartLabel;
    };
    QString shownTags = QStringLiteral(";");
    QList<int> sectionStyleNumbers; // styles of the shown events' tags
    if (database && (eventFlags > 0 || (detailFlags & 0x1FA))) {
        // The rows are read once, through a kept statement; each is put
        // into the set's members in turn for the readers that take a set.
        CEventsSet events(database);
        std::vector<CEventsSet::RowCopy> eventRows;
        events.ReadIndividualEventRows(individualId, eventRows);
        if (eventFlags > 0) {
            const size_t eventPartsStart = m_parts.size();
            for (const CEventsSet::RowCopy& eventRow : eventRows) {
                events.LoadRowCopy(eventRow);
                const CEventTagEntry* entry = tagEntry(events.m_Tag);
                const int tagClass = entry ? entry->eventClass : 0;
                const int tagFlags = entry ? entry->flags : 0;
                // The individual's side of a two-way event is labelled by
                // the tag's reverse form; the event test reads the tag itself.
                const CEventTagEntry* role = entry;
                int resolved = -1;
                if (entry && m_pDatabaseDoc->Lookups().ResolveFamilyRole(individualId, events, &resolved) && resolved >= 0
                    && resolved < tags->entries.size())
                    role = &tags->entries.at(resolved);
                QString label = events.m_Tag.toLower();
                const CEventTagEntry* labelEntry = nullptr;
                QString labelRole; // the role whose own text made the label
                if (entry) {
                    const int mode = options.Value((tagFlags & 0x80) ? kOptTagLabelAttrs : kOptTagLabel);
                    const QString text = chartLabel(*role, mode);
                    if (!text.isEmpty()) {
                        label = text;
                        labelEntry = role;
                    }
                    // A role of the event (its type, e.g. a witness) has
                    // texts of its own that name the person's part better.
                    const QString roleText = roleLabelText(events.m_Tag, events.m_Type, role->reverse, mode);
                    if (!roleText.isEmpty()) {
                        label = roleText;
                        labelRole = RoleUseKey(events.m_Tag, events.m_Type, role->reverse);
                    }
                }
                bool numbered = false;
                if (events.m_Tag == QLatin1String("MARR") && m_pPerson && m_pPerson->m_SpouseFamilies.size() > 1
                    && sectionIndex != 0 && !(m_sections[sectionIndex - 1]->m_nFlags & CBoxSection::kMarriageNumbered)) {
                    const auto& spouseFamilies = m_pPerson->m_SpouseFamilies;
                    const auto at = std::find(spouseFamilies.begin(), spouseFamilies.end(), family);
                    label += QStringLiteral("(%1)").arg(int(at - spouseFamilies.begin()) + 1);
                    numbered = true;
                }
                if (!label.isEmpty())
                    label += QLatin1Char(' ');
                // The event test.
                if (events.m_AlternateID > 0 && !options.Value(kOptAlternates))
                    continue;
                if (tagClass == 1 && events.m_Other != individualId)
                    continue;
                if ((events.m_Flags & kEventPrivate) && !privateShown)
                    continue;
                if (!(eventFlags & 0x400)) {
                    const bool chosen = ((eventFlags & 0x02) && (tagFlags & 0x80))
                        || ((eventFlags & 0x04) && !(tagFlags & 0x80)) || ((eventFlags & 0x08) && (tagFlags & 0x02))
                        || ((eventFlags & 0x10) && (tagFlags & 0x04)) || ((eventFlags & 0x20) && (tagFlags & 0x20))
                        || ((eventFlags & 0x40) && (tagFlags & 0x40))
                        || ((eventFlags & 0x200) && eventTags.contains(QLatin1Char(';') + events.m_Tag + QLatin1Char(';')));
                    if (!chosen)
                        continue;
                }
                if (isFamily) {
                    if (tagClass != 2)
                        continue;
                    if (!((events.m_Primary == individualId && events.m_Spouse == partnerId)
                            || (events.m_Primary == partnerId && events.m_Spouse == individualId)))
                        continue;
                } else if (tagClass == 2) {
                    continue;
                }
                const QString& tag = events.m_Tag;
                const int category = tag == QLatin1String("BIRT") ? kCatBirth
                    : (tag == QLatin1String("MARR") || tag == QLatin1String("DEAT") || tag == QLatin1String("BURI"))
                    ? kCatMainEvent
                    : kCatOtherEvent;
                // A tag that styles take (an event-type rule) draws its line
                // with the merged style and shows what that style asks.
                int lineStyleIndex = styleIndex;
                int lineParts = eventParts;
                int lineNoteFlags = noteFlags;
                if (m_pChart) {
                    const QList<int> tagStyles = m_pChart->TagStyleNumbers(tag);
                    if (!tagStyles.isEmpty()) {
                        lineStyleIndex =
                            m_pChart->ChartKeyToHex(m_nPersonKey, partner ? StyleKeyOf(partner) : m_nPersonKey, tagStyles);
                        const CChartStyleSet& tagStyle = StyleAt(lineStyleIndex);
                        const CChartStyleSet::Content& tagGroup = isPartner ? tagStyle.m_partner : tagStyle.m_person;
                        lineParts = tagGroup.EventParts;
                        lineNoteFlags = tagGroup.NoteFlags;
                        for (const int number : tagStyles)
                            if (!sectionStyleNumbers.contains(number))
                                sectionStyleNumbers.append(number);
                    }
                }
                auto first = std::make_unique<CBoxPart>(this);
                first->m_nSection = sectionIndex;
                first->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kText;
                first->m_nEventId = events.m_ID;
                first->m_nContentOrder = order(category);
                first->m_nStyleIndex = lineStyleIndex;
                if (lineParts & 0x02)
                    style.ApplyCase(first->m_strLabel, label, labelSlot);
                CBoxPart* last = nullptr;
                // A piece joins the line before it while both cite the same
                // sources; otherwise it starts a part of its own.
                auto join = [&](const QString& text, const QString& separator, int item) {
                    QString cased;
                    style.ApplyCase(cased, text, valueSlot);
                    const QList<int> cited = citationsOf(item, events.m_ID);
                    if (!last) {
                        first->m_strText = cased;
                        first->m_citations = cited;
                        m_parts.push_back(std::move(first));
                        last = m_parts.back().get();
                    } else if (SameBoxCitations(cited, last->m_citations)) {
                        last->m_strText += separator + cased;
                    } else {
                        auto joined = std::make_unique<CBoxPart>(this);
                        joined->m_nSection = sectionIndex;
                        joined->m_nFlags = kind | CBoxPart::kText;
                        joined->m_nEventId = events.m_ID;
                        joined->m_nContentOrder = order(category);
                        joined->m_nStyleIndex = lineStyleIndex;
                        joined->m_strText = QLatin1Char(' ') + cased;
                        joined->m_citations = cited;
                        m_parts.push_back(std::move(joined));
                        last = m_parts.back().get();
                    }
                    // The surety of the item, or of the whole event when the
                    // item has none of its own.
                    const int surety = events.GetEffectiveSurety(item);
                    if (surety >= 0 && surety < 6)
                        last->m_surety[size_t(surety)] = 1;
                };
                if (lineParts & 0x1C4) {
                    unsigned dateFlags = kDateOutput;
                    if ((lineParts & 0x100) && !(lineParts & 0x04))
                        dateFlags |= kDateYearOnly;
                    if (options.Value(kOptSecondDateFormat))
                        dateFlags |= kDateSecondRow;
                    const QString date = FormatDate(events.m_SortDate, events.m_Date, dateFlags);
                    if (!date.isEmpty())
                        join(date, QString(), kBoxItemDate);
                }
                bool hadDetail = false;
                if (lineParts & 0x08) {
                    QString detail;
                    if (!events.m_PlaceModifier.isEmpty() && options.Value(kOptPlaceModifier))
                        detail = events.m_PlaceModifier;
                    if (!detail.isEmpty()) {
                        join(detail, QStringLiteral(" "), kBoxItemPlaceDetail);
                        hadDetail = true;
                    }
                }
                if ((lineParts & 0x10) && events.m_Place > 0) {
                    CPlacesNamesSet places(database);
                    const QString place = places.GetFullName(events.m_Place, -1, placeWord);
                    if (!place.isEmpty()) {
                        if (hadDetail && last && !last->m_strText.endsWith(QLatin1Char(','))
                            && SameBoxCitations(citationsOf(kBoxItemPlace, events.m_ID), last->m_citations))
                            last->m_strText += QLatin1Char(',');
                        join(place, QStringLiteral(" "), kBoxItemPlace);
                    }
                }
                if ((lineParts & 0x20) && !events.m_Text.isEmpty())
                    join(events.m_Text, QStringLiteral("; "), kBoxItemText);
                // Notes of the event.
                const int eventNoteFlags = ValidRecordId(subjectId) ? lineNoteFlags : 0;
                for (const auto& [bit, type] : {std::pair<int, const char*>{0x20, "G"}, {0x200, "R"}}) {
                    if (!(eventNoteFlags & bit))
                        continue;
                    if (CBoxPart* note = notePart("E", events.m_ID, type, events.m_ID, true, &events)) {
                        if (!last && first) {
                            // The event's first part carries the note when it has nothing else.
                            first->m_strText = note->m_strText;
                            first->m_nFlags = (first->m_nFlags & ~CBoxPart::kKindMask) | note->Kind();
                            first->m_nContentOrder = note->m_nContentOrder;
                            m_parts.pop_back();
                            m_parts.push_back(std::move(first));
                        }
                        last = m_parts.back().get();
                    }
                }
                const qsizetype shownBefore = shownTags.size();
                if (last) {
                    shownTags += tag + QLatin1Char(';');
                    if (numbered)
                        section.m_nFlags |= CBoxSection::kMarriageNumbered;
                } else if ((lineParts & 0x02) && !label.trimmed().isEmpty() && !options.Value(kOptDropLabelOnly)) {
                    m_parts.push_back(std::move(first));
                    shownTags += tag + QLatin1Char(';');
                    if (numbered)
                        section.m_nFlags |= CBoxSection::kMarriageNumbered;
                } else if (numbered) {
                    m_parts.push_back(std::move(first));
                    shownTags += tag + QLatin1Char(';');
                    section.m_nFlags |= CBoxSection::kMarriageNumbered;
                }
                // A shown line whose label is the tag's abbreviation.
                if (shownTags.size() != shownBefore && (lineParts & 0x02)) {
                    if (!labelRole.isEmpty()) {
                        if (m_pChart)
                            m_pChart->m_UsedEventTags.insert(labelRole);
                    } else if (labelEntry) {
                        markTagUsed(*labelEntry);
                    }
                }
            }
            // The styles the section's shown events carry style the rest of
            // the section, and the box through its style numbers.
            if (m_pChart && !sectionStyleNumbers.isEmpty()) {
                styleIndex = m_pChart->ChartKeyToHex(m_nPersonKey, m_nPartnerKey, sectionStyleNumbers);
                style = StyleAt(styleIndex);
                for (const int number : std::as_const(sectionStyleNumbers))
                    if (!m_styleNumbers.contains(number))
                        m_styleNumbers.append(number);
            }
            // The marriage number of a person with several marriages, shown
            // once, at the last section.
            const bool previousNumbered =
                sectionIndex > 0 && (m_sections[sectionIndex - 1]->m_nFlags & CBoxSection::kMarriageNumbered);
            if (isFamily && m_pPerson && m_pPerson->m_SpouseFamilies.size() > 1
                && !(section.m_nFlags & CBoxSection::kMarriageNumbered) && !previousNumbered
                && sectionIndex == int(m_sections.size()) - 1) {
                const auto& spouseFamilies = m_pPerson->m_SpouseFamilies;
                const auto at = std::find(spouseFamilies.begin(), spouseFamilies.end(), family);
                QString label;
                style.ApplyCase(label, options.Text(kOptSpouseNumber), 6);
                while (label.endsWith(QLatin1Char(' ')))
                    label.chop(1);
                label += QStringLiteral("(%1) ").arg(int(at - spouseFamilies.begin()) + 1);
                auto part = std::make_unique<CBoxPart>(this);
                part->m_nSection = sectionIndex;
                part->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kText;
                part->m_strLabel = label;
                part->m_strText = QStringLiteral(" ");
                part->m_nContentOrder = order(kCatBirth);
                part->m_nStyleIndex = styleIndex;
                m_parts.push_back(std::move(part));
                shownTags += QStringLiteral("MARR;");
                section.m_nFlags |= CBoxSection::kMarriageNumbered;
            }
            // Blank lines for the basic events the section lacks, for the
            // reader to fill in by hand.
            if (options.Value(kOptBlankEvents) && !brief && tags && !tags->basicTags.isEmpty()) {
                int individualAge = -1;
                auto oldEnough = [&]() {
                    if (individualAge < 0) {
                        individualAge = 0;
                        if (individualId > 0) {
                            const QVariant from = database->QueryValue(
                                QStringLiteral("SELECT [From Date] FROM [Individuals] WHERE [ID] = ?"), {individualId});
                            if (from.toInt() > 0)
                                individualAge = AgeFromSortDate(from.toInt());
                        }
                    }
                    return individualAge >= 110;
                };
                for (const QString& tag : tags->basicTags) {
                    if (shownTags.contains(QLatin1Char(';') + tag + QLatin1Char(';')))
                        continue;
                    if (tag == QLatin1String("DEAT") && !shownTags.contains(QLatin1String(";BURI;")) && individualId > 0
                        && !oldEnough())
                        continue;
                    if (tag == QLatin1String("BURI") && !shownTags.contains(QLatin1String(";DEAT;")) && individualId > 0
                        && !oldEnough())
                        continue;
                    const CEventTagEntry* entry = tagEntry(tag);
                    QString label = entry && !entry->chartLabel.isEmpty() ? entry->chartLabel : tag.toLower();
                    while (label.endsWith(QLatin1Char(' ')))
                        label.chop(1);
                    if (!label.isEmpty())
                        label += QLatin1Char(' ');
                    const int tagClass = entry ? entry->eventClass : 0;
                    const int tagFlags = entry ? entry->flags : 0;
                    if (!(eventFlags & 0x400)) {
                        const bool chosen = ((eventFlags & 0x02) && (tagFlags & 0x80))
                            || ((eventFlags & 0x04) && !(tagFlags & 0x80)) || ((eventFlags & 0x08) && (tagFlags & 0x02))
                            || ((eventFlags & 0x10) && (tagFlags & 0x04)) || ((eventFlags & 0x20) && (tagFlags & 0x20))
                            || ((eventFlags & 0x40) && (tagFlags & 0x40))
                            || ((eventFlags & 0x200) && eventTags.contains(QLatin1Char(';') + tag + QLatin1Char(';')));
                        if (!chosen)
                            continue;
                    }
                    if (isFamily ? tagClass != 2 : tagClass == 2)
                        continue;
                    auto part = std::make_unique<CBoxPart>(this);
                    part->m_nSection = sectionIndex;
                    part->m_nFlags = CBoxPart::kNewRow | kind | CBoxPart::kText;
                    style.ApplyCase(part->m_strLabel, label, labelSlot);
                    part->m_strText = QStringLiteral(" ");
                    part->m_nContentOrder = order(kCatMainEvent);
                    part->m_nStyleIndex = styleIndex;
                    if (entry && !entry->chartLabel.isEmpty())
                        markTagUsed(*entry);
                    if (tag == QLatin1String("BIRT"))
                        m_parts.insert(m_parts.begin() + std::ptrdiff_t(eventPartsStart), std::move(part));
                    else
                        m_parts.push_back(std::move(part));
                }
            }
        }
        // Attribute lines: a private attribute is hidden like a private event.
        if (detailFlags & 0x1FA) {
            int classWord = 0;
            const std::pair<int, int> classes[] = {{0x20, 0x02}, {0x40, 0x04}, {0x80, 0x20}, {0x100, 0x40}};
            for (const auto& [detail, bit] : classes) {
                if (detailFlags & detail)
                    classWord |= bit;
            }
            // The same rows again, from the first.
            for (const CEventsSet::RowCopy& eventRow : eventRows) {
                events.LoadRowCopy(eventRow);
                if (events.m_Text.isEmpty())
                    continue;
                if ((events.m_Flags & kEventPrivate) && !privateShown)
                    continue;
                const CEventTagEntry* entry = tagEntry(events.m_Tag);
                if (!entry || !(entry->flags & kTagAttribute))
                    continue;
                if (!((detailFlags & 0x02) || (entry->flags & classWord)
                        || detailItems.contains(QLatin1Char(';') + events.m_Tag + QLatin1Char(';'))))
                    continue;
                addPart(entry->chartLabel + QLatin1Char(' '), events.m_Text, CBoxPart::kText, kCatMainEvent);
                markTagUsed(*entry);
            }
        }
    }
    if (isFamily)
        section.m_nFlags = shownTags.contains(QLatin1String(";MARR;")) ? (section.m_nFlags | CBoxSection::kHasMarriage)
                                                                       : (section.m_nFlags & ~CBoxSection::kHasMarriage);

    // The flags line: the individual's flags, all or those the detail items
    // name, sorted.
    if (database && m_pDatabaseDoc && (detailFlags & (0x04 | 0x200)) && ValidRecordId(subjectId)) {
        const CLookupCaches& lookups = m_pDatabaseDoc->Lookups();
        const QList<QVariantList> rows = database->Query(
            QStringLiteral("SELECT [Flag ID] FROM [Individual Flags] WHERE [Ind ID] = ? ORDER BY [Flag ID]"), {subjectId});
        QStringList shown;
        for (const QVariantList& row : rows) {
            const int flagId = row.value(0).toInt();
            const bool all = (detailFlags & (0x01 | 0x04)) != 0;
            if (!all
                && !((detailFlags & 0x200)
                    && detailItems.contains(QStringLiteral(";%") + lookups.GetFlagName(flagId, 0) + QLatin1Char(';'))))
                continue;
            shown.append(lookups.GetFlagNames(flagId, 2) + QStringLiteral("  "));
        }
        shown.sort();
        QString line = shown.join(QString());
        while (line.endsWith(QLatin1Char(' ')))
            line.chop(1);
        if (!line.isEmpty()) {
            CBoxPart* part = addPart(QString(), QString(), CBoxPart::kFixedText, kCatFixed);
            style.ApplyCase(part->m_strText, line, fixedSlot);
        }
    }

    // Fixed texts of the person and partner groups.
    if (!isFamily && !brief) {
        const CChartStyleSet::Extras& extras = isPerson ? style.m_personExtras : style.m_partnerExtras;
        QString fixed = extras.FixedTexts.join(QLatin1Char(' '));
        while (fixed.endsWith(QLatin1Char(' ')))
            fixed.chop(1);
        if (!fixed.isEmpty()) {
            CBoxPart* part = addPart(QString(), QString(), CBoxPart::kFixedText, kCatFixed);
            style.ApplyCase(part->m_strText, fixed, fixedSlot);
        }
    }
    // Icons of the section's group.
    if (!brief) {
        const CChartStyleSet::Extras& extras = isPerson ? style.m_personExtras
            : isPartner                                 ? style.m_partnerExtras
                                                        : style.m_familyExtras;
        for (qsizetype i = 0; i < extras.IconFiles.size(); ++i) {
            if (extras.IconFiles.at(i).isEmpty())
                continue;
            AddPicturePart(sectionIndex, kind, 0, extras.IconFiles.at(i),
                i < extras.IconNumbers.size() ? extras.IconNumbers.at(i) : 0, 0, order(kCatFixed), styleIndex);
        }
    }

    // Notes of the record: the family's (taken as written) or the individual's.
    if (ValidRecordId(subjectId) && noteFlags > 0) {
        if (isFamily) {
            if (noteFlags & 0x40)
                notePart("F", subjectId, "G", 0, false, nullptr);
            if (noteFlags & 0x400)
                notePart("F", subjectId, "R", 0, false, nullptr);
        } else {
            if (noteFlags & 0x08)
                notePart("I", subjectId, "G", 0, true, nullptr);
            if (noteFlags & 0x80)
                notePart("I", subjectId, "R", 0, true, nullptr);
        }
    }
    return true;
}
