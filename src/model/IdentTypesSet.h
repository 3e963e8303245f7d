#pragma once

#include "model/IDNameSet.h"

#include <QString>

// Bits of [Identifier Types].[Flags].
enum : qint32 {
    kIdentLabel = 0x01,
    kIdentHidden = 0x02,
    kIdentPrimary = 0x04,
    kIdentLocked = 0x08,
    kIdentDefault1 = 0x10,
    kIdentDefault2 = 0x20,
};

// The recordset on [Identifier Types]: identifier and name types, one row
// per type and language; the rows of one tag share their [Type ID], the
// number that names and identifiers refer to. A save never overwrites
// [Researcher].
//
// Tags are found by seeks on TagLanguage: a tag may hold any character.
class CIdentTypesSet : public CIDNameSet
{
public:
    explicit CIdentTypesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;
    // Saves and deletions have the name types read again (see
    // CNameTypesReadOnce), whether or not the write went through.
    void Update() override;
    void Delete() override;

    // The [Type ID] of the tag in the language (0: any), found or added; 0
    // when the save failed. A new type is of class 2.
    int FindOrAddType(const QString& tag, int language, const QString& name, const QString& definition);
    // The [Type ID] of the tag's first row (letter case ignored); 0 when none.
    int FindTypeIdByTag(const QString& tag);
    // Gives the tag's other language rows the current row's tag text and
    // shared attributes ([Type ID], [Class], [Flags], [Sequence]).
    void SyncLanguageVersions(const QString& tag = QString());
    // Deletes the current type in every language with the names of that
    // type (each through the full name deletion, the people's summaries
    // refreshed). With ask, the user confirms first, told how many names
    // go. The rows deleted; -1 when the user declined.
    int DeleteTypeWithRefs(bool ask = false);
    // The words of the set [Flags] bits, blank-separated.
    void FormatFlagWords(QString& out) const;
    // [Flags] from the words in the text.
    void ParseFlagWords(const QString& text);
    // Adds a copy of the source's current row; its ID, 0 when the save failed.
    int AddCopyOf(CIdentTypesSet& source);

    qint32 m_TypeID = 0; // [Type ID]
    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    qint32 m_Class = 0; // [Class]
    QString m_Label; // [Label]
    QString m_Definition; // [Definition]
    qint32 m_Flags = 0; // [Flags]
    qint32 m_Sequence = 0; // [Sequence]
};
