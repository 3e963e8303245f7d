// Makes the sample family database shipped beside the program: four
// generations of a family of our own, with names, births, marriages and
// deaths, places, a source and citations. Written through the program's own
// document and recordsets, so the file is what the program itself would make.
//
// Usage: tamrix_mksample <output .tdb>
#include "database/TamrixDoc.h"
#include "foundation/DateParser.h"
#include "foundation/StringLoader.h"
#include "model/ChildtoFamSet.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventsSet.h"
#include "model/FamSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/PlacesSet.h"
#include "model/SourcesSet.h"
#include "model/SpousetoFamSet.h"
#include "platform/AppServices.h"
#include "platform/db/DbDatabase.h"
#include "platform/db/DbException.h"
#include "prefs/OptionsDoc.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>

#include <cstdio>
#include <cstdlib>

namespace {

struct Person
{
    const char* key;
    const char* name; // "Given /Surname/"
    const char* sex;
    const char* born;
    const char* bornAt;
    const char* died;
    const char* diedAt;
};

// Places by key: the full name of each, from the town outwards.
struct Place
{
    const char* key;
    const char* name;
};

constexpr Place kPlaces[] = {
    {"ashby", "Ashby de la Zouch, Leicestershire, England"},
    {"lough", "Loughborough, Leicestershire, England"},
    {"leic", "Leicester, Leicestershire, England"},
    {"notts", "Nottingham, Nottinghamshire, England"},
    {"derby", "Derby, Derbyshire, England"},
    {"ypres", "Ypres, West Flanders, Belgium"},
    {"caen", "Caen, Calvados, France"},
};

constexpr Person kPeople[] = {
    // The first generation.
    {"thomas", "Thomas /Hartwell/", "M", "14 Mar 1851", "ashby", "2 Nov 1922", "ashby"},
    {"eliza", "Eliza /Brook/", "F", "6 Jun 1855", "lough", "19 Jan 1930", "ashby"},
    // Their children and the children's spouses.
    {"william", "William /Hartwell/", "M", "3 Feb 1877", "ashby", "28 Aug 1950", "leic"},
    {"margaret", "Margaret /Fenn/", "F", "12 Oct 1880", "leic", "5 May 1961", "leic"},
    {"ann", "Ann /Hartwell/", "F", "21 Jul 1879", "ashby", "9 Dec 1958", "notts"},
    {"joseph", "Joseph /Carver/", "M", "30 Apr 1875", "notts", "14 Mar 1940", "notts"},
    {"henry", "Henry /Hartwell/", "M", "8 Sep 1882", "ashby", "31 Jul 1917", "ypres"},
    {"clara", "Clara /Hartwell/", "F", "17 Jan 1885", "ashby", "22 Feb 1960", "ashby"},
    // The grandchildren and their spouses.
    {"arthur", "Arthur /Hartwell/", "M", "11 May 1903", "leic", "4 Apr 1979", "leic"},
    {"dorothy", "Dorothy /Lane/", "F", "23 Aug 1906", "derby", "16 Nov 1995", "leic"},
    {"edith", "Edith /Hartwell/", "F", "2 Dec 1905", "leic", "30 Jun 1988", "derby"},
    {"frank", "Frank /Ellison/", "M", "19 Mar 1901", "derby", "7 Oct 1970", "derby"},
    {"george", "George /Hartwell/", "M", "26 Jun 1908", "leic", "18 Jul 1944", "caen"},
    {"mary", "Mary /Carver/", "F", "4 Apr 1901", "notts", "12 Jan 1990", "notts"},
    {"samuel", "Samuel /Pike/", "M", "9 Nov 1898", "notts", "3 Mar 1965", "notts"},
    {"alfred", "Alfred /Carver/", "M", "15 Aug 1904", "notts", "21 Sep 1972", "lough"},
    {"rose", "Rose /Whitby/", "F", "1 Feb 1907", "lough", "11 May 1999", "lough"},
    // The great-grandchildren and some of their spouses.
    {"peter", "Peter /Hartwell/", "M", "7 Jan 1931", "leic", "20 Feb 2010", "leic"},
    {"susan", "Susan /Marsh/", "F", "13 Jul 1935", "leic", nullptr, nullptr},
    {"jean", "Jean /Hartwell/", "F", "28 Mar 1934", "leic", nullptr, nullptr},
    {"colin", "Colin /Reed/", "M", "5 Oct 1930", "notts", "9 Aug 2005", "notts"},
    {"thomas2", "Thomas /Hartwell/", "M", "16 Sep 1938", "leic", nullptr, nullptr},
    {"robert", "Robert /Ellison/", "M", "22 Apr 1929", "derby", "1 Dec 2001", "derby"},
    {"helen", "Helen /Ellison/", "F", "10 Oct 1932", "derby", nullptr, nullptr},
    {"margaret2", "Margaret /Ellison/", "F", "3 Jun 1936", "derby", nullptr, nullptr},
    {"walter", "Walter /Pike/", "M", "25 Dec 1925", "notts", "14 Feb 1990", "notts"},
    {"joan", "Joan /Carver/", "F", "8 May 1933", "lough", nullptr, nullptr},
    {"david", "David /Carver/", "M", "19 Nov 1936", "lough", "30 Mar 2012", "leic"},
    {"nora", "Nora /Quinn/", "F", "2 Aug 1938", "lough", nullptr, nullptr},
};

struct Family
{
    const char* father;
    const char* mother;
    const char* married;
    const char* marriedAt;
    const char* children[6];
};

constexpr Family kFamilies[] = {
    {"thomas", "eliza", "18 Apr 1876", "ashby", {"william", "ann", "henry", "clara"}},
    {"william", "margaret", "9 Jun 1902", "leic", {"arthur", "edith", "george"}},
    {"joseph", "ann", "2 Sep 1900", "ashby", {"mary", "alfred"}},
    {"arthur", "dorothy", "14 Jun 1930", "leic", {"peter", "jean", "thomas2"}},
    {"frank", "edith", "21 May 1928", "leic", {"robert", "helen", "margaret2"}},
    {"samuel", "mary", "3 Oct 1924", "notts", {"walter"}},
    {"alfred", "rose", "6 Aug 1932", "lough", {"joan", "david"}},
    {"peter", "susan", "12 Sep 1959", "leic", {}},
    {"colin", "jean", "30 Apr 1955", "leic", {}},
    {"david", "nora", "17 Jul 1961", "lough", {}},
};

// The event tags the sample's events use: a new database already holds
// them, once each, as its built-in English rows.
constexpr const char* kEventTags[] = {"BIRT", "DEAT", "MARR"};

// English rows are stored under the primary language, as the database's own
// built-in rows are.
constexpr int kEnglish = 9;
constexpr int kBirthName = 1;

void Fail(const QString& what)
{
    std::fprintf(stderr, "tamrix_mksample: %s\n", qPrintable(what));
    std::exit(1);
}

class SampleWriter
{
public:
    explicit SampleWriter(DbDatabase* db) : m_db(db) {}

    void Write()
    {
        CheckEventTags();
        AddNameTypes();
        AddPlaces();
        const int source = AddSource();
        for (const Person& person : kPeople)
            AddPerson(person, source);
        for (const Family& family : kFamilies)
            AddFamily(family);
        LinkBirthsToParents();
    }

private:
    void CheckEventTags()
    {
        // A second English row of a built-in tag would show the tag twice in
        // every list of tags; the sample uses the rows the database made.
        for (const char* tag : kEventTags) {
            const QVariant rows = m_db->QueryValue(QStringLiteral("SELECT COUNT(*) FROM [Event Tags] WHERE [Tag] = ?"),
                {QString::fromLatin1(tag)});
            if (rows.toInt() != 1)
                Fail(QStringLiteral("the new database has %1 rows of the event tag %2").arg(rows.toInt()).arg(
                    QString::fromLatin1(tag)));
        }
    }

    void AddNameTypes()
    {
        // A new database starts with this type; one made without it gets it.
        m_db->Execute(QStringLiteral("INSERT INTO [Identifier Types] ([Type ID], [Tag], [Language], [Class], [Name], "
                                     "[Flags], [Sequence]) SELECT ?, 'NAME', ?, 2, 'Birth name', 16, 1 WHERE NOT EXISTS "
                                     "(SELECT 1 FROM [Identifier Types] WHERE [Type ID] = ? AND [Tag] = 'NAME')"),
            {kBirthName, kEnglish, kBirthName});
    }

    void AddPlaces()
    {
        for (const Place& place : kPlaces) {
            CPlacesSet places(m_db);
            places.Open();
            places.AddNew();
            places.m_Level = 1;
            places.Update();
            places.SetBookmarkSafe(places.GetLastModifiedBookmark());
            const int id = places.m_ID;
            m_db->Execute(QStringLiteral("INSERT INTO [Place Names] ([Place ID], [Level], [Sequence], [Name], [Flags], "
                                         "[Full ID]) VALUES (?, 1, 1, ?, 1, 0)"),
                {id, QString::fromUtf8(place.name)});
            m_places.insert(QString::fromLatin1(place.key), id);
        }
    }

    int AddSource()
    {
        CSourcesSet sources(m_db);
        sources.Open();
        sources.AddNew();
        sources.m_Name = QStringLiteral("Ashby de la Zouch parish registers");
        sources.m_Title = QStringLiteral("Parish registers of St Helen, Ashby de la Zouch, 1850-1890");
        sources.m_ShortName = QStringLiteral("Ashby parish registers");
        sources.m_Author = QStringLiteral("Church of St Helen");
        sources.m_Publisher = QStringLiteral("Leicestershire Record Office");
        // As a user makes it in the sources window: an unpublished
        // document of an agency, a source of its own (level 1).
        sources.m_Type = 4;
        sources.m_AuthorType = 1;
        sources.m_Level = 1;
        sources.Update();
        sources.SetBookmarkSafe(sources.GetLastModifiedBookmark());
        return sources.m_ID;
    }

    int AddEvent(const char* tag, int primary, int spouse, const char* date, const char* place, int other = 0)
    {
        CEventsSet events(m_db);
        events.Open();
        events.AddNew();
        events.m_Tag = QString::fromLatin1(tag);
        events.m_Primary = primary;
        events.m_Spouse = spouse;
        events.m_Other = other;
        // As typed into an event: the sort date, the stored text (empty for a
        // plain date, which the formatter shows from the sort date) and the
        // estimate together.
        if (!events.SetDateText(QString::fromLatin1(date), true))
            Fail(QStringLiteral("not a date: %1").arg(QString::fromLatin1(date)));
        events.m_Place = place ? m_places.value(QString::fromLatin1(place)) : 0;
        events.Update();
        events.SetBookmarkSafe(events.GetLastModifiedBookmark());
        return events.m_ID;
    }

    void Cite(int event, int individual, int source, const QString& where)
    {
        CCitationsSet citations(m_db);
        citations.Open();
        citations.AddNew();
        citations.m_DataItemCode = kItemEvent; // the event as a whole
        citations.m_DataItemRef = event;
        citations.m_EventRef = event;
        citations.m_IndRef = individual;
        citations.m_SourceRef = source;
        citations.m_WhereInSource = where;
        citations.Update();
    }

    void AddPerson(const Person& person, int source)
    {
        CIndividualsSet people(m_db);
        people.Open();
        people.AddNew();
        people.m_Sex = QString::fromLatin1(person.sex);
        people.Update();
        people.SetBookmarkSafe(people.GetLastModifiedBookmark());
        const int id = people.m_ID;
        QString name = QString::fromUtf8(person.name);
        people.NamesSet().AddPrimaryName(id, name, kBirthName, CIndNamesSet::kParseEmbedded);
        m_people.insert(QString::fromLatin1(person.key), id);
        // A birth is the parents' event with the child as its other
        // participant; the parents are filled in once the families exist, so
        // the events keep the ids they are written with.
        const int birth = AddEvent("BIRT", 0, 0, person.born, person.bornAt, id);
        m_births.insert(id, birth);
        // The registers cover the first two generations' baptisms.
        if (QString::fromLatin1(person.born).right(4).toInt() < 1890 && QLatin1String(person.bornAt) == "ashby")
            Cite(birth, id, source, QStringLiteral("Baptisms, %1").arg(QString::fromLatin1(person.born).right(4)));
        if (person.died)
            AddEvent("DEAT", id, 0, person.died, person.diedAt);
        people.FindByID(id);
        people.UpdateSearchFields();
    }

    void AddFamily(const Family& family)
    {
        const int father = m_people.value(QString::fromLatin1(family.father));
        const int mother = m_people.value(QString::fromLatin1(family.mother));
        CFamSet families(m_db);
        families.Open();
        families.AddNew();
        families.m_Father = father;
        families.m_Mother = mother;
        QString text = QString::fromLatin1(family.married);
        families.m_MarriageDate = ParseDate(text);
        int children = 0;
        for (const char* child : family.children)
            children += child ? 1 : 0;
        families.m_NumberofChildren = quint8(children);
        families.Update();
        families.SetBookmarkSafe(families.GetLastModifiedBookmark());
        const int id = families.m_ID;
        for (int spouse : {father, mother}) {
            CSpousetoFamSet links(m_db);
            links.Open();
            links.AddNew();
            links.m_SpouseRef = spouse;
            links.m_FamilyRef = id;
            links.Update();
        }
        AddEvent("MARR", father, mother, family.married, family.marriedAt);
        for (const char* child : family.children) {
            if (!child)
                continue;
            // As the program links a child: a birth link, the child's
            // preferred parents when it has no others.
            CChildtoFamSet links(m_db);
            links.Open();
            if (links.FindOrAddLink(m_people.value(QString::fromLatin1(child)), id, true, 0) <= 0)
                Fail(QStringLiteral("no link of %1").arg(QString::fromLatin1(child)));
        }
    }

    void LinkBirthsToParents()
    {
        for (const Family& family : kFamilies) {
            const int father = m_people.value(QString::fromLatin1(family.father));
            const int mother = m_people.value(QString::fromLatin1(family.mother));
            for (const char* child : family.children) {
                if (!child)
                    continue;
                CEventsSet events(m_db);
                events.Open();
                if (!events.FindByID(m_births.value(m_people.value(QString::fromLatin1(child)))))
                    Fail(QStringLiteral("no birth of %1").arg(QString::fromLatin1(child)));
                events.Edit();
                events.m_Primary = father;
                events.m_Spouse = mother;
                events.Update();
            }
        }
    }

    DbDatabase* m_db;
    QHash<int, int> m_births; // individual -> his birth
    QHash<QString, int> m_places;
    QHash<QString, int> m_people;
};

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 2)
        Fail(QStringLiteral("usage: tamrix_mksample <output .tdb>"));
    const QString target = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    QDir().mkpath(QFileInfo(target).absolutePath());
    const QString temporary = target + QStringLiteral(".new");
    QFile::remove(temporary);
    QFile::remove(temporary + QStringLiteral("-wal"));

    COptionsDoc options;
    SetOptionsDoc(&options);
    {
        CTamrixDoc document;
        if (!document.OnNewDocument(temporary))
            Fail(QStringLiteral("cannot create %1").arg(temporary));
        try {
            SampleWriter(document.GetDatabase()).Write();
        } catch (const DbException& e) {
            Fail(e.GetDescription());
        }
        document.OnCloseDocument();
    }
    SetOptionsDoc(nullptr);
    QFile::remove(target);
    if (!QFile::rename(temporary, target))
        Fail(QStringLiteral("cannot write %1").arg(target));
    return 0;
}
