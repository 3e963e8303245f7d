#pragma once

#include "model/IDNameSet.h"

#include <QString>

// The recordset on [Flag Names]: individual flag definitions, one row per
// flag and language; the rows of one tag share their [Flag ID], the number
// the individuals' flags refer to.
//
// Tags are found by seeks on TagLanguage: a tag may hold any character.
class CFlagNamesSet : public CIDNameSet
{
public:
    explicit CFlagNamesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // The [Flag ID] of the tag in the Language preference's language (every
    // English variant as 9), the row added when missing with the name and
    // definition of the string ids (0: none).
    int GetFlagId(const QString& tag, int nameStringId, int definitionStringId);
    // The [Flag ID] of the tag in the language (0: any), found or added; 0
    // when the save failed.
    int FindOrAddFlag(const QString& tag, int language, const QString& name, const QString& definition);
    // The [Flag ID] of the tag's first row (letter case ignored); 0 when none.
    int FindFlagByTag(const QString& tag);
    // Gives the tag's other language rows the current row's tag text and
    // shared attributes ([Flag ID], [Flags], [Private]).
    void SyncLanguageVersions(const QString& tag = QString());
    // Deletes the current flag in every language and every individual's use
    // of it; the rows deleted.
    int DeleteFlagWithRefs();
    // Sets [Private] when the text holds the word PRIVATE (never clears it).
    void ParsePrivateWord(const QString& text);

    qint32 m_FlagID = 0; // [Flag ID]
    QString m_Tag; // [Tag]
    QString m_RefType; // [Ref Type]
    qint32 m_Language = 0; // [Language]
    QString m_Definition; // [Definition]
    bool m_Private = false; // [Private]
    qint32 m_Flags = 0; // [Flags]
};
