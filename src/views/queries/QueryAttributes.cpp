/*
 * Shows and stores the attribute criteria of one query group. The edits are bound to members of
 * CQuerySet when they are added, while the two combos and the checkable flag list need translation
 * in LoadExtra and StoreExtra. Their entries come from the database's lookup caches, so
 * SetQueryDoc fills the lists anew for each database it is given. User changes are passed on
 * through Changed().
 */
#include "views/queries/QueryAttributes.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "queries/QueryDoc.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int kStrQueryAttributesNone = 41578;
constexpr int kStrQueryAttributesFlagHeader = 514;
constexpr int kQueryAttributesTagAttribute = 0x400;
constexpr int kQueryAttributesTagHidden = 0x200;
// The position of a letter is the index of its entry in the sex combo, so the two must keep the
// same order: index 1 is Female and is stored as F.
constexpr char kSexLetters[] = "MFUO";

} // namespace

CQueryAttributes::CQueryAttributes(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Attributes"), parent)
{
    AddGroupRadios(QStringLiteral("attributes"));
    m_sex = new QComboBox(this);
    m_sex->addItems({tr("Male"), tr("Female"), tr("Unknown"), tr("Other")});
    Register(u"sexCombo", 1777, m_sex);
    AddRow(tr("&Sex:"), m_sex);
    m_attribute = new QComboBox(this);
    Register(u"attributeCombo", 1042, m_attribute);
    AddRow(tr("A&ttribute:"), m_attribute);
    // activated comes only from the user's choice, so setting the index from code does not count
    // as a change.
    for (QComboBox* combo : {m_sex, m_attribute})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    AddEdit(u"attributeTextEdit", 1522, tr("Attribute te&xt:"), &CQuerySet::m_strAttributeText);
    AddEdit(u"ageEdit", 1357, tr("&Age:"), &CQuerySet::m_strAge);
    AddEdit(u"flagsCountEdit", 1782, tr("Number of f&lags:"), &CQuerySet::m_strFlagCount);
    m_flags = new QListWidget(this);
    Register(u"flagList", kFlagList, m_flags);
    AddRow(ResString(kStrQueryAttributesFlagHeader) + QLatin1Char(':'), m_flags);
    // Unlike activated, itemChanged is also emitted when code changes an item, so Changed() is
    // reached while check states are being loaded too.
    connect(m_flags, &QListWidget::itemChanged, this, [this] { Changed(); });
    connect(AddButton(u"attributesClearButton", kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryAttributes::OnClear);
}

void CQueryAttributes::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    // The base class takes the database first, because FillLists reads it through database().
    CQueryPage::SetQueryDoc(query, database);
    FillLists();
}

void CQueryAttributes::FillLists()
{
    // Entry 0 is "no attribute"; then the visible attribute tags by their
    // detail text, each valued by its tag.
    m_attribute->clear();
    m_attribute->addItem(QLatin1Char('(') + ResString(kStrQueryAttributesNone) + QLatin1Char(')'));
    m_flags->clear();
    // Without a database the page keeps just the "no attribute" entry and an empty flag list.
    if (!database())
        return;
    for (const CEventTagEntry& entry : database()->Lookups().GetEventTagCache(false).entries) {
        // Left out are reverse entries, tags that are not attributes and hidden tags.
        if (entry.reverse || !(entry.flags & kQueryAttributesTagAttribute) || (entry.flags & kQueryAttributesTagHidden))
            continue;
        m_attribute->addItem(entry.detail.isEmpty() ? entry.name : entry.detail, entry.tag);
    }
    for (const CFlagNameEntry& flag : database()->Lookups().GetFlagNameCache(0, false)) {
        // Passing the list as parent appends the item and gives the list ownership of it.
        auto* item = new QListWidgetItem(flag.name.isEmpty() ? flag.tag : flag.name, m_flags);
        item->setData(Qt::UserRole, flag.flagId);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
}

void CQueryAttributes::LoadExtra()
{
    const CQuerySet& group = Group();
    // An empty or unknown letter gives -1, which leaves the combo without a selection. The
    // comparison is case-sensitive.
    const qsizetype sex = group.m_strSex.isEmpty() ? -1 : QByteArray(kSexLetters).indexOf(group.m_strSex.at(0).toLatin1());
    m_sex->setCurrentIndex(int(sex));
    // From the last entry towards the first; an empty or unknown tag
    // selects nothing.
    int found = -1;
    for (int i = m_attribute->count() - 1; i > 0 && found < 0 && !group.m_strAttributeTag.isEmpty(); --i) {
        if (m_attribute->itemData(i).toString() == group.m_strAttributeTag)
            found = i;
    }
    m_attribute->setCurrentIndex(found);
    for (int row = 0; row < m_flags->count(); ++row) {
        QListWidgetItem* item = m_flags->item(row);
        // The identifiers and states are parallel arrays: the position found in one is used in the
        // other. value() yields 0 if the state is missing, so such a flag shows as unchecked.
        const qsizetype at = group.m_arrFlagIDs.indexOf(item->data(Qt::UserRole).toInt());
        const bool set = at >= 0 && group.m_arrFlagStates.value(at) != 0;
        item->setCheckState(set ? Qt::Checked : Qt::Unchecked);
    }
}

void CQueryAttributes::StoreExtra()
{
    CQuerySet& group = Group();
    const int sex = m_sex->currentIndex();
    // The range check keeps the index inside the four letters; no selection is stored as an empty
    // text, meaning no criterion.
    group.m_strSex = sex >= 0 && sex < 4 ? QString(QLatin1Char(kSexLetters[sex])) : QString();
    // Entry 0 clears the attribute; a tag this database does not offer
    // (nothing selected) is kept, so that a query file loses nothing.
    if (m_attribute->currentIndex() >= 0)
        group.m_strAttributeTag = m_attribute->currentIndex() > 0 ? m_attribute->currentData().toString() : QString();
    // Both arrays are rebuilt together so that their positions keep matching. With only flags 4
    // and 9 checked they become 4, 9 and 1, 1; an unchecked flag leaves no entry.
    group.m_arrFlagIDs.clear();
    group.m_arrFlagStates.clear();
    for (int row = 0; row < m_flags->count(); ++row) {
        if (m_flags->item(row)->checkState() != Qt::Checked)
            continue;
        group.m_arrFlagIDs.append(m_flags->item(row)->data(Qt::UserRole).toInt());
        group.m_arrFlagStates.append(1);
    }
}

void CQueryAttributes::OnClear()
{
    // Clearing is a change like any other: the document is marked modified
    // (a clear the view did not hear of could not be saved).
    ClearWith(&CQuerySet::ClearAttributes);
}
