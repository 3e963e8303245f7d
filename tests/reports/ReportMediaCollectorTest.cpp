// Which of a record's media a report takes: the number asked for with the
// primary link winning, the media types, the flag, each picture once,
// missing files, and the events whose media follow a person's own.
#include "reports/ReportMediaCollector.h"

#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

#include "RepEntryFixture.h"
#include "database/LookupCaches.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

// Runs the media collector over a small database built row by row and compares what it places with
// lists written by hand. A test makes pictures with Media, ties them to a person, family or event
// with Link, adjusts the options and then calls CollectMedia; Collected turns the placements into
// ids. Placements pile up in a collector, so a case that must start empty gets a collector of its
// own. The options belong to the fixture and keep a change from one case to the next, so each loop
// sets again the fields its cases vary.
class ReportMediaCollectorTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        FamilyDbTest::SetUp();
        // The tests start from settings that hold little back: 3 asks for all linked media, 0 lets
        // links that are not primary through, and -1 asks for no flag. Choice 1 takes pictures of
        // type 1, which is also what Media makes by default.
        for (CRepMediaSet& set : options.m_MediaSets) {
            set.m_MediaOn = 3;
            set.m_MediaChoiceA = 1;
            set.m_MediaFlag = 0;
            set.m_MediaSelect = -1;
        }
        options.m_PicturesOnce = 0;
    }

    // A picture with its file; type 1 unless told.
    int Media(const char* name, int type = 1, bool withFile = true)
    {
        const QString path = dir.filePath(QString::fromUtf8(name));
        // Without its file the picture still gets a row and a path, so the collector meets a
        // record that points to nothing on disk.
        if (withFile) {
            QFile file(path);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("picture");
        }
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name]) VALUES (?, ?, ?)"),
                    {QString::fromUtf8(name), type, path});
        // This is read straight after the insert, because a later insert, such as that of a link,
        // would change the answer.
        return int(db->GetLastInsertRowId());
    }
    void Link(const char* type, int ref, int media, bool primary = false)
    {
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES (?, ?, ?, ?)"),
                    {QString::fromUtf8(type), ref, media, primary ? 1 : 0});
    }
    // The ids keep the order of the placements, so comparing the lists checks the order as well as
    // the choice.
    QList<int> Collected(const CRepMediaCollector& collector)
    {
        QList<int> ids;
        for (const CMediaPlacement& placement : collector.placements)
            ids.append(placement.mediaId);
        return ids;
    }

    // The media sets are indexed by the kind of record: 0 for a person's own media, kMediaOfFamily
    // for a family's and 6 for those of events.
    CRepOptionsDoc options;
};

} // namespace

TEST_F(ReportMediaCollectorTest, NumberRuleWithPrimaryLinks)
{
    struct Case {
        int mediaOn;
        std::array<bool, 3> primary;
        QList<int> expected; // positions 0..2 of the three pictures
        const char* what;
    };
    // With two asked for and the third picture primary, the first stays and the third takes the
    // second's place, which gives 0 and 2. If the second is primary it is already among the two,
    // and the answer stays 0 and 1.
    const Case cases[] = {
        {1, {false, true, false}, {1}, "one asked, the second primary: the primary alone"},
        {1, {false, false, false}, {0}, "one asked, none primary: the first"},
        {1, {true, false, false}, {0}, "one asked, the first primary"},
        {2, {false, false, true}, {0, 2}, "two asked: the primary replaces the second"},
        {2, {false, false, false}, {0, 1}, "two asked, none primary"},
        {2, {false, true, false}, {0, 1}, "two asked, the second primary"},
        {3, {false, true, false}, {0, 1, 2}, "all"},
        {0, {true, true, true}, {}, "none"},
    };
    const int person = 5;
    int media[3];
    for (int i = 0; i < 3; ++i)
        media[i] = Media(QByteArray("p").append(char('a' + i)).append(".jpg").constData());
    for (const Case& c : cases) {
        // Only the links are cleared; the pictures stay, so the ids in media hold for the next
        // case.
        db->Execute(QStringLiteral("DELETE FROM [Multimedia Link]"));
        for (int i = 0; i < 3; ++i)
            Link("I", person, media[i], c.primary[size_t(i)]);
        options.m_MediaSets[0].m_MediaOn = c.mediaOn;
        CRepMediaCollector collector(*db, options);
        collector.CollectMedia({person, 0, nullptr}, 0, kMediaOfPerson);
        QList<int> expected;
        for (const int at : c.expected)
            expected.append(media[at]);
        EXPECT_EQ(Collected(collector), expected) << c.what;
    }
}

TEST_F(ReportMediaCollectorTest, PlacementCarriesEntryRecordKindPositionAndSection)
{
    const int picture = Media("a.jpg");
    Link("F", 40, picture);
    options.m_MediaSets[kMediaOfFamily].m_MediaPosition = 4;
    CRepSection section;
    CRepMediaCollector collector(*db, options);
    // Different ids tell the sources apart: 9 must come out as entryId and 7 as ownerId, while 40
    // serves to find the link.
    collector.headPersonId = 9;
    collector.currentSection = &section;
    collector.CollectMedia({7, 40, nullptr}, 0, kMediaOfFamily);
    ASSERT_EQ(collector.placements.size(), 1);
    const CMediaPlacement& placement = collector.placements.first();
    EXPECT_EQ(placement.mediaId, picture);
    EXPECT_EQ(placement.entryId, 9);
    EXPECT_EQ(placement.ownerId, 7);
    EXPECT_EQ(placement.recordKind, kMediaOfFamily);
    EXPECT_EQ(placement.eventId, 0);
    EXPECT_EQ(placement.placementKind, 4);
    EXPECT_EQ(placement.section, &section);
    // The person's own media are not the family's.
    collector.placements.clear();
    collector.CollectMedia({7, 40, nullptr}, 0, kMediaOfPerson);
    EXPECT_TRUE(collector.placements.isEmpty());
}

TEST_F(ReportMediaCollectorTest, TypesFlagsPrimaryOnlyMissingFilesAndOnce)
{
    const int photo = Media("photo.jpg", 1);
    const int sound = Media("sound.wav", 2);
    const int document = Media("doc.pdf", 3);
    const int gone = Media("gone.jpg", 1, false);
    const int other = Media("other.jpg", 4);
    for (const int m : {photo, sound, document, gone, other})
        Link("I", 5, m, m == sound);
    db->Execute(QStringLiteral("INSERT INTO [Media Flags] ([Media ID], [Flag ID]) VALUES (?, 3)"), {document});
    struct Case {
        int choice;
        int primaryOnly;
        int flag;
        QList<int> expected;
    };
    // Choices 4, 5 and 6 are pairs of types: 1 and 2, 1 and 3, 2 and 3. The picture named gone has
    // type 1 but no file, so it is absent from choices 1, 4 and 5. Under choice 4 the photo still
    // precedes the primary sound, as asking for all media does not move the primary to the front.
    const Case cases[] = {
        {1, 0, -1, {photo}},
        {2, 0, -1, {sound}},
        {3, 0, -1, {document}},
        {4, 0, -1, {photo, sound}},
        {5, 0, -1, {photo, document}},
        {6, 0, -1, {sound, document}},
        {0, 0, -1, {}},
        {6, 1, -1, {sound}},
        {6, 0, 3, {document}},
    };
    for (const Case& c : cases) {
        options.m_MediaSets[0].m_MediaChoiceA = c.choice;
        options.m_MediaSets[0].m_MediaFlag = c.primaryOnly;
        options.m_MediaSets[0].m_MediaSelect = c.flag;
        CRepMediaCollector collector(*db, options);
        collector.CollectMedia({5, 0, nullptr}, 0, kMediaOfPerson);
        EXPECT_EQ(Collected(collector), c.expected) << c.choice << " " << c.primaryOnly << " " << c.flag;
    }
    // Types above 6 count as type 1; 0, 4, 5 and 6 are never chosen.
    EXPECT_TRUE(MediaTypeMatchesChoice(7, 1));
    for (const int type : {0, 4, 5, 6})
        for (int choice = 0; choice <= 6; ++choice)
            EXPECT_FALSE(MediaTypeMatchesChoice(type, choice)) << type << " " << choice;
}

TEST_F(ReportMediaCollectorTest, PicturesOnceShowsAPictureOfPersonAndFamilyOnce)
{
    const int picture = Media("wedding.jpg");
    Link("I", 5, picture);
    Link("F", 30, picture);
    for (const int once : {1, 0}) {
        options.m_PicturesOnce = once;
        // Both calls must go to the same collector, since the second can skip the picture only if
        // the first is remembered.
        CRepMediaCollector collector(*db, options);
        collector.CollectMedia({5, 30, nullptr}, 0, kMediaOfPerson);
        collector.CollectMedia({5, 30, nullptr}, 0, kMediaOfFamily);
        EXPECT_EQ(collector.placements.size(), once ? 1 : 2) << once;
    }
}

TEST_F(ReportMediaCollectorTest, EventMediaFollowInTheChosenFactOrder)
{
    const int person = AddPersonWithName(db, QStringLiteral("John /Ward/"), 0, QStringLiteral("M"));
    const auto event = [this, person](const char* tag, int year) {
        // The year leads the sort date, 182001012 for 1820 and 189001012 for 1890, so the dates
        // rise with the years.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date]) VALUES (?, ?, ?)"),
                    {QString::fromUtf8(tag), person, year * 100000 + 1012});
        return int(db->GetLastInsertRowId());
    };
    const int death = event("DEAT", 1890);
    const int birth = event("BIRT", 1820);
    const int marriage = event("MARR", 1848);
    const int occupation = event("OCCU", 1850);
    QList<int> pictures;
    for (const int e : {death, birth, marriage, occupation}) {
        const int picture = Media(QByteArray("e").append(QByteArray::number(e)).append(".jpg").constData());
        Link("E", e, picture);
        pictures.append(picture);
    }
    CEventTagCache cache;
    for (const char* tag : {"BIRT", "DEAT", "MARR", "OCCU"}) {
        CEventTagEntry entry;
        entry.tag = QString::fromUtf8(tag);
        // The position is taken before the entry is appended, so it equals the index the entry is
        // about to get: BIRT 0, DEAT 1, MARR 2, OCCU 3.
        cache.positions.insert(entry.tag, int(cache.entries.size()));
        cache.entries.append(entry);
    }
    options.m_ContentSets[0].m_EventBits = 0x1;
    options.m_ReportType = 6;
    RepEntryWorld world;
    CRepIndividual entry(&world.context, 1);
    entry.id = person;
    // Picture of death, birth, marriage, occupation by event.
    const int pDeath = pictures[0], pBirth = pictures[1], pMarriage = pictures[2], pOccupation = pictures[3];
    struct Case {
        int order;
        QList<int> expected;
    };
    // Order 0 matches the order of the tag cache. Order 1 puts the marriage before the death but
    // leaves the occupation of 1850 after the death of 1890, so it is not plain date order. The
    // events were inserted death first, so neither result can come from the row order.
    const Case cases[] = {
        {0, {pBirth, pDeath, pMarriage, pOccupation}},
        {1, {pBirth, pMarriage, pDeath, pOccupation}},
    };
    for (const Case& c : cases) {
        options.m_NarrativeChoice[4] = c.order;
        CRepMediaCollector collector(*db, options);
        collector.tagCache = &cache;
        collector.CollectMedia({person, 0, &entry}, 0, kMediaOfPerson);
        EXPECT_EQ(Collected(collector), c.expected) << c.order;
        for (const CMediaPlacement& placement : collector.placements) {
            // John has no media linked to himself, so although the call asks for a person's media,
            // each placement must come from an event.
            EXPECT_EQ(placement.recordKind, kMediaOfEvent);
            EXPECT_NE(placement.eventId, 0);
        }
    }
    // Events left out by the tag filter bring no media; neither without the
    // event media setting.
    options.m_NarrativeChoice[4] = 0;
    options.m_ContentSets[0].m_EventBits = 0x200;
    options.m_ContentSets[0].m_EventList = QStringLiteral(";MARR;");
    CRepMediaCollector filtered(*db, options);
    filtered.tagCache = &cache;
    filtered.CollectMedia({person, 0, &entry}, 0, kMediaOfPerson);
    EXPECT_EQ(Collected(filtered), QList<int>{pMarriage});
    // The filter still admits the marriage, whose picture the previous collector took, so the
    // empty result comes from this setting alone.
    options.m_MediaSets[6].m_MediaOn = 0;
    CRepMediaCollector off(*db, options);
    off.tagCache = &cache;
    off.CollectMedia({person, 0, &entry}, 0, kMediaOfPerson);
    EXPECT_TRUE(off.placements.isEmpty());
}
