// A scratch copy of the sample family with a Yorkshire branch added as a
// user would enter it (places, people, births, notes), for the query and
// search windows' tests.
#pragma once

#include <gtest/gtest.h>

#include "support/SampleDocumentFixture.h"

#include "database/TamrixDoc.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "platform/AppServices.h"
#include "platform/ScopedAppServices.h"
#include "platform/ScriptedMessageService.h"
#include "platform/db/DbDatabase.h"
#include "prefs/OptionsDoc.h"

#include <QFile>
#include <QTemporaryDir>

// Adds two places, three people and three notes to the sample database in SetUp, so that tests can
// look for matches they know. Everything goes through the base fixture's db: plain SQL for places,
// individuals, names and notes, and a CEventsSet for the births. The notes come last because they
// refer to ids that exist only once AddPerson has returned. Those ids stay in john, ruth and mary
// for tests to compare with what a window finds.
class QueryWindowsTest : public SampleDocumentTest
{
protected:
    void SetUp() override
    {
        SampleDocumentTest::SetUp();
        // A fatal assertion in the base leaves only the base's SetUp, so without this the inserts
        // would still run.
        if (HasFatalFailure())
            return;
        // Yorkshire and York below it.
        db->Execute(QStringLiteral("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Sequence], [Name])"
                                   " VALUES (9001, 0, 3, 0, 1, 'Yorkshire'), (9002, 0, 5, 9001, 1, 'York')"));
        john = AddPerson(QStringLiteral("John /Smith/"), QStringLiteral("Smith"), QStringLiteral("M"), "12 Mar 1840", 9002);
        ruth = AddPerson(QStringLiteral("Ruth /Kemp/"), QStringLiteral("Kemp"), QStringLiteral("F"), "1845", 9001);
        mary = AddPerson(QStringLiteral("Mary /Smith/"), QStringLiteral("Smith"), QStringLiteral("F"), "4 May 1862", 9002);
        // The second note hangs on Mary's name row, not on Mary, so it needs that row's own id.
        const int maryName = value(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {mary}).toInt();
        // Ruth is a Kemp, so only her note links her with Smith. In Mary's, Smyth stands inside
        // RTF bold markup.
        db->Execute(QStringLiteral("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES"
                                   " ('I', ?, 'G', 'Worked for the Smith mill at York.'),"
                                   " ('N', ?, 'G', '{\\rtf1\\ansi Spelt {\\b Smyth} in the register, Smith later}'),"
                                   " ('I', ?, 'R', 'Ask about Smith cousins.')"),
            {john, maryName, ruth});
    }

    // An individual with a name row and a birth.
    int AddPerson(const QString& name, const QString& surname, const QString& sex, const char* born, int place)
    {
        db->Execute(QStringLiteral("INSERT INTO [Individuals] ([Name], [Surname], [Sex]) VALUES (?, ?, ?)"),
            {name, surname, sex});
        // The highest id is the row just inserted, as long as ids grow and nothing else writes in
        // between.
        const int id = value(QStringLiteral("SELECT max([ID]) FROM [Individuals]")).toInt();
        db->Execute(QStringLiteral("INSERT INTO [Individual Names] ([Ind ID], [Name], [Surname], [Sequence]) VALUES (?, ?, ?, 1)"),
            {id, name, surname});
        CEventsSet events(db);
        events.Open();
        events.AddNew();
        events.m_Tag = QStringLiteral("BIRT");
        events.m_Primary = id;
        EXPECT_TRUE(events.SetDateText(QString::fromLatin1(born), true));
        events.m_Place = place;
        events.Update();
        events.Close();
        return id;
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) { return db->QueryValue(sql, params); }

    int john = 0;
    int ruth = 0;
    int mary = 0;
};
