// A small family for sentence tests: John Smith and Mary Jones marry in 1850
// at St Mary's in Leeds; their daughter Anne is born in Leeds in 1851 and
// baptised with three witnesses. Everything is written through SQL into a
// real temporary family database.
#pragma once

#include "model/PeopleFixture.h"

#include "eventtags/SentenceRefs.h"
#include "eventtags/SentenceContext.h"
#include "eventtags/SentenceFormatter.h"
#include "eventtags/SentencePreview.h"
#include "foundation/DateParser.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"

#include <QHash>
#include <QScopeGuard>

#include <memory>
#include <stdexcept>

// A report whose note expansion runs the formatter again on the note, as the
// report generator does, with the same narrative.
class NestingReport : public SentenceReportDocument
{
public:
    // Both pointers are borrowed and must outlive the report. The narrative has to be the one that
    // is being formatted with, so a test builds its report after prepare(), which replaces the
    // narrative object.
    NestingReport(DbDatabase* database, CSentenceRefs* narrative)
        : m_database(database), m_narrative(narrative)
    {
    }
    // The nested context starts empty except for its template, so the date and place phrases of
    // the outer sentence are not in it. The narrative is shared.
    QString ExpandMarkupText(const QString& text, int) override
    {
        // Cleared before the throw, so exactly one expansion fails and the next one runs normally.
        if (throwNext) {
            throwNext = false;
            throw std::runtime_error("disk I/O error");
        }
        SentenceContext nested;
        nested.sentenceTemplate = text;
        CSentenceFormatter formatter;
        formatter.SetDatabase(m_database);
        QString out;
        return formatter.Format(out, nested, m_narrative, this, 0);
    }
    int TranslateRecordNumber(SentenceRecordKind kind, int number) override
    {
        // Kind and number share one key, which keeps the kinds apart for numbers below 100000. A
        // number without an entry gives 0, the default of QHash::value.
        return map.value(int(kind) * 100000 + number);
    }
    // Keeps the order of the calls and any repeats. A test that looks at one call alone clears the
    // list first.
    void AddCitedCitation(int citation) override { cited.append(citation); }

    bool throwNext = false;
    QHash<int, int> map;
    QList<int> cited;

private:
    DbDatabase* m_database;
    CSentenceRefs* m_narrative;
};


// A test calls prepare() for an event and a principal, may then change context, narrative or
// events, and calls format() as often as it likes. The ids below are filled by SetUp, so they are
// valid in test bodies only.
class SentenceDbTest : public PeopleDbTest
{
public:
    void SetUp() override
    {
        PeopleDbTest::SetUp();
        CEventTagsSet tags(db);
        tags.Open();
        tags.AddDefaultTags(1033);
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary]) "
                                   "VALUES ('BAPM', 1033, 'Baptism', 2, 0)"));
        // The order of these calls fixes the record numbers that tests write into their templates:
        // Anne is the third person, so [GI3] and [Pid] mean 3, and William is the seventh, so
        // [AI7] is his age. Add further persons after him.
        john = addPerson(QStringLiteral("John /Smith/"));
        mary = addPerson(QStringLiteral("Mary /Jones/"), QStringLiteral("F"));
        anne = addPerson(QStringLiteral("Anne /Smith/"), QStringLiteral("F"));
        peter = addPerson(QStringLiteral("Peter /Brown/"));
        paul = addPerson(QStringLiteral("Paul /Green/"));
        lucy = addPerson(QStringLiteral("Lucy /White/"), QStringLiteral("F"));
        grandfather = addPerson(QStringLiteral("William /Smith/"));
        // The age examples count from this date: on 14 March 1851 the birthday of that year is
        // still to come, so 1851 - 1810 = 41 becomes 40.
        db->Execute(QStringLiteral("UPDATE [Individuals] SET [From Date] = ? WHERE [ID] = ?"), {sortDate("2 May 1810"), grandfather});

        // From the top down, because a place name needs the id of its parent's name row.
        england = addPlaceName(0, 1, QStringLiteral("England"));
        yorkshire = addPlaceName(england, 3, QStringLiteral("Yorkshire"));
        leeds = addPlaceName(yorkshire, 5, QStringLiteral("Leeds"));
        church = addPlaceName(leeds, 6, QStringLiteral("St Mary's"));

        // For a birth the parents are primary and spouse and the child is the other person; for
        // the baptism Anne herself is the primary.
        birth = addDatedEvent(QStringLiteral("BIRT"), john, mary, anne, QStringLiteral("14 March 1851"), leeds);
        marriage = addDatedEvent(QStringLiteral("MARR"), john, mary, 0, QStringLiteral("3 June 1850"), church);
        baptism = addDatedEvent(QStringLiteral("BAPM"), anne, 0, 0, QStringLiteral("20 April 1851"), church);
        // The sequence gives the order of [W1] to [W3]. Two witnesses share a role so that role
        // filters can meet a pair.
        addWitness(baptism, peter, QStringLiteral("Godparent"), 1);
        addWitness(baptism, paul, QStringLiteral("Godparent"), 2);
        addWitness(baptism, lucy, QStringLiteral("Witness"), 3);

        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name], [Flags]) VALUES ('Parish register', 0)"));
        const int source = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Source Ref], [Exclude]) VALUES (?, 0)"), {source});
        citation = int(db->GetLastInsertRowId());
        // Same source as the first citation; only the exclude mark differs.
        db->Execute(QStringLiteral("INSERT INTO [Citations] ([Source Ref], [Exclude]) VALUES (?, 1)"), {source});
        excludedCitation = int(db->GetLastInsertRowId());
    }

    static int sortDate(const QString& text)
    {
        // Parses a local copy, so the caller's text stays as it was.
        QString date = text;
        return ParseDate(date, 1);
    }
    int addPlaceName(int parent, int level, const QString& name)
    {
        db->Execute(QStringLiteral("INSERT INTO [Places] ([Level]) VALUES (?)"), {level});
        // Read before the next insert, which would replace the last row id. The function returns
        // the id of the name row, not this one, and parents and events refer to places by that
        // name row id.
        const int place = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Parent ID], [Name], [Sequence]) "
                                   "VALUES (?, ?, ?, ?, 1)"),
            {place, level, parent, name});
        return int(db->GetLastInsertRowId());
    }
    int placeOf(int placeName)
    {
        // Goes back from a name row id to the place record it belongs to.
        return value(QStringLiteral("SELECT [Place ID] FROM [Place Names] WHERE [ID] = ?"), {placeName}).toInt();
    }
    int addDatedEvent(const QString& tag, int primary, int spouse, int other, const QString& dateText, int place)
    {
        QString date = dateText;
        // Has to run before the insert, which stores the date variable handed to the parser
        // together with the sort value. Persons and places that an event lacks are passed as 0.
        const int sort = ParseDate(date, 1);
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Date], [Sort Date], "
                                   "[Place]) VALUES (?, ?, ?, ?, ?, ?, ?)"),
            {tag, primary, spouse, other, date, sort, place});
        return int(db->GetLastInsertRowId());
    }
    void addWitness(int event, int person, const QString& role, int sequence)
    {
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Sequence]) VALUES (?, ?, ?, ?)"),
            {event, person, role, sequence});
    }
    void addNote(const QString& refType, int ref, const QString& noteType, const QString& text)
    {
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES (?, ?, ?, ?)"),
            {refType, ref, noteType, text});
    }

    // Positions the events set on the event and fills the narrative and the
    // context of a sentence of it for the principal.
    void prepare(int event, int principal, const PreviewWitness* witness = nullptr)
    {
        // Kept as a member because formatting still reads the event through it: a test that
        // changes events->m_Type after prepare() sees the new word in its sentence.
        events = std::make_unique<CEventsSet>(db);
        events->Open();
        // ASSERT_TRUE leaves with a plain return, which is why prepare() returns void.
        ASSERT_TRUE(events->FindByID(event));
        narrative = std::make_unique<CSentenceRefs>();
        // Drops whatever an earlier sentence set, report options included, so tests make their
        // changes to the context after this call.
        context = SentenceContext();
        CEventSentenceSource source(db, 1033);
        source.Prepare(*events, principal, *narrative, context, witness);
    }
    // Formats the text; the narrative is as before afterwards, so that every
    // sentence of a test starts from the prepared persons.
    QString format(const QString& text, unsigned flags = 0, SentenceReportDocument* report = nullptr)
    {
        // A copy by value, assigned back into the same object, so that the pointer a NestingReport
        // holds stays valid. The context is not put back: a description set by a test lasts until
        // the next prepare().
        const CSentenceRefs before = *narrative;
        const auto restore = qScopeGuard([&] { *narrative = before; });
        context.sentenceTemplate = text;
        CSentenceFormatter formatter;
        formatter.SetDatabase(db);
        formatter.SetDataLanguage(language);
        QString out;
        formatter.Format(out, context, narrative.get(), report, flags);
        return out;
    }

    int john = 0, mary = 0, anne = 0, peter = 0, paul = 0, lucy = 0, grandfather = 0;
    int england = 0, yorkshire = 0, leeds = 0, church = 0;
    int birth = 0, marriage = 0, baptism = 0;
    int citation = 0, excludedCitation = 0;
    // Used by format() only; prepare() works with 1033 whatever stands here.
    int language = 1033;
    std::unique_ptr<CEventsSet> events;
    std::unique_ptr<CSentenceRefs> narrative;
    SentenceContext context;
};
