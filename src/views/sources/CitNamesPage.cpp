/*
 * Offers, for each of the up to three individuals of a citation, the names recorded for that
 * person, and keeps the chosen ones as the citation's name references. Loading fills the lists and
 * preselects a name; the save transfer does nothing, and WritePending later resolves the choices
 * and sets the references in the row. A typed name that is not in the list is added as a new name
 * of the individual on the way. Citations whose data item is itself a name are left out of both
 * loading and writing.
 */
#include "views/sources/CitNamesPage.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/DataItems.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/NameTypes.h"
#include "model/RecordTypes.h"
#include "platform/db/DbException.h"
#include "ui/controls/MyComboBox.h"
#include "views/sources/CitSiblingChoice.h"
#include "views/sources/CitationsView.h"
#include "ui/ControlNames.h"

#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int kCitNamesTemplateId = 1694;
enum : int {
    kStrCitNamesCaption = 42115,
    kStrCitNamesIndividual = 483,
};
constexpr int kSlots = 3;

} // namespace

CCitNamesPage::CCitNamesPage(CCitationsView* view)
    : CMyPage(kCitNamesTemplateId, ResString(kStrCitNamesCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    auto* grid = new QGridLayout(this);
    siblings = new CCitSiblingChoice(view, QStringLiteral("name"), 1231, this);
    grid->addWidget(siblings, 0, 0, 1, 4);
    QString word = ResString(kStrCitNamesIndividual);
    if (!word.isEmpty())
        word[0] = word.at(0).toUpper();
    // Each slot takes two grid rows, label and person above the names: slot 0 uses rows 1 and 2,
    // slot 2 rows 5 and 6. The stretch set after the loop goes to row 7, below them all. Control
    // numbers count up with the slot, as in 2247, 2248, 2249.
    for (int slot = 0; slot < kSlots; ++slot) {
        auto* label = new QLabel(word + QStringLiteral(" %1:").arg(slot + 1), this);
        auto* person = new QLabel(this);
        NameControl(person, QStringLiteral("personLabel%1").arg(slot + 1), 2247 + slot);
        auto* names = new CMyComboBox(this);
        NameControl(names, QStringLiteral("namesCombo%1").arg(slot + 1), 1061 + slot);
        names->SetEditable(true);
        grid->addWidget(label, 1 + 2 * slot, 0);
        grid->addWidget(person, 1 + 2 * slot, 1, 1, 3);
        grid->addWidget(names, 2 + 2 * slot, 1, 1, 3);
        individuals.append(person);
        nameCombos.append(names);
    }
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2 * kSlots + 1, 1);
}

void CCitNamesPage::LoadRecord()
{
    siblings->Fill();
    CMyPage::LoadRecord();
}

bool CCitNamesPage::TransferData(bool save)
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData() || CCitationsSet::ReadDataItemCode(set.m_DataItemCode) == kItemName)
        return true;
    if (save)
        return true; // the references are stored when the page saves
    DbDatabase* db = set.GetDatabase();
    const qint32 people[kSlots] = {LongOrZero(set.m_IndRef), LongOrZero(set.m_IndRef2), LongOrZero(set.m_IndRef3)};
    const qint32 refs[kSlots] = {LongOrZero(set.m_NameRef), LongOrZero(set.m_NameRef2), LongOrZero(set.m_NameRef3)};
    CIndividualsSet persons(db);
    persons.Open(kDbOpenDefault);
    CCitationsSet cited(db);
    CIndNamesSet personNames(db);
    // The loop below relies on this index, which keeps the names of one individual together. If
    // the table or the index cannot be opened, the lists stay empty.
    const bool namesOpen = personNames.OpenChecked() && personNames.SetIndex(QStringLiteral("Ind ID"), true);
    // Tells WritePending which citation the lists belong to; it writes nothing for another.
    m_loadedCitation = set.m_ID;
    for (int slot = 0; slot < kSlots; ++slot) {
        const int person = people[slot];
        individuals.at(slot)->setText(person > 0 && persons.FindByID(person) ? persons.GetDisplayName() : QString());
        CMyComboBox* names = nameCombos.at(slot);
        names->ResetContent();
        int chosen = -1;
        if (person > 0 && namesOpen && personNames.Seek(QStringLiteral(">="), {person})) {
            // Seek stops at the first name of this individual or, if there is none, at a later
            // individual's, so the ID is checked on every row. With reference 14 stored, only name
            // 14 is chosen. With none stored and names 14 and 15 both cited from the source, the
            // first one met wins.
            for (; !personNames.IsEOF() && personNames.m_IndID == person; personNames.MoveNext()) {
                const int id = personNames.m_ID;
                const int at = names->AddString(personNames.m_Name);
                names->SetItemData(at, id);
                // No reference stored: the first name already cited from
                // the same source.
                if ((refs[slot] != 0 && id == refs[slot])
                    || (refs[slot] == 0 && chosen < 0 && LongOrZero(set.m_SourceRef) > 0
                        && cited.FindSourceCitation(kItemName, id, set.m_SourceRef)))
                    chosen = at;
            }
        }
        names->SetCurSel(chosen);
        // The field must be blank when no name is chosen, because NameOfChoice takes text left in
        // it as a name to add.
        if (chosen < 0)
            names->setEditText(QString());
        names->setEnabled(person > 0);
    }
    return true;
}

// Returns the ID of the name for the slot, 0 for no name, or -1 when adding or citing a new name
// fails.
int CCitNamesPage::NameOfChoice(int slot, int individual, int source)
{
    CMyComboBox* names = nameCombos.at(slot);
    const QString typed = names->currentText().trimmed();
    const int selected = names->GetCurSel();
    // The selection can outlast typing in an editable list, so the text is compared too: "Ann"
    // picked and changed to "Anne" no longer matches and goes on as a new name.
    if (selected >= 0 && names->GetLBText(selected) == names->currentText())
        return int(names->GetItemData(selected));
    if (typed.isEmpty() || individual <= 0)
        return 0;
    // A name the individual does not have yet: added, and cited from the
    // citation's source.
    DbDatabase* db = m_view->citations()->GetDatabase();
    CIndNamesSet added(db);
    added.Open(kDbOpenDefault);
    added.AddNew();
    added.m_IndID = individual;
    added.m_Name = typed;
    added.m_Principal = false;
    added.m_Type = m_view->database()->GetNameTypeSlot(kNameSlotDefault);
    added.Update();
    // A set still in add mode after Update has not stored the name.
    if (added.GetEditMode() != dbEditNone)
        return -1;
    // After Update the set does not stand on the added row; it has to be moved there before the
    // new ID is read.
    added.SetBookmarkSafe(added.GetLastModifiedBookmark());
    const int name = added.m_ID;
    CCitationsSet citations(db);
    if (source > 0 && !citations.FindSourceCitation(kItemName, name, source)
        && citations.AddCitation(kItemName, individual, 0, 0, 0, 0, 0, name, source) <= 0)
        return -1;
    return name;
}

// Works only on a row open for editing whose lists were loaded for this same citation. It sets
// fields of that row and leaves the row's own update to the caller.
bool CCitNamesPage::WritePending()
{
    CCitationsSet& set = *m_view->citations();
    if (m_loadedCitation <= 0 || m_loadedCitation != set.m_ID || set.GetEditMode() != dbEditInProgress
        || CCitationsSet::ReadDataItemCode(set.m_DataItemCode) == kItemName)
        return true;
    const int people[kSlots] = {LongOrZero(set.m_IndRef), LongOrZero(set.m_IndRef2), LongOrZero(set.m_IndRef3)};
    // Pointers to the row's fields let one loop write all three references.
    qint32* refs[kSlots] = {&set.m_NameRef, &set.m_NameRef2, &set.m_NameRef3};
    for (int slot = 0; slot < kSlots; ++slot) {
        const int chosen = NameOfChoice(slot, people[slot], LongOrZero(set.m_SourceRef));
        if (chosen < 0)
            return false;
        // A null reference counts as 0, so an empty choice leaves it null, and an unchanged
        // reference is not assigned again.
        if (LongOrZero(*refs[slot]) != chosen)
            *refs[slot] = chosen;
    }
    return true;
}
