/*
 * Lets the user choose what a report is about and how far it reaches. The constructor builds the
 * controls for all report types, Attach fits them to the current type, and OnInitDialog ties them
 * to the options document. The selection table carries a number in each row: a record id, -1 for a
 * saved query file, a lower number for a category or list, and 0 for the blank entry row.
 * StoreOptions writes the numbered rows to the lineage and LoadList fills the table from it again,
 * so code that changes the lineage directly first stores the table. While the page fills the table
 * itself, m_loadingList keeps OnListEdited quiet.
 */
#include "views/reports/RepIndividualsPage.h"

#include "database/LineageStruct.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "reportdefs/RepOptionsDoc.h"
#include "reportdefs/RepSection.h"
#include "reportdefs/RepSectionList.h"
#include "reportdefs/ReportOptionStrings.h"
#include "reportdefs/ReportKinds.h"
#include "reportdefs/ReportTypes.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "ui/ApplicationHost.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/RecordPickService.h"
#include "views/database/BrowserPicker.h"
#include "views/database/DataListView.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "views/database/SplitterFrame.h"
#include "views/reports/RepOptionsView.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>

#include <algorithm>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The order is shared with m_bits, the control ids from 1753 and the caption texts, so a change
// here has to be made in all of them.
constexpr int kBits[3] = {RepSelectionRules::kBitSaved, RepSelectionRules::kBitCurrent, RepSelectionRules::kBitAll};

int SubtypeNamesId(int type)
{
    const ReportKindRow* row = FindReportKind(type);
    // A type without a row in the kinds table falls back to the first set of subtype names.
    return row ? row->subtypeNamesId : RepStr::kSubtypesFirst;
}

CRepIndividualsPage::QueryPrompt& SelectionQueryPrompt()
{
    // One prompt serves all pages of this class. It is empty until SetQueryPrompt fills it, and
    // AddQueryFile then asks the application instead.
    static CRepIndividualsPage::QueryPrompt prompt;
    return prompt;
}

DbDatabase* ReportDatabaseOf(const CRepOptionsDoc& options)
{
    // Without a database document the result is null, which is handed on to the name lookups in
    // OnListEdited.
    return options.m_pDatabaseDoc ? options.m_pDatabaseDoc->GetDatabase() : nullptr;
}

} // namespace

CRepIndividualsPage::CRepIndividualsPage()
    : CRepOptionsPage(1577, ResString(RepStr::kPageSelection))
{
    setObjectName(QStringLiteral("selectionPage"));
    m_label = new QLabel(ResString(RepStr::kSelectionLabel), this);
    m_list = new QTableWidget(0, 1, this);
    m_list->setObjectName(QStringLiteral("selectionList"));
    m_list->setHorizontalHeaderLabels({ResString(RepStr::kSelectionHeader)});
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_clear = new QPushButton(ResString(RepStr::kClearSelection), this);
    NameControl(m_clear, u"clearButton", 1671);
    m_pick = new QPushButton(ResString(RepStr::kPick), this);
    NameControl(m_pick, u"pickButton", 2295);
    // One resource holds four texts, told apart by the last argument: 0 and 1 caption these two
    // buttons, 2 heads the file prompt and 3 is the message for a missing file.
    m_fromBrowser = new QPushButton(ResString(RepStr::kFromBrowser, 0, 0), this);
    NameControl(m_fromBrowser, u"fromBrowserButton", 1135);
    m_queryFile = new QPushButton(ResString(RepStr::kFromBrowser, 0, 1), this);
    NameControl(m_queryFile, u"queryFileButton", 1224);

    m_subtype = new QComboBox(this);
    NameControl(m_subtype, u"subtypeCombo", 1742);
    m_generations = new QButtonGroup(this);
    auto* all = new QRadioButton(ResString(RepStr::kAllGenerations), this);
    auto* limited = new QRadioButton(ResString(RepStr::kLimitedGenerations), this);
    // The button ids are the values of m_GenerationsMode. ApplyEnabling relies on 1 meaning the
    // limited range.
    m_generations->addButton(all, 0);
    m_generations->addButton(limited, 1);
    m_first = new QLineEdit(this);
    NameControl(m_first, u"firstEdit", 1264);
    m_last = new QLineEdit(this);
    NameControl(m_last, u"lastEdit", 1276);
    m_web = new QCheckBox(ResString(RepStr::kWebOutput), this);
    NameControl(m_web, u"webCheck", 1277);
    // The three captions come from one text split at semicolons. If there are too few parts,
    // value() gives an empty caption and does not read past the end.
    const QStringList bitTexts = ResString(RepStr::kSelectionBits).split(u';');
    for (int i = 0; i < 3; ++i) {
        m_bits[i] = new QCheckBox(bitTexts.value(i), this);
        NameControl(m_bits[i], QStringLiteral("bitCheck%1").arg(i + 1), 1753 + i);
    }

    m_labelBox = new QWidget(this);
    auto* labels = new QFormLayout(m_labelBox);
    labels->setContentsMargins(0, 0, 0, 0);
    m_across = new QLineEdit(m_labelBox);
    m_down = new QLineEdit(m_labelBox);
    m_width = new QLineEdit(m_labelBox);
    m_height = new QLineEdit(m_labelBox);
    labels->addRow(ResString(RepStr::kLabelsAcross), m_across);
    labels->addRow(ResString(RepStr::kLabelsDown), m_down);
    labels->addRow(ResString(RepStr::kLabelWidth), m_width);
    labels->addRow(ResString(RepStr::kLabelHeight), m_height);
    m_pedigreeBox = new QWidget(this);
    auto* pedigree = new QFormLayout(m_pedigreeBox);
    pedigree->setContentsMargins(0, 0, 0, 0);
    m_pedigree = new QComboBox(m_pedigreeBox);
    NameControl(m_pedigree, u"pedigreeCombo", 1747);
    m_pedigree->addItems(ResString(RepStr::kPedigreeChoices).split(u';'));
    m_pedigreeNumber = new QLineEdit(m_pedigreeBox);
    NameControl(m_pedigreeNumber, u"pedigreeNumberEdit", 1281);
    const QStringList pedigreeTexts = ResString(RepStr::kPedigreeTexts).split(u';');
    pedigree->addRow(pedigreeTexts.value(0), m_pedigree);
    pedigree->addRow(pedigreeTexts.value(1), m_pedigreeNumber);
    m_familyBox = new QWidget(this);
    auto* family = new QFormLayout(m_familyBox);
    family->setContentsMargins(0, 0, 0, 0);
    m_family = new QComboBox(m_familyBox);
    NameControl(m_family, u"familyCombo", 1027);
    const QStringList familyTexts = ResString(RepStr::kFamilyChoices).split(u';');
    // The first part of the text is the caption of the row, so the combo's items start at part 1.
    m_family->addItems(familyTexts.mid(1));
    family->addRow(familyTexts.value(0), m_family);
    m_addressBox = new QWidget(this);
    auto* address = new QFormLayout(m_addressBox);
    address->setContentsMargins(0, 0, 0, 0);
    m_address = new QLineEdit(m_addressBox);
    address->addRow(ResString(RepStr::kReturnAddress), m_address);

    // The report kind's further choices; which are shown and usable
    // follows the report type (ApplyEnabling).
    const QStringList choiceTexts = ResString(RepStr::kSelectionChoices).split(u';');
    auto* choices = new QFormLayout;
    const auto addCombo = [&](int id, const char16_t* name, int label, int firstItem, int itemCount) {
        auto* combo = new QComboBox(this);
        NameControl(combo, QStringView(name).toString(), id);
        combo->addItems(choiceTexts.mid(firstItem, itemCount));
        auto* caption = new QLabel(choiceTexts.value(label), this);
        choices->addRow(caption, combo);
        // OnInitDialog and ApplyEnabling find the control again by this id. The caption is kept in
        // a second map so that it can be hidden together with its control.
        m_choices.insert(id, combo);
        m_choiceLabels.insert(id, caption);
    };
    const auto addEdit = [&](int id, const char16_t* name, int label) {
        auto* edit = new QLineEdit(this);
        NameControl(edit, QStringView(name).toString(), id);
        auto* caption = new QLabel(choiceTexts.value(label), this);
        choices->addRow(caption, edit);
        m_choices.insert(id, edit);
        m_choiceLabels.insert(id, caption);
    };
    const auto addCheck = [&](int id, const char16_t* name, int label) {
        // A check box carries its own text, so it has no entry in m_choiceLabels and the lookup
        // there gives null.
        auto* box = new QCheckBox(choiceTexts.value(label), this);
        NameControl(box, QStringView(name).toString(), id);
        choices->addRow(box);
        m_choices.insert(id, box);
    };
    addCombo(1741, u"entriesCombo", 0, 17, 3);
    addCombo(1740, u"relationCombo", 1, 20, 4);
    m_relatives = new QButtonGroup(this);
    for (int mode = 0; mode < 3; ++mode) {
        auto* radio = new QRadioButton(choiceTexts.value(5 + mode), this);
        NameControl(radio, QStringLiteral("relativesRadio%1").arg(mode), 1748 + mode);
        // The group uses the mode, 0 to 2, as the button id and so as the value bound to
        // m_FamilyIndividualMode. The control ids 1748 to 1750 are for showing and hiding.
        m_relatives->addButton(radio, mode);
        choices->addRow(radio);
        m_choices.insert(1748 + mode, radio);
    }
    addCheck(1269, u"generationSwitchCheck", 10);
    addCheck(1151, u"chartSwitchCheck", 11);
    addCheck(1275, u"blankChildRowsCheck", 12);
    addEdit(1915, u"familyCountEdit", 2);
    addCheck(1279, u"listOption1279Check", 13);
    addCheck(1280, u"listOption1280Check", 14);
    addCheck(1282, u"listOption1282Check", 15);
    addCheck(2557, u"projectHierarchyCheck", 16);
    addEdit(1916, u"rowLimitEdit", 3);
    addEdit(1097, u"pedigreeTextEdit", 4);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_label, 0, 0, 1, 2);
    grid->addWidget(m_list, 1, 0, 6, 1);
    auto* side = new QFormLayout;
    side->addRow(ResString(RepStr::kSubtype), m_subtype);
    side->addRow(all);
    side->addRow(limited);
    m_firstLabel = new QLabel(ResString(RepStr::kFirstGeneration), this);
    m_lastLabel = new QLabel(ResString(RepStr::kLastGeneration), this);
    side->addRow(m_firstLabel, m_first);
    side->addRow(m_lastLabel, m_last);
    side->addRow(m_pedigreeBox);
    side->addRow(m_familyBox);
    side->addRow(m_web);
    for (QCheckBox* box : m_bits)
        side->addRow(box);
    side->addRow(m_labelBox);
    side->addRow(m_addressBox);
    side->addRow(choices);
    side->addRow(m_pick);
    side->addRow(m_fromBrowser);
    side->addRow(m_queryFile);
    side->addRow(m_clear);
    grid->addLayout(side, 1, 1);
    grid->setColumnStretch(0, 1);

    // This signal also comes when code changes a cell, not just when the user types, which is why
    // the filling code raises m_loadingList.
    connect(m_list, &QTableWidget::cellChanged, this, &CRepIndividualsPage::OnListEdited);
    connect(m_pick, &QPushButton::clicked, this, &CRepIndividualsPage::PickRecord);
    connect(m_fromBrowser, &QPushButton::clicked, this, &CRepIndividualsPage::AddFromBrowser);
    connect(m_queryFile, &QPushButton::clicked, this, &CRepIndividualsPage::AddQueryFile);
    // A double click on a blank row picks a record, on a filled one it opens the record. For a
    // query, category or list row OpenRow returns false and nothing opens.
    connect(m_list, &QTableWidget::cellDoubleClicked, this, [this](int row) {
        const QTableWidgetItem* item = m_list->item(row, 0);
        if (item && item->text().isEmpty())
            PickRecord();
        else
            OpenRow(row);
    });
    connect(m_clear, &QPushButton::clicked, this, [this] {
        m_loadingList = true;
        m_list->setRowCount(0);
        AppendNewRow();
        m_loadingList = false;
        // The members themselves go when the store finds no numbered row in the table. The bits
        // are cleared too, since Attach and Rebuild would otherwise bring their members back.
        Changed(ChangeShape::StoreNotifyReload, [this] { options().m_SelectionBits = 0; });
    });
}

QCheckBox* CRepIndividualsPage::bitBox(int bit) const
{
    for (int i = 0; i < 3; ++i) {
        if (kBits[i] == bit)
            return m_bits[i];
    }
    // A value that is not one of the three bits gives null, so callers have to check the result.
    return nullptr;
}

void CRepIndividualsPage::Attach(CRepOptionsView* view)
{
    CRepOptionsPage::Attach(view);
    const int type = options().m_ReportType;
    // Emptied first, so that attaching again does not add a second set of names below the first.
    m_subtype->clear();
    m_subtype->addItems(ResString(SubtypeNamesId(type)).split(u';'));
    if (const QString name = ReportKindName(type); !name.isEmpty())
        m_label->setText(name + u':');
    // Lists and the calendar do not count generations, so both radio buttons, both fields and
    // their captions are hidden here. Whether the visible fields can be used is settled later in
    // ApplyEnabling.
    const bool genealogical = !ReportType::IsList(type) && type != ReportType::kCalendar;
    for (QAbstractButton* b : m_generations->buttons())
        b->setVisible(genealogical);
    for (QWidget* w : std::initializer_list<QWidget*>{m_first, m_last, m_firstLabel, m_lastLabel})
        w->setVisible(genealogical);
    m_pedigreeBox->setVisible(type == ReportType::kPedigree);
    m_familyBox->setVisible(type == ReportType::kFamily);
    // The members the option bits stand for are listed from the start: the
    // record the open window of the report's kind shows among them, so that
    // a report opened beside a person is about that person.
    for (const int bit : {RepSelectionRules::kBitAll, RepSelectionRules::kBitSaved}) {
        if (options().m_SelectionBits & bit)
            RepSelectionRules::ApplyOptionBit(options(), bit, true);
    }
    // The current record is handled apart from the other two bits because it has to be read from
    // an open window. A result of 0 means there is none, and nothing is added.
    if (options().m_SelectionBits & RepSelectionRules::kBitCurrent) {
        if (const int current = CurrentRecordMember(); current != 0)
            options().GetLineage().SetMember(current, true);
    }
}

bool CRepIndividualsPage::OnInitDialog()
{
    if (!COptionsPage::OnInitDialog())
        return false;
    CRepOptionsDoc& doc = options();
    // The store turns index -1, a combo without a current item, into 0, so m_ReportSubtype does
    // not become negative here.
    BindRow({m_subtype, [this] { m_subtype->setCurrentIndex(options().m_ReportSubtype); }, {},
        [this] { options().m_ReportSubtype = std::max(0, m_subtype->currentIndex()); }});
    // Beyond storing the index, a user's choice runs ApplySubtype. Loading sets the index without
    // this signal and so leaves the options as they were read.
    connect(m_subtype, &QComboBox::activated, this, [this](int index) {
        Changed(ChangeShape::StoreReloadNotify, [this, index] { RepSelectionRules::ApplySubtype(options(), index); });
    });
    BindChoice(m_generations, doc.m_GenerationsMode, ChangeShape::StoreReloadNotify);
    BindNumber(m_first, doc.m_FirstGeneration, 0, 999);
    BindNumber(m_last, doc.m_LastGeneration, 0, 999);
    // Any value other than 0 shows as ticked, and the store writes back exactly 1 or 0.
    BindRow({m_web, [this] { m_web->setChecked(options().m_WebOutput != 0); }, {},
        [this] { options().m_WebOutput = m_web->isChecked() ? 1 : 0; }});
    // Every click on web output makes sure the endnotes are written.
    connect(m_web, &QCheckBox::clicked, this, [this] {
        Changed(ChangeShape::StoreNotifyReload, [this] {
            options().m_Endnotes = 1;
            RepSectionList::SetSection(options(), CRepSection::kEndnotes, true, RepSectionList::kNaturalPlace);
        });
    });
    for (int i = 0; i < 3; ++i) {
        QCheckBox* box = m_bits[i];
        const int bit = kBits[i];
        // The store part is left empty on purpose: the bits change in the click handler below,
        // together with the members they stand for, and an ordinary store must not touch one
        // without the other.
        BindRow({box, [this, box, bit] { box->setChecked(options().m_SelectionBits & bit); }, {}, {}});
        connect(box, &QCheckBox::clicked, this, [this, bit](bool on) {
            // The current record is read before the page changes anything.
            const int current = bit == RepSelectionRules::kBitCurrent ? CurrentRecordMember() : 0;
            Changed(ChangeShape::StoreNotifyReload, [this, bit, on, current] {
                RepSelectionRules::ApplyOptionBit(options(), bit, on);
                // The same handler serves both directions: ticking adds the record now shown in
                // the window and unticking takes that one out. With current at 0 just the bit is
                // applied.
                if (current != 0)
                    options().GetLineage().SetMember(current, on);
            });
        });
    }
    BindNumber(m_across, doc.m_LabelsAcross, 0, 99);
    BindNumber(m_down, doc.m_LabelsDown, 0, 99);
    // Sizes are stored in thousandths: 2625 shows as 2.625. Going back, 0.5 is added because int()
    // cuts off the fraction, so 1.2346 becomes 1235.1 and is stored as 1235, not 1234.
    const MeasureUnits inches{[](int stored) { return stored / 1000.0; }, [](double shown) { return int(shown * 1000.0 + 0.5); }};
    BindMeasure(m_width, doc.m_LabelWidth, inches);
    BindMeasure(m_height, doc.m_LabelHeight, inches);
    BindText(m_address, doc.ReturnAddress());
    // Generations per chart, 4 to 6, stored as such; anything below 5 shows
    // as the first choice.
    BindRow({m_pedigree,
        [this] { m_pedigree->setCurrentIndex(options().m_PedigreeChoice >= 5 ? std::min(options().m_PedigreeChoice - 4, 2) : 0); },
        {}, [this] { options().m_PedigreeChoice = std::max(0, m_pedigree->currentIndex()) + 4; }});
    connect(m_pedigree, &QComboBox::activated, this, [this] { Changed(ChangeShape::Notify); });
    BindNumber(m_pedigreeNumber, doc.m_PedigreeNumber, 0, 99999);
    BindIndex(m_family, doc.m_FamilyChoice);
    // The casts below are unchecked. They rely on the constructor having entered a combo, check
    // box or line edit under exactly this id, so an id and its control kind have to be changed in
    // both places.
    BindIndex(static_cast<QComboBox*>(m_choices.value(1741)), doc.m_FirstChoice);
    BindIndex(static_cast<QComboBox*>(m_choices.value(1740)), doc.m_SecondChoice);
    // These change what else can be chosen: the page stores, sets the
    // enabling again and tells the view.
    BindChoice(m_relatives, doc.m_FamilyIndividualMode, ChangeShape::StoreReloadNotify);
    BindCheck(static_cast<QCheckBox*>(m_choices.value(1275)), doc.m_Switch1275, ChangeShape::StoreReloadNotify);
    const std::pair<int, int*> switches[] = {{1269, &doc.m_Switch1269}, {1151, &doc.m_Switch1151},
        {1279, &doc.m_ListOption1279}, {1280, &doc.m_ListOption1280}, {1282, &doc.m_ListOption1282},
        {2557, &doc.m_ProjectOption}};
    // The table is local, but the binding receives the document's own member through the pointer
    // and so does not depend on the table afterwards.
    for (const auto& [id, member] : switches)
        BindCheck(static_cast<QCheckBox*>(m_choices.value(id)), *member);
    BindNumber(static_cast<QLineEdit*>(m_choices.value(1915)), doc.m_FamilyCount, 0, 99);
    BindNumber(static_cast<QLineEdit*>(m_choices.value(1916)), doc.m_ListOptionNumber, 0, 999999);
    BindText(static_cast<QLineEdit*>(m_choices.value(1097)), doc.m_PedigreeText);
    return true;
}

void CRepIndividualsPage::LoadOptions()
{
    LoadList();
    ApplyEnabling();
}

void CRepIndividualsPage::ApplyEnabling()
{
    // The rules below read the options and not the controls. A choice that affects them therefore
    // has to be stored before this runs, which is why such controls are bound with
    // StoreReloadNotify.
    const CRepOptionsDoc& doc = options();
    const bool limited = doc.m_GenerationsMode == 1;
    m_first->setEnabled(limited);
    // A family report leaves the last generation disabled even when the limited range is chosen.
    m_last->setEnabled(limited && doc.m_ReportType != ReportType::kFamily);
    const bool list = ReportType::IsList(doc.m_ReportType);
    // Label sizes and the return address belong to one list subtype each, so at most one of the
    // two boxes is visible.
    m_labelBox->setVisible(list && doc.m_ReportSubtype == RepSelectionRules::kSubtypeLabels);
    m_addressBox->setVisible(list && doc.m_ReportSubtype == RepSelectionRules::kSubtypeEnvelopes);
    // Of the list reports only the individuals list reads saved queries.
    m_queryFile->setEnabled(!list || doc.m_ReportType == ReportType::kIndividualsList);
    // The third pedigree form draws no separate charts.
    m_pedigreeBox->setEnabled(!(doc.m_ReportType == ReportType::kPedigree && doc.m_ReportSubtype == 2));

    // The further choices: shown for the report types that read them,
    // usable while the rest of the page makes them mean something.
    const int type = doc.m_ReportType;
    const int subtype = doc.m_ReportSubtype;
    const bool plain = type == 0 || type == ReportType::kDescendant || type == ReportType::kBare;
    const bool familyOrIndividual = type == ReportType::kFamily || type == ReportType::kIndividual;
    // For family and individual reports the first relatives mode, 0, turns the generation switch
    // 1269 off; for the other types the mode plays no part.
    const bool generationsRule = !familyOrIndividual || doc.m_FamilyIndividualMode != 0;
    // Used below just for 1151 and 1097, which are visible on pedigree reports alone. In effect
    // pedigree subtype 2 disables them and the other subtypes leave them usable.
    const bool chartChoices = type != ReportType::kAncestor && type != ReportType::kFamily
        && !(type == ReportType::kPedigree && subtype == 2);
    // An id without a control or without a caption is passed over, which is how check boxes and
    // radio buttons go through the same helper.
    const auto show = [this](int id, bool visible, bool enabled) {
        if (QWidget* control = m_choices.value(id)) {
            control->setVisible(visible);
            control->setEnabled(enabled);
        }
        if (QLabel* caption = m_choiceLabels.value(id))
            caption->setVisible(visible);
    };
    show(1740, type == ReportType::kAncestor || plain, true);
    show(1741, type == ReportType::kOutline || plain, type != ReportType::kOutline);
    for (int id : {1748, 1749, 1750})
        show(id, familyOrIndividual, true);
    show(1269, !list && type != ReportType::kCalendar, generationsRule);
    show(1151, type == ReportType::kPedigree, chartChoices);
    show(1097, type == ReportType::kPedigree, chartChoices);
    show(1275, !list && type != ReportType::kPedigree && type != ReportType::kOutline
            && type != ReportType::kIndividual && type != ReportType::kCalendar, true);
    // The count is usable for family subtype 0 while switch 1275 is on. That dependence is the
    // reason ticking 1275 has to reload the page.
    show(1915, type == ReportType::kFamily, type == ReportType::kFamily && subtype == 0 && doc.m_Switch1275 != 0);
    show(1279, list, list && subtype == 2);
    show(1280, list, list && subtype >= 0 && subtype <= 4);
    show(1282, list, list && subtype == 2);
    show(1916, list, list);
    show(2557, type == ReportType::kProjectsList, true);
    // The first mode's wording names what the report is of.
    const QStringList choiceTexts = ResString(RepStr::kSelectionChoices).split(u';');
    // Part 8 is the wording for a family report, 9 for an individual one, and 5 for the rest, the
    // text the button was built with.
    if (auto* onlyChosen = qobject_cast<QAbstractButton*>(m_choices.value(1748)))
        onlyChosen->setText(choiceTexts.value(type == ReportType::kFamily ? 8 : type == ReportType::kIndividual ? 9 : 5));
    // The empty-values switch says what it leaves out in the list's layout.
    if (auto* empty = qobject_cast<QAbstractButton*>(m_choices.value(1280)))
        empty->setText(choiceTexts.value(subtype == 0 ? 14 : subtype == 2 ? 24 : 25));
}

void CRepIndividualsPage::StoreOptions()
{
    QList<RepSelectionRow> rows;
    for (int r = 0; r < m_list->rowCount(); ++r) {
        const QTableWidgetItem* item = m_list->item(r, 0);
        if (!item)
            continue;
        const int member = item->data(Qt::UserRole).toInt();
        // Rows numbered 0 are left out: the blank entry row, and a new row whose typed text
        // matched nobody. The text goes along with the number because a query row is known by its
        // file path and not by its -1.
        if (member != 0)
            rows.append({member, item->text()});
    }
    RepSelectionRules::StoreRows(options().GetLineage(), rows);
}

void CRepIndividualsPage::LoadList()
{
    // Inserting items emits cellChanged. Without the flag every loaded row would be looked up
    // again as if the user had typed it.
    m_loadingList = true;
    m_list->setRowCount(0);
    const QList<RepSelectionRow> rows =
        RepSelectionRules::RowsOf(options().GetLineage(), options().m_pDatabaseDoc, options().m_ReportType);
    for (const RepSelectionRow& row : rows) {
        const int r = m_list->rowCount();
        m_list->insertRow(r);
        auto* item = new QTableWidgetItem(row.text);
        // The number in the user role is what counts when the table is stored; the text is there
        // for the reader and for query paths.
        item->setData(Qt::UserRole, row.member);
        m_list->setItem(r, 0, item);
    }
    AppendNewRow();
    m_loadingList = false;
}

// Adds the blank row in which the next person is typed. Its number 0 keeps it out of the lineage.
// Callers hold m_loadingList while calling, so that the new item is not taken for an edit.
void CRepIndividualsPage::AppendNewRow()
{
    const int r = m_list->rowCount();
    m_list->insertRow(r);
    auto* item = new QTableWidgetItem;
    item->setData(Qt::UserRole, 0);
    item->setToolTip(ResString(RepStr::kSelectionNewRow));
    m_list->setItem(r, 0, item);
}

void CRepIndividualsPage::TypeIntoRow(int row, const QString& text)
{
    if (row < 0 || row >= m_list->rowCount())
        return;
    // The flag is not raised here, so the text goes through OnListEdited just as if it had been
    // typed. A row outside the table is ignored.
    m_list->item(row, 0)->setText(text);
}

void CRepIndividualsPage::OnListEdited(int row, int column)
{
    if (m_loadingList || column != 0)
        return;
    QTableWidgetItem* item = m_list->item(row, 0);
    if (!item || item->text().isEmpty())
        return;
    const int id = RepSelectionRules::ResolveTypedIndividual(ReportDatabaseOf(options()), item->text());
    // Raised because setData and setText on the item would emit cellChanged and call this method
    // again.
    m_loadingList = true;
    if (id > 0) {
        // The person's own name replaces what was typed.
        item->setData(Qt::UserRole, id);
        item->setText(RepSelectionRules::RecordName(ReportDatabaseOf(options()), options().m_ReportType, id));
    }
    // Keeps one blank row at the end. If row 2 of a table with three rows is resolved to person
    // 57, a blank row 3 follows; editing an earlier row adds nothing, nor does a last row that
    // still has number 0.
    if (row == m_list->rowCount() - 1 && item->data(Qt::UserRole).toInt() != 0)
        AppendNewRow();
    m_loadingList = false;
    NotifyViewChanged();
}

void CRepIndividualsPage::PickRecord()
{
    CRecordPickService* pickers = GetRecordPickService();
    // Rows typed so far are stored before the picker opens, because the reload at the end fills
    // the table from the lineage and would drop anything not stored.
    if (!pickers || !TransferData(true))
        return;
    RecordPickRequest request;
    request.doc = options().m_pDatabaseDoc;
    request.typeCode = RepSelectionRules::RecordKindOf(options().m_ReportType).viewKind;
    request.parent = this;
    int id = 0;
    // Anything but a return of 1 with a positive id leaves the selection unchanged.
    if (pickers->PickRecord(request, id) != 1 || id <= 0)
        return;
    CLineageStruct& selection = options().GetLineage();
    // Picking someone already listed adds no second entry, though the view is still told and the
    // table reloaded.
    if (!selection.m_Members.contains(id))
        selection.m_Members.append(id);
    NotifyViewChanged();
    TransferData(false);
}

void CRepIndividualsPage::Rebuild()
{
    CRepOptionsDoc& doc = options();
    CLineageStruct& selection = doc.GetLineage();
    // Both lists are emptied together, as the names belong to query entries among the members.
    // Records picked by hand and query files are lost here; what comes back is what the option
    // bits stand for.
    selection.m_Members.clear();
    selection.m_MemberNames.clear();
    // Copied before the loop, since ApplyOptionBit is given the same document and the loop should
    // follow the bits as they were at the start.
    const int bits = doc.m_SelectionBits;
    for (const int bit : {RepSelectionRules::kBitCurrent, RepSelectionRules::kBitAll, RepSelectionRules::kBitSaved}) {
        if (bits & bit)
            RepSelectionRules::ApplyOptionBit(doc, bit, true);
    }
}

// Gives the member number for what an open window shows, or 0 when there is no frame, no document,
// no such window or no record. It asks for views with flags 0, unlike OpenRow, which passes the
// create and activate flags.
int CRepIndividualsPage::CurrentRecordMember() const
{
    CFrameHost* frame = CFrameHost::Main();
    CTamrixDoc* doc = options().m_pDatabaseDoc;
    if (!frame || !doc)
        return 0;
    const int type = options().m_ReportType;
    if (type == ReportType::kListsList) {
        // The list the database browser's tree shows.
        auto* browser = qobject_cast<CDatabaseBrowser*>(frame->OpenView(kViewDatabaseBrowser, doc, 0));
        const int code = browser ? browser->tree()->GetSelectedData() : 0;
        // Tree codes are folded below -1, because -1 itself marks a query file: code 1 becomes -2
        // and code 4 becomes -5. AddFromBrowser uses the same rule, so both have to change
        // together.
        return code > 0 ? -1 - code : 0;
    }
    // The record the open window of the report's kind shows.
    auto* record = qobject_cast<CMyDaoRecordView*>(frame->OpenView(RepSelectionRules::RecordKindOf(type).viewKind, doc, 0));
    const int id = record ? record->GetShownID() : 0;
    return id > 0 ? id : 0;
}

void CRepIndividualsPage::AddFromBrowser()
{
    CTamrixDoc* doc = options().m_pDatabaseDoc;
    // The table is stored before the browser opens, so that the reload after the pick does not
    // lose typed rows. A failed store ends the action.
    if (!CFrameHost::Main() || !doc || !TransferData(true))
        return;
    const BrowserPick pick = PickRecordsInBrowser(
        doc, QString(QLatin1Char(RepSelectionRules::RecordKindOf(options().m_ReportType).letter)));
    if (!pick.taken)
        return;
    // A copy, because the tree's own entry may be added: a whole tree with code 7 puts -8 behind
    // the picked records.
    QList<int> members = pick.records;
    // The category or list the tree shows.
    if (pick.wholeTree && pick.treeCode > 0)
        members << -1 - pick.treeCode;
    Changed(ChangeShape::StoreNotifyReload, [this, members] {
        for (const int member : members)
            options().GetLineage().SetMember(member, true);
    });
}

bool CRepIndividualsPage::OpenRow(int row)
{
    const QTableWidgetItem* item = m_list->item(row, 0);
    CFrameHost* frame = CFrameHost::Main();
    CTamrixDoc* doc = options().m_pDatabaseDoc;
    const int id = item ? item->data(Qt::UserRole).toInt() : 0;
    // Query, category and list rows have negative numbers and the blank row has 0. None of them is
    // a record a window could show.
    if (id <= 0 || !frame || !doc)
        return false;
    auto* record = qobject_cast<CMyDaoRecordView*>(frame->OpenView(RepSelectionRules::RecordKindOf(options().m_ReportType).viewKind,
        doc, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    if (!record)
        return false;
    record->GoToRecord(id, true);
    return true;
}

CRepIndividualsPage::QueryPrompt CRepIndividualsPage::SetQueryPrompt(QueryPrompt prompt)
{
    // The swap leaves the previous prompt in the parameter, which is returned. A caller can pass
    // it back later to restore the earlier state, and passing an empty prompt brings back the
    // application's file dialog.
    std::swap(SelectionQueryPrompt(), prompt);
    return prompt;
}

void CRepIndividualsPage::AddQueryFile()
{
    QString path;
    bool chosen = false;
    // An installed prompt takes precedence and the application's dialog is then not asked. With
    // neither of them, chosen stays false and the method ends without a change.
    if (const QueryPrompt& prompt = SelectionQueryPrompt())
        chosen = prompt(path);
    else if (CApplicationHost* application = CApplicationHost::Current())
        chosen = application->PromptFileName(path, ResString(RepStr::kFromBrowser, 0, 2), true, CApplicationHost::kFileQuery);
    if (!chosen || path.isEmpty())
        return;
    const auto selectRowOf = [this](const QString& file) {
        for (int r = 0; r < m_list->rowCount(); ++r) {
            const QTableWidgetItem* item = m_list->item(r, 0);
            // The -1 is checked as well as the text, so a person whose name happens to equal the
            // path is not matched. Letter case is ignored, so the same path typed in capitals
            // counts as already listed.
            if (item && item->data(Qt::UserRole).toInt() == -1 && item->text().compare(file, Qt::CaseInsensitive) == 0) {
                m_list->setCurrentCell(r, 0);
                return true;
            }
        }
        return false;
    };
    // A file that is already in the list is just selected; no second entry is made.
    if (selectRowOf(path))
        return;
    if (!QFileInfo(path).isFile()) {
        ErrorBox(ResString(RepStr::kFromBrowser, 0, 3), path);
        return;
    }
    Changed(ChangeShape::StoreNotifyReload, [this, path] {
        // The -1 and its path are appended in one step, since the number alone does not say which
        // file is meant.
        options().GetLineage().m_Members << -1;
        options().GetLineage().m_MemberNames << path;
    });
    // Done after the change, when the reload has built the table anew: the row for the path did
    // not exist before.
    selectRowOf(path);
}
