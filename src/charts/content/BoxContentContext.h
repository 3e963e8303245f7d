// What the builders of one box section's content share: the section and
// its subject (the person, partner or family it shows), the content
// settings its style set and the chart options give, the subject's record,
// and the rows read once for several builders (name rows, event rows, the
// citations of an event). Each builder of content/BoxContentBuilders.h
// appends its parts to the box through it.
//
// Guarantees:
//   * Made only for a section that has its subject (ForSection): a partner
//     or family section without an in-scope partner gets none, and then
//     nothing is read and no style is looked up.
//   * The style set is a copy: looking up a style later may grow the chart's
//     list of sets. The events builder may change it (a tag's style styles
//     the rest of the section); later builders see the change.
//   * Rows are read lazily, at most once per section, and only with a
//     database; database errors are thrown to the caller (CBox::FillParts
//     reports them).
#pragma once

#include "charts/ChartStyleSet.h"
#include "model/EventsSet.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <memory>
#include <optional>
#include <vector>

class CBox;
class CBoxPart;
class CBoxSection;
class CChartOptionsDoc;
struct CEventTagCache;
struct CEventTagEntry;
class CFamilyNode;
class CIndividualNode;
class CIndividualsSet;
class CNotesSet;
class DbDatabase;

// [Events].[Flags] of a private event.
inline constexpr int kBoxEventPrivate = 0x8;

struct BoxContentContext
{
    // Option values the builders read.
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
    // Data items whose citations a part gathers.
    enum : int {
        kItemName = 3,
        kItemEvent = 16,
        kItemDate = 22,
        kItemPlace = 23,
        kItemPlaceDetail = 24,
        kItemText = 25,
    };

    // The context of a section of the box, its settings taken and its
    // subject's record found; none when the section has no subject.
    static std::unique_ptr<BoxContentContext> ForSection(CBox& box, int sectionIndex);
    ~BoxContentContext();
    BoxContentContext(const BoxContentContext&) = delete;
    BoxContentContext& operator=(const BoxContentContext&) = delete;

    // The order value of a content category.
    int Order(int category) const;
    // Appends a text part of the section; label and text are cased by the
    // label and value slots of the style.
    CBoxPart* AddPart(const QString& label, const QString& text, int type, int category);
    // Appends a note part for a note of the record (none for an empty note
    // or one without the "*" mark when the settings ask for it).
    CBoxPart* AddNotePart(const char* refType, int ref, const char* noteType, int eventId, bool prepare,
        CEventsSet* eventRow);
    // The citations of one data item of a record, in the order they are
    // kept; excluded citations and those of private sources only with
    // private items. Empty unless the legend shows citations.
    QList<int> CitationsOf(int item, int ref);
    // The event-tag entry of a tag (none without the cache or the tag).
    const CEventTagEntry* TagEntry(const QString& tag) const;
    // Marks the tag's label as shown, for the legend.
    void MarkTagUsed(const CEventTagEntry& entry);
    // The subject's sex word.
    QString SexWord() const;
    // The subject's name rows: [ID], [Principal], [Flags], [Surety], [Name],
    // [Type], in their order.
    const QList<QVariantList>& SubjectNameRows();
    // The event rows of the individual, read once; the set holds the row
    // loaded last.
    const std::vector<CEventsSet::RowCopy>& EventRows();
    CEventsSet& Events();
    // The content settings of the section's group in the current style.
    const CChartStyleSet::Content& Group() const;

    CBox& box;
    const int sectionIndex;
    CBoxSection& section;
    const CChartOptionsDoc& options;

    // The section's kind.
    int kind = 0;
    bool brief = false;
    bool isPerson = false;
    bool isFamily = false;
    bool isPartner = false;

    // The subject.
    CFamilyNode* family = nullptr;
    CIndividualNode* partner = nullptr;
    CIndividualNode* subjectNode = nullptr;
    int subjectId = 0;
    int individualId = 0;
    int partnerId = 0;
    int sex = 0;
    bool privateShown = false;
    // Whether the subject is a record of its own (not a placeholder).
    bool validSubject = false;

    // The settings.
    int styleIndex = 0;
    CChartStyleSet style;
    int nameFlags = 0;
    int detailFlags = 0;
    QString detailItems;
    int eventFlags = 0;
    QString eventTags; // ";TAG;TAG;"
    int eventParts = 0;
    int noteFlags = 0;
    int valueSlot = 0;
    int labelSlot = 0;
    int fixedSlot = 0;
    int placeWord = 0;
    int picturePlace = 0;

    // The database and the subject's record.
    DbDatabase* database = nullptr;
    CIndividualsSet* people = nullptr; // positioned on the subject when haveRecord
    bool haveRecord = false;
    int age = 0;
    bool gatherCitations = false;
    const CEventTagCache* tags = nullptr;

private:
    BoxContentContext(CBox& box, int sectionIndex);
    bool TakeSubject();
    void TakeSettings();
    void ApplyLivingRule();
    void FindSubjectRecord();

    std::unique_ptr<CIndividualsSet> m_ownPeople;
    std::unique_ptr<CNotesSet> m_notes;
    std::optional<QList<QVariantList>> m_nameRows;
    std::unique_ptr<CEventsSet> m_events;
    std::shared_ptr<const std::vector<CEventsSet::RowCopy>> m_eventRows;
    int m_eventCitationsRef = 0;
    QList<QVariantList> m_eventCitations;
};
