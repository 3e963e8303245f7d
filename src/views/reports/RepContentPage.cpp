// The content page.
#include "views/reports/RepBodyPages.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/db/DbDatabase.h"
#include "reportdefs/RepOptionLookups.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportTypes.h"
#include "ui/controls/CheckComboBox.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <tuple>

namespace {

// The lists of a content selection: control, label, items, which members.
enum class ContentList { Tags, Groups, Events, Fixed, ChoicesA, ChoicesB, KindsA, KindsB };
struct ContentListRow
{
    const char16_t* word;
    const char16_t* labelWord;
    int id;
    ContentList list;
    // An index into the page's own texts, while items names the string resource that holds the
    // entries of the list.
    int label;
    int items;
};
// The order sets the place on the page, two lists to a row. The ids are used again as plain
// numbers in BindOptions and Enable, so a changed id must be changed there too.
const ContentListRow kContentListRows[] = {
    {u"eventTagsList", u"eventTagsLabel", 1499, ContentList::Tags, 0, RepStr::kContentEvents},
    {u"tagGroupsList", u"tagGroupsLabel", 1204, ContentList::Groups, 1, RepStr::kContentKinds},
    {u"eventsList", u"eventsLabel", 1500, ContentList::Events, 2, RepStr::kContentEvents},
    {u"fixedItemsList", u"fixedItemsLabel", 1503, ContentList::Fixed, 3, RepStr::kContentFixed},
    {u"familyItemsList", u"familyItemsLabel", 1212, ContentList::ChoicesA, 4, RepStr::kContentKinds},
    {u"furtherItemsList", u"furtherItemsLabel", 1504, ContentList::ChoicesB, 5, RepStr::kContentFixed},
    {u"relativesList", u"relativesLabel", 1874, ContentList::KindsA, 6, RepStr::kContentKinds},
    {u"furtherRelativesList", u"furtherRelativesLabel", 1207, ContentList::KindsB, 7, RepStr::kContentKinds}};
// The event tags the tag list offers, in the order of its texts.
const char* const kContentTagCodes[] = {"BIRT", "CHR", "DEAT", "BURI", "MARR", "DIV", "RESI", "OCCU", "EDUC"};
// Runs parallel to the words below. Entry 0 is the button for all selections together; entry i
// stands for selection i - 1.
const int kContentButtonIds[] = {1488, 1875, 1878, 1879, 1880, 1881, 1884};
const char16_t* const kContentButtonWords[] = {u"allContentRadio", u"keyPersonsContentRadio",
    u"spousesContentRadio", u"childrenContentRadio", u"grandchildrenContentRadio", u"othersContentRadio",
    u"furtherContentRadio"};

// The bits of the event list as the report reads them: every event, the
// tags shown by default, the tags of the list.
constexpr int kContentAllEvents = 0x1;
constexpr int kContentDefaultEvents = 0x2;
// Shared by all tags of the event list, so the mask tells only that some tag is checked; the codes
// in the text tell which.
constexpr int kContentListedEvents = 0x200;
// The bits of the event items list, in the order of its texts: a bit left
// out would be lost from a stored selection the page only showed.
struct ContentEventItem
{
    int bit;
    int level;
};
// The bits follow the texts, not their own size: the third text has 0x40 at level 2, below 0x4 at
// level 1. A text moved in the resource needs its entry moved here.
const ContentEventItem kContentEventItemBits[] = {
    {0x1, 0}, {0x4, 1}, {0x40, 2}, {0x80, 2}, {0x100, 2}, {0x8, 1}, {0x10, 1}, {0x20, 1}};

// Gives a pointer into the set, so one helper serves both loading and storing. It is valid only as
// long as the set stays where it is.
int* ContentBits(CRepContentSet& set, ContentList list)
{
    switch (list) {
    case ContentList::Tags: return &set.m_TagBits;
    case ContentList::Groups: return &set.m_GroupBits;
    case ContentList::Events: return &set.m_EventBits;
    case ContentList::Fixed: return &set.m_FixedBits;
    case ContentList::ChoicesA: return &set.m_ChoiceBitsA;
    case ContentList::ChoicesB: return &set.m_ChoiceBitsB;
    case ContentList::KindsA: return &set.m_KindBitsA;
    case ContentList::KindsB: return &set.m_KindBitsB;
    }
    return nullptr;
}

// Only the tag, group and event lists keep codes beside their bits. For the other five the result
// is null, and callers have to test it.
QString* ContentTexts(CRepContentSet& set, ContentList list)
{
    switch (list) {
    case ContentList::Tags: return &set.m_TagList;
    case ContentList::Groups: return &set.m_GroupList;
    case ContentList::Events: return &set.m_EventList;
    default: return nullptr;
    }
}

} // namespace

CRepContentPage::CRepContentPage()
    : CRepBodyPage(1613, kContent, RepStr::kContentTexts)
{
}

// Picks the set that the controls load from and store to: with m_selected at 0 the first
// selection, with -1 the combined copy. An index past the end also gives the combined copy. The
// result is a reference into the options' list, so ask again after a change of selection instead
// of keeping it.
CRepContentSet& CRepContentPage::Edited()
{
    QList<CRepContentSet>& sets = options().m_ContentSets;
    if (m_selected < 0 || m_selected >= sets.size())
        return m_combined;
    return sets[m_selected];
}

CCheckComboBox* CRepContentPage::list(int id) const
{
    return control<CCheckComboBox>(id);
}

void CRepContentPage::BindOptions()
{
    CRepOptionsDoc& o = options();
    // The combined copy exists from the start, so Edited has something to return whatever the
    // index.
    m_combined = RepBodyPageRules::CombinedContent(o.m_ContentSets);
    // The page opens on the first single selection, not on the combined one.
    m_selected = 0;
    auto* grid = new QGridLayout(this);

    // Which selection: all together, or one group.
    const QStringList buttonTexts = Items(RepStr::kContentButtons);
    QList<QRadioButton*> radios;
    for (int i = 0; i < 7; ++i)
        radios.append(MakeRadio(kContentButtonWords[i], kContentButtonIds[i], buttonTexts.value(i)));
    m_buttons = MakeGroup(radios);
    auto* radioRow = new QHBoxLayout;
    for (QRadioButton* b : radios)
        radioRow->addWidget(b);
    radioRow->addStretch(1);
    grid->addWidget(new QLabel(Text(13), this), 0, 0);
    grid->addLayout(radioRow, 0, 1, 1, 3);
    // Button ids are one above the selection index: id 0 gives -1, all together, and id 3 gives
    // selection 2.
    connect(m_buttons, &QButtonGroup::idClicked, this, [this](int id) { SelectIndex(id - 1); });

    for (const ContentListRow& entry : kContentListRows) {
        auto* combo = new CCheckComboBox(this);
        NameControl(combo, entry.word, entry.id);
        const QStringList texts = Items(entry.items);
        if (entry.list == ContentList::Tags || entry.list == ContentList::Events) {
            // The event tags of the open database, each named by its code
            // in the selection's list of tags; without one, the usual tags.
            // The event list offers every event and the tags marked as
            // shown by default above the tags themselves, which the report
            // reads as its list of events told.
            const bool events = entry.list == ContentList::Events;
            if (events) {
                combo->AddItem(Items(RepStr::kContentButtons).value(0), kContentAllEvents, 0);
                combo->AddItem(ResString(580), kContentDefaultEvents, 1);
            }
            QList<std::pair<QString, QString>> tags;
            // Both the document and its database may be absent, so each is tested before the tags
            // are read.
            if (o.m_pDatabaseDoc && o.m_pDatabaseDoc->GetDatabase()) {
                tags = RepEventTagChoices(*o.m_pDatabaseDoc->GetDatabase());
            }
            // Also reached when the open database offers no tags. The loop ends at the shorter of
            // the codes and the texts, so every code has a name.
            if (tags.isEmpty()) {
                for (int i = 0; i < int(std::size(kContentTagCodes)) && i < texts.size(); ++i)
                    tags.append({QString::fromLatin1(kContentTagCodes[i]), texts[i]});
            }
            // Every tag carries the same bit, 0x200 in the event list and 8 in the tag list. The
            // code passed last is what keeps one tag apart from another.
            for (const auto& [code, name] : tags)
                combo->AddItem(name, events ? kContentListedEvents : 8, events ? 1 : 0, code);
        } else if (entry.list == ContentList::Groups) {
            // The attributes of the open database (the event tags marked as
            // attributes, each by its code), the attribute groups, the
            // individual flags (each by "%" and its name), the age and the
            // sex: the items the report writes after a person's events.
            for (const CContentChoice& choice : o.FillTagGroupCombo(true))
                combo->AddItem(choice.text, choice.idBit, choice.level, choice.code);
        } else if (entry.list == ContentList::Fixed) {
            // The items of every event as the report reads them: the date
            // with its parts below it, the site, the place, the description.
            const QStringList items = Items(RepStr::kContentEventItems);
            for (int i = 0; i < int(std::size(kContentEventItemBits)) && i < items.size(); ++i)
                combo->AddItem(items[i], kContentEventItemBits[i].bit, kContentEventItemBits[i].level);
        } else {
            // The bit comes from the position: the third text gets 1 << 2, which is 4. Reordering
            // the texts would change what stored selections mean.
            for (int i = 0; i < texts.size(); ++i)
                combo->AddItem(texts[i], 1 << i, 0);
        }
        m_lists.append(combo);
        const ContentList which = entry.list;
        // A list left alone keeps the selection's value: a mixed one stays mixed.
        BindRow({combo, [this, combo, which] {
                     // Edited() is called inside the function, at each load, so one binding serves
                     // whichever selection is chosen at that moment.
                     CRepContentSet& set = Edited();
                     const QString* texts = ContentTexts(set, which);
                     combo->SetSelection(*ContentBits(set, which), texts ? *texts : QString());
                 },
            {}, [this, combo, which] {
                if (!combo->HasSelection())
                    return;
                CRepContentSet& set = Edited();
                *ContentBits(set, which) = combo->GetCheckedMask();
                if (QString* texts = ContentTexts(set, which))
                    *texts = combo->GetCheckedText();
            }});
        // These are the four lists whose masks Enable reads. A change in them has to reload the
        // page so that the dependent controls follow; the other lists only notify.
        const bool enabling = entry.id == 1500 || entry.id == 1212 || entry.id == 1874 || entry.id == 1207;
        connect(combo, &CCheckComboBox::selectionChanged, this,
                [this, enabling] { Changed(enabling ? ChangeShape::StoreReloadNotify : ChangeShape::Notify); });
        // Enable finds the labels of lists 1503 and 1504 by their fixed ids 1912 and 1913. The
        // others get 4000 plus the id of their list, such as 5499 for 1499.
        const int labelId = entry.id == 1503 ? 1912 : entry.id == 1504 ? 1913 : 4000 + entry.id;
        // The list has already been appended, hence the - 1. Place 5 goes to row 1 + 5 / 2 = 3,
        // with its label in column 2 and the list in column 3.
        const int place = int(m_lists.size()) - 1;
        grid->addWidget(MakeLabel(entry.labelWord, labelId, Text(entry.label)), 1 + place / 2, place % 2 * 2);
        grid->addWidget(combo, 1 + place / 2, place % 2 * 2 + 1);
    }
    // Eight lists fill rows 1 to 4, so the next free row is 5.
    int row = 1 + int(std::size(kContentListRows)) / 2;
    QComboBox* mode = MakeCombo(u"contentFormCombo", 1206, Items(RepStr::kContentModes));
    BindRow({mode, [this, mode] { mode->setCurrentIndex(Edited().m_Mode); }, {},
        [this, mode] {
            // An empty combo box has index -1. That is not stored, so the set keeps the mode it
            // had.
            if (mode->currentIndex() >= 0)
                Edited().m_Mode = mode->currentIndex();
        }});
    // activated is sent for the user's choice only, so the setCurrentIndex of a load does not come
    // back as a change.
    connect(mode, &QComboBox::activated, this, [this] { Changed(ChangeShape::StoreReloadNotify); });
    grid->addWidget(MakeLabel(u"contentFormLabel", 1916, Text(8)), row, 0);
    grid->addWidget(mode, row++, 1);
    // Pointers to members name the flag without naming a set, so each box can work on whatever
    // Edited() returns.
    const std::tuple<const char16_t*, int, int CRepContentSet::*> flags[] = {
        {u"nameRelativesCheck", 1876, &CRepContentSet::m_Flag1},
        {u"describeRelativesCheck", 1877, &CRepContentSet::m_Flag2},
        {u"eventNotesCheck", 1887, &CRepContentSet::m_Flag3}, {u"eventSourcesCheck", 1888, &CRepContentSet::m_Flag4}};
    int text = 9;
    for (const auto& [word, id, flag] : flags) {
        QCheckBox* box = MakeCheck(word, id, Text(text++));
        BindRow({box, [this, box, flag] {
                     const int value = Edited().*flag;
                     // The third state is offered only while the flag is mixed; otherwise clicks
                     // could bring a plain on or off box into it.
                     box->setTristate(value == Indeterminate::kFlag);
                     box->setCheckState(value == Indeterminate::kFlag ? Qt::PartiallyChecked
                                        : value                       ? Qt::Checked
                                                                      : Qt::Unchecked);
                 },
            {}, [this, box, flag] {
                // A box left in the mixed state keeps each selection's own flag.
                if (box->checkState() != Qt::PartiallyChecked)
                    Edited().*flag = box->isChecked() ? 1 : 0;
            }});
        connect(box, &QCheckBox::clicked, this, [this, box] {
            // The first click settles a mixed box: from here it switches between on and off until
            // a load finds a mixed flag again.
            box->setTristate(false);
            Changed(ChangeShape::Notify);
        });
        // text has already moved on to the next caption, hence the - 10. The first box has text 10
        // and gets column 0 of the first row; the fourth has 13 and gets column 2 of the second.
        grid->addWidget(box, row + (text - 10) / 2, (text - 10) % 2 * 2, 1, 2);
    }
    row += 2;
    QComboBox* style = MakeCombo(u"contentStyleCombo", 1063, Items(RepStr::kContentStyles));
    // From here on the controls are bound to the options themselves, not to Edited(), so they stay
    // the same whichever selection is chosen.
    BindIndex(style, o.m_ReportContentStyle);
    QComboBox* level = MakeCombo(u"livingPersonsCombo", 1061, Items(RepStr::kContentLevels));
    BindIndex(level, o.ContentLevel());
    grid->addWidget(new QLabel(Text(14), this), row, 0);
    grid->addWidget(style, row, 1);
    grid->addWidget(new QLabel(Text(15), this), row, 2);
    grid->addWidget(level, row++, 3);
    QCheckBox* switch1 = MakeCheck(u"personNotesCheck", 1710, Text(16));
    BindCheck(switch1, o.ContentSwitch(1));
    QCheckBox* switch2 = MakeCheck(u"sectionPerGenerationCheck", 1711, Text(17));
    BindRow({switch2, [switch2, &o] { switch2->setChecked(o.ContentSwitch(2) != 0); }, {},
        [switch2, &o] { o.ContentSwitch(2) = switch2->isChecked() ? 1 : 0; }});
    connect(switch2, &QCheckBox::clicked, this, [this] {
        // The sections are prepared from the options, so the new state of the switch must be
        // stored first. If the transfer fails, the sections are left as they are.
        if (!TransferData(true))
            return;
        RepSectionList::PrepareSectionsWithoutPeople(options());
        NotifyViewChanged();
    });
    grid->addWidget(switch1, row, 0, 1, 2);
    grid->addWidget(switch2, row++, 2, 1, 2);
    auto* buttons = new QHBoxLayout;
    const std::tuple<const char16_t*, int, int> commands[] = {{u"contentDefaultsButton", kDefaults, 18},
        {u"checkAllButton", kCheckAll, 19}, {u"checkNoneButton", kCheckNone, 20}};
    for (const auto& [word, id, label] : commands) {
        QPushButton* b = MakeButton(word, id, Text(label));
        buttons->addWidget(b);
        if (id == kDefaults)
            connect(b, &QPushButton::clicked, this, [this] { Defaults(); });
        else
            connect(b, &QPushButton::clicked, this, [this, id] { CheckAll(id == kCheckAll); });
    }
    buttons->addStretch(1);
    grid->addLayout(buttons, row++, 0, 1, 4);
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
}

// Stores the controls before m_selected moves, because Edited() follows m_selected: the other
// order would write the old selection's values into the new one. A failed store leaves the index
// unchanged.
void CRepContentPage::SelectIndex(int index)
{
    if (!TransferData(true))
        return;
    m_selected = index;
    // Made anew after the store above, so it includes what was just entered for a single
    // selection.
    if (index < 0)
        m_combined = RepBodyPageRules::CombinedContent(options().m_ContentSets);
    TransferData(false);
}

void CRepContentPage::Defaults()
{
    // Edited() is evaluated inside the function, when the change is made. For all selections
    // together SetDefaults receives -1 as the index.
    StoreChangeLoad([this] { Edited().SetDefaults(options().m_ReportType, m_selected); });
}

// Changes only the set being edited. With all selections together that is the combined copy, which
// StoreOptions later carries into the single sets.
void CRepContentPage::CheckAll(bool all)
{
    StoreChangeLoad([this, all] {
        if (all)
            RepBodyPageRules::SetAllContent(Edited());
        else
            RepBodyPageRules::SetNoContent(Edited());
    });
}

// In combined mode the bound rows write into m_combined, and only this step takes the values on to
// the selections. The rows must therefore have stored before it runs. A single selection needs no
// such step, as its rows write straight into the options' list.
void CRepContentPage::StoreOptions()
{
    if (m_selected < 0)
        RepBodyPageRules::ApplyCombinedContent(options().m_ContentSets, m_combined);
}

void CRepContentPage::LoadOptions()
{
    // The reverse of the id - 1 in the click handler. setChecked does not send idClicked, so
    // SelectIndex is not run again.
    if (QAbstractButton* b = m_buttons->button(m_selected + 1))
        b->setChecked(true);
    Enable();
}

void CRepContentPage::Enable()
{
    // A scratch set filled from the controls, so the result follows what is checked on screen.
    // Only these four masks are filled in; a rule in ContentEnablingOf that needs another member
    // needs another line here.
    CRepContentSet shown;
    shown.m_EventBits = list(1500)->GetCheckedMask();
    shown.m_ChoiceBitsA = list(1212)->GetCheckedMask();
    shown.m_KindBitsA = list(1874)->GetCheckedMask();
    shown.m_KindBitsB = list(1207)->GetCheckedMask();
    const RepBodyPageRules::ContentEnabling e = RepBodyPageRules::ContentEnablingOf(shown, m_selected);
    // The second id is the label of the list, so both turn grey together.
    for (int id : {1503, 1912})
        control<QWidget>(id)->setEnabled(e.fixedItems);
    for (int id : {1504, 1913})
        control<QWidget>(id)->setEnabled(e.choicesB);
    for (int id : {1206, 1916})
        control<QWidget>(id)->setEnabled(e.mode);
    control<QWidget>(1876)->setEnabled(e.flag1);
    control<QWidget>(1877)->setEnabled(e.flag2);
}

// Shows as many selection buttons as the report has use for. The button for all together is not
// touched, which is why the ids and texts are read at index + 1.
void CRepContentPage::ShowButtons()
{
    const CRepOptionsDoc& o = options();
    const int last = RepBodyPageRules::LastContentButton(o);
    const QStringList texts = Items(RepStr::kContentButtons);
    // Pedigrees of subtypes 0 to 2 number their selections: index 0 reads as string 542 followed
    // by 1, index 1 by 2. Other reports use the fixed texts.
    const bool numbered = o.m_ReportType == ReportType::kPedigree && o.m_ReportSubtype >= 0 && o.m_ReportSubtype <= 2;
    for (int index = 0; index < 6; ++index) {
        auto* button = control<QRadioButton>(kContentButtonIds[index + 1]);
        button->setVisible(index <= last);
        button->setText(numbered ? QStringLiteral("%1 %2").arg(ResString(542)).arg(index + 1)
                                 : texts.value(index + 1));
    }
}

bool CRepContentPage::OnSetActive()
{
    ShowButtons();
    // The report may now offer fewer buttons than when the selection was made. With a last button
    // of 2, selection 4 has no visible button, so the page falls back to all together before the
    // base class goes on.
    if (m_selected > RepBodyPageRules::LastContentButton(options())) {
        m_selected = -1;
        m_combined = RepBodyPageRules::CombinedContent(options().m_ContentSets);
    }
    return CRepBodyPage::OnSetActive();
}

void CRepContentPage::OptionsReplaced()
{
    // m_combined is a copy, not a view of the options, so it would still show the old sets after a
    // replacement.
    m_combined = RepBodyPageRules::CombinedContent(options().m_ContentSets);
}
