/*
 * Keeps the witness rows of an event, with their roles, sentences, order and citations. Each
 * method opens its own record sets on the document's database, so the object holds no row between
 * calls, only the document and the data language. The writing methods look up their row and settle
 * the values first, then change the rows, most of them inside RunAllOrNothing. Role labels are for
 * display: the role choices lead back to a role's id, and the row stores its code.
 */
#include "individuals/EventWitnesses.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTransaction.h"
#include "model/WitnessesSet.h"
#include "platform/FormatText.h"
#include "platform/MessageBoxes.h"

#include <QStringList>

namespace {

enum : int {
    kStrMissingIndividual = 2298,
    kStrWitnessPrompt = 2863,
    kStrConfirmDeleteWitness = 2887,
};

// An empty result stands for an id of 0 or a missing person, which ReadWitnesses uses to show its
// substitute text. The call moves the people set.
QString DisplayNameOf(CIndividualsSet& people, int id)
{
    return id > 0 && people.FindByID(id) ? people.FormatDisplayName(0, 1, QString()) : QString();
}

} // namespace

CEventWitnesses::CEventWitnesses(CTamrixDoc& document, int language)
    : m_document(document)
    , m_language(language)
{
}

// Returns an empty list without a tag or when the roles can't be read in index order.
QList<RoleChoice> CEventWitnesses::BuildRoleChoices(const QString& tag) const
{
    QList<RoleChoice> choices;
    QList<int> scores;
    QStringList codes; // the role code of each choice
    CEventRoleSet roles(m_document.GetDatabase());
    if (tag.isEmpty() || !roles.OpenChecked() || !roles.SetIndex(QStringLiteral("Sequence"), false))
        return choices;
    // The seek lands on the first role at or after the tag, and the index keeps a tag's roles
    // together, so the first row of another tag ends the walk.
    for (bool found = roles.Seek(QStringLiteral(">="), {tag});
         found && !roles.IsEOF() && roles.m_Tag.compare(tag, Qt::CaseInsensitive) == 0; roles.MoveNext()) {
        const int score = MatchLanguage(m_language, LongOrZero(roles.m_Language));
        const RoleChoice choice{roles.m_Singular.isEmpty() ? roles.m_Role : roles.m_Singular, roles.m_ID};
        int same = -1;
        // Choices, scores and codes run in parallel, so one position serves all three. The codes
        // are compared without regard to case.
        for (int at = 0; at < codes.size() && same < 0; ++at) {
            if (codes[at].compare(roles.m_Role, Qt::CaseInsensitive) == 0)
                same = at;
        }
        if (same < 0) {
            choices << choice;
            scores << score;
            codes << roles.m_Role;
        } else if (score > scores[same]) {
            choices[same] = choice;
            scores[same] = score;
        }
    }
    return choices;
}

// The query settles only the order, and each row is then read through the witnesses set, whose
// methods give the level and the exclusion.
QList<WitnessRow> CEventWitnesses::ReadWitnesses(int eventId, const QString& tag) const
{
    QList<WitnessRow> rows;
    DbDatabase* db = m_document.GetDatabase();
    CWitnessesSet witnesses(db);
    CIndividualsSet people(db);
    CEventRoleSet roles(db);
    if (eventId <= 0 || !witnesses.OpenChecked() || !people.OpenChecked() || !roles.OpenChecked())
        return rows;
    // The list's order is [Sequence]; rows added later follow.
    const QList<QVariantList> ids = db->Query(
        QStringLiteral("SELECT [ID] FROM [Witnesses] WHERE [Event ID] = ? ORDER BY [Sequence], [ID]"), {eventId});
    for (const QVariantList& id : ids) {
        // A row that can't be found any more is left out of the list.
        if (!witnesses.FindByID(id.value(0).toInt()))
            continue;
        WitnessRow row;
        row.id = witnesses.m_ID;
        row.individual = witnesses.m_IndID;
        row.name = DisplayNameOf(people, row.individual);
        if (row.name.isEmpty())
            row.name = FormatText(ResString(kStrMissingIndividual), row.individual);
        row.role = witnesses.m_Role;
        // The stored code stays as the label when the tag has no matching role or the role has no
        // singular.
        if (!row.role.isEmpty() && roles.FindRole(tag, row.role, m_language, kSeekNearest) && !roles.m_Singular.isEmpty())
            row.role = roles.m_Singular;
        row.ownSentence = !witnesses.m_Template.isEmpty();
        row.level = witnesses.GetSurety(kItemWitness);
        row.excluded = witnesses.IsExcluded();
        rows << row;
    }
    return rows;
}

// The name cell gets the person's display name on success and is emptied when nobody was found or
// the row was not kept.
CEventWitnesses::Added CEventWitnesses::AddWitness(int eventId, int owner, const QString& text, int individual)
{
    Added result;
    result.text = text;
    DbDatabase* db = m_document.GetDatabase();
    CWitnessesSet witnesses(db);
    if (!witnesses.OpenChecked() || !witnesses.CanUpdate()) {
        result.ok = true;
        return result;
    }
    CIndividualsSet people(db);
    if (!people.OpenChecked())
        return result;
    // An id that exists wins over the text. Otherwise it is reset to 0, so that a blank text or a
    // failed lookup can't carry a stale id into the new row.
    if (individual <= 0 || !people.FindByID(individual)) {
        CIndNamesSet names(db);
        individual = 0;
        if (!text.trimmed().isEmpty() && names.OpenChecked()) {
            const QString prompt = FormatText(ResString(kStrWitnessPrompt, kResColon), DisplayNameOf(people, owner));
            individual = names.FindIndividual(text.trimmed(), owner, -1, -1, prompt, &people, QStringLiteral("U"), 0);
        }
    }
    if (individual < 1) {
        result.text.clear();
        return result;
    }
    // The new row goes last: with no witnesses the maximum is null and it gets 0, with a maximum
    // of 4 it gets 5. Gaps left by deleted rows are not filled.
    const QVariant last = db->QueryValue(QStringLiteral("SELECT max([Sequence]) FROM [Witnesses] WHERE [Event ID] = ?"),
        {eventId});
    const bool kept = RunAllOrNothing(db, [&] {
        witnesses.AddNew();
        witnesses.m_EventID = eventId;
        witnesses.m_IndID = individual;
        witnesses.m_Sequence = last.isNull() ? 0 : last.toInt() + 1;
        witnesses.Update();
        // The set must stand on the new row before its id is read, as the citation is tied to that
        // id.
        witnesses.SetBookmarkSafe(witnesses.GetLastModifiedBookmark());
        result.witness = witnesses.m_ID;
        // Quick citing: the document's current source cites the witness.
        if (m_document.SourceFocus().Source() > 0) {
            CCitationsSet citations(db);
            // A citation is added only when the source does not cite this witness yet. If adding
            // fails, the false takes the new witness back too.
            if (!citations.FindSourceCitation(kItemWitness, result.witness, m_document.SourceFocus().Source())
                && citations.AddCitation(kItemWitness, owner, individual, 0, 0, 0, 0, result.witness,
                       m_document.SourceFocus().Source()) <= 0)
                return false;
        }
        return true;
    });
    // The id was set inside the undone work, so it is cleared to keep it from naming a row that
    // does not exist.
    if (!kept) {
        result.witness = 0;
        result.text.clear();
        return result;
    }
    result.ok = true;
    result.text = DisplayNameOf(people, individual);
    return result;
}

// False means refused by the user as well as failed, so a caller can't tell the two apart from the
// result.
bool CEventWitnesses::DeleteWitness(int witnessId)
{
    DbDatabase* db = m_document.GetDatabase();
    CWitnessesSet witnesses(db);
    if (witnessId < 0 || !witnesses.OpenChecked() || !witnesses.CanUpdate())
        return false;
    // A witness already gone counts as deleted, and no question is asked.
    if (!witnesses.FindByID(witnessId))
        return true;
    CIndividualsSet people(db);
    const QString name = people.OpenChecked() ? DisplayNameOf(people, witnesses.m_IndID) : QString();
    if (!ConfirmText(FormatMessage(ResString(kStrConfirmDeleteWitness, kResBoldQuoted), name)))
        return false;
    return RunAllOrNothing(db, [&] {
        CCitationsSet citations(db);
        // Only a negative count is a failure; a witness without citations gives 0 and goes on. The
        // citations go first, while the row they belong to still exists.
        if (citations.DeleteCitations(kItemWitness, kItemWitnessLast, witnessId) < 0)
            return false;
        // Delete acts on the current row, so the witness is found again after the question and the
        // work on the citations.
        if (!witnesses.FindByID(witnessId))
            return false;
        witnesses.Delete();
        return true;
    });
}

// A choice outside the list, such as -1, falls back to the trimmed text, which is tried as a label
// of the tag's roles. A text that matches none is stored as it is.
bool CEventWitnesses::SetWitnessRole(int witnessId, const QString& tag, const QList<RoleChoice>& choices, int choice,
    const QString& text)
{
    DbDatabase* db = m_document.GetDatabase();
    CWitnessesSet witnesses(db);
    if (!witnesses.OpenChecked() || !witnesses.CanUpdate() || !witnesses.FindByID(witnessId))
        return false;
    CEventRoleSet roles(db);
    QString role = text.trimmed();
    if (roles.OpenChecked()) {
        const bool found = choice >= 0 && choice < choices.size() ? roles.FindByID(choices[choice].id)
                                                                   : roles.FindRoleByLabel(tag, role, m_language);
        if (found)
            role = roles.m_Role;
    }
    return RunAllOrNothing(db, [&] {
        witnesses.Edit();
        witnesses.m_Role = role;
        // The sentence was written for the former role, so clearing it lets the new role's own
        // apply.
        witnesses.m_Template.clear();
        witnesses.Update();
        return true;
    });
}

// Numbers are given by position among the rows found. For ids 5, 9, 7 with 9 missing, 5 gets 0 and
// 7 gets 1, without a gap.
bool CEventWitnesses::ReorderWitnesses(const QList<int>& witnessIds)
{
    DbDatabase* db = m_document.GetDatabase();
    CWitnessesSet witnesses(db);
    if (!witnesses.OpenChecked() || !witnesses.CanUpdate())
        return false;
    return RunAllOrNothing(db, [&] {
        int sequence = 0;
        for (int id : witnessIds) {
            if (!witnesses.FindByID(id))
                continue;
            // Rows that already have the right number are not written again.
            if (witnesses.m_Sequence != sequence) {
                witnesses.Edit();
                witnesses.m_Sequence = sequence;
                witnesses.Update();
            }
            ++sequence;
        }
        return true;
    });
}

// The template is compared exactly, so a difference in case or spacing keeps the witness's own
// copy. Without a role key there is nothing to compare with and the text is stored as given.
bool CEventWitnesses::StoreWitnessSentence(int witnessId, const QString& tag, const QString& roleKey,
    const QString& text)
{
    DbDatabase* db = m_document.GetDatabase();
    CWitnessesSet witnesses(db);
    if (!witnesses.OpenChecked() || !witnesses.CanUpdate() || !witnesses.FindByID(witnessId))
        return false;
    QString stored = text;
    CEventRoleSet roles(db);
    // The role's own sentence applies without a copy of it.
    if (!roleKey.isEmpty() && roles.OpenChecked() && roles.FindRole(tag, roleKey, m_language, kSeekNearest)
        && roles.m_Template == stored)
        stored.clear();
    // Role and sentence go into one edit, so the row can't hold the new one beside the old other.
    return RunAllOrNothing(db, [&] {
        witnesses.Edit();
        witnesses.m_Template = stored;
        witnesses.m_Role = roleKey;
        witnesses.Update();
        return true;
    });
}

// Does its work through the witnesses set, and a set that can't be opened gives false.
bool CEventWitnesses::SetExcluded(int witnessId, bool excluded)
{
    CWitnessesSet witnesses(m_document.GetDatabase());
    return witnesses.OpenChecked() && witnesses.SetExcluded(excluded, witnessId);
}
