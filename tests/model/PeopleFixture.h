// A family database with the usual name types, preferences of the test's own
// and helpers that add people, names, families and links through SQL.
#pragma once

#include "FamilyDbFixture.h"
#include "PersonRows.h"

#include "foundation/SortDate.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "prefs/OptionsDoc.h"

class PeopleDbTest : public FamilyDbTest
{
protected:
    // Name types (Type ID): 1 birth name (default), 2 nickname, 3 alias,
    // 4 suffix, 5 other, 6 reference (shown in brackets), 7 married (labelled,
    // earlier names), 8 prefix, 9 place (stored as typed).
    enum { kBirth = 1, kNick = 2, kAlias = 3, kSuffix = 4, kOther = 5, kRefn = 6, kMarried = 7, kPrefix = 8, kPlace = 9 };

    void SetUp() override
    {
        FamilyDbTest::SetUp();
        SetOptionsDoc(&prefs);
        struct Type
        {
            int id;
            const char* tag;
            int typeClass;
            int flags;
            const char* name;
        } types[] = {
            {kBirth, "NAME", 2, 0x10, "Birth name"}, {kNick, "NICK", 3, 0, "Nickname"},
            {kAlias, "ALIAS", 2, 0, "Alias"}, {kSuffix, "NSFX", 4, 0, "Suffix"}, {kOther, "OTHER", 2, 0, "Other"},
            {kRefn, "REFN", 6, 0, "Reference"}, {kMarried, "_MARNM", 2, 0x21, "Married"},
            {kPrefix, "NPFX", 1, 0, "Prefix"}, {kPlace, "_PLAC", 5, 0, "Place"},
        };
        for (const Type& t : types) {
            db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], "
                                       "[Name], [Flags], [Sequence]) VALUES (?, ?, 1033, ?, ?, ?, ?)"),
                {t.id, QString::fromLatin1(t.tag), t.typeClass, QString::fromLatin1(t.name), t.flags, t.id});
        }
    }
    void TearDown() override { SetOptionsDoc(nullptr); }

    // A person saved through the recordsets: its primary name parsed, its
    // summary composed. Returns the ID.
    int addPerson(const QString& name, const QString& sex = QStringLiteral("M"))
    {
        return AddPersonWithName(db, name, kBirth, sex);
    }
    // A further name row of a person, parsed.
    int addName(int person, const QString& name, int type, bool principal = true, int flags = 0)
    {
        CIndNamesSet names(db);
        names.Open();
        names.AddNew();
        names.m_IndID = person;
        names.m_Name = name;
        names.m_Type = type;
        names.m_Principal = principal;
        names.m_Flags = flags;
        names.m_Sequence = 5;
        names.Update();
        return names.m_ID;
    }
    void recompose(int person)
    {
        CIndividualsSet people(db);
        people.Open();
        ASSERT_TRUE(people.FindByID(person));
        people.UpdateSearchFields();
    }
    int addFamily(int father, int mother, int marriageDate = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Families] ([Father], [Mother], [Marriage Date]) VALUES (?, ?, ?)"),
            {father, mother, marriageDate});
        return int(db->GetLastInsertRowId());
    }
    int addEvent(const QString& tag, int primary, int spouse, int other, int sortDate = 0)
    {
        db->Execute(QStringLiteral("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Sort Date]) "
                                   "VALUES (?, ?, ?, ?, ?)"),
            {tag, primary, spouse, other, sortDate});
        return int(db->GetLastInsertRowId());
    }
    QString personName(int id)
    {
        return value(QStringLiteral("SELECT [Name] FROM [Individuals] WHERE [ID] = ?"), {id}).toString();
    }

    COptionsDoc prefs;
};
