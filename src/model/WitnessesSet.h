#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

// The recordset on [Witnesses]: an individual who took part in an event
// without being one of its principals, with a role, an optional sentence of
// its own, a place in the event's witness list and the [Surety] byte.
//
// Guarantees:
//   * A role or template left empty is stored as null.
//   * A role reaches the engine only as a bound parameter.
//   * The [Surety] byte keeps its other bits when the level or a mark changes.
class CWitnessesSet : public CIDNameSet
{
public:
    explicit CWitnessesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Empty [Template] and [Role] become null; the row is written as it is,
    // without the change stamps of other records.
    void Update() override;
    // GetSurety for items 31 and 32.
    int GetItemSurety(int item, int subItem) override;
    // SetSurety; the caller edits and updates the row around it.
    bool SetItemSurety(int item, int subItem, int level);

    // [Surety] bits.
    enum : quint8 {
        kSuretyLevelMask = 0x07,
        kSuretyPrivate = 0x08,
        kSuretyExcluded = 0x10,
    };
    // The level of the witness's participation: 0 to 5 (6 and 7 read as 0),
    // counted only while a citation of the item names this witness.
    int GetSurety(int item);
    // The low three bits become the level; the marks stay.
    void SetSurety(int item, int level);
    bool IsPrivate() const;
    bool IsExcluded() const;
    // Sets or clears the mark of the row (witness 0: the current row); true
    // when the mark is as asked, without a write when it was already; false
    // when there is no such row.
    bool SetPrivate(bool value, int witness);
    bool SetExcluded(bool value, int witness);

    // Adds a copy of the source's current row with the individual, event and
    // researcher mapped (missing ones 0); its ID, 0 after showing the error.
    int AddCopyOf(CWitnessesSet& source, const QHash<qint32, qint32>& individualMap,
        const QHash<qint32, qint32>& researcherMap, const QHash<qint32, qint32>& eventMap);
    // Deletes the individual's witness rows with their citations (items 31
    // and 32), all or nothing; the rows deleted, -1 when the engine failed.
    int DeleteForIndividual(int individual);
    // Closes the set when open and reopens it as a dynaset on the witnesses
    // whose [Role] is the text (the text is a bound value, never SQL); the
    // number of rows.
    long OpenByRole(const QString& role);
    // The old individual's witness rows go to the new one; the number changed.
    int ReplaceIndividual(int oldId, int newId);

    qint32 m_EventID = 0; // [Event ID]
    qint32 m_Sequence = 0; // [Sequence]
    qint32 m_IndID = 0; // [Ind ID]
    QString m_Role; // [Role]
    QString m_Template; // [Template]
    quint8 m_Surety = 0; // [Surety]

private:
    bool SetMark(quint8 mark, bool value, int witness);
};
