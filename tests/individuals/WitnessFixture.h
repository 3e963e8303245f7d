// A family database with a baptism (its tag in English, roles in English
// and German), a child, his parents, two witnesses and a source: the
// fixture of the witness and sentence rules.
#pragma once

#include "model/EventsSet.h"
#include "model/FamilyDbFixture.h"
#include "model/PersonRows.h"

// The role rows in SetUp write 1033 and 1031 literally in their SQL, so a change of these
// constants must be made there too.
constexpr int kEnglish = 1033;
constexpr int kGerman = 1031;

// SetUp fills the ids below and the helpers build on them: AddWitnessRow hangs each row on the one
// event, so it needs SetUp to have run.
class WitnessDbTest : public FamilyDbTest
{
protected:
    void SetUp() override
    {
        // The base comes first, since the lines after it already use db and doc.
        FamilyDbTest::SetUp();
        tagId = AddTag(QStringLiteral("BAPM"), kEnglish, QString(), QString());
        db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Singular], [Sequence], "
                                   "[Template]) VALUES ('BAPM', 'GODPARENT', 1033, 'Godparent', 1, "
                                   "'[W] was godparent at the [E] of [P]')"));
        // The id is read right after its insert. The German GODPARENT row that follows keeps no
        // id, so godparent means the English row.
        godparent = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Singular], [Sequence]) "
                                   "VALUES ('BAPM', 'GODPARENT', 1031, 'Pate', 2)"));
        // CLERK exists in German only, which gives tests a role without a row in English.
        db->Execute(QStringLiteral("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Singular], [Sequence]) "
                                   "VALUES ('BAPM', 'CLERK', 1031, 'Küster', 3)"));
        clerk = int(db->GetLastInsertRowId());
        // The tag and roles were inserted by plain SQL, so the lookup tables are reloaded once
        // they are all in.
        doc->ReloadLookupTables();
        father = AddPersonWithName(db, QStringLiteral("John /Lee/"), 1, QStringLiteral("M"));
        child = AddPersonWithName(db, QStringLiteral("Tom /Lee/"), 1, QStringLiteral("M"));
        aunt = AddPersonWithName(db, QStringLiteral("Mary /Lee/"), 1, QStringLiteral("F"));
        uncle = AddPersonWithName(db, QStringLiteral("Paul /Lee/"), 1, QStringLiteral("M"));
        // The father is bound to Primary and the child to Other, in the order of the parameter
        // list.
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Date], [Sort Date]) "
                                   "VALUES ('BAPM', ?, -3, ?, NULL, 190005042)"),
            {father, child});
        event = int(db->GetLastInsertRowId());
        db->Execute(QStringLiteral("INSERT INTO [Sources] ([Name]) VALUES ('Parish register')"));
        source = int(db->GetLastInsertRowId());
    }

    // Empty wordings are bound as NULL. The name is 'Baptism' for every tag, whatever code is
    // passed.
    int AddTag(const QString& tag, int language, const QString& witnessed, const QString& witnessEvent)
    {
        db->Execute(QStringLiteral("INSERT INTO [Event Tags] ([Tag], [Language], [Name], [Class], [Secondary], "
                                   "[Witnessed], [Witness Event]) VALUES (?, ?, 'Baptism', 1, 1, ?, ?)"),
            {tag, language, witnessed.isEmpty() ? QVariant() : witnessed,
                witnessEvent.isEmpty() ? QVariant() : witnessEvent});
        return int(db->GetLastInsertRowId());
    }
    // An empty role or text becomes NULL, which is how tests make a witness without a role or
    // without his own sentence.
    int AddWitnessRow(int individual, const QString& role, const QString& text, int sequence)
    {
        db->Execute(QStringLiteral("INSERT INTO [Witnesses] ([Event ID], [Ind ID], [Role], [Template], [Sequence], "
                                   "[Surety]) VALUES (?, ?, ?, ?, ?, 0)"),
            {event, individual, role.isEmpty() ? QVariant() : role, text.isEmpty() ? QVariant() : text, sequence});
        return int(db->GetLastInsertRowId());
    }
    // Gives the first row only, or an empty list when nothing matches, so check the size before
    // indexing.
    QVariantList Row(const QString& sql, const QVariantList& params = {})
    {
        const QList<QVariantList> rows = db->Query(sql, params);
        return rows.isEmpty() ? QVariantList() : rows.first();
    }

    int tagId = 0, godparent = 0, clerk = 0;
    int father = 0, child = 0, aunt = 0, uncle = 0, event = 0, source = 0;
};
