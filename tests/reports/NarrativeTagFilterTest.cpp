// Which event tags a content set tells, and which tags and free-text items
// a tag-group selection picks.
#include "reports/NarrativeTagFilter.h"

#include "database/LookupCaches.h"
#include "layout/LayoutArchive.h"
#include "reportdefs/RepSelections.h"

#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// Bytes as older program versions wrote records: 32-bit little-endian
// numbers, 8-bit strings behind a one-byte length.
struct FilterOldBytes
{
    // Grows with each call; Int and Str return the struct itself, so a record can be written as
    // one chain in the order its fields are read.
    QByteArray bytes;
    FilterOldBytes& Int(qint32 value)
    {
        char raw[4];
        // Fixes the byte order whatever the machine's own is: 5 becomes the bytes 05 00 00 00.
        qToLittleEndian(value, raw);
        bytes.append(raw, 4);
        return *this;
    }
    FilterOldBytes& Str(const char* text)
    {
        // The length counts bytes and must fit in one, so text may have at most 255. No closing
        // zero is written, and an empty string is a single zero byte.
        bytes.append(char(qstrlen(text)));
        bytes.append(text);
        return *this;
    }
};

// The defaults describe an ordinary tag: no flags, not a reverse form, and -1 for having no
// reverse counterpart.
CEventTagEntry Tag(const char* tag, int flags = 0, bool reverse = false, int reverseIndex = -1)
{
    CEventTagEntry entry;
    entry.tag = QString::fromUtf8(tag);
    entry.flags = flags;
    entry.reverse = reverse;
    entry.reverseIndex = reverseIndex;
    return entry;
}

} // namespace

TEST(NarrativeTagFilter, TagFilterBitsAgainstTheTag)
{
    const CEventTagEntry occu = Tag("OCCU");
    const CEventTagEntry flagged80 = Tag("RESI", 0x80);
    // An index other than -1 makes this the forward half of a pair, which the plain filter must
    // then leave out.
    const CEventTagEntry forwardOfDirectional = Tag("ADOP", 0, false, 7);
    // Its index is -1 as for an ordinary tag, so only the reverse flag tells it apart.
    const CEventTagEntry reverseForm = Tag("!ADOP", 0, true, -1);
    struct Case {
        const CEventTagEntry* entry;
        unsigned filter;
        const char* list;
        bool included;
    };
    // The list counts only under the listed filter: the first row names OCCU but has no filter
    // bit, and is refused. Matching is on the tag with both semicolons, so ;OCCUPATION; does not
    // match OCCU although it begins with the same letters.
    const Case cases[] = {
        {&occu, 0, ";OCCU;", false},
        {&occu, kTagFilterAll, "", true},
        {&occu, kTagFilterListed, ";DEAT;OCCU;", true},
        {&occu, kTagFilterListed, ";DEAT;OCCUPATION;", false},
        {&occu, kTagFilterListed, "OCCU", false}, // only a tag between semicolons
        {&occu, kTagFilterPlain, "", true},
        {&flagged80, kTagFilterPlain, "", false},
        {&flagged80, kTagFilterFlag80, "", true},
        {&occu, kTagFilterFlag80, "", false},
        {&forwardOfDirectional, kTagFilterPlain, "", false},
        {&forwardOfDirectional, kTagFilterForward, "", true},
        {&forwardOfDirectional, kTagFilterReverse, "", false},
        {&reverseForm, kTagFilterReverse, "", true},
        {&reverseForm, kTagFilterForward, "", false},
        {&reverseForm, kTagFilterPlain, "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsTagIncluded(c.entry, c.filter, QString::fromUtf8(c.list), 0, 6), c.included)
            << c.entry->tag.toStdString() << " filter " << c.filter << " list " << c.list;
    }
    // A missing entry is refused even by the filter that takes all tags.
    EXPECT_FALSE(IsTagIncluded(nullptr, kTagFilterAll, QString(), 0, 6));
}

TEST(NarrativeTagFilter, DetailFlagBitsEachSelectTheirFlag)
{
    const std::pair<unsigned, int> pairs[] = {
        {kTagFilterFlag2, 0x2}, {kTagFilterFlag4, 0x4}, {kTagFilterFlag20, 0x20}, {kTagFilterFlag40, 0x40}};
    for (const auto& [bit, flag] : pairs) {
        const CEventTagEntry with = Tag("EDUC", flag);
        // Sets each of the low seven bits but the one tested: for 0x20 that is 0x5F. A filter bit
        // that looked at the wrong flag among them would let this tag through.
        const CEventTagEntry without = Tag("EDUC", 0x7F & ~flag);
        EXPECT_TRUE(IsTagIncluded(&with, bit, QString(), 0, 6)) << bit;
        EXPECT_FALSE(IsTagIncluded(&without, bit, QString(), 0, 6)) << bit;
    }
}

TEST(NarrativeTagFilter, BirthsAreLeftToTheVitalFactsOfLineageReports)
{
    const CEventTagEntry birth = Tag("BIRT");
    struct Case {
        int reportType;
        int relKind;
        bool included;
    };
    // Types 1 and 3 leave the birth out for kinds 0 and 1 but tell it for kind 4. Types 2 and 4
    // leave it out even for kind 4, while 6 and 7 tell it for kind 0.
    const Case cases[] = {
        {1, 0, false}, {1, 4, true}, {3, 1, false}, {3, 4, true}, {2, 4, false},
        {4, 4, false}, {5, 0, false}, {6, 0, true}, {7, 0, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsTagIncluded(&birth, kTagFilterAll, QString(), c.relKind, c.reportType), c.included)
            << "type " << c.reportType << " kind " << c.relKind;
    // Type 2 refused the birth above under the same filter, so this shows that the rule hangs on
    // the tag and not on the report type alone.
    const CEventTagEntry death = Tag("DEAT");
    EXPECT_TRUE(IsTagIncluded(&death, kTagFilterAll, QString(), 0, 2));
}

TEST(NarrativeTagFilter, GroupItemsTagsAndFreeText)
{
    // 0x400 is the group flag: without it a tag is refused even by a bit that takes the other
    // grouped tags.
    const CEventTagEntry grouped = Tag("OCCU", 0x400);
    const CEventTagEntry grouped2 = Tag("EDUC", 0x400 | 0x2);
    const CEventTagEntry notGrouped = Tag("RESI", 0x2);
    struct Case {
        const CEventTagEntry* entry;
        unsigned bits;
        const char* list;
        const char* text;
        bool included;
    };
    // Tags are listed by name, free texts with a percent sign before them, so ;Height; does not
    // pick the text Height. Bit 0x4 takes free text without a list, but not an empty one. Bit 0x20
    // needs flag 0x2 on the tag, which grouped2 has and grouped lacks.
    const Case cases[] = {
        {&grouped, 0, ";OCCU;", "", false},
        {&grouped, 0x1, "", "", true},
        {&grouped, 0x2, "", "", true},
        {&notGrouped, 0x1, "", "", false}, // never without the group flag
        {&grouped, 0x8, ";OCCU;", "", true},
        {&grouped, 0x8, ";EDUC;", "", false},
        {&grouped2, 0x20, "", "", true},
        {&grouped, 0x20, "", "", false},
        {nullptr, 0x200, ";%Height;", "Height", true},
        {nullptr, 0x200, ";Height;", "Height", false},
        {nullptr, 0x200, ";%Height;", "Weight", false},
        {nullptr, 0x4, "", "Weight", true},
        {nullptr, 0x4, "", "", false},
        // A tag not picked still lets its free text be asked.
        {&grouped, 0x200, ";%Height;", "Height", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsGroupItemIncluded(c.entry, c.bits, QString::fromUtf8(c.list), QString::fromUtf8(c.text)),
                  c.included)
            << (c.entry ? c.entry->tag.toStdString() : std::string("text")) << " bits " << c.bits << " " << c.list;
    }
}

// Selections read from files of older versions hold their tags between
// semicolons, so the narrative filters find them.
TEST(NarrativeTagFilter, SelectionsOfOldFilesPassTheFilters)
{
    // A content set whose old event choice 3 stands for deaths and births.
    FilterOldBytes content;
    content.Int(0);
    // The event choice is the fifth of these nine numbers. Fields are known only by their
    // position, so one number too many or too few would shift the rest.
    for (const int code : {0, 0, 0, 0, 3, 0, 0, 0, 0})
        content.Int(code);
    content.Int(1).Int(0).Int(1).Int(0);
    CLayoutArchive contentArchive(content.bytes, nullptr);
    CRepContentSet set;
    set.Serialize(contentArchive, 3599);
    // Stops here when reading failed, because the checks below would then judge a set that was not
    // properly filled.
    ASSERT_FALSE(contentArchive.Failed());
    const CEventTagEntry death = Tag("DEAT");
    const CEventTagEntry marriage = Tag("MARR", 0x400);
    // Bits and list are passed together, so the test holds whichever of the two the old choice was
    // turned into.
    EXPECT_TRUE(IsTagIncluded(&death, unsigned(set.m_EventBits), set.m_EventList, 0, 6)) << set.m_EventList.toStdString();
    EXPECT_FALSE(IsTagIncluded(&marriage, unsigned(set.m_EventBits), set.m_EventList, 0, 6));

    // A list column whose old choice 3 stands for marriages.
    FilterOldBytes field;
    field.Int(5).Int(CRepField::kKindEventTags).Int(0).Int(0);
    field.Str("").Str("").Str("");
    // The choice is the sixth of these seven numbers. The same 3 meant deaths and births in the
    // content set, so the two records need separate conversions.
    field.Int(0).Int(0).Int(0).Int(0).Int(0).Int(3).Int(0);
    field.Str("").Int(0).Str("");
    CLayoutArchive fieldArchive(field.bytes, nullptr);
    CRepField column;
    column.Serialize(fieldArchive, 3599);
    ASSERT_FALSE(fieldArchive.Failed());
    // The number has become a tag name with a semicolon on each side, the form that the 0x8 check
    // below searches for.
    EXPECT_EQ(column.m_SelectList, QStringLiteral(";MARR;"));
    EXPECT_TRUE(IsGroupItemIncluded(&marriage, 0x8, column.m_SelectList, QString()));
    // Carries the group flag, so it can only be refused because the list does not name it.
    const CEventTagEntry groupedDeath = Tag("DEAT", 0x400);
    EXPECT_FALSE(IsGroupItemIncluded(&groupedDeath, 0x8, column.m_SelectList, QString()));
}
