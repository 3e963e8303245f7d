// The events page's witness list, its citation buttons and its sentence
// dialogs: the part of CEventsPage that cites and narrates the event.
#include "views/individuals/EventsPage.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "individuals/EventCitationItems.h"
#include "model/DataItems.h"
#include "model/EventRoleSet.h"
#include "model/EventTagsSet.h"
#include "model/EventTemplatesSet.h"
#include "model/EventsSet.h"
#include "model/IndividualsSet.h"
#include "model/RecordTypes.h"
#include "model/RecordsetOwner.h"
#include "model/WitnessesSet.h"
#include "platform/MessageBoxes.h"
#include "ui/ControlNames.h"
#include "ui/RecordViewCitations.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/list/MyListCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/ParticipantSentenceDialog.h"
#include "views/individuals/WitnessDialog.h"
#include "views/sources/CitationQualityButton.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

enum : int {
    kStrWitnessName = 41736,
    kStrWitnessRole = 41647,
    kStrOwnSentenceTip = 1977,
    kStrCitationTip = 1978,
    kStrExcludeTip = 1805,
    kStrWitnesses = 42030,
    kStrTagLanguageQuestion = 2561,
    kStrTagLanguageCaption = 2562,
    kStrOpenWitness = 2309,
    kStrMarkWitness = 2032,
    kStrDeleteWitness = 2310,
    kStrOpenWitnessPerson = 2933,
};

// The values are positions in the list, so their order has to match the order of the
// InsertTypedColumn calls in BuildWitnessControls.
enum WitnessColumn : int { kColumnName = 0, kColumnRole = 1, kColumnSentence = 2, kColumnCitation = 3, kColumnExclude = 4 };

// The witness list's options and its name column's links (individuals).
constexpr unsigned kWitnessListFlags = 0x4F;
constexpr unsigned kWitnessNameLink = 0x2040C044;

// The runner is one static object shared by all pages and stays empty until it is set.
// OpenWitnessDialog tests it and runs the dialog modally when it is empty.
CEventsPage::WitnessDialogRunner& WitnessRunner()
{
    static CEventsPage::WitnessDialogRunner runner;
    return runner;
}

// Kept in the same way for OpenSentenceDialog, and apart from the witness runner, so either one
// can be replaced alone.
CEventsPage::SentenceDialogRunner& SentenceRunner()
{
    static CEventsPage::SentenceDialogRunner runner;
    return runner;
}

} // namespace

// The former runner is handed back so that the caller can restore it later. Setting an empty
// runner brings back the modal dialog.
CEventsPage::WitnessDialogRunner CEventsPage::SetWitnessDialogRunner(WitnessDialogRunner runner)
{
    WitnessDialogRunner previous = std::move(WitnessRunner());
    WitnessRunner() = std::move(runner);
    return previous;
}

// The replacement holds for every page, not just one, until the returned runner is set again.
CEventsPage::SentenceDialogRunner CEventsPage::SetSentenceDialogRunner(SentenceDialogRunner runner)
{
    SentenceDialogRunner previous = std::move(SentenceRunner());
    SentenceRunner() = std::move(runner);
    return previous;
}

// The sentence button, the edit fields and the participant chooser are connected here, so they
// must have been created before this is called.
void CEventsPage::BuildWitnessControls(QGridLayout* grid, int row)
{
    m_witnessList = new CMyListCtrl(this);
    NameControl(m_witnessList, u"witnessList", 1617);
    m_witnessList->SetListFlags(kWitnessListFlags);
    m_witnessList->InsertTypedColumn(CMyListCtrl::kCellEdit, kWitnessNameLink, ResString(kStrWitnessName, kResCapital), 225);
    m_witnessList->InsertTypedColumn(CMyListCtrl::kCellCombo, 2, ResString(kStrWitnessRole, kResCapital), 160);
    m_witnessList->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QString(), 22, ResString(kStrOwnSentenceTip));
    m_witnessList->InsertTypedColumn(CMyListCtrl::kCellImage, 0, QString(), 22, ResString(kStrCitationTip));
    m_witnessList->InsertTypedColumn(CMyListCtrl::kCellCheck, 0, QString(), 22, ResString(kStrExcludeTip));
    m_witnessList->SetColumnImage(kColumnSentence, QIcon::fromTheme(QStringLiteral("format-justify-left")));
    m_witnessList->SetColumnImage(kColumnCitation, QIcon::fromTheme(QStringLiteral("emblem-documents")));
    m_witnessList->SetColumnImage(kColumnExclude, QIcon::fromTheme(QStringLiteral("list-remove")));
    // The order of the rows is the order of the witnesses, which ReorderWitnesses reads from top
    // to bottom. Sorting by a column would break that link.
    m_witnessList->SetNoSort(true);
    // What the view's commands say on the list: a row opens, marks and
    // deletes its witness; the name column opens the witness's individual.
    m_witnessList->SetListTexts(ResString(kStrOpenWitness), ResString(kStrMarkWitness), QString(),
        ResString(kStrDeleteWitness), QString(), QString());
    m_witnessList->SetColumnMenuTexts(kColumnName, ResString(kStrOpenWitnessPerson), ResString(kStrMarkWitness), QString());
    m_witnessList->setMinimumHeight(70);
    auto* label = new QLabel(ResString(kStrWitnesses, kResColon), this);
    grid->addWidget(label, row, 0, Qt::AlignTop);
    grid->addWidget(m_witnessList, row, 1, 1, 3);
    // Every command and every edit of the list arrives in this one handler, which tells them apart
    // by code and column.
    connect(m_witnessList, &CMyListCtrl::notify, this, &CEventsPage::OnWitnessNotify);
    connect(m_sentenceButton, &QPushButton::clicked, this, &CEventsPage::OpenSentenceDialog);
    // Fields committed while the document focuses a source are cited by it.
    const struct
    {
        CMyEdit* edit;
        int button;
    } commits[] = {{m_dateEdit, kCiteButtonDate}, {m_ageEdit, kCiteButtonAge}, {m_detailEdit, kCiteButtonDetail},
        {m_placeEdit, kCiteButtonPlace}, {m_siteEdit, kCiteButtonSite}, {m_otherEdit, kCiteButtonSecond}};
    for (const auto& commit : commits) {
        // The lambda takes its own copy of the button, because the commits array is gone when this
        // method returns.
        const int button = commit.button;
        connect(commit.edit, &CMyEdit::notify, this, [this, button](int code, int) {
            if (code == kNotifyValueChanged)
                AutoCite(button);
        });
    }
    // The chooser and m_otherEdit feed the same button, since either of them can hold the second
    // participant.
    connect(m_coParticipant, &CMyComboBox::notify, this, [this](int code) {
        if (code == kNotifyValueChanged)
            AutoCite(kCiteButtonSecond);
    });
}

// The language is resolved anew on each call and not kept by the page. A method that needs one
// language throughout must hold it in a variable, as the dialog methods do.
int CEventsPage::DataLanguage() const
{
    return ResolveOutputLanguage();
}

// Zero stands for no witness: a missing list, a row out of range or the blank row for a new entry.
// Callers test for a positive id before they touch a record.
int CEventsPage::WitnessOfRow(int row) const
{
    if (!m_witnessList || row < 0 || row >= m_witnessList->GetItemCount() || m_witnessList->IsNewRecordRow(row))
        return 0;
    return m_witnessList->GetRowData(row);
}

// ---- The witness list ------------------------------------------------------------

void CEventsPage::LoadWitnesses()
{
    // The rows are rebuilt from the database for the selected event. There is no return between
    // switching the list's updates off and on again, which has to stay so or the list would stop
    // painting.
    if (!m_witnessList)
        return;
    m_chosenWitness = 0;
    m_witnessList->setUpdatesEnabled(false);
    m_witnessList->DeleteAll();
    const int eventId = GetSelectedEventID();
    CTamrixDoc* doc = m_view->database();
    if (eventId > 0 && doc) {
        CEventWitnesses witnesses(*doc, DataLanguage());
        // The choices are kept in a member because SetWitnessRole later passes them on together
        // with the choice made in the list. The list gets their texts in the same order.
        m_roleChoices = witnesses.BuildRoleChoices(m_events->m_Tag);
        QStringList roles;
        for (const RoleChoice& choice : m_roleChoices)
            roles << choice.text;
        m_witnessList->SetColumnInfo(kColumnRole, 2, &roles);
        int row = 0;
        for (const WitnessRow& witness : witnesses.ReadWitnesses(eventId, m_events->m_Tag)) {
            m_witnessList->InsertItem(row, witness.name, witness.id);
            m_witnessList->SetItemText(row, kColumnRole, witness.role);
            // Check cells hold "1" or "0" as text, and OnWitnessNotify compares with the same "1"
            // when a box is changed.
            m_witnessList->SetItemText(row, kColumnSentence, witness.ownSentence ? QStringLiteral("1") : QStringLiteral("0"));
            m_witnessList->SetItemText(row, kColumnCitation, QString::asprintf("%d", witness.level));
            m_witnessList->SetItemText(row, kColumnExclude, witness.excluded ? QStringLiteral("1") : QStringLiteral("0"));
            // The highlight is tied to the witness's id and not to its row number.
            m_witnessList->SetValueHighlighted(witness.id, witness.excluded);
            ++row;
        }
    }
    // An alternate event and an event not yet saved have no witnesses of
    // their own.
    const bool open = eventId > 0 && LongOrZero(m_events->m_AlternateID) <= 0;
    // With event 12 and no alternate id the list is open and gets a blank row. With an alternate
    // id of 5, or with no event id, it is disabled and gets none.
    m_witnessList->setEnabled(open);
    if (open)
        m_witnessList->AddNewRow(0, true);
    m_witnessList->setUpdatesEnabled(true);
}

// The first switch deals with commands and returns. Only a changed value goes on to the second
// switch, which chooses by column.
void CEventsPage::OnWitnessNotify(const ListNotification& note)
{
    const int witness = WitnessOfRow(note.row);
    switch (note.code) {
    case kNotifyDelete:
        // The row goes only after the witness has been deleted, so a refused deletion leaves it in
        // the list.
        if (witness > 0 && DeleteWitness(witness))
            m_witnessList->DeleteRow(note.row);
        return;
    case kNotifyOpen:
        if (note.column == kColumnSentence && witness > 0) {
            OpenWitnessDialog(note.row);
        } else if (witness > 0) {
            // The row carries the witness's id and not the individual's, so the record is looked
            // up first to learn which person to go to.
            CWitnessesSet row(m_events->GetDatabase());
            if (row.OpenChecked() && row.FindByID(witness))
                m_view->GoToRecord(row.m_IndID, false);
        } else {
            // Opening a row without a witness starts an addition with no text and no individual.
            // The list is reloaded only if a witness was added.
            QString text;
            if (AddWitness(text, 0, note.row))
                LoadWitnesses();
        }
        return;
    case kNotifyMark:
        if (witness > 0) {
            CWitnessesSet row(m_events->GetDatabase());
            if (row.OpenChecked() && row.FindByID(witness)) {
                CTamrixDoc* doc = m_view->database();
                // The mark belongs to the individual and not to the witness entry. It is queried
                // first and then turned over, so the same command sets it and removes it.
                const bool marked = doc->SetRecordMark(row.m_IndID, kTypeIndividual, CRecordsetOwner::kMarkQuery) > 0;
                doc->SetRecordMark(row.m_IndID, kTypeIndividual,
                    (marked ? CRecordsetOwner::kMarkRemove : CRecordsetOwner::kMarkAdd) | CRecordsetOwner::kMarkRefreshLists);
            }
        }
        return;
    case kNotifyRowDropped:
        ReorderWitnesses();
        return;
    case kNotifyValueChanged:
        break;
    default:
        return;
    }
    switch (note.column) {
    case kColumnName: {
        QString text = note.text.trimmed();
        if (!text.isEmpty()) {
            // A value picked in the list comes first. If that is 0, m_chosenWitness is used, which
            // LoadWitnesses has reset to 0.
            const int chosen = m_witnessList->GetLastChosenValue(kColumnName);
            // After a failed addition on the blank row the reload clears the typed text. On a row
            // that already had a witness a failure causes no reload.
            if (AddWitness(text, chosen > 0 ? chosen : m_chosenWitness, note.row) || witness == 0)
                LoadWitnesses();
        } else if (witness > 0 && DeleteWitness(witness)) {
            // Clearing the name of an existing witness deletes it. An empty text on the blank row
            // does nothing.
            m_witnessList->DeleteRow(note.row);
        }
        return;
    }
    case kColumnRole:
        if (witness > 0) {
            SetWitnessRole(witness, m_witnessList->GetLastChosenValue(kColumnRole), note.text);
            // The list is not reloaded after a change of role, so the cell for the own sentence is
            // set to unchecked here.
            m_witnessList->SetItemText(note.row, kColumnSentence, QStringLiteral("0"));
        }
        return;
    case kColumnSentence:
        // The box is not a plain switch: changing it opens the sentence dialog for the witness.
        if (witness > 0)
            OpenWitnessDialog(note.row);
        return;
    case kColumnCitation:
        if (witness > 0) {
            CWitnessesSet row(m_events->GetDatabase());
            // The event is saved before the citation is added. The record is loaded again below
            // whether or not that worked.
            if (SaveRecord() && row.OpenChecked() && row.FindByID(witness))
                CRecordViewCitations::AddCitation(*m_view, kItemWitness, OwnerId(), row.m_IndID, 0, witness, false);
            LoadRecord();
        }
        return;
    case kColumnExclude:
        if (witness > 0) {
            const bool excluded = note.text == QLatin1String("1");
            CEventWitnesses(*m_view->database(), DataLanguage()).SetExcluded(witness, excluded);
            // The stored flag and the row's highlight are set together, so the list shows the
            // change without a reload.
            m_witnessList->SetValueHighlighted(witness, excluded);
        }
        return;
    default:
        return;
    }
}

// The text goes in as typed and comes back as AddWitness of CEventWitnesses returns it. An event
// without an id takes no witnesses.
bool CEventsPage::AddWitness(QString& text, int individual, int row)
{
    const int eventId = GetSelectedEventID();
    if (eventId <= 0)
        return false;
    const CEventWitnesses::Added added
        = CEventWitnesses(*m_view->database(), DataLanguage()).AddWitness(eventId, OwnerId(), text, individual);
    text = added.text;
    // The row gets the new id at once, so WitnessOfRow finds the witness even before a reload. A
    // row outside the list is left alone.
    if (added.witness > 0 && row >= 0 && row < m_witnessList->GetItemCount()) {
        m_witnessList->SetItemText(row, kColumnName, text);
        m_witnessList->SetRowData(row, added.witness);
    }
    return added.witness > 0;
}

bool CEventsPage::DeleteWitness(int witnessId)
{
    return CEventWitnesses(*m_view->database(), DataLanguage()).DeleteWitness(witnessId);
}

// The choice has a meaning only together with m_roleChoices from the last LoadWitnesses, so the
// two must not drift apart between loading and choosing.
void CEventsPage::SetWitnessRole(int witnessId, int choice, const QString& text)
{
    CEventWitnesses(*m_view->database(), DataLanguage())
        .SetWitnessRole(witnessId, m_events->m_Tag, m_roleChoices, choice, text);
}

void CEventsPage::ReorderWitnesses()
{
    if (!SaveRecord())
        return;
    QList<int> order;
    for (int row = 0; row < m_witnessList->GetItemCount(); ++row) {
        // The blank row gives 0 and is left out, so rows for witnesses 8 and 3 followed by the
        // blank one give the order 8, 3.
        if (const int witness = WitnessOfRow(row); witness > 0)
            order << witness;
    }
    CEventWitnesses(*m_view->database(), DataLanguage()).ReorderWitnesses(order);
    LoadRecord();
}

// On success the tag set stands on the tag the dialog is to use, and language is that tag's
// language. The argument may be changed, so callers must go on with it and not ask DataLanguage
// again.
bool CEventsPage::FindTagForDialog(CEventTagsSet& tag, int& language)
{
    if (!tag.OpenChecked() || !tag.SeekTag(m_events->m_Tag, language, kSeekNearest))
        return false;
    // A null language counts as 0 and takes the same path as a tag with no language set.
    const int tagLanguage = LongOrZero(tag.m_Language);
    if (tagLanguage <= 0) {
        // A tag without a language takes the data language first (asked);
        // declined or failed, the dialog does not open on a half-set tag.
        if (tag.FillBlankLanguages(language, true) <= 0) {
            LoadRecord();
            return false;
        }
        // The languages have just been written, so the cached tags are declared stale. The set is
        // reopened before the exact seek, which needs the language now filled in.
        m_view->database()->SetEventTagsStale();
        tag.Reopen();
        return tag.SeekTag(m_events->m_Tag, language, kSeekExact);
    }
    if (SameDataLanguage(tagLanguage, language))
        return true;
    // The tag is not in the data language: it is translated, or its own
    // language is used.
    const int answer = YesNoCancelCaptionBox(ResString(kStrTagLanguageCaption), ResString(kStrTagLanguageQuestion));
    if (answer == IDCANCEL) {
        LoadRecord();
        return false;
    }
    // No keeps the tag as it is and switches the dialog to its language. If the data language were
    // 2 and the tag's 1, the caller would go on with 1.
    if (answer == IDNO) {
        language = tagLanguage;
        return true;
    }
    // A second set does the copying while the first still stands on the source. An exact seek then
    // moves the first set to the copy, and a count below 1 is taken as a failure.
    CEventTagsSet copy(tag.GetDatabase());
    if (!copy.OpenChecked() || copy.DuplicateTag(tag, language) < 1 || !tag.SeekTag(m_events->m_Tag, language, kSeekExact))
        return false;
    m_view->database()->SetEventTagsStale();
    return true;
}

void CEventsPage::OpenWitnessDialog(int row)
{
    const int witnessId = WitnessOfRow(row);
    // The fields are read into the event first, so the dialog works with what is typed on the
    // page. A field that cannot be read keeps the dialog from opening.
    if (witnessId <= 0 || !TransferData(true))
        return;
    DbDatabase* db = m_events->GetDatabase();
    CWitnessesSet witness(db);
    CEventTagsSet tag(db);
    CEventRoleSet roles(db);
    CIndividualsSet people(db);
    if (!witness.OpenChecked() || !roles.OpenChecked() || !people.OpenChecked() || !witness.FindByID(witnessId))
        return;
    int language = DataLanguage();
    if (!FindTagForDialog(tag, language))
        return;
    // The dialog is given addresses of sets that live in this method, so it must not outlive the
    // call.
    CWitnessDlg dialog(this);
    dialog.m_pEventSet = m_events;
    dialog.m_pIndividualsSet = &people;
    dialog.m_pEventTagsSet = &tag;
    dialog.m_pEventRoleSet = &roles;
    dialog.m_pWitnessesSet = &witness;
    dialog.m_DataLanguage = language;
    // Without a current tag entry the dialog's event class keeps its initial value.
    if (const CEventTagEntry* entry = CurrentEntry())
        dialog.m_EventClass = entry->eventClass;
    // Create has to succeed before the dialog is run, either by the runner or modally. If it
    // fails, nothing is run or stored.
    const bool ok = dialog.Create()
        && (WitnessRunner() ? WitnessRunner()(dialog) : dialog.exec() == QDialog::Accepted);
    if (ok) {
        // The cached tags are declared stale only if the sentence of the tag itself differs from
        // the one in the tag record.
        if (dialog.tagWitnessSentence() != tag.m_Witnessed)
            m_view->database()->SetEventTagsStale();
        // The language is the one FindTagForDialog settled on, which may differ from the data
        // language, so the sentence is stored for the tag that was shown.
        CEventWitnesses(*m_view->database(), language)
            .StoreWitnessSentence(witnessId, m_events->m_Tag, dialog.roleKey(), dialog.resultTemplate());
    }
    TransferData(false);
}

// ---- Citations ----------------------------------------------------------------

void CEventsPage::SetCitationButtons()
{
    // Each button is told which item of the event it stands for and what its field holds. The call
    // does nothing before the buttons exist.
    if (m_citeButtons.isEmpty() || !m_events)
        return;
    CEventsSet& event = *m_events;
    const EventRole role = CurrentRole();
    const int owner = OwnerId();
    const EventParticipants people{event.m_Primary, event.m_Spouse, event.m_Other};
    const int second = SecondParticipantItem(role, people, owner, m_showChild);
    // The second participant's button sits beside the mother on a child's
    // own event, beside the second participant otherwise.
    CCitationButton* secondButton = m_citeButtons.value(kCiteButtonSecond);
    QHBoxLayout* home = role.secondary == kSecondaryChild && !role.reverse ? m_spouseRow : m_secondRow;
    // The button moves only if it is not already in the right row, so repeated calls leave the
    // layout alone. It is taken out of the other row first.
    if (home->indexOf(secondButton) < 0) {
        (home == m_spouseRow ? m_secondRow : m_spouseRow)->removeWidget(secondButton);
        home->addWidget(secondButton);
    }
    // The text comes from the mother's field on a child's own event. Otherwise it comes from
    // m_otherEdit if that is visible, and from the chooser if not.
    const QString secondText = role.secondary == kSecondaryChild && !role.reverse ? m_spouseEdit->text()
        : m_otherEdit->isVisible()                                                 ? m_otherEdit->text()
                                                                                   : m_coParticipant->currentText();
    const struct
    {
        int button;
        int item;
        QString text;
    } states[] = {
        {kCiteButtonEvent, kItemEvent, QStringLiteral("*")},
        {kCiteButtonDate, kItemDate, m_dateEdit->text()},
        // A computed age is no data of the event until it is taken.
        {kCiteButtonAge, m_ageEdit->isReadOnly() || m_ageComputed ? -1 : OwnerAgeItem(people, owner), m_ageEdit->text()},
        {kCiteButtonPlace, kItemPlace, m_placeEdit->text()},
        {kCiteButtonSite, kItemLocalSite, m_siteEdit->text()},
        {kCiteButtonDetail, kItemDetail, m_detailEdit->text()},
        {kCiteButtonPrincipal, kItemPrimary, m_principalEdit->text()},
        {kCiteButtonSecond, second, secondText},
    };
    for (const auto& state : states) {
        CCitationButton* button = m_citeButtons.value(state.button);
        // The text is trimmed, so a field with only spaces counts as empty. The event itself has
        // no such field and is given a fixed mark.
        button->SetState(&event, state.item, state.text.trimmed());
    }
    // The principal's button is shown only on a child's own event, while the second button is
    // hidden when its item is negative.
    m_citeButtons.value(kCiteButtonPrincipal)->setVisible(role.secondary == kSecondaryChild && !role.reverse);
    secondButton->setVisible(second >= 0);
}

void CEventsPage::OnCitationButton(int button)
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return;
    // Citing the event as a whole does not need the fields. For any other button they must be read
    // first, and a failure ends the command.
    if (button != kCiteButtonEvent && !TransferData(true))
        return;
    // SetCitationButtons gives a read-only age the item -1. Making the field editable and the
    // record dirty lets the age be stored with the event.
    if (button == kCiteButtonAge && m_ageEdit->isReadOnly()) {
        // The computed age is taken as entered.
        m_ageEdit->setReadOnly(false);
        MarkDirty();
    }
    const EventRole role = CurrentRole();
    EventCitationFields fields;
    fields.saved = GetSelectedEventID() > 0;
    fields.date = !m_dateEdit->text().trimmed().isEmpty();
    fields.age = !m_ageEdit->text().trimmed().isEmpty();
    fields.place = !m_placeEdit->text().trimmed().isEmpty();
    fields.site = !m_siteEdit->text().trimmed().isEmpty();
    fields.detail = !m_detailEdit->text().trimmed().isEmpty();
    // For the principal a name in the field is not enough; it also has to be linked to a record.
    fields.principal = m_principalEdit->GetLinkedRecord() != 0 && !m_principalEdit->text().isEmpty();
    fields.second = role.secondary == kSecondaryChild && !role.reverse ? !m_spouseEdit->text().trimmed().isEmpty()
        : m_otherEdit->isVisible()                                    ? !m_otherEdit->text().trimmed().isEmpty()
                                                                      : !m_coParticipant->currentText().trimmed().isEmpty();
    fields.showChild = m_showChild;
    const int item = CitationItemOfButton(button, role,
        {m_events->m_Primary, m_events->m_Spouse, m_events->m_Other}, OwnerId(), fields);
    // A negative item means that the button has nothing to cite in this state, and the event is
    // then not saved.
    if (item >= 0)
        CiteItem(item, button);
}

// The climb stops at a direct child of the page, so focus in the inner edit field of a chooser is
// found as the chooser. Focus outside the page runs up to null and gives 0, no button.
int CEventsPage::FocusedCitationButton() const
{
    const QWidget* focus = QApplication::focusWidget();
    while (focus && focus->parentWidget() != this)
        focus = focus->parentWidget();
    if (!focus)
        return 0;
    const QHash<const QWidget*, int> buttons{{m_placeEdit, kCiteButtonPlace}, {m_siteEdit, kCiteButtonSite},
        {m_otherEdit, kCiteButtonSecond}, {m_coParticipant, kCiteButtonSecond},
        {m_principalEdit, kCiteButtonPrincipal}, {m_spouseEdit, kCiteButtonSecond},
        {m_detailEdit, kCiteButtonDetail}, {m_typeList, kCiteButtonEvent}, {m_eventList, kCiteButtonEvent},
        {m_dateEdit, kCiteButtonDate}, {m_ageEdit, kCiteButtonAge}};
    return buttons.value(focus, 0);
}

// Tells whether there is something to cite at the focus. CiteSource asks the same question before
// it acts, so the command and its availability follow one rule.
bool CEventsPage::OnUpdateCiteSource()
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return false;
    const int button = FocusedCitationButton();
    const QWidget* focus = QApplication::focusWidget();
    switch (button) {
    case kCiteButtonEvent: return GetSelectedEventID() > 0;
    case kCiteButtonPrincipal: return m_principalEdit->GetLinkedRecord() > 0 && !m_principalEdit->text().isEmpty();
    case kCiteButtonSecond:
        // The mother's field shares its button with the other second-participant fields, so it is
        // told apart by the focused widget itself and needs a linked record as well as text.
        if (focus == m_spouseEdit)
            return m_spouseEdit->GetLinkedRecord() > 0 && !m_spouseEdit->text().isEmpty();
        return !(m_otherEdit->isVisible() ? m_otherEdit->text() : m_coParticipant->currentText()).trimmed().isEmpty();
    case 0: return false;
    default: {
        // The remaining buttons belong to fields with text. If the focused widget is not a line
        // edit, or is blank, there is nothing to cite.
        const auto* edit = qobject_cast<const QLineEdit*>(focus);
        return edit && !edit->text().trimmed().isEmpty();
    }
    }
}

void CEventsPage::CiteSource()
{
    if (!OnUpdateCiteSource())
        return;
    // This field is cited directly as the spouse, so the item does not depend on what the role
    // would make of the second button.
    if (QApplication::focusWidget() == m_spouseEdit) {
        // The mother's field of a child's own event cites the spouse.
        if (TransferData(true))
            CiteItem(kItemSpouse, kCiteButtonSecond);
        return;
    }
    OnCitationButton(FocusedCitationButton());
}

void CEventsPage::CiteItem(int item, int /*button*/)
{
    // The event is marked as changed and saved before it is cited, because the citation refers to
    // it by id. That id is read only after the save.
    m_dirty = true;
    if (!SaveRecord())
        return;
    const int eventId = GetSelectedEventID();
    if (eventId <= 0)
        return;
    const CitedIndividuals cited = CitationIndividuals(CurrentRole().secondary,
        {m_events->m_Primary, m_events->m_Spouse, m_events->m_Other}, OwnerId());
    CRecordViewCitations::AddCitation(*m_view, item, cited.first, cited.second, 0, eventId, false);
    // The page is loaded again after the citation, so its fields and buttons start from the stored
    // event.
    LoadRecord();
}

void CEventsPage::AutoCite(int button)
{
    CTamrixDoc* doc = m_view ? m_view->database() : nullptr;
    // Nothing is cited unless a source is in focus and the event has an id. Values that change
    // while the page is loading are ignored, since the user did not enter them.
    if (!doc || doc->GetSelectionMode() == 0 || GetSelectedEventID() <= 0 || m_loading)
        return;
    // The age and the second participant depend on which individuals the event has, so those are
    // passed in. For other buttons all the field flags are true, so a field is not ruled out for
    // being empty.
    const int item = button == kCiteButtonAge ? OwnerAgeItem({m_events->m_Primary, m_events->m_Spouse, m_events->m_Other}, OwnerId())
        : button == kCiteButtonSecond
        ? SecondParticipantItem(CurrentRole(), {m_events->m_Primary, m_events->m_Spouse, m_events->m_Other}, OwnerId(), m_showChild)
        : CitationItemOfButton(button, CurrentRole(), {}, OwnerId(),
              EventCitationFields{true, true, true, true, true, true, true, true, true});
    if (item >= 0)
        m_citeButtons.value(button)->UpdateFromRecord(*doc, *m_events, item);
}

// ---- The participant sentence dialog ----------------------------------------------

void CEventsPage::OpenSentenceDialog()
{
    // An event without a tag has no sentence to choose from. The fields are read first, so that
    // the dialog is built on the values now on the page.
    if (!m_events || m_events->GetEditMode() == dbEditNone || m_events->m_Tag.isEmpty() || !TransferData(true))
        return;
    CEventTagsSet tag(m_events->GetDatabase());
    int language = DataLanguage();
    if (!FindTagForDialog(tag, language))
        return;
    const EventRole role = CurrentRole();
    CEventRoleDlg dialog(this);
    dialog.m_pEventSet = m_events;
    dialog.m_pEventTagsSet = &tag;
    // The page keeps ownership of the templates and only lends them to the dialog, which runs
    // within this call.
    dialog.m_pTemplatesSet = m_templates.get();
    dialog.m_Individual = OwnerId();
    dialog.m_DataLanguage = language;
    dialog.m_Reverse = role.reverse;
    // The dialog gets both the text now on the page and the sentence the event holds for this
    // side, which differ if the page's text has not been taken over.
    dialog.m_Sentence = m_sentence->toPlainText();
    dialog.m_SavedSentence = role.reverse ? m_events->m_Reverse : m_events->m_Sentence;
    // If creating or accepting the dialog fails, the method returns before the event's variant and
    // sentence are touched.
    const bool ok = dialog.Create()
        && (SentenceRunner() ? SentenceRunner()(dialog) : dialog.exec() == QDialog::Accepted);
    if (!ok)
        return;
    m_events->m_Type = dialog.variantName();
    // Only the side the owner is seen from is replaced: with a reversed role m_Reverse changes and
    // m_Sentence keeps its text.
    QString& side = role.reverse ? m_events->m_Reverse : m_events->m_Sentence;
    side = dialog.m_Sentence;
    m_view->database()->SetEventTagsStale();
    // The new values are so far only in the record's fields, and the flag marks them as still to
    // be saved.
    m_dirty = true;
    // The page shows the chosen sentence; saving stores it unless the tag or
    // the variant says the same.
    TransferData(false);
}
