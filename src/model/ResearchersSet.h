#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Researchers]: the people who do the research.
// It binds every column of the table in the table's order; [ID], [Name],
// [Surname], [Researcher] and [Change Date] go to the members of the base.
//
// Names are stored with the surname between "/" marks ("John /Smith/ Jr");
// a save brings typed names to that form and derives [Surname].
//
// Guarantees:
// - Typed text reaches the engine only as a bound parameter.
// - A delete takes the researcher's notes, contact links, media links and
//   list entries with it and clears every other reference (the settings
//   row's current researcher among them), all or nothing; the [Researcher]
//   stamps of other rows keep the old id.
class CResearchersSet : public CIDNameSet
{
public:
    explicit CResearchersSet(DbDatabase* database);

    // Flags of FormatName (first argument).
    enum : int {
        kNameSurnameFirst = 0x04,
        kNameSurnameOnly = 0x08,
        kNameFirstInitial = 0x10,
        kNameLaterInitials = 0x20,
        kNameSurnameInitial = 0x40,
        kNameInitialsToo = 0x80, // acts as kNameLaterInitials
    };
    // Options of FormatName (second argument).
    enum : int {
        kStylePrefsMask = 0x03,     // 0: marks, capitals and ID from the preferences; 1, 2: no ID; 3: none
        kStyleCaseMask = 0x0C,
        kStyleAllCapitals = 0x04,
        kStyleAllSmall = 0x08,
        kStyleSurnameCapitals = 0x0C,
        kStyleWithId = 0x10,
    };
    // Flags of FindOrAdd.
    enum : int {
        kFindAlwaysPick = 0x01,
        kFindAskToAdd = 0x02,
        kFindNeverAdd = 0x04,
        kFindNoPicker = 0x08,
    };

    // Bit of m_UpdateOptions: the name is saved as it was set (a copy of a
    // row whose name is in its stored form already).
    enum : int { kUpdateNameAsSet = 0x10 };

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Unless kUpdateNameAsSet, brings [Name] to its stored form and derives [Surname] (NormaliseName
    // with the preference "IndsPropercase"), then the base save.
    void Update() override;
    // FormatName(0, 0).
    QString GetDisplayName() override;
    // The name of text, or of [Name] when text is empty, as the flags and
    // options above say.
    QString FormatName(int flags, int options, const QString& text = QString());
    // The researcher a typed name means, or 0; sets m_bUniqueMatch when
    // exactly one researcher fits the last step that found one. Tries the
    // name as stored, then a record number written after it, then the name
    // as typed, the name without its surname marks, and the surname with
    // the given names.
    int FindByName(const QString& text, bool allowPrefix) override;
    // The researcher typed text means: a unique match at once (unless
    // kFindAlwaysPick); nothing found adds one (asking first with
    // kFindAskToAdd or the preference "ConfirmNewInds"; never with
    // kFindNeverAdd); else the picker decides. The id, 0 for none, -1 when
    // the picker was cancelled.
    int FindOrAdd(const QString& text, int flags, const QString& caption);
    // Adds a researcher who is that individual; the new id, 0 when the
    // individual does not exist or the row was not saved.
    int AddFromIndividual(int individualId);
    // Deletes the researcher (0: the current row) with what hangs on it;
    // option 0x01 asks first and reports. The rows deleted.
    int DeleteWithLinks(int id, int options) override;

    // The stored form of a typed name, and its surname in *surname.
    static QString NormaliseName(const QString& typed, bool properCase, QString* surname);

    QString m_RefType; // [Ref Type]
    qint32 m_IndID = 0; // [Ind ID]
    QString m_Languages; // [Languages]
    QString m_RFN; // [RFN]

    // The last look-up: its prefix mode and whether it found exactly one.
    bool m_bPrefix = false;
    bool m_bUniqueMatch = false;

private:
    int FindTypedName(const QString& text, bool allowPrefix);
};
