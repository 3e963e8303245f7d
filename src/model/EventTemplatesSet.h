#pragma once

#include "model/IDNameSet.h"

#include <QHash>
#include <QString>

class CComboBoxItems;
class CEventTagsSet;
class CEventsSet;

// The recordset on [Event Templates]: event templates, one row per tag,
// template name and language (unique index TagNameLanguage).
//
// Templates are found by seeks on TagNameLanguage (or, on a dynaset, by
// bound conditions): tags and names may hold any character.
class CEventTemplatesSet : public CIDNameSet
{
public:
    explicit CEventTemplatesSet(DbDatabase* database);

    QString GetDefaultSQL() const override;
    void DoFieldExchange(DbFieldExchange& fx) override;

    // Positions on the template of the tag in the language (0: any row);
    // flags kSeekNearest and kSeekSamePrimary as for event tags. An empty
    // name takes the tag's first template.
    bool FindTemplate(const QString& tag, const QString& name, int language, int flags);
    // Finds the template in the language or adds it, its sentences taken
    // from the tag when none are given; false only on a failed save.
    bool FindOrAddTemplate(const QString& tag, const QString& name, int language, QString forward, QString reverse);
    // Whether a row of the tag and name (any language) has the text as its
    // forward (which 1) or reverse (which 2) sentence.
    bool FindTemplateSentence(const QString& tag, const QString& name, const QString& text, int which);
    // Deletes the template's rows of the language (all for 0) after asking;
    // when no row of it is left, the events of the tag that named it lose
    // their [Type] (counted in eventCount). -1 when declined.
    int DeleteTemplate(const QString& tag, const QString& name, int language, int& eventCount);
    // Renames the template, here and in the [Type] of the tag's events;
    // the template rows changed, -1 when refused or declined.
    int RenameTemplate(const QString& tag, const QString& oldName, int language, const QString& newName,
        int& eventCount);
    bool MergeFrom(const CEventTemplatesSet& other);
    // Adds a copy of the source's current row (change date kept), with
    // another tag and language when given; the researcher through the map
    // when it holds it, else none.
    bool AddCopyOf(CEventTemplatesSet& source, const QString& newTag, int newLanguage,
        const QHash<qint32, qint32>* researcherMap);
    void ClearFields();
    // Codes F forward, R reverse, B brief forward, V brief reverse.
    bool GetTextByCode(int id, QChar code, QString& text);
    bool SetTextByCode(int id, QChar code, const QString& text);
    // Fills the event editor's template list: "(Custom)" and the generic
    // entry, then each template of the event's tag once, in list order,
    // shown in the user-interface language (marked when its best row is not
    // in the language asked for). Selects the event's entry and returns the
    // sentence to show (the reverse sentence with reverse set); the event's
    // own sentence is emptied when it is the template's (or, without a
    // template, the tag's). preferredTemplates looks up the preferred
    // template (this set when null).
    QString FillTemplateList(CComboBoxItems& combo, CEventsSet& event, const CEventTagsSet& eventTag, int language,
        bool reverse, CEventTemplatesSet* preferredTemplates, const QString& preferredTemplate);

    QString m_Tag; // [Tag]
    qint32 m_Language = 0; // [Language]
    qint32 m_Sequence = 0; // [Sequence]
    QString m_Prompt; // [Prompt]
    QString m_PromptReverse; // [Prompt Reverse]
    QString m_Forward; // [Forward]
    QString m_Reverse; // [Reverse]
    QString m_BriefForward; // [Brief Forward]
    QString m_BriefReverse; // [Brief Reverse]
    QString m_AbbreviationForward; // [Abbreviation Forward]
    QString m_AbbreviationReverse; // [Abbreviation Reverse]
    qint32 m_Flags = 0; // [Flags]
    QString m_DetailLabel; // [Detail Label]

private:
    QString* TextOfCode(QChar code);
    // Sets [Type] of the tag's events from oldType to newType; the count.
    int RetypeEvents(const QString& tag, const QString& oldType, const QString& newType);
};
