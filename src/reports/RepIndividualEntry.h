// One person of a report: the names in every form the report uses, the
// entry number and generation mark with their texts, the lineage, the links
// to parents, spouses and children, and a cache of the person's event ids.
// Every text an entry produces is already in the report's output format.
//
// The entries of one run share a CRepEntryContext: the report document
// (its writer primitives and output format), the report options the entries
// read (named by role in CRepEntrySettings), the output language and the
// report's individuals set. The context outlives the entries.
#pragma once

#include "foundation/DenseIds.h"
#include "reports/RepNumber128.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

class CEventsSet;
class CGenRepDoc;
class CIndividualsSet;
class CRepRunRecords;
struct CRepPhraseTexts;
class DbDatabase;

// The report options an entry reads, by role.
struct CRepEntrySettings
{
    bool includePrivate = false;
    // 0 leave living persons out, 1 and 2 mark them in the index name,
    // 3 and 4 name them by the word of their sex.
    int livingMode = 1;
    int reportType = 1;
    bool personIndex = false;
    bool indexLifespan = false;
    // Which names are bold or have capital surnames (bits by name and role).
    unsigned boldNames = 0;
    unsigned capitalSurnames = 0;
    bool childListsByGivenName = false;
    bool alternativeNameStyle = false;
    bool calledNameAlways = false;
    int lineageMode = 0; // 0 to 3
    bool lineageItalic = false;
    int generationMarkMode = 0; // 0, 1, 2, 4
    bool italicSuperscript = false;
    int numberingScheme = 0; // 0 to 6
    bool makeIndex = false;
    // Report fields.
    unsigned nameFlags = 0;
    bool boldIndexSurnames = false;
    int type5NameStyle = 3;
    // The name type whose name is the called name (0: none).
    int calledNameType = 0;
};

class CRepEntryContext
{
public:
    CGenRepDoc* report = nullptr;
    CRepEntrySettings settings;
    // The language of the report text: the words of the entries and of the
    // narrative come in it.
    int language = 0;
    DbDatabase* database = nullptr;
    CIndividualsSet* individuals = nullptr;
    // What the run's writers read again and again, while a run lasts
    // (none outside a run).
    std::shared_ptr<CRepRunRecords> runRecords;
    // The phrase texts the run's writers made, kept as long as runRecords.
    std::shared_ptr<CRepPhraseTexts> phraseTexts;

    int OutputFormat() const;
};

class CRepIndividual;

// The people whose entries a run is about to make, read together: a few
// hundred people to a statement, each with the members of the row the names
// are made from and the primary name, as the first of them is asked for,
// rather than sought one by one. Nothing is read until a person expected is
// asked for.
class CRepEntryRowsAhead
{
public:
    CRepEntryRowsAhead();
    ~CRepEntryRowsAhead();
    CRepEntryRowsAhead(const CRepEntryRowsAhead&) = delete;
    CRepEntryRowsAhead& operator=(const CRepEntryRowsAhead&) = delete;

    // The people expected, in the order they will likely be asked for;
    // what was read for others is dropped.
    void Expect(const QList<int>& ids);
    // A set holding the person's naming members read ahead (it stands on
    // no row: only FormatName's), with primaryName the primary name when
    // read with it (else null); null when the row was not read ahead (the
    // person was not expected or is not in the file). Asking for a person
    // expected reads the next people expected whose entries are not made
    // yet (not in made) through people's database.
    CIndividualsSet* Take(CIndividualsSet& people, int id, const DenseIdPointers<CRepIndividual>& made,
        const QString*& primaryName);
    // Drops the people expected and the rows read.
    void Clear();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

struct CRepSpouseLink
{
    CRepIndividual* spouse = nullptr;
    int linkFlags = 0;
    int familyFlags = 0;
};

class CRepIndividual
{
public:
    // Bits of flags.
    enum : unsigned {
        kOwnEntryFurther = 0x1,
        kNoOwnEntry = 0x4,
        kMarkLetters = 0x8,
        kMarkLettersNumber = 0x10,
        kLivingLeftOut = 0x20,
    };
    // Roles.
    enum : int { kRoleMain = 1, kRoleSpouse = 2, kRoleChild = 4, kRoleFourth = 8 };
    static constexpr const char* kUnknownName = "[--?--]";

    CRepIndividual(CRepEntryContext* context, int role);
    virtual ~CRepIndividual();

    // Builds the names from the set positioned on the person (null: the
    // person was not found and counts as living of unknown sex).
    // primaryRead: the person's primary name when read already with the
    // person (null: it is read here).
    void FormatName(CIndividualsSet* set, const QString* primaryRead = nullptr);
    // The rules FormatName applies to the names read (unknown names, living
    // persons, short-name cut, called name, superscript, emphasis); the set
    // is only asked for the called name.
    void ApplyNameRules(CIndividualsSet* set);
    // The plain name (plainName) a new entry of the role would have for the
    // set's current person (null: one not found), without making the entry:
    // only that name is read and formatted.
    static QString PlainNameOf(CRepEntryContext& context, CIndividualsSet* set, int role);
    // The plain name of a person of the role, from the name and surname as
    // read (escaped for the output format): unknown names and living
    // persons, then, when styled, capitals and bold.
    static QString PlainNameRules(const CRepEntryContext& context, QString name, QString surname, bool living,
        int sex, int role, bool styled);
    // The plain names of new entries of the role, by id, for each of the
    // ids: the people read together, a few hundred to a query, rather than
    // sought one by one. An id not in the file gets the name of a person
    // not found.
    static QHash<int, QString> PlainNamesOf(CRepEntryContext& context, const QList<int>& ids, int role);
    QString FormatIndexEntry() const;
    void AssignGenerationMark();
    void BuildLineage();
    QString GetContinuationMark() const;
    void FormatNumbering();
    void FormatChildLabel();
    QString FormatEntryNumber(bool reference) const;
    int LoadRelatedIds(CEventsSet* set, int order, int option);
    // The next of the person's events from *position that matches, its ID
    // (0: none), with the event's row in set's members. Given copies (a set
    // not open) and rows the run kept, a kept row is taken into copies
    // instead of being sought in set; *found then names the set that holds
    // the row.
    int FindMatch(const QString& tag, int person1, int person2, int other, CEventsSet* set, int* position,
                  CEventsSet* copies = nullptr, CEventsSet** found = nullptr);
    CRepIndividual* Clone() const;

    CRepEntryContext* Context() const { return m_context; }

    unsigned flags = 0;
    int state = 0;
    int living = 0;
    int role = 0;
    int id = 0;
    int bodyValue = 0;
    int numberInGeneration = 0;
    int childNumber = 0;
    int generation = 0;
    int generationMark = 0;
    int fromDate = 0;
    int sequence = 0;
    int sequenceQualifier = 0;
    int bodyValues[3] = {0, 0, 0};
    QString label;
    QString lineage;
    QString superscript;
    int sex = 2;
    QString surname;
    QString shortName;
    QString primaryName;
    QString entryName;
    QString spouseName;
    QString plainName;
    QString childName;
    QString multipleBirthNote;
    QString multipleBirthGroup;
    QString fullName;
    // The full name as read, not yet made safe for the output format: for
    // texts that are escaped where they are used (titles, headers).
    QString fullNameAsRead;
    QString indexName;
    CBigInt128 number;
    int numberValue = 0;
    CBigInt128 secondNumber;
    int secondNumberValue = 0;
    int bodyValues2[2] = {0, 0};
    CRepIndividual* parent = nullptr;
    void* bodyPointer = nullptr;
    CRepIndividual* otherParent = nullptr;
    QList<CRepSpouseLink> spouses;
    CRepIndividual* spouseOf = nullptr;
    QList<CRepIndividual*> children;
    QList<quint32> childRelations;
    QList<qint32> bodyList;
    void* bodyPointer2 = nullptr;
    int eventCount = 0;
    QList<qint32> eventIds;
    int eventOption = 0;
    int eventOrder = -1;

private:
    QString Superscript(const QString& mark) const;
    CRepEntryContext* m_context;
    // Set while the entry's parents are being marked or its lineage built:
    // a loop of parents in damaged data ends instead of recursing forever.
    bool m_walkingUp = false;
};
