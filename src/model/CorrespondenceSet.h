#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Correspondence]: one exchange with a correspondent (a
// call, an e-mail, a fax, a letter, a tape or a visit, sent or received).
// Besides the table it owns the record's display text ("letter to John
// Smith; 3 Mar 1901: Baptism") and its inverse, which turns such a typed
// text into a condition that finds the record.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Guarantees:
// - A typed text reaches the engine only as bound parameters: BuildFilter
//   gives the condition with "?" placeholders and FilterParams their values.
// - Showing a record (GetDisplayName) reads only.
// - A delete takes the record's objective links, list memberships, notes
//   and mark with it, all or nothing.
class CCorrespondenceSet : public CIDNameSet
{
public:
    explicit CCorrespondenceSet(DbDatabase* database);

    // Kinds of correspondents ([Correspondent Type]).
    enum : int { kIndividual = 0, kPlace = 54, kResearcherType = 60 };
    enum : int { kAskFirst = 0x1 };

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Every field empty; the current researcher on this side; a letter of
    // type 0 received ("0") from no one.
    void AddNew() override;
    // Empty texts stored as null, an empty direction as "0"; then the
    // base's Update.
    void Update() override;
    // DeleteRecord.
    int DeleteWithLinks(int id, int options) override;
    // The type word, the direction and the correspondent, the date and the
    // subject.
    QString GetDisplayName() override;
    // The record whose display text the typed text describes; 0 when none.
    int FindByName(const QString& text, bool allowPrefix) override;
    // FindByName, else asks to add a record from the parsed values (Yes) or
    // gives 0 (No: the picker takes over; Cancel).
    int FindOrAddByName(const QString& text, int options) override;

    // The condition (with "?" placeholders) that a display text typed by the
    // user describes; empty when it can match nothing. The parsed values are
    // kept in the m_Parsed members and the placeholders' values in
    // FilterParams.
    QString BuildFilter(const QString& text);
    const QVariantList& FilterParams() const { return m_filterParams; }
    // Whether the current record passes a report's type selection (0x1 all,
    // 0x2 calls ... 0x40 visits).
    bool MatchesTypeFilter(int flags) const;
    // The general note ("G") is [Description]: true when the type is one
    // kept in the row (and, for a write, the set can be updated).
    bool SetTextByCode(int id, const QString& noteType, const QString& text);
    bool GetTextByCode(int id, const QString& noteType, QString& text);
    // Deletes the record (0: the current row) with its objective links, list
    // memberships, note and mark; with kAskFirst asks and reports. The rows
    // deleted; 0 when not found, declined, or the engine failed.
    int DeleteRecord(int id, int options);

    // The values the last BuildFilter found.
    qint32 m_ParsedType = -1;
    QString m_ParsedDirection;
    qint32 m_ParsedCorrespondent = 0;
    qint32 m_ParsedCorrespondentType = kResearcherType;
    qint32 m_ParsedDate = 0;

    QString m_SR; // [SR]
    qint32 m_Type = 0; // [Type]
    qint32 m_Date = 0; // [Date]
    QString m_TextDate; // [Text Date]
    qint32 m_CorrespondingResearcher = 0; // [Corresponding Researcher]
    qint32 m_CorrespondentType = 0; // [Correspondent Type]
    qint32 m_Correspondent = 0; // [Correspondent]
    QString m_Description; // [Description]
    QString m_StorageFilename; // [Storage Filename]

private:
    QVariantList m_filterParams;
};
