/*
 * Edits the citation and note criteria of a group, keeping the source outside the base class's
 * bindings because its name travels with an id. A click on a group radio is only remembered in
 * m_chosenGroup; the next store writes the fields to the group shown and then makes the chosen one
 * current.
 */
#include "views/queries/QueryNotes.h"

#include "queries/QueryDoc.h"
#include "ui/ControlNames.h"

#include <QLineEdit>
#include <QPushButton>

CQueryNotes::CQueryNotes(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Notes"), parent)
{
    AddGroupRadios(QStringLiteral("notes"));
    m_source = new QLineEdit(this);
    Register(u"citationSourceEdit", kSourceEdit, m_source);
    AddRow(tr("&Source:"), m_source);
    // Typed text no longer stands for the source the id belongs to, so the id is dropped.
    // textEdited does not fire for the setText in LoadExtra, which leaves a loaded id intact.
    connect(m_source, &QLineEdit::textEdited, this, [this] {
        m_sourceId = 0;
        Changed();
    });
    AddEdit(u"citationLeadEdit", 1034, tr("&Lead text:"), &CQuerySet::m_strCitationLeadText);
    AddEdit(u"citationNoteEdit", 1035, tr("Citation &note:"), &CQuerySet::m_strCitationNote);
    AddEdit(u"citationWhereEdit", 1036, tr("&Where in the source:"), &CQuerySet::m_strCitationWhere);
    AddEdit(u"citationRationaleEdit", 1037, tr("&Rationale:"), &CQuerySet::m_strCitationRationale);
    AddEdit(u"citationsCountEdit", 1796, tr("Number of &citations:"), &CQuerySet::m_strCitationCount);
    AddIndexCombo(u"noteOwnerCombo", 1248, tr("Note &of:"), &CQuerySet::m_nNoteOwner,
        {tr("The individual"), tr("A name"), tr("A link to parents"), tr("A family"), tr("An event")});
    AddIndexCombo(u"noteTypeCombo", 1250, tr("Note &type:"), &CQuerySet::m_nNoteType, {tr("Any"), tr("General"), tr("Research")});
    AddEdit(u"noteTextEdit", 1033, tr("Note te&xt:"), &CQuerySet::m_strNoteText);
    connect(AddButton(u"clearNotesButton", kClearNotes, tr("Clear &notes")), &QPushButton::clicked, this, &CQueryNotes::OnClearNotes);
    connect(AddButton(u"clearSourcesButton", kClearSources, tr("Clear s&ources")), &QPushButton::clicked, this, &CQueryNotes::OnClearSources);
}

void CQueryNotes::OnGroupRadio(int group)
{
    // Nothing moves yet: the page keeps showing the group it has.
    m_chosenGroup = group;
}

void CQueryNotes::LoadExtra()
{
    m_chosenGroup = -1;
    m_source->setText(Group().m_strSourceName);
    m_sourceId = Group().m_nSourceID;
}

// With group 0 shown and radio 2 clicked, the fields go to group 0 and m_nCurrentGroup becomes 2.
// Group() follows the shown group, which changes only on a load.
void CQueryNotes::StoreExtra()
{
    CQuerySet& group = Group();
    group.m_strSourceName = m_source->text();
    // An empty name is stored with id 0, whatever id was loaded.
    group.m_nSourceID = m_source->text().isEmpty() ? 0 : m_sourceId;
    // The radio chosen becomes current once the fields are in their group.
    if (m_chosenGroup >= 0)
        queryDoc()->m_nCurrentGroup = m_chosenGroup;
    m_chosenGroup = -1;
}

void CQueryNotes::OnClearNotes()
{
    ClearWith(&CQuerySet::ClearNotes);
}

void CQueryNotes::OnClearSources()
{
    ClearWith(&CQuerySet::ClearSources);
}
