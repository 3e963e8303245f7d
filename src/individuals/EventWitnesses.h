#pragma once

#include <QList>
#include <QString>

class CTamrixDoc;

// One row of the events page's witness list.
struct WitnessRow
{
    int id = 0;
    int individual = 0;
    QString name;      // the display name, or the missing individual's text
    QString role;      // the role's singular in the data language, else [Role]
    bool ownSentence = false;
    int level = 0;     // the citation level of the witness's participation
    bool excluded = false;
};

// A choice of the witness list's role column: a role of the event's tag.
struct RoleChoice
{
    QString text; // [Singular], else [Role]
    int id = 0;
};

// The witnesses of one event as the events page keeps them: listed, added
// (with the document's quick citing), deleted with their citations, given
// roles, reordered and given their own sentences.
//
// Guarantees:
// - Roles typed by the user are stored through the recordset as bound
//   values only.
// - Deleting a witness asks first and removes its citations with it, all or
//   nothing; reordering and adding with a quick citation are all or nothing
//   too.
class CEventWitnesses
{
public:
    CEventWitnesses(CTamrixDoc& document, int language);

    // The tag's roles, one per role code, each in the language that matches
    // the data language best, in the tag's role order.
    QList<RoleChoice> BuildRoleChoices(const QString& tag) const;
    // The witnesses of the event in list order.
    QList<WitnessRow> ReadWitnesses(int eventId, const QString& tag) const;

    struct Added
    {
        bool ok = false;
        int witness = 0; // the new row; 0 when none was added
        QString text;    // what the name cell shows
    };
    // Adds the individual (resolved from the text when it does not exist,
    // the user asked with the owner named) as a witness of the event.
    Added AddWitness(int eventId, int owner, const QString& text, int individual);
    // Asks, then deletes the witness with its citations; true when gone.
    bool DeleteWitness(int witnessId);
    // The role of a choice (index into choices), else the tag's role whose
    // label the text is, else the text itself; the witness's own sentence
    // is dropped.
    bool SetWitnessRole(int witnessId, const QString& tag, const QList<RoleChoice>& choices, int choice,
        const QString& text);
    // The witnesses get [Sequence] 0, 1, 2... in this order (missing ids
    // are skipped).
    bool ReorderWitnesses(const QList<int>& witnessIds);
    // What the witness dialog gives back: the role key and the template,
    // emptied when the role's own template says the same.
    bool StoreWitnessSentence(int witnessId, const QString& tag, const QString& roleKey, const QString& text);
    bool SetExcluded(int witnessId, bool excluded);

private:
    CTamrixDoc& m_document;
    int m_language;
};
