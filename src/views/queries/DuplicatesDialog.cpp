/*
 * Collects the options of a duplicate search from its controls, runs the search and passes the
 * outcome on. m_Options is the state the methods share: UpdateData copies between it and the
 * controls in both directions, UpdateEnabling reads the tests from it, and ResolveIndividual turns
 * typed text into the individual it holds. Search stores the controls, closes the dialog, runs
 * CDuplicateSearch and then calls either the installed BrowserTeller or TellBrowser. A test chosen
 * in a combo must be stored before UpdateEnabling runs, otherwise the count boxes follow the old
 * choice.
 */
#include "views/queries/DuplicatesDialog.h"

#include "foundation/CountStrings.h"
#include "database/BrowserCategories.h"
#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "model/IndNamesSet.h"
#include "model/IndividualsSet.h"
#include "model/ViewKind.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbDatabase.h"
#include "ui/FrameHost.h"
#include "views/database/DataTreeView.h"
#include "views/database/DatabaseBrowser.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kStrFindTitle = 1969;
constexpr int kStrNoDuplicatesTitle = 1967;
constexpr int kStrDuplicatesNoneFound = 2330;
constexpr int kDuplicatesNameOptions = CIndNamesSet::kFindNeverAdd;

// One callback shared by all dialogs of the process, empty until SetBrowserTeller fills it; while
// it is empty, Search uses TellBrowser.
CDuplicatesDialog::BrowserTeller& InstalledTeller()
{
    static CDuplicatesDialog::BrowserTeller teller;
    return teller;
}

// The browser shows the list when there are groups; an open one is brought
// up to date otherwise.
void TellBrowser(CTamrixDoc& database, bool found)
{
    CFrameHost* host = CFrameHost::Main();
    if (!host)
        return;
    // With no groups the flags are 0, so neither creating nor activating is asked for, and the
    // cast below gives null when no browser comes back.
    const int flags = found ? CFrameHost::kViewCreate | CFrameHost::kViewActivate : 0;
    auto* browser = qobject_cast<CDatabaseBrowser*>(host->OpenView(kViewDatabaseBrowser, &database, flags));
    if (!browser)
        return;
    browser->tree()->RefreshCategoryItem(kCodeDuplicates, true);
    if (QMdiSubWindow* frame = found ? host->ActiveChildFrame() : nullptr)
        frame->raise();
}

QSpinBox* CountBox(QWidget* parent, int maximum)
{
    auto* box = new QSpinBox(parent);
    box->setRange(0, maximum);
    return box;
}

} // namespace

CDuplicatesDialog::BrowserTeller CDuplicatesDialog::SetBrowserTeller(BrowserTeller teller)
{
    // After the swap teller holds the previous callback, so a caller can put it back later;
    // installing an empty one brings back TellBrowser.
    std::swap(InstalledTeller(), teller);
    return teller;
}

CDuplicatesDialog::CDuplicatesDialog(CTamrixDoc& database, QWidget* parent)
    : CToolsDialog(kTemplateId, parent)
    , m_database(database)
{
    setObjectName(QStringLiteral("DuplicatesDialog"));
    setWindowTitle(ResString(1964));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Named "surnameTestCombo" and "surnameCountBox" ...
    auto testRow = [&](const QString& word, int comboId, const QString& label, const QStringList& entries,
                       QComboBox*& combo, int countId, QSpinBox*& count, int maximum) {
        combo = new QComboBox(this);
        // UpdateData stores the combo index directly as the test value, so the order of the
        // entries has to match the test constants of CDuplicateSearch. Reordering or inserting an
        // entry changes which test runs.
        combo->addItems(entries);
        NameControl(combo, word + QStringLiteral("TestCombo"), comboId);
        count = CountBox(this, maximum);
        NameControl(count, word + QStringLiteral("CountBox"), countId);
        auto* row = new QHBoxLayout;
        row->addWidget(combo, 1);
        row->addWidget(count);
        form->addRow(label, row);
        // activated is emitted for a choice by the user and not for setCurrentIndex, so
        // UpdateData(false) can load the combos without this handler writing half-loaded controls
        // back into m_Options.
        connect(combo, &QComboBox::activated, this, [this] {
            UpdateData(true);
            UpdateEnabling();
        });
    };
    testRow(QStringLiteral("surname"), kSurnameTest, tr("Surnames:"),
        {tr("Not compared"), tr("First characters equal"), tr("Sound alike"), tr("Equal")}, m_surname, kSurnameChars,
        m_surnameChars, 99);
    testRow(QStringLiteral("given"), kGivenTest, tr("Given names:"),
        {tr("Not compared"), tr("First characters equal"), tr("Sound alike"), tr("Equal up to the surname")}, m_given,
        kGivenChars, m_givenChars, 99);
    const QStringList dateTests{tr("Not compared"), tr("Within years"), tr("Within days"), tr("Equal")};
    testRow(QStringLiteral("birth"), kBirthTest, tr("Birth dates:"), dateTests, m_birth, kBirthCount, m_birthCount, 9999);
    testRow(QStringLiteral("death"), kDeathTest, tr("Death dates:"), dateTests, m_death, kDeathCount, m_deathCount, 9999);
    m_oppositeSex = new QCheckBox(tr("Leave out pairs of &opposite sex"), this);
    m_siblings = new QCheckBox(tr("Leave out s&iblings"), this);
    m_parentChild = new QCheckBox(tr("Leave out &parent and child"), this);
    const struct
    {
        QCheckBox* box;
        const char16_t* word;
        int id;
    } boxes[] = {{m_oppositeSex, u"skipOppositeSexCheck", kSkipOppositeSex},
        {m_siblings, u"skipSiblingsCheck", kSkipSiblings}, {m_parentChild, u"skipParentChildCheck", kSkipParentChild}};
    for (const auto& [box, word, id] : boxes) {
        NameControl(box, word, id);
        form->addRow(QString(), box);
    }
    m_one = new QRadioButton(tr("O&ne individual:"), this);
    NameControl(m_one, u"oneIndividualRadio", kOneIndividual);
    m_individual = new QLineEdit(this);
    NameControl(m_individual, u"individualEdit", kIndividualEdit);
    m_all = new QRadioButton(tr("&All individuals"), this);
    NameControl(m_all, u"allIndividualsRadio", kAllIndividuals);
    auto* one = new QHBoxLayout;
    one->addWidget(m_one);
    one->addWidget(m_individual, 1);
    form->addRow(tr("Compare:"), one);
    form->addRow(QString(), m_all);
    for (QRadioButton* radio : {m_one, m_all})
        connect(radio, &QRadioButton::clicked, this, [this] {
            UpdateData(true);
            UpdateEnabling();
        });
    // Runs when Enter is pressed or the edit loses focus, so there is no lookup at each keystroke.
    connect(m_individual, &QLineEdit::editingFinished, this, &CDuplicatesDialog::ResolveIndividual);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* search = buttons->addButton(tr("&Search"), QDialogButtonBox::AcceptRole);
    NameControl(search, u"searchButton", kCmdSearch);
    QPushButton* defaults = buttons->addButton(tr("&Defaults"), QDialogButtonBox::ResetRole);
    QPushButton* clear = buttons->addButton(tr("C&lear"), QDialogButtonBox::ResetRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    search->setDefault(true);
    connect(search, &QPushButton::clicked, this, [this] { Search(); });
    connect(defaults, &QPushButton::clicked, this, &CDuplicatesDialog::RestoreDefaults);
    connect(clear, &QPushButton::clicked, this, &CDuplicatesDialog::ClearOptions);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // Writes to the controls built above, so it has to come after the last of them exists.
    UpdateData(false);
}

QWidget* CDuplicatesDialog::control(int id) const
{
    return FindControlWidget(this, id);
}

bool CDuplicatesDialog::UpdateData(bool save)
{
    CDuplicateSearch::Options& o = m_Options;
    // These tables pair each control with its field in m_Options, and both directions walk them,
    // so an entry added here is both stored and loaded.
    const std::pair<QComboBox*, int*> tests[] = {
        {m_surname, &o.surnameTest}, {m_given, &o.givenTest}, {m_birth, &o.birthTest}, {m_death, &o.deathTest}};
    const std::pair<QSpinBox*, int*> counts[] = {{m_surnameChars, &o.surnameChars}, {m_givenChars, &o.givenChars},
        {m_birthCount, &o.birthCount}, {m_deathCount, &o.deathCount}};
    const std::pair<QCheckBox*, bool*> skips[] = {
        {m_oppositeSex, &o.skipOppositeSex}, {m_siblings, &o.skipSiblings}, {m_parentChild, &o.skipParentAndChild}};
    if (save) {
        // currentIndex is -1 when a combo has no current entry; that is stored as 0, the first
        // entry.
        for (const auto& [combo, value] : tests)
            *value = std::max(0, combo->currentIndex());
        for (const auto& [box, value] : counts)
            *value = box->value();
        for (const auto& [box, value] : skips)
            *value = box->isChecked();
        // The individual is kept while the one-individual scope is chosen.
        if (!m_one->isChecked())
            o.individual = 0;
        return true;
    }
    UpdateEnabling();
    for (const auto& [combo, value] : tests)
        combo->setCurrentIndex(*value);
    for (const auto& [box, value] : counts)
        box->setValue(*value);
    for (const auto& [box, value] : skips)
        box->setChecked(*value);
    (o.individual > 0 ? m_one : m_all)->setChecked(true);
    // Needed again after the radio buttons are set, because the individual edit is enabled from
    // m_one and not from m_Options.
    UpdateEnabling();
    return true;
}

void CDuplicatesDialog::UpdateEnabling()
{
    const CDuplicateSearch::Options& o = m_Options;
    m_surnameChars->setEnabled(o.surnameTest == CDuplicateSearch::kSurnameStart);
    m_givenChars->setEnabled(o.givenTest == CDuplicateSearch::kGivenStart);
    // The number counts only for the two date tests with a tolerance; for the others the box is
    // disabled but keeps its value.
    m_birthCount->setEnabled(o.birthTest == CDuplicateSearch::kDateYears || o.birthTest == CDuplicateSearch::kDateDays);
    m_deathCount->setEnabled(o.deathTest == CDuplicateSearch::kDateYears || o.deathTest == CDuplicateSearch::kDateDays);
    m_individual->setEnabled(m_one->isChecked());
}

void CDuplicatesDialog::RestoreDefaults()
{
    const int individual = m_Options.individual;
    m_Options = CDuplicateSearch::Options();
    m_Options.individual = individual; // the scope stays
    // UpdateData(false) picks the radio button from the individual alone. With one individual
    // chosen but none resolved yet, individual is 0 and it would switch to all, so the choice is
    // remembered and put back.
    const bool one = m_one->isChecked();
    UpdateData(false);
    (one ? m_one : m_all)->setChecked(true);
    // setChecked emits no clicked signal, so the state of the individual edit has to be refreshed
    // here.
    UpdateEnabling();
}

void CDuplicatesDialog::ClearOptions()
{
    const bool one = m_one->isChecked();
    m_Options = CDuplicateSearch::ClearedOptions(m_Options.individual);
    UpdateData(false);
    (one ? m_one : m_all)->setChecked(true);
    UpdateEnabling();
}

void CDuplicatesDialog::ResolveIndividual()
{
    const QString typed = m_individual->text().trimmed();
    if (typed.isEmpty() || !m_database.GetDatabase()) {
        // An id found for an earlier text must not outlive that text, so the failing paths set 0,
        // which Search refuses when one individual is chosen.
        m_Options.individual = 0;
        return;
    }
    CIndNamesSet names(m_database.GetDatabase());
    const int found = names.FindIndividual(typed, 0, 0, 0, ResString(kStrFindTitle), nullptr, QString(), kDuplicatesNameOptions);
    if (found <= 0) {
        m_Options.individual = 0;
        m_individual->clear();
        return;
    }
    m_Options.individual = found;
    CIndividualsSet people(m_database.GetDatabase());
    people.Open();
    // The id is already stored, so if the record is not found the typed text simply stays. setText
    // does not emit editingFinished, so showing the name starts no further lookup.
    if (people.FindByID(found))
        m_individual->setText(people.GetDisplayName());
    people.Close();
}

int CDuplicatesDialog::Search()
{
    UpdateData(true);
    // With one individual chosen but not resolved, the dialog stays open and nothing is searched.
    if (m_one->isChecked() && m_Options.individual <= 0)
        return -1;
    DbDatabase* db = m_database.GetDatabase();
    if (!db)
        return -1;
    // The dialog goes before the pairs are read.
    done(1);
    // The dialog object is still used after it has closed: m_Options and m_database are read
    // below, so it must live until Search returns.
    CDuplicateSearch search(*db);
    const int groups = search.Search(m_Options);
    // A failed or cancelled search leaves the browser alone and shows no message.
    if (groups < 0 || search.wasCancelled())
        return groups;
    const BrowserTeller& teller = InstalledTeller();
    if (teller)
        teller(m_database, groups > 0);
    else
        TellBrowser(m_database, groups > 0);
    // A declined search has already told the browser above, but it shows no message even with 0
    // groups.
    if (groups == 0 && !search.wasDeclined()) {
        CIndividualsSet people(db);
        people.Open();
        const int individuals = int(people.GetRecordCount());
        ShowMessage(0, QString(), FormatMessage(ResCountString(kStrDuplicatesNoneFound, {individuals}), individuals), ResString(kStrNoDuplicatesTitle));
    }
    return groups;
}
