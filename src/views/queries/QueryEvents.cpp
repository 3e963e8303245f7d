/*
 * Edits the event criteria of a query group, where the place is kept both as text and as the
 * identifier of a stored place name. Loading takes the two together, typing breaks the link, and
 * storing tries to find it again in the database. The event tags are filled from the lookup cache
 * whenever a query document is set, and each combo entry carries its tag as the value that is
 * stored.
 */
#include "views/queries/QueryEvents.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "model/PlacesNamesSet.h"
#include "queries/QueryDoc.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kQueryEventsTagHidden = 0x200;

} // namespace

CQueryEvents::CQueryEvents(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Events"), parent)
{
    AddGroupRadios(QStringLiteral("events"));
    AddEdit(u"bornFromEdit", 1787, tr("Born &from:"), &CQuerySet::m_strFromDate);
    AddEdit(u"diedToEdit", 1788, tr("Died &to:"), &CQuerySet::m_strToDate);
    m_tag = new QComboBox(this);
    Register(u"eventTagCombo", kTagList, m_tag);
    AddRow(tr("&Event:"), m_tag);
    connect(m_tag, &QComboBox::activated, this, [this] { Changed(); });
    AddEdit(u"eventDateEdit", 1097, tr("&Date:"), &CQuerySet::m_strEventDate);
    m_place = new QLineEdit(this);
    Register(u"eventPlaceEdit", kPlaceEdit, m_place);
    AddRow(tr("&Place:"), m_place);
    // textEdited is emitted for typing but not for setText, so LoadExtra can set the text without
    // losing the link.
    connect(m_place, &QLineEdit::textEdited, this, [this] {
        // A typed place is no longer the linked one.
        m_placeId = 0;
        Changed();
    });
    AddEdit(u"eventAgeEdit", 1098, tr("A&ge at the event:"), &CQuerySet::m_strEventAge);
    AddEdit(u"eventTextEdit", 1102, tr("Te&xt:"), &CQuerySet::m_strEventText);
    AddIndexCombo(u"eventRoleCombo", 1101, tr("&Role:"), &CQuerySet::m_nEventRole,
        {tr("Any"), tr("Principal or spouse"), tr("Principal"), tr("Spouse"), tr("Other")});
    AddEdit(u"eventsCountEdit", 1792, tr("Number of e&vents:"), &CQuerySet::m_strEventCount);
    AddEdit(u"eventsWitnessedCountEdit", 1793, tr("Number of events &witnessed:"), &CQuerySet::m_strWitnessedCount);
    AddEdit(u"witnessesCountEdit", 1780, tr("Number of witne&sses:"), &CQuerySet::m_strWitnessCount);
    connect(AddButton(u"eventsClearButton", kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryEvents::OnClear);
}

void CQueryEvents::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    CQueryPage::SetQueryDoc(query, database);
    FillTags();
}

void CQueryEvents::FillTags()
{
    // The visible tags, each by its name in the user-interface language.
    m_tag->clear();
    // The blank first entry stands for no event tag, and StoreExtra relies on it being at index 0.
    m_tag->addItem(QString());
    if (!database())
        return;
    for (const CEventTagEntry& entry : database()->Lookups().GetEventTagCache(false).entries) {
        // An entry with a blank tag could not be told from "no tag" once stored, so it is left out
        // along with reverse and hidden ones.
        if (entry.reverse || entry.tag.trimmed().isEmpty() || (entry.flags & kQueryEventsTagHidden))
            continue;
        m_tag->addItem(entry.name, entry.tag);
    }
}

void CQueryEvents::LoadExtra()
{
    const CQuerySet& group = Group();
    int found = -1;
    // The search stops before index 0, and an empty stored tag is not looked for at all; in both
    // cases the combo is left without a selection.
    for (int i = m_tag->count() - 1; i > 0 && found < 0 && !group.m_strEventTag.isEmpty(); --i) {
        if (m_tag->itemData(i).toString() == group.m_strEventTag)
            found = i;
    }
    m_tag->setCurrentIndex(found);
    m_place->setText(group.m_strEventPlace);
    // The identifier belongs to the text just loaded and stays valid until the user edits it.
    m_placeId = group.m_nEventPlaceID;
}

void CQueryEvents::StoreExtra()
{
    CQuerySet& group = Group();
    group.m_strEventTag = m_tag->currentIndex() > 0 ? m_tag->currentData().toString() : QString();
    group.m_strEventPlace = m_place->text();
    // A blank place cannot stay linked. A link that is still set is kept without a lookup: text
    // loaded with identifier 12 and left alone is stored with 12 again. After an edit the
    // identifier is 0, so the text is looked up and gets the identifier found, or stays at 0.
    if (m_place->text().trimmed().isEmpty())
        m_placeId = 0;
    else if (m_placeId == 0 && database() && database()->GetDatabase()) {
        // A typed place links to the stored place name it names (levels
        // by commas); a text that names none stays unlinked.
        CPlacesNamesSet names(database()->GetDatabase());
        names.Open();
        // On success the set stands on the place found, so its m_ID is the link.
        if (names.LookupPlaceText(m_place->text()))
            m_placeId = names.m_ID;
        names.Close();
    }
    group.m_nEventPlaceID = m_placeId;
}

void CQueryEvents::OnClear()
{
    ClearWith(&CQuerySet::ClearEvents);
}
