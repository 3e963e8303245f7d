// A seeded random stress of the record operations: a generated family
// database with every kind of link, then random deletes, merges, splits,
// moves and renames, each followed by a sweep of every reference of the
// catalogue and a check that nothing outside the operation was removed.
// Header only and free of the test framework, so that the test programs and
// the benchmark program under bench/ share it.
#pragma once

#include "database/DocumentTables.h"
#include "database/RecordMerge.h"
#include "database/TamrixDoc.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/FamSet.h"
#include "model/FieldCodesLinkSet.h"
#include "model/SpousetoFamSet.h"
#include "model/WitnessesSet.h"
#include "model/EventRoleSet.h"
#include "model/EventsSet.h"
#include "model/IndNamesSet.h"
#include "model/IdentTypesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTypes.h"
#include "model/ReferenceCatalogue.h"
#include "platform/db/DbDatabase.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <random>

// Generate is called once, then Step and Check in turn. Step records which rows exist and which of
// them the operation may remove, and Check compares the database with both, so a Check belongs
// after each Step and before the next one, which overwrites them. The marks and the merged
// researchers are kept over the whole run instead, so a late effect of an early step is still
// found. Every random choice comes from one generator, which is why an extra draw anywhere changes
// all that follows for a seed.
class RecordStress
{
public:
    // The values index both kKindNames and m_counts, so a new kind goes before kKindCount and its
    // name at the same place in the list. It also changes the range Step draws from, and with it
    // the run that each seed gives.
    enum Kind { kDeletePerson, kMergePeople, kSplit, kDeleteEvent, kMergeEvents, kMergePlace, kMoveNames,
        kMoveChildren, kDeleteChildLink, kDeleteName, kRenameRole, kDeleteFamily, kRemoveSpouse, kDeleteCitations,
        kDeleteWitnesses, kMergeResearchers, kIdentifierType, kMarkRows, kKindCount };
    static constexpr const char* kKindNames[kKindCount] = {"delete person", "merge people", "split",
        "delete event", "merge events", "merge place names", "move names", "move children", "delete child link",
        "delete name", "rename role", "delete family", "remove spouse", "delete citations", "delete witnesses",
        "merge researchers", "identifier type", "mark rows"};

    // The document must have its database open already, since the pointer is dereferenced here,
    // and must outlive this object, which keeps references to both.
    RecordStress(CTamrixDoc& document, quint32 seed)
        : m_doc(document)
        , m_db(*document.GetDatabase())
        , m_random(seed)
    {
    }

    // Fills the database: people with names, couples with children, events
    // with witnesses and places, citations of every data item, notes, media
    // and list links, research targets with searches.
    void Generate(int people)
    {
        // Everything up to the commit is one transaction, so the thousands of small inserts are
        // not each synced to disk.
        m_db.BeginTrans();
        // Tags the database already has are left as they are; the other inserts here use fixed IDs
        // and expect those IDs to be free.
        Exec("INSERT OR IGNORE INTO [Event Tags] ([Tag], [Language], [Name], [Secondary]) VALUES "
             "('BIRT', 1033, 'Birth', 1), ('MARR', 1033, 'Marriage', 2), ('DEAT', 1033, 'Death', 0), "
             "('OCCU', 1033, 'Occupation', 0), ('RESI', 1033, 'Residence', 0)");
        // This is the role the witnesses below are given and the one kRenameRole starts from, so
        // its text must match the first name used there.
        Exec("INSERT INTO [Event Roles] ([Tag], [Role], [Language], [Sequence]) VALUES ('MARR', 'Best man', 1033, 1)");
        Exec("INSERT INTO [Sources] ([ID], [Name]) VALUES (1, 'Register'), (2, 'Census')");
        Exec("INSERT INTO [Multimedia] ([ID], [Name]) VALUES (1, 'Photo')");
        Exec("INSERT INTO [Lists] ([ID], [Name]) VALUES (1, 'Work')");
        for (int researcher = 1; researcher <= 6; ++researcher) {
            Exec("INSERT INTO [Researchers] ([ID], [Name]) VALUES (?1, ?2)",
                {researcher, QStringLiteral("Researcher %1").arg(researcher)});
            // Each researcher has a general note, so merging two of them brings two notes of the
            // same type together, which Check does not accept as two rows.
            Exec("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note], [Researcher]) VALUES ('R', ?1, 'G', 'Works', ?1)",
                {researcher});
        }
        Exec("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name], [Researcher]) VALUES "
             "(5, 'NICK', 1033, 'Nickname', 2), (6, 'AKA', 1033, 'Also known as', 3)");
        for (int place = 1; place <= 20; ++place) {
            Exec("INSERT INTO [Places] ([ID]) VALUES (?)", {place});
            // The name row gets the same ID as its place. Places 1 to 5 have parent 0 and the
            // others a parent among those five, so place 12 may lie in place 3 but no chain is
            // longer than two and none runs in a circle.
            Exec("INSERT INTO [Place Names] ([ID], [Place ID], [Level], [Parent ID], [Name]) VALUES (?1, ?1, 2, ?2, ?3)",
                {place, place > 5 ? Pick(1, 5) : 0, QStringLiteral("Place %1").arg(place)});
            // Codes 34 to 36 are the ones Check joins to [Place Names]. It expects the place's ID
            // in [Ind Ref]; one value can serve both columns here because name and place share
            // their ID.
            Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (?1, ?2, ?2, 1)",
                {Pick(34, 36), place});
            if (Chance(3))
                Exec("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('A', ?, 'G', 'A place')", {place});
        }
        for (int person = 1; person <= people; ++person) {
            // Odd IDs are men and even IDs women, which the choice of couples below relies on.
            // Person 20 becomes "Given20 /Family3/", as 20 % 17 is 3, so people 17 apart share a
            // surname.
            Exec("INSERT INTO [Individuals] ([ID], [Name], [Surname], [Sex]) VALUES (?1, ?2, ?3, ?4)",
                {person, QStringLiteral("Given%1 /Family%2/").arg(person).arg(person % 17),
                    QStringLiteral("Family%1").arg(person % 17), person % 2 ? QStringLiteral("M") : QStringLiteral("F")});
            // The bound is drawn again on every pass. The first pass runs whatever the draw, the
            // second in one case of three, and a third cannot run because the bound is at most 2.
            // Moving the draw out of the condition would change the data of every seed.
            for (int n = 0; n < 1 + (Chance(3) ? 1 : 0); ++n) {
                // The second name takes the next surname number, so person 20 is Family3 first and
                // Family4 second. Only the first is the principal one; the identifier type step
                // later picks from the others.
                Exec("INSERT INTO [Individual Names] ([Ind ID], [Sequence], [Type], [Name], [Surname], [Principal]) "
                     "VALUES (?1, ?2, 0, ?3, ?4, ?5)",
                    {person, n + 1, QStringLiteral("Given%1 /Family%2/").arg(person).arg(person % 17 + n),
                        QStringLiteral("Family%1").arg(person % 17 + n), n == 0 ? 1 : 0});
                // The ID is read before the next insert, which would replace it. The citation and
                // the note below refer to it.
                const int name = int(m_db.GetLastInsertRowId());
                if (Chance(2))
                    Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) "
                         "VALUES (3, ?1, ?2, 2)",
                        {name, person});
                if (Chance(4))
                    Exec("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('N', ?, 'G', 'Spelling')", {name});
            }
            // A birth holds its person in [Other] with [Primary] and [Spouse] 0, while a death or
            // an occupation holds the person in [Primary]. Queries for somebody's events therefore
            // have to look at more than one column.
            AddEvent("BIRT", 0, 0, person);
            if (Chance(2))
                AddEvent("DEAT", person, 0, 0);
            if (Chance(3))
                AddEvent("OCCU", person, 0, 0);
            Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (?1, ?2, ?2, 1)",
                {Pick(0, 2), person});
            if (Chance(3))
                Exec("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('I', ?, 'G', 'Notes')", {person});
            if (Chance(5))
                Exec("INSERT INTO [Multimedia Link] ([Ref Type], [Ref], [Multimedia Ref]) VALUES ('I', ?, 1)", {person});
            if (Chance(5))
                Exec("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'I', ?, 0)", {person});
            if (Chance(6))
                Exec("INSERT INTO [Research] ([Name], [Type], [Main ID], [Sub ID]) VALUES ('About', 0, ?, 0)", {person});
        }
        // Couples and their children.
        for (int family = 1; family <= people / 3; ++family) {
            // The father is an odd ID and the mother an even one, so nobody marries themselves.
            // With 30 people there are 10 families, fathers from 1 to 29 and mothers from 2 to 30.
            // The draws are independent, so a person can have several families and a couple can
            // come up twice.
            const int father = 2 * Pick(0, people / 2 - 1) + 1;
            const int mother = 2 * Pick(1, people / 2);
            Exec("INSERT INTO [Families] ([ID], [Father], [Mother], [Flags]) VALUES (?1, ?2, ?3, 0)", {family, father, mother});
            Exec("INSERT INTO [Spouse to Family Links] ([Spouse Ref], [Family Ref]) VALUES (?1, ?3), (?2, ?3)",
                {father, mother, family});
            // The marriage's ID is kept because the witness row and the defining event of some
            // child links refer to it.
            const int marriage = AddEvent("MARR", father, mother, 0);
            if (Chance(2))
                Exec("INSERT INTO [Witnesses] ([Event ID], [Sequence], [Ind ID], [Role]) VALUES (?1, 1, ?2, 'Best man')",
                    {marriage, Pick(1, people)});
            // Unlike the citations of one person, those of a family name both partners, the second
            // in [Ind Ref2].
            Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Ind Ref2], [Source Ref]) "
                 "VALUES (?1, ?2, ?3, ?4, 1)",
                {Pick(12, 15), family, father, mother});
            if (Chance(3))
                Exec("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('F', ?, 'G', 'Family')", {family});
            // The number of children is drawn once, from 0 to 3. A draw that hits one of the
            // couple is dropped and not repeated, so a family may get fewer. Nothing else is ruled
            // out: the same person may be drawn as a child of several families.
            for (int c = Pick(0, 3); c > 0; --c) {
                const int child = Pick(1, people);
                if (child == father || child == mother)
                    continue;
                Exec("INSERT INTO [Child to Family Links] ([Child Ref], [Family Ref], [Flags], [Defining Event]) "
                     "VALUES (?1, ?2, 0, ?3)",
                    {child, family, Chance(3) ? marriage : 0});
                // As with the names, the ID is taken before other inserts. Codes 6 to 11 are those
                // Check joins to the child links, with the child expected in [Ind Ref].
                const int link = int(m_db.GetLastInsertRowId());
                if (Chance(2))
                    Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) "
                         "VALUES (?1, ?2, ?3, 2)",
                        {Pick(6, 11), link, child});
                if (Chance(4))
                    Exec("INSERT INTO [Research] ([Name], [Type], [Main ID], [Sub ID]) VALUES ('Parents', 512, ?1, ?2)",
                        {child, family});
            }
            if (Chance(5))
                Exec("INSERT INTO [Research] ([Name], [Type], [Main ID], [Sub ID]) VALUES ('Family', 1, ?, 0)", {family});
        }
        // Witnesses' citations and defining events.
        Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) "
             "SELECT 31, [ID], [Ind ID], 2 FROM [Witnesses]");
        // A second name points at its person's first occupation event. For someone without one the
        // subquery gives NULL, which the next statement turns into 0, the value used here for no
        // reference.
        Exec("UPDATE [Individual Names] SET [Defining Event] = "
             "(SELECT min([ID]) FROM [Events] WHERE [Primary] = [Ind ID] AND [Tag] = 'OCCU') WHERE [Sequence] = 2");
        Exec("UPDATE [Individual Names] SET [Defining Event] = 0 WHERE [Defining Event] IS NULL");
        // One search is made for each research target that exists now; the targets for names added
        // further down get none.
        Exec("INSERT INTO [Searches] ([Research ID], [Name]) SELECT [ID], 'Look' FROM [Research]");
        Exec("INSERT INTO [Excerpts] ([Citation Ref], [Start], [Stop], [Ref Type], [Ref]) "
             "SELECT [ID], 0, 1, 'S', [Source Ref] FROM [Citations] WHERE [ID] % 7 = 0");
        // Texts with field codes pointing at people, places, names, events
        // and citations, each with its links; levels on the cited records.
        CFieldCodesLinkSet links(&m_db);
        // Gives about one row in oneIn of a table a text whose codes name rows that exist, then
        // has the links for that text written, so that text and links agree from the start. The
        // rows are a list read in full beforehand, so updating the same table inside the loop does
        // not disturb it.
        const auto codes = [&](const char* table, const char* column, const char* kind, int oneIn) {
            for (const QVariantList& row : m_db.Query(QStringLiteral("SELECT [ID] FROM [%1]").arg(QLatin1String(table)))) {
                if (!Chance(oneIn))
                    continue;
                // The ranges are those inserted above: people from 1 to the given number, places
                // and place names from 1 to 20. Names, events and citations have no known range,
                // so AnyId picks an existing row.
                const QString text = QStringLiteral("[I%1] at [L%2], [LN%3] [N%4] [E%5] [S%6]")
                                         .arg(Pick(1, people)).arg(Pick(1, 20)).arg(Pick(1, 20))
                                         .arg(AnyId("Individual Names")).arg(AnyId("Events")).arg(AnyId("Citations"));
                m_db.Execute(QStringLiteral("UPDATE [%1] SET [%2] = ? WHERE [ID] = ?").arg(QLatin1String(table), QLatin1String(column)),
                    {text, row.value(0)});
                links.SyncLinksForText(QLatin1String(kind), row.value(0).toInt(), text, CFieldCodesLinkSet::kRepair);
            }
        };
        codes("Events", "Sentence", "E1", 4);
        codes("Citations", "Lead Text", "TL", 6);
        CCitationsSet citations(&m_db);
        citations.Open();
        // MarkDataItemCited works on the record the set stands on, hence the FindByID first. One
        // citation in three gets a level from 1 to 5.
        for (const QVariantList& row : m_db.Query(QStringLiteral("SELECT [ID] FROM [Citations] WHERE [ID] % 3 = 0"))) {
            if (citations.FindByID(row.value(0).toInt()))
                citations.MarkDataItemCited(Pick(1, 5), 0, false);
        }
        // Second names of some people are of an identifier type; rows carry
        // the stamps of the researchers who saved them.
        Exec("UPDATE [Individual Names] SET [Type] = 5 + [ID] % 2 WHERE [Sequence] = 2 AND [ID] % 3 = 0");
        // The update above gives even IDs type 5 and odd ones type 6: name 12 gets 5 and name 9
        // gets 6. As only even IDs are taken here, these targets all belong to names of type 5.
        Exec("INSERT INTO [Research] ([Name], [Type], [Main ID], [Sub ID]) SELECT 'Name', 256, [Ind ID], [ID] "
             "FROM [Individual Names] WHERE [Type] > 0 AND [ID] % 2 = 0");
        // The stamps run over all six researchers, row 12 getting 1 and row 17 getting 6, so a
        // merge of any two has rows to change.
        for (const char* table : {"Individuals", "Individual Names", "Events", "Citations", "Notes", "Families"})
            m_db.Execute(QStringLiteral("UPDATE [%1] SET [Researcher] = 1 + [ID] % 6").arg(QLatin1String(table)));
        // The derived fields start as their recomputation.
        Recompute();
        m_db.CommitTrans();
    }

    // One random operation; the text says what it was.
    QString Step()
    {
        // All kinds are equally likely. The count goes up before it is known whether the operation
        // finds anything to work on, so it tells how often a kind was drawn. A step that found
        // nothing returns the bare name of its kind, without IDs.
        const Kind kind = Kind(Pick(0, kKindCount - 1));
        ++m_counts[kind];
        // The snapshot has to come before the operation. So do the permissions set in the cases
        // below, as they are read from links the operation may delete.
        Snapshot();
        m_allowedGone.clear();
        QString what = QString::fromLatin1(kKindNames[kind]);
        switch (kind) {
        // A couple's events need no permission of their own here: they name the person as
        // [Primary] or [Spouse], and AllowEventsOf covers both.
        case kDeletePerson: {
            const int person = AnyId("Individuals");
            if (person == 0)
                break;
            what += QStringLiteral(" %1").arg(person);
            m_allowedGone.insert(QStringLiteral("Individuals"), {person});
            AllowEventsOf(person);
            // A family left without a real parent goes.
            AllowFamiliesOf(person);
            CIndividualsSet people(&m_db);
            people.Open();
            people.DeleteWithLinks(person, 0);
            break;
        }
        case kMergePeople: {
            const int kept = AnyId("Individuals");
            const int merged = AnyId("Individuals");
            if (kept == 0 || kept == merged)
                break;
            what += QStringLiteral(" %1 into %2").arg(merged).arg(kept);
            // The merged person must be entered before AllowFamiliesOf is called, which reads this
            // entry to add that person's families to those of the kept one. No event is allowed to
            // go, so a merge that loses one is reported.
            m_allowedGone.insert(QStringLiteral("Individuals"), {merged});
            AllowFamiliesOf(kept);
            m_doc.Merging().MergeIndividual(kept, merged);
            break;
        }
        // About half of the person's names and events are marked, and the split works from the
        // marks, including any that earlier steps left. Nothing is entered as allowed to go: a
        // split may add rows but must not lose a person, event or family.
        case kSplit: {
            const int person = AnyId("Individuals");
            if (person == 0)
                break;
            for (const QVariantList& row :
                m_db.Query(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [Ind ID] = ?"), {person})) {
                if (Chance(2))
                    m_doc.SetRecordMark(row.value(0).toInt(), kTypeName, CTamrixDoc::kMarkAdd);
            }
            for (const QVariantList& row : m_db.Query(
                     QStringLiteral("SELECT [ID] FROM [Events] WHERE [Primary] = ?1 OR [Other] = ?1"), {person})) {
                if (Chance(2))
                    m_doc.SetRecordMark(row.value(0).toInt(), kTypeEvent, CTamrixDoc::kMarkAdd);
            }
            what += QStringLiteral(" %1").arg(person);
            m_doc.Merging().SplitMarkedRecords(person);
            break;
        }
        case kDeleteEvent: {
            const int event = AnyId("Events");
            // FindByID does more than test: it places the shared events set on the record that
            // DeleteEvent then removes.
            if (event == 0 || !m_doc.Tables().m_pEventsSet->FindByID(event))
                break;
            what += QStringLiteral(" %1").arg(event);
            m_allowedGone.insert(QStringLiteral("Events"), {event});
            m_doc.Tables().m_pEventsSet->DeleteEvent(0, 0);
            break;
        }
        case kMergeEvents: {
            // The join pairs events of the same tag, each pair once, the lower ID being the kept
            // one. The key folds a pair into one number for the shuffle: events 3 and 5 give 3 *
            // 7919 + 5 = 23762.
            const QList<QVariantList> pair = m_db.Query(QStringLiteral(
                "SELECT a.[ID], b.[ID] FROM [Events] a JOIN [Events] b ON a.[Tag] = b.[Tag] AND a.[ID] < b.[ID] "
                "ORDER BY %1 LIMIT 1").arg(Shuffled(QStringLiteral("a.rowid * 7919 + b.rowid"))));
            if (pair.isEmpty())
                break;
            const int kept = pair.first().value(0).toInt();
            const int merged = pair.first().value(1).toInt();
            what += QStringLiteral(" %1 into %2").arg(merged).arg(kept);
            m_allowedGone.insert(QStringLiteral("Events"), {merged});
            m_doc.Tables().m_pEventsSet->MergeEvents(kept, merged);
            break;
        }
        case kMergePlace: {
            const int merged = AnyId("Place Names");
            // In one case of five the kept name is 0 rather than a row, so that call is exercised
            // as well.
            const int kept = Chance(5) ? 0 : AnyId("Place Names");
            if (merged == 0 || merged == kept)
                break;
            what += QStringLiteral(" %1 into %2").arg(merged).arg(kept);
            m_allowedGone.insert(QStringLiteral("Place Names"), {merged});
            // The merged name comes first in this call and the kept one second, the other way
            // round from the merges of people, events and researchers.
            m_doc.Merging().MergePlace(merged, kept);
            break;
        }
        case kMoveNames: {
            const int from = AnyId("Individuals");
            const int to = AnyId("Individuals");
            if (from == 0 || from == to)
                break;
            what += QStringLiteral(" %1 to %2").arg(from).arg(to);
            // No permission is given, so both people and all events have to survive the move.
            m_doc.Tables().m_pIndNamesSet->MoveNamesTo(from, to);
            break;
        }
        case kMoveChildren: {
            const int from = AnyId("Families");
            const int to = AnyId("Families");
            if (from == 0 || from == to)
                break;
            what += QStringLiteral(" %1 to %2").arg(from).arg(to);
            CChildtoFamSet(&m_db).MoveChildren(from, to);
            break;
        }
        case kDeleteChildLink: {
            const int link = AnyId("Child to Family Links");
            CChildtoFamSet links(&m_db);
            links.Open();
            if (link == 0 || !links.FindByID(link))
                break;
            what += QStringLiteral(" %1").arg(link);
            m_allowedGone.insert(QStringLiteral("Child to Family Links"), {link});
            links.DeleteLink(0);
            break;
        }
        case kDeleteName: {
            const int name = AnyId("Individual Names");
            if (name == 0 || !m_doc.Tables().m_pIndNamesSet->FindByID(name))
                break;
            what += QStringLiteral(" %1").arg(name);
            m_doc.Tables().m_pIndNamesSet->DeleteName(0);
            break;
        }
        case kRenameRole: {
            CEventRoleSet roles(&m_db);
            roles.Open();
            const QString from = m_renamed ? QStringLiteral("Groomsman") : QStringLiteral("Best man");
            const QString to = m_renamed ? QStringLiteral("Best man") : QStringLiteral("Groomsman");
            // The flag turns only when rows were changed, so it keeps following the name that is
            // really stored and the next rename starts from that one.
            if (roles.RenameRole(QStringLiteral("MARR"), from, 0, to) > 0)
                m_renamed = !m_renamed;
            what += QLatin1Char(' ') + to;
            break;
        }
        case kDeleteFamily: {
            const int family = AnyId("Families");
            if (family == 0)
                break;
            what += QStringLiteral(" %1").arg(family);
            m_allowedGone.insert(QStringLiteral("Families"), {family});
            // This joins the family's row to find the couple, so it cannot wait until the family
            // has been deleted.
            AllowCoupleEventsOf(family);
            CFamSet families(&m_db);
            families.Open();
            families.DeleteFamily(family, 0);
            break;
        }
        case kRemoveSpouse: {
            const int person = AnyId("Individuals");
            if (person == 0)
                break;
            what += QStringLiteral(" %1").arg(person);
            // A family left without a real parent goes, with its couple's events.
            for (const QVariantList& row : m_db.Query(
                     QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), {person})) {
                // The entry is looked up afresh for each row because the call below may insert the
                // "Events" key, and an insertion can invalidate references into a QHash.
                m_allowedGone[QStringLiteral("Families")].insert(row.value(0).toInt());
                AllowCoupleEventsOf(row.value(0).toInt());
            }
            CSpousetoFamSet(&m_db).RemoveSpouseFromAll(person, nullptr);
            break;
        }
        case kDeleteCitations: {
            // The item is taken from an existing citation, so there is at least one to delete, and
            // items with many citations are chosen more often.
            const QList<QVariantList> item = m_db.Query(
                QStringLiteral("SELECT [Data Item Code], [Data Item Ref] FROM [Citations] ORDER BY %1 LIMIT 1").arg(Shuffled()));
            if (item.isEmpty())
                break;
            const int code = item.first().value(0).toInt();
            what += QStringLiteral(" of item %1 %2").arg(code).arg(item.first().value(1).toInt());
            CCitationsSet(&m_db).DeleteCitations(code, code, item.first().value(1).toInt());
            break;
        }
        case kDeleteWitnesses: {
            // The person comes from a witness row, so there is a row to delete. A person of 0
            // means there is none, and the step does nothing.
            const int person = m_db.QueryValue(QStringLiteral("SELECT [Ind ID] FROM [Witnesses] ORDER BY %1 LIMIT 1").arg(Shuffled())).toInt();
            if (person == 0)
                break;
            what += QStringLiteral(" of %1").arg(person);
            CWitnessesSet(&m_db).DeleteForIndividual(person);
            break;
        }
        case kMergeResearchers: {
            const int kept = AnyId("Researchers");
            const int merged = AnyId("Researchers");
            if (kept == 0 || kept == merged)
                break;
            what += QStringLiteral(" %1 into %2").arg(merged).arg(kept);
            // The merged one is sometimes the current researcher, who stamps
            // every row the merge saves.
            m_doc.SetCurrentResearcher(Chance(2) ? merged : kept);
            // A researcher is remembered only if the merge reports success. From then on every
            // Check looks for stamps of that ID, so a later step that still saves rows under it is
            // caught too.
            if (m_doc.Merging().MergeResearcher(kept, merged) > 0)
                m_mergedResearchers.insert(merged);
            break;
        }
        case kIdentifierType: {
            CIdentTypesSet types(&m_db);
            types.Open();
            // With no type left there is nothing to delete, so one is added. Otherwise one step in
            // three adds a type and the others delete the one the set stands on after opening.
            if (types.IsEOF() || Chance(3)) {
                // A new type, given to a few names.
                const int type = m_db.QueryValue(QStringLiteral("SELECT coalesce(max([Type ID]), 4) + 1 FROM [Identifier Types]")).toInt();
                what += QStringLiteral(" %1 added").arg(type);
                m_db.Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Name]) VALUES (?1, ?2, 1033, ?2)"),
                    {type, QStringLiteral("T%1").arg(type)});
                // Up to five names that are not principal get the type; fewer if there are not
                // that many. Names that had another type lose it.
                m_db.Execute(QStringLiteral("UPDATE [Individual Names] SET [Type] = ?1 WHERE [ID] IN "
                                            "(SELECT [ID] FROM [Individual Names] WHERE [Principal] = 0 ORDER BY %1 LIMIT 5)")
                                 .arg(Shuffled()),
                    {type});
                // Each target carries the name's owner in [Main ID] and the name in [Sub ID], the
                // pairing Check tests for type 256.
                m_db.Execute(QStringLiteral("INSERT INTO [Research] ([Name], [Type], [Main ID], [Sub ID]) SELECT 'Name', 256, [Ind ID], [ID] "
                                            "FROM [Individual Names] WHERE [Type] = ?1"),
                    {type});
                break;
            }
            what += QStringLiteral(" %1 deleted").arg(types.m_TypeID);
            types.DeleteTypeWithRefs(false);
            break;
        }
        case kMarkRows: {
            // Marks of names, child links and events, which the other steps
            // move, split off or delete.
            for (const auto& [table, type] : {std::pair {"Individual Names", int(kTypeName)},
                     std::pair {"Child to Family Links", int(kTypeChildLink)}, std::pair {"Events", int(kTypeEvent)}}) {
                // Five draws are made per table and may hit the same row twice, which the set
                // absorbs. The marks are noted in m_marked because Check has to ask about rows
                // that are gone by then and could not be found by reading the table.
                for (int n = 0; n < 5; ++n) {
                    const int id = AnyId(table);
                    if (id > 0) {
                        m_doc.SetRecordMark(id, type, CTamrixDoc::kMarkAdd);
                        m_marked[type].insert(id);
                    }
                }
            }
            break;
        }
        case kKindCount:
            break;
        }
        // A split can leave marks that this class did not set itself. All names are asked, not
        // just those of the person split, so that Check follows these marks as well.
        if (kind == kSplit) {
            for (const QVariantList& row : m_db.Query(QStringLiteral("SELECT [ID] FROM [Individual Names] WHERE [ID] > 0"))) {
                if (m_doc.SetRecordMark(row.value(0).toInt(), kTypeName, CTamrixDoc::kMarkQuery) == 1)
                    m_marked[kTypeName].insert(row.value(0).toInt());
            }
        }
        // The idle pass that refreshes what the step queued.
        m_doc.FlushPendingChanges();
        return what;
    }

    // Every reference that names a missing record, and every record of the
    // main kinds that went without being the operation's own; empty when
    // all is well. Recomputing the derived fields of every row is the
    // costly part: long runs may do it only now and then.
    QStringList Check(bool derivedFields = true)
    {
        QStringList problems;
        for (const DanglingReference& d : FindDanglingReferences(m_db))
            problems.append(d.Describe());
        // Only losses are looked for; rows the operation added pass. Before the first Step both
        // maps are empty and this loop finds nothing.
        for (auto it = m_before.cbegin(); it != m_before.cend(); ++it) {
            const QSet<int> now = Ids(it.key());
            for (const int id : it.value()) {
                if (!now.contains(id) && !m_allowedGone.value(it.key()).contains(id))
                    problems.append(QStringLiteral("[%1] %2 went though the operation was not about it").arg(it.key()).arg(id));
            }
        }
        // Tested before DerivedFieldProblems, which opens and rolls back a transaction of its own.
        if (m_db.GetTransactionLevel() != 0)
            problems.append(QStringLiteral("a transaction was left open"));
        // No stamp names a researcher merged away.
        for (const int researcher : std::as_const(m_mergedResearchers)) {
            // The tables are found from the schema, by having a [Researcher] column, so a table
            // that gains one is covered without a change here.
            for (const QVariantList& table : m_db.Query(QStringLiteral(
                     "SELECT m.name FROM sqlite_master m JOIN pragma_table_info(m.name) p "
                     "WHERE m.type = 'table' AND p.name = 'Researcher'"))) {
                const int stamps = m_db.QueryValue(QStringLiteral("SELECT count(*) FROM [%1] WHERE [Researcher] = ?")
                                                       .arg(table.value(0).toString()), {researcher}).toInt();
                if (stamps > 0)
                    problems.append(QStringLiteral("[%1] has %2 stamps of merged researcher %3")
                                        .arg(table.value(0).toString()).arg(stamps).arg(researcher));
            }
        }
        // No mark names a row that went.
        for (auto it = m_marked.begin(); it != m_marked.end(); ++it) {
            // Whatever is not a name or a child link is taken for an event. A further type marked
            // in Step needs its own branch here, or its IDs would be looked up among the events.
            const char* table = it.key() == kTypeName ? "Individual Names"
                : it.key() == kTypeChildLink          ? "Child to Family Links"
                                                      : "Events";
            const QSet<int> now = Ids(QLatin1String(table));
            for (auto id = it.value().begin(); id != it.value().end();) {
                // A mark that is no longer set is forgotten, which is the right outcome for a row
                // that was deleted. One that is still set on a missing row is a problem, and since
                // it stays in the set each later Check reports it again.
                if (m_doc.SetRecordMark(*id, it.key(), CTamrixDoc::kMarkQuery) != 1) {
                    id = it.value().erase(id);
                    continue;
                }
                if (!now.contains(*id))
                    problems.append(QStringLiteral("a mark names [%1] %2, which went").arg(QLatin1String(table)).arg(*id));
                ++id;
            }
        }
        if (derivedFields)
            problems += DerivedFieldProblems();
        // Rows that describe a record name its owner.
        const struct
        {
            const char* what;
            // Each statement counts what is wrong, so 0 is good. IS NOT makes a NULL owner count
            // as a mismatch, which <> would skip. The inner joins leave out rows whose record is
            // missing, as the dangling references above cover those. The last statement counts
            // groups: two general notes left under one researcher after a merge give 1.
            const char* sql;
        } owners[] = {
            {"name citations", "SELECT count(*) FROM [Citations] c JOIN [Individual Names] n ON n.[ID] = c.[Data Item Ref] "
                               "WHERE c.[Data Item Code] BETWEEN 3 AND 5 AND c.[Ind Ref] IS NOT n.[Ind ID]"},
            {"child link citations", "SELECT count(*) FROM [Citations] c JOIN [Child to Family Links] l ON l.[ID] = c.[Data Item Ref] "
                                     "WHERE c.[Data Item Code] BETWEEN 6 AND 11 AND c.[Ind Ref] IS NOT l.[Child Ref]"},
            {"place name citations", "SELECT count(*) FROM [Citations] c JOIN [Place Names] n ON n.[ID] = c.[Data Item Ref] "
                                     "WHERE c.[Data Item Code] BETWEEN 34 AND 36 AND c.[Ind Ref] IS NOT n.[Place ID]"},
            {"name research targets", "SELECT count(*) FROM [Research] r JOIN [Individual Names] n ON n.[ID] = r.[Sub ID] "
                                      "WHERE r.[Type] = 256 AND r.[Main ID] IS NOT n.[Ind ID]"},
            {"general notes of one type", "SELECT count(*) FROM (SELECT 1 FROM [Notes] GROUP BY [Ref Type], [Ref], [Note Type] "
                                          "HAVING count(*) > 1)"},
        };
        for (const auto& o : owners) {
            const int wrong = m_db.QueryValue(QLatin1String(o.sql)).toInt();
            if (wrong > 0)
                problems.append(QStringLiteral("%1 %2 disagree with their record").arg(wrong).arg(QLatin1String(o.what)));
        }
        return problems;
    }

    // The summary names, life dates and marriage dates that differ from
    // their recomputation from the name rows and events.
    QStringList DerivedFieldProblems()
    {
        // Both queries sort by [ID], so that row i of the stored list and row i of the fresh list
        // are the same record.
        const QString peopleSql = QStringLiteral(
            "SELECT [ID], [Name], [Surname], [Search Name], [Search Surname], [From Date], [To Date] FROM [Individuals] ORDER BY [ID]");
        const QString familiesSql = QStringLiteral("SELECT [ID], [Marriage Date] FROM [Families] ORDER BY [ID]");
        const QList<QVariantList> people = m_db.Query(peopleSql);
        const QList<QVariantList> families = m_db.Query(familiesSql);
        // The recomputation overwrites the stored fields, so it runs in a transaction that is
        // rolled back. Kept, it would repair every wrong value at the first Check, and the steps
        // after it would no longer run on what the operations really left.
        m_db.BeginTrans();
        Recompute();
        const QList<QVariantList> freshPeople = m_db.Query(peopleSql);
        const QList<QVariantList> freshFamilies = m_db.Query(familiesSql);
        m_db.Rollback();
        QStringList problems;
        // Reports a differing row whole, stored values first and recomputed ones second, joined by
        // "|" and starting with the ID, which tells which record it is.
        const auto compare = [&problems](const char* table, const QList<QVariantList>& stored, const QList<QVariantList>& fresh) {
            for (qsizetype i = 0; i < stored.size() && i < fresh.size(); ++i) {
                if (stored[i] != fresh[i]) {
                    QStringList was;
                    QStringList is;
                    for (const QVariant& v : stored[i])
                        was.append(v.toString());
                    for (const QVariant& v : fresh[i])
                        is.append(v.toString());
                    problems.append(QStringLiteral("[%1] derived fields %2 should be %3")
                                        .arg(QLatin1String(table), was.join(QLatin1Char('|')), is.join(QLatin1Char('|'))));
                }
            }
        };
        compare("Individuals", people, freshPeople);
        compare("Families", families, freshFamilies);
        return problems;
    }

    // How often the kind was drawn, including the steps that had nothing to work on; a test can
    // use it to see that a run reached every kind.
    int Count(Kind kind) const { return m_counts[kind]; }

private:
    // Every derived field computed afresh: the summary names from the name
    // rows, the life dates and marriage dates from the events.
    void Recompute()
    {
        CIndividualsSet people(&m_db);
        people.Open();
        // UpdateSearchFields works on the record the set stands on, so the set is walked from
        // first to last.
        for (people.MoveFirst(); !people.IsEOF(); people.MoveNext())
            people.UpdateSearchFields();
        m_doc.UpdateIndividualSummaries(CRecordsetOwner::kSummaryAll);
    }

    void Exec(const char* sql, const QVariantList& params = {}) { m_db.Execute(QString::fromLatin1(sql), params); }
    // Both ends are included. A high below low is raised to low, since the distribution requires
    // an ordered range: Pick(0, -1) gives 0.
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, std::max(low, high))(m_random); }
    // True once in oneIn draws on average. Each call uses up a random number, even Chance(1),
    // which is true every time.
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    // The caller decides which column holds which person, with 0 for none. Returns the new event's
    // ID for rows that refer to it.
    int AddEvent(const char* tag, int primary, int spouse, int other)
    {
        // The date moves in whole years: a draw of 37 gives 18000101 + 370000 = 18370101. Dates of
        // one person are drawn independently, so a death may sort before the birth. Places run
        // from 1 to 20, and 0 stands for no place.
        Exec("INSERT INTO [Events] ([Tag], [Primary], [Spouse], [Other], [Sort Date], [Place]) VALUES (?1, ?2, ?3, ?4, ?5, ?6)",
            {QString::fromLatin1(tag), primary, spouse, other, 18000101 + Pick(0, 100) * 10000, Pick(0, 20)});
        const int event = int(m_db.GetLastInsertRowId());
        // The citation's person is the larger of [Primary] and [Other]: the child of a birth,
        // where [Primary] is 0, and the father of a marriage, where [Other] is 0.
        if (Chance(2))
            Exec("INSERT INTO [Citations] ([Data Item Code], [Data Item Ref], [Ind Ref], [Source Ref]) VALUES (?1, ?2, ?3, 1)",
                {Pick(16, 30), event, std::max({primary, other, 0})});
        if (Chance(4))
            Exec("INSERT INTO [Notes] ([Ref Type], [Ref], [Note Type], [Note]) VALUES ('E', ?, 'G', 'Event')", {event});
        if (Chance(8))
            Exec("INSERT INTO [List Links] ([List Ref], [Ref Type], [Ref], [Ref2]) VALUES (1, 'E', ?, 0)", {event});
        return event;
    }

    // An order of rows drawn from the seed (SQLite's random() is not seeded,
    // and a run must repeat): a fresh permutation of the key each time.
    QString Shuffled(const QString& key = QStringLiteral("rowid"))
    {
        // 1000003 is prime and the factor is not a multiple of it, so different keys below it get
        // different places and none tie. With factor 500000 and offset 7, keys 1, 2 and 3 become
        // 500007, 4 and 500004, which puts 2 first. The parentheses around the key let a sum such
        // as the one for event pairs be multiplied as a whole.
        return QStringLiteral("((%1) * %2 + %3) % 1000003").arg(key).arg(Pick(1, 1000002)).arg(Pick(0, 1000002));
    }

    // The row that comes first in a fresh shuffle. Callers take 0 to mean that the table has no
    // rows, and two calls in a row can return the same ID.
    int AnyId(const char* table)
    {
        return m_db.QueryValue(QStringLiteral("SELECT [ID] FROM [%1] ORDER BY %2 LIMIT 1").arg(QLatin1String(table), Shuffled()))
            .toInt();
    }

    QSet<int> Ids(const QString& table)
    {
        QSet<int> ids;
        for (const QVariantList& row : m_db.Query(QStringLiteral("SELECT [ID] FROM [%1]").arg(table)))
            ids.insert(row.value(0).toInt());
        return ids;
    }

    // Only these tables are watched for lost rows. The names used here are the keys under which
    // Step enters its permissions, so the spelling must agree. Names, links and citations are not
    // listed; for them Check relies on references, marks and owners.
    void Snapshot()
    {
        m_before.clear();
        for (const char* table : {"Individuals", "Events", "Families", "Place Names", "Sources", "Places"})
            m_before.insert(QLatin1String(table), Ids(QLatin1String(table)));
    }

    // Events a deleted person owns may go; which ones is the delete's rule.
    void AllowEventsOf(int person)
    {
        // All three columns count, which takes in births, a person's own events and marriages on
        // either side. This is permission, not demand: an event that stays is no problem.
        QSet<int>& events = m_allowedGone[QStringLiteral("Events")];
        for (const QVariantList& row : m_db.Query(
                 QStringLiteral("SELECT [ID] FROM [Events] WHERE [Primary] = ?1 OR [Spouse] = ?1 OR [Other] = ?1"), {person}))
            events.insert(row.value(0).toInt());
    }

    // A family that goes takes its couple's events without a third person.
    void AllowCoupleEventsOf(int family)
    {
        // The couple is matched both ways round, as the mother may be [Primary] and the father
        // [Spouse]. The family must still exist when this runs.
        QSet<int>& events = m_allowedGone[QStringLiteral("Events")];
        for (const QVariantList& row : m_db.Query(QStringLiteral(
                 "SELECT e.[ID] FROM [Events] e JOIN [Families] f ON f.[ID] = ?1 WHERE "
                 "(e.[Primary] = f.[Father] AND e.[Spouse] = f.[Mother]) OR (e.[Primary] = f.[Mother] AND e.[Spouse] = f.[Father])"),
                 {family}))
            events.insert(row.value(0).toInt());
    }

    // A merge may fold two families of the same couple into one.
    void AllowFamiliesOf(int person)
    {
        // The reference stays valid through the loops because value() below does not insert a key.
        QSet<int>& families = m_allowedGone[QStringLiteral("Families")];
        for (const QVariantList& row :
            m_db.Query(QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), {person}))
            families.insert(row.value(0).toInt());
        // The merged person's families are the kept one's too.
        for (const int merged : m_allowedGone.value(QStringLiteral("Individuals"))) {
            for (const QVariantList& row : m_db.Query(
                     QStringLiteral("SELECT [ID] FROM [Families] WHERE [Father] = ?1 OR [Mother] = ?1"), {merged}))
                families.insert(row.value(0).toInt());
        }
    }

    CTamrixDoc& m_doc;
    DbDatabase& m_db;
    std::mt19937 m_random;
    std::array<int, kKindCount> m_counts {};
    // Table name to the IDs it held before the current step.
    QHash<QString, QSet<int>> m_before;
    // Table name to the IDs the current step may remove. It is cleared at the start of each step,
    // so a permission does not carry over to the next.
    QHash<QString, QSet<int>> m_allowedGone;
    // True while the role is stored as "Groomsman"; false matches the "Best man" that Generate
    // writes.
    bool m_renamed = false;
    // Grows over the whole run and is not cleared between steps.
    QSet<int> m_mergedResearchers;
    QHash<int, QSet<int>> m_marked; // record type -> ids marked by the steps
};
