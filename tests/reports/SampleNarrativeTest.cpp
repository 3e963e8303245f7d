// Three people of the sample family told as narrative paragraphs: their
// events in date order with a witnessed baptism slipped in, their marriage
// sentences, a note and a picture, in RTF, HTML and text; and a name that
// holds "{\}<&" printed intact in every format's file.
//
// Each person's narrative is written by the report's person narrative: the
// parents clause, every event from its template through the sentence engine
// with the report's tracker (own events by their tag's sentence, the
// witnessed baptism by the witness sentence, a spouse's birth and death in a
// clause), then the record number.
#include "RepEntryFixture.h"

#include "reports/EntryNotes.h"
#include "reports/EventPhrases.h"
#include "reports/EventSentences.h"
#include "reports/MarriageSentences.h"
#include "reports/MediaPlacer.h"
#include "reports/PersonNarrative.h"
#include "reports/NarrativePersonRefs.h"
#include "reports/ReportMediaCollector.h"
#include "reports/WitnessedEvents.h"

#include "support/GoldenFiles.h"
#include "support/SampleDocumentFixture.h"

#include "database/LookupCaches.h"
#include "foundation/RtfConverter.h"
#include "foundation/StringLoader.h"
#include "layout/PictureBox.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/db/DbDatabase.h"
#include "support/SamplePeople.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

namespace {

const QString kHostileSpouseName = QStringLiteral("Margaret {\\}<& Fenn");

class SampleNarrativeTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        ASSERT_TRUE(LoadOutputLanguageFile(QStringLiteral("ENU")));
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Sentence], [Brief Forward], "
                                   "[Witnessed]) VALUES ('BAPM', 9, 'Baptism', '[P] was baptised [D+L]', 'baptised', "
                                   "'[W] was [WR] at [WE]')"));
        ASSERT_TRUE(doc.Lookups().LoadEventTags(9, kCacheOutput | kCacheBestLanguage));
        options.SetDefaults(6);
        options.m_TextSwitchD = 1;
        // Thomas stood godfather at his grandson's baptism in Leicester.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Sort Date], [Date], [Place]) "
                                   "VALUES ('BAPM', ?, 190306072, '', 3)"),
                    {kArthur});
        const int baptism = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Template]) "
                                   "VALUES (?, ?, 'Godfather', '')"),
                    {baptism, kThomas});
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) "
                                   "VALUES ('I', ?, 'G', 'He kept the toll-house on the Leicester road... until 1890.')"),
                    {kThomas});
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) "
                                   "VALUES ('I', ?, 'R', 'Search the Ashby vestry minutes')"),
                    {kEliza});
        // The principal name is kept in the person's row too.
        for (const char* table : {"[Individual Names] WHERE [Ind ID]", "[Individuals] WHERE [ID]"})
            db->Execute(QStringLiteral("UPDATE %1 = ?").arg(QString::fromLatin1(table))
                            .replace(QStringLiteral(" WHERE"), QStringLiteral(" SET [Name] = 'Margaret {\\}<& /Fenn/' WHERE")),
                        {kMargaret});
        QImage image(8, 6, QImage::Format_RGB32);
        image.fill(Qt::darkRed);
        picturePath = dir.filePath(QStringLiteral("william.png"));
        ASSERT_TRUE(image.save(picturePath, "PNG"));
        db->Execute(QStringLiteral("INSERT INTO [Multimedia] ([Name], [Media Type], [File Name], [Title]) "
                                   "VALUES ('William', 1, ?, 'William at the forge')"),
                    {picturePath});
        const int media = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref], [Primary]) "
                                   "VALUES ('I', ?, ?, 1)"),
                    {kWilliam, media});
        for (CRepMediaSet& set : options.m_MediaSets) {
            set.m_MediaChoiceA = 1;
            set.m_MediaSelect = -1;
        }
        options.m_MediaSets[0].m_MediaOn = 1;
        options.m_MediaSets[0].m_MediaPosition = 2;
        options.m_ContentSets[0].m_KindBitsA = 0x1;
        options.m_ContentSets[0].m_KindBitsB = 0x1;
        options.m_ContentSets[0].m_Flag1 = 0;
        options.m_ContentSets[0].m_Flag2 = 0;
    }

    const CEventTagCache& Tags() const { return doc.Lookups().GetEventTagCache(true); }

    CRepIndividual* Entry(RepEntryWorld& world, CIndividualsSet& people, int id, int role)
    {
        auto entry = std::make_unique<CRepIndividual>(&world.context, role);
        entry->id = id;
        EXPECT_TRUE(people.FindByID(id));
        entry->FormatName(&people);
        world.entries.push_back(std::move(entry));
        return world.entries.back().get();
    }

    // The paragraph of one person, written into the report; the pictures
    // placed for the entry are counted.
    QString Narrate(RepEntryWorld& world, int id, int* pictures)
    {
        CGenRepDoc& report = *world.report;
        world.context.database = db;
        CIndividualsSet people(db);
        people.Open();
        CRepIndividual* person = Entry(world, people, id, 1);
        for (const QVariantList& row :
             db->Query(QStringLiteral("SELECT [Father], [Mother] FROM [Families] WHERE [Father] = ? OR [Mother] = ? "
                                      "ORDER BY [ID]"),
                       {id, id})) {
            const int spouseId = row.at(0).toInt() == id ? row.at(1).toInt() : row.at(0).toInt();
            person->spouses.append(CRepSpouseLink{Entry(world, people, spouseId, 2), 0, 0});
        }
        CNarrativeRefs refs;
        refs.language = LANG_ENGLISH_US;
        const int row = refs.MarkPerson(CNarrativeRefs::kFocus, person, -1);
        refs.MarkPerson(CNarrativeRefs::kPrincipal, person, -1);

        CRepEventPhrases phrases(report, *db, CEventPhraseSettings::FromOptions(options, 0));
        phrases.tracker = &refs;
        CMarriageWriter marriages(report, *db, options, Tags(), phrases);
        CRepEntryNotes notes(report, *db, options);
        CRepMediaCollector collector(*db, options);
        CRepMediaPlacer placer(report, *db, options, collector);
        placer.CollectEntryMedia(person, 0, false);

        report.BeginParagraph(false);
        CRepEventSentences sentences(report, *db, options, Tags(), phrases);
        QMap<int, CRepIndividual*> known{{id, person}};
        sentences.individual = [&](int individualId) {
            if (!known.contains(individualId))
                known.insert(individualId, Entry(world, people, individualId, 4));
            return known.value(individualId);
        };
        marriages.writeTagEvents = [&sentences](const QString& tag, int index, CNarrativeRefs* tracker, int relKind,
                                                unsigned flags) {
            return sentences.WriteTagEvents(tag, index, tracker, relKind, flags);
        };
        marriages.parentage = [&sentences](int index, CNarrativeRefs* tracker) {
            return sentences.FormatParentage(index, tracker);
        };
        CRepPersonItems items(report, *db, Tags());
        CRepPersonNarrative narrative(report, *db, sentences, marriages, items);
        narrative.eventOrder = 2;
        narrative.eventBits = options.m_ContentSets[0].m_EventBits;
        narrative.items.identifierFlags = 0x1;
        narrative.WritePersonNarrative(row, &refs, 0);
        notes.WriteNotesOf(id, kNoteOfIndividual, 0, &refs);
        const qsizetype before = report.GetObjects().size();
        placer.PlaceMedia(person, 0, 0, 2);
        *pictures = int(report.GetObjects().size() - before);
        return report.GetParagraphText();
    }

    CRepOptionsDoc options;
    QString picturePath;
};

} // namespace

TEST_F(SampleNarrativeTest, ThreePeopleInEveryFormat)
{
    struct Case {
        int format;
        const char* golden;
    };
    const Case cases[] = {
        {CGenDoc::kRtf, "narrative-three-people.rtf.txt"},
        {CGenDoc::kHtml, "narrative-three-people.html.txt"},
        {CGenDoc::kText, "narrative-three-people.text.txt"},
    };
    for (const Case& c : cases) {
        RepEntryWorld world(c.format);
        QByteArray paragraphs;
        int pictures[3] = {0, 0, 0};
        const int people[3] = {kThomas, kEliza, kWilliam};
        for (int i = 0; i < 3; ++i) {
            paragraphs += Narrate(world, people[i], &pictures[i]).toUtf8() + "\n\n";
            world.report->SetParagraphText(world.report->GetParagraphText() + world.report->GetParagraphEnd());
            EXPECT_NE(world.report->FlushText(true, true), nullptr);
        }
        ExpectReportGolden(paragraphs, c.golden);
        // Only William has a picture.
        EXPECT_EQ(pictures[0], 0);
        EXPECT_EQ(pictures[1], 0);
        EXPECT_EQ(pictures[2], 1);
        // The witnessed baptism of 1903 falls between the marriage of 1876
        // (with his wife's birth and death told in a clause) and his death
        // of 1922.
        const QString thomas = QString::fromUtf8(paragraphs.left(paragraphs.indexOf("\n\n")));
        const qsizetype married = thomas.indexOf(QStringLiteral("married"));
        const qsizetype baptism = thomas.indexOf(QStringLiteral("Godfather"), 0, Qt::CaseInsensitive);
        const qsizetype died = thomas.indexOf(QStringLiteral("Thomas died"));
        EXPECT_GT(thomas.indexOf(QStringLiteral("who was born on")), married);
        EXPECT_LT(thomas.indexOf(QStringLiteral("who was born on")), baptism);
        EXPECT_LT(married, baptism);
        EXPECT_LT(baptism, died);
        EXPECT_GT(married, 0);

        // The hostile name in the written file, as each format shows it.
        const QList<QByteArray> files = world.report->OutputFiles(c.format);
        QByteArray all;
        for (const QByteArray& file : files)
            all += file;
        if (c.format == CGenDoc::kRtf) {
            const QString plain = TheRtfConverter().ToPlainText(QString::fromLatin1(all));
            EXPECT_TRUE(plain.contains(kHostileSpouseName)) << qPrintable(plain);
        } else if (c.format == CGenDoc::kHtml) {
            // The backslash after a brace as its character reference, which
            // the page shows as "\".
            EXPECT_TRUE(all.contains("Margaret {&#92;}&lt;&amp; Fenn")) << all.constData();
        } else {
            // The text file wraps its lines after a blank.
            EXPECT_TRUE(QString::fromUtf8(all).replace(QStringLiteral(" \n"), QStringLiteral(" ")).contains(kHostileSpouseName))
                << all.constData();
        }
    }
}
