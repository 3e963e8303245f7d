#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

class CComboBoxItems;
class CEventTagsSet;
class CWitnessesSet;

// The recordset on [Event Roles]: the roles of event witnesses, one row per
// tag, role and language. The base's name member is bound to [Role], so the
// base's lookups by name work on the role code.
//
// Roles are found by seeks on TagRoleLanguage and Sequence (or, on a dynaset,
// by bound conditions): tags and roles may hold any character.
class CEventRoleSet : public CIDNameSet
{
public:
    explicit CEventRoleSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Positions on the role of the tag in the language (language 0: any
    // row); flags kSeekNearest takes the best-matching language when the
    // language has none. An empty role takes the tag's first role.
    bool FindRole(const QString& tag, const QString& role, int language, int flags);
    // Finds the role in the language or adds it (code upper-cased, the text
    // as singular); false only on a failed save.
    bool FindOrAddRole(const QString& tag, const QString& roleText, int language, const QString& templateText);
    // Positions on the tag's role whose singular (or, without one, code) is
    // the label.
    bool FindRoleByLabel(const QString& tag, const QString& label, int language);
    // Deletes the role's rows of the language (every language for 0) after
    // asking; the count, -1 when declined, 0 for an empty role.
    int DeleteRole(const QString& tag, const QString& role, int language);
    // Gives the role a new code, here and in the witnesses of the tag's
    // events; the role rows changed, -1 when refused or declined.
    int RenameRole(const QString& tag, const QString& oldRole, int language, const QString& newRole);
    bool MergeFrom(const CEventRoleSet& other);
    // Adds a copy of the source's current row, with another tag and language
    // when given; the researcher through the map when it holds it.
    bool AddCopyOf(CEventRoleSet& source, const QString& newTag, int newLanguage,
        const QHash<qint32, qint32>* researcherMap);
    void ClearFields();
    void ParseUniqueWord(const QString& text);
    // The notes editor's access to [Template] (code W).
    bool GetTextByCode(int id, QChar code, QString& text);
    bool SetTextByCode(int id, QChar code, const QString& text);
    // Fills the witness editor's role list: "Custom" and the generic witness
    // entry, then each role of the tag once, in list order, shown in the
    // user-interface language (marked when its best row is not in the
    // language asked for). Selects the witness's entry and returns the
    // sentence template to show; the witness's own template is emptied when
    // it is the role's (or, without a role, the tag's). preferredRoles looks
    // up the preferred role (this set when null).
    QString FillRoleList(CComboBoxItems& combo, const QString& tag, CWitnessesSet& witness,
        const CEventTagsSet& eventTag, int language, CEventRoleSet* preferredRoles, const QString& preferredRole);

    QString m_Tag; // [Tag]
    QString& m_Role = m_Name; // [Role]
    qint32 m_Language = 0; // [Language]
    QString m_Singular; // [Singular]
    QString m_Plural; // [Plural]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Template; // [Template]
    bool m_Unique = false; // [Unique]
    qint32 m_Flags = 0; // [Flags]
};
