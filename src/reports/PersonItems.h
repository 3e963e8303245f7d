// The labelled items that close a person's narrative: identifiers (the
// record number, the user identifiers and the other names of the person),
// attributes (event texts, the current age) and contacts (addresses). Each
// item is " label: value" with the value's citation after it; a block of
// items starts a new paragraph line of the narrative. Which items a person
// gets is chosen per narrative role by the report's settings.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class CGenRepDoc;
class DbDatabase;
struct CEventTagCache;

// What a narrative role shows of the person's items.
struct CPersonItemSettings
{
    // 0x45: the record number; 0x8 the names and identifiers of the person.
    int identifierFlags = 0;
    // 0x1FB: event texts by tag; 0x205: the person's flags and lists;
    // 0x401: the current age; 0x801: the person's sex.
    int attributeFlags = 0;
    // The role's choice of attributes, when it made one (0: every event
    // text and flag the flags above ask for): its bits and its list of
    // ";TAG;" attribute tags and ";%FLAG;" individual flags.
    int attributeChoice = 0;
    QString attributeTags;
    // The identifier types a blank form asks for (";USERID;" and the like).
    QString identifierTags;
    // 0x1 every contact; 0x2 the preferred; else by kind (0x4 kind 0,
    // 0x10 kind 1, 0x8 kind 2, 0x20 kind 3).
    int contactFlags = 0;
    // The parts of an address (the contact set's address parts).
    int contactParts = 0x7;
    bool includePrivate = false;
};

class CRepOptionsDoc;

// The items a narrative role's content asks for: its details (attribute
// texts, flags, age, sex, as chosen in its details list) and its further
// items (identifiers, ages, sex, flags, addresses), offered while the role
// tells family items.
CPersonItemSettings PersonItemSettingsOf(const CRepOptionsDoc& options, int role);
// The identifier labels of a blank form (a person not known yet): the
// record number and the user's identifier as the flags ask, then AFN, RFN,
// SSN and the other identifiers.
QStringList BlankIdentifierLabels(const CPersonItemSettings& settings);

class CRepPersonItems
{
public:
    CRepPersonItems(CGenRepDoc& report, DbDatabase& db, const CEventTagCache& tags);

    // The citation codes of a data item of a record (empty: none).
    std::function<QString(int dataItem, int recordId)> citations;
    std::function<bool()> cancelled;

    // " label: value[TMR*]" and the citation; empty for an empty value.
    QString FormatLabelledItem(const QString& label, const QString& value, int dataItem, int recordId);
    // Each writer appends its block to the report's paragraph; true when
    // items were added.
    bool WriteIdentifiers(int personId, const CPersonItemSettings& settings);
    bool WriteAttributeItems(int personId, int birthSortDate, const CPersonItemSettings& settings);
    bool WriteContactItems(int personId, const CPersonItemSettings& settings);

    // The age written for the current age (today's by default).
    std::function<int(int birthSortDate)> ageOf;
    // The language of the words written (the sex, the flags' names).
    int language = 0;

private:
    bool AddBlock(const QString& items);

    CGenRepDoc& m_report;
    DbDatabase& m_db;
    const CEventTagCache& m_tags;
};
