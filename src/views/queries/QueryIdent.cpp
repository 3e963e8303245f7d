/*
 * Edits who a query group describes, and offers four drop-downs as shortcuts to the links between
 * groups. The names and counts belong to the shown CQuerySet, but the links are kept by the query
 * document, so a shortcut change goes through SetLink and is announced by pageChanged.
 * m_shortcutIndex remembers the index each drop-down had, because the old link must be named when
 * it is replaced. LoadExtra rebuilds that memory from the document's links.
 */
#include "views/queries/QueryIdent.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "queries/QueryDoc.h"
#include "ui/controls/MyComboBox.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

constexpr int kStrQueryIdentGroup = 42500;
constexpr int kStrQueryIdentNone = 41578;

// The shortcut drop-downs in the order the clear command removes them.
constexpr int kShortcuts[] = {CQueryIdent::kFatherGroup, CQueryIdent::kMotherGroup, CQueryIdent::kSpouseGroup,
    CQueryIdent::kChildGroup};

QStringList ShortcutEntries()
{
    // Index 0 is "none" and index n is group n as the user counts them. The links count groups
    // from 0, so an index minus 1 is the link's group and "none" becomes -1.
    QStringList entries{ResString(kStrQueryIdentNone)};
    for (int group = 1; group <= CQueryDoc::kGroupCount; ++group)
        entries << FormatMessage(ResString(kStrQueryIdentGroup), group);
    return entries;
}

} // namespace

CQueryIdent::CQueryIdent(QWidget* parent)
    : CQueryPage(kTemplateId, tr("Identity"), parent)
{
    AddGroupRadios(QStringLiteral("ident"));
    AddEdit(u"nameEdit", 1222, tr("&Name:"), &CQuerySet::m_strName);
    m_nameType = new CMyComboBox(this);
    Register(u"nameTypeCombo", 1810, m_nameType);
    AddRow(tr("Name &type:"), m_nameType);
    AddEdit(u"otherNameEdit", 1223, tr("&Other name:"), &CQuerySet::m_strName2);
    m_name2Type = new CMyComboBox(this);
    Register(u"otherNameTypeCombo", 1243, m_name2Type);
    AddRow(tr("Other name t&ype:"), m_name2Type);
    for (CMyComboBox* combo : {m_nameType, m_name2Type})
        connect(combo, &QComboBox::activated, this, [this] { Changed(); });
    AddEdit(u"idEdit", 1246, tr("&ID:"), &CQuerySet::m_strID);
    AddEdit(u"namesCountEdit", 1258, tr("Number of na&mes:"), &CQuerySet::m_strNameCount);
    AddEdit(u"fathersCountEdit", 1255, tr("Number of &fathers:"), &CQuerySet::m_strFatherCount);
    AddEdit(u"mothersCountEdit", 1256, tr("Number of m&others:"), &CQuerySet::m_strMotherCount);
    AddEdit(u"spousesCountEdit", 1087, tr("Number of &spouses:"), &CQuerySet::m_strSpouseCount);
    AddEdit(u"childrenCountEdit", 1257, tr("Number of &children:"), &CQuerySet::m_strChildCount);
    AddEdit(u"anyTextEdit", 1785, tr("Text in &any field:"), &CQuerySet::m_strAnyText);
    const struct
    {
        const char16_t* word;
        int id;
        QString label;
    } shortcuts[] = {{u"fatherGroupCombo", kFatherGroup, tr("Father is in:")},
        {u"motherGroupCombo", kMotherGroup, tr("Mother is in:")}, {u"spouseGroupCombo", kSpouseGroup, tr("Spouse is in:")},
        {u"childGroupCombo", kChildGroup, tr("Child is in:")}};
    for (const auto& shortcut : shortcuts) {
        auto* combo = new QComboBox(this);
        combo->addItems(ShortcutEntries());
        Register(shortcut.word, shortcut.id, combo);
        AddRow(shortcut.label, combo);
        // currentIndexChanged is also emitted when code sets the index, so changes during a
        // transfer are ignored; otherwise loading a group would rewrite its links. The remembered
        // index is still the old one at this point.
        connect(combo, &QComboBox::currentIndexChanged, this, [this, id = shortcut.id](int index) {
            if (!transferring())
                OnShortcutChanged(id, m_shortcutIndex.value(id), index);
        });
    }
    connect(AddButton(u"identClearButton", kClearCommand, tr("C&lear")), &QPushButton::clicked, this, &CQueryIdent::OnClear);
}

void CQueryIdent::SetQueryDoc(CQueryDoc* query, CTamrixDoc* database)
{
    CQueryPage::SetQueryDoc(query, database);
    FillNameTypes();
}

void CQueryIdent::FillNameTypes()
{
    // None (0), preferred (-1), then every name type, hidden ones too.
    for (CMyComboBox* combo : {m_nameType, m_name2Type}) {
        if (database())
            database()->Lookups().FillEventTagCombo(*combo, 7);
        else {
            combo->ResetContent();
            // The single entry carries 0, the same value StoreExtra uses when nothing is selected.
            combo->SetItemData(combo->AddString(ResString(kStrQueryIdentNone)), 0);
        }
    }
}

int CQueryIdent::RelationOf(int controlId)
{
    switch (controlId) {
    case kFatherGroup: return CQueryLinkSet::kFather;
    case kMotherGroup: return CQueryLinkSet::kMother;
    case kSpouseGroup: return CQueryLinkSet::kSpouse;
    // The child drop-down has no case of its own and falls to the default, so an unknown
    // identifier would be taken for a child link as well.
    default: return CQueryLinkSet::kChild;
    }
}

void CQueryIdent::LoadExtra()
{
    // A stored type no entry carries leaves the list without a selection.
    auto select = [](CMyComboBox* combo, int value) {
        int found = -1;
        for (int i = 0; i < combo->GetCount() && found < 0; ++i) {
            if (combo->GetItemData(i) == value)
                found = i;
        }
        combo->SetCurSel(found);
    };
    select(m_nameType, Group().m_nNameType);
    select(m_name2Type, Group().m_nName2Type);
    // Cleared first, because the loop below sets only the drop-downs that have a link and the
    // others would keep the index of the group shown before.
    for (const int id : kShortcuts)
        m_shortcutIndex[id] = 0;
    for (const CQueryLinkSet& link : std::as_const(queryDoc()->m_Links)) {
        // A shortcut can express only a plain link that ends at the shown group; negated links and
        // those of other groups are passed over.
        if (link.m_nOtherGroup != shownGroup() || link.m_bNot != 0)
            continue;
        for (const int id : kShortcuts) {
            if (RelationOf(id) == link.m_nRelation)
                m_shortcutIndex[id] = link.m_nGroup + 1;
        }
    }
    for (const int id : kShortcuts)
        control<QComboBox>(id)->setCurrentIndex(m_shortcutIndex.value(id));
}

void CQueryIdent::StoreExtra()
{
    CQuerySet& group = Group();
    // Item data is read only for a valid selection; otherwise the type is 0, as for "none".
    group.m_nNameType = m_nameType->GetCurSel() >= 0 ? int(m_nameType->GetItemData(m_nameType->GetCurSel())) : 0;
    group.m_nName2Type = m_name2Type->GetCurSel() >= 0 ? int(m_name2Type->GetItemData(m_name2Type->GetCurSel())) : 0;
    // These members take the drop-down's index as it is, with 0 for none, while a link's m_nGroup
    // is one lower.
    group.m_nChildGroup = control<QComboBox>(kChildGroup)->currentIndex();
    group.m_nFatherGroup = control<QComboBox>(kFatherGroup)->currentIndex();
    group.m_nMotherGroup = control<QComboBox>(kMotherGroup)->currentIndex();
    group.m_nSpouseGroup = control<QComboBox>(kSpouseGroup)->currentIndex();
}

void CQueryIdent::OnShortcutChanged(int controlId, int oldIndex, int newIndex)
{
    if (!queryDoc())
        return;
    // Stores what is typed on the page before the links change and pageChanged is announced.
    TransferData(true);
    CQueryLinkSet oldLink;
    // With the first group shown, moving the father drop-down from index 2 to 4 replaces the link
    // from group 1 to group 0 by one from group 3 to group 0. Coming from "none" the old group is
    // -1, and going to "none" the new one is.
    oldLink.m_nGroup = oldIndex - 1;
    oldLink.m_nRelation = RelationOf(controlId);
    oldLink.m_nOtherGroup = shownGroup();
    CQueryLinkSet newLink = oldLink;
    newLink.m_nGroup = newIndex - 1;
    queryDoc()->SetLink(oldLink, newLink);
    // Updated only after the link is replaced, so that the next change finds this index as its old
    // one.
    m_shortcutIndex[controlId] = newIndex;
    emit pageChanged();
}

void CQueryIdent::OnClear()
{
    if (!queryDoc())
        return;
    // Brings the group up to date first; the members not cleared below then keep what the page
    // shows.
    TransferData(true);
    for (const int id : kShortcuts) {
        CQueryLinkSet link;
        // The link is named by the remembered index. Its replacement differs only in the group -1,
        // which leaves the relation without a link.
        link.m_nGroup = m_shortcutIndex.value(id) - 1;
        link.m_nRelation = RelationOf(id);
        link.m_nOtherGroup = shownGroup();
        CQueryLinkSet none = link;
        none.m_nGroup = -1;
        queryDoc()->SetLink(link, none);
    }
    CQuerySet& group = Group();
    group.m_strName.clear();
    group.m_strName2.clear();
    group.m_nNameType = 0;
    group.m_nName2Type = 0;
    for (QString* text : {&group.m_strMotherCount, &group.m_strChildCount, &group.m_strFatherCount,
             &group.m_strSpouseCount, &group.m_strID, &group.m_strNameCount, &group.m_strAnyText})
        text->clear();
    emit pageChanged();
    // Reloads the page from the cleared group. The drop-downs are not reset one by one: LoadExtra
    // derives them and m_shortcutIndex from the links that remain.
    TransferData(false);
}
