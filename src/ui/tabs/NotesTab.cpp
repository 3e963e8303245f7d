/*
 * Holds the two notes of a record in memory between the database and a pair of rich-text editors.
 * UpdateSheetTab reads the stored texts into m_general and m_research and keeps copies of them;
 * DoDataExchange moves the texts between members and editors; WriteNotes compares them with the
 * copies and writes. m_pending ties these together: it names the record whose unwritten texts the
 * members hold, and while that is the shown record nothing is read over them. SaveRecord writes at
 * once or leaves the texts pending for WritePendingRows, and PendingRowsWritten then makes them
 * the new stored copies.
 */
#include "ui/tabs/NotesTab.h"

#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/RecordTransaction.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/ControlNames.h"
#include "ui/DataExchange.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "ui/PageHost.h"
#include "ui/ControlNames.h"

#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int kNotesTabMinPane = 10;
const QString kNotesTabGeneral = QStringLiteral("G");
const QString kNotesTabResearch = QStringLiteral("R");

} // namespace

CNotesTab::CNotesTab(CPageHost& host, const Setup& setup)
    : CMyPage(setup.templateId, ResString(setup.captionId))
    , m_host(host)
    , m_setup(setup)
{
    generalNote = new CMyRichEditCtrl(this);
    NameControl(generalNote, u"generalNote", 1573);
    researchNote = new CMyRichEditCtrl(this);
    NameControl(researchNote, u"researchNote", 1234);
    const QString noteTypes[] = {kNotesTabGeneral, kNotesTabResearch};
    CMyRichEditCtrl* const editors[] = {generalNote, researchNote};
    const int captions[] = {setup.generalCaptionId, setup.researchCaptionId};
    const int fields[] = {setup.generalField, setup.researchField};
    auto* column = new QVBoxLayout(this);
    // Side by side wins when both flags are set. With neither, splitter stays null, and the loop
    // below puts labels and editors straight into the column.
    if (setup.sideBySide || setup.splitAbove) {
        splitter = new CRatioSplitter(setup.sideBySide ? Qt::Horizontal : Qt::Vertical, this);
        NameControl(splitter, u"notesSplitter", 2270);
        column->addWidget(splitter);
    }
    for (int i = 0; i < 2; ++i) {
        CMyRichEditCtrl* note = editors[i];
        note->SetEditFlags(setup.editFlags);
        note->SetReference(fields[i], setup.owner, noteTypes[i], setup.noteTypes);
        if (!splitter) {
            column->addWidget(new QLabel(ResString(captions[i]) + QLatin1Char(':'), this));
            column->addWidget(note, 1);
            continue;
        }
        auto* pane = new QWidget(splitter);
        pane->setMinimumWidth(kNotesTabMinPane);
        auto* paneColumn = new QVBoxLayout(pane);
        paneColumn->setContentsMargins(0, 0, 0, 0);
        paneColumn->addWidget(new QLabel(ResString(captions[i]) + QLatin1Char(':'), pane));
        note->setParent(pane);
        paneColumn->addWidget(note, 1);
        splitter->addWidget(pane);
    }
}

void CNotesTab::ApplyColumnWidths()
{
    if (splitter)
        splitter->ResetRatios();
}

// For shown id 12 the key is 12; for a record without an id it is -1 when the setup keeps its
// notes, else 0.
int CNotesTab::PendingKey() const
{
    const int id = m_host.HostRecordId();
    if (id > 0)
        return id;
    return m_setup.keepsNotesOfNewRecord ? kNewRecordKey : 0;
}

bool CNotesTab::PendingIsShown() const
{
    // Zero is ruled out first because PendingKey can be 0 too, and two zeros would pass for a
    // match.
    if (m_pending == 0)
        return false;
    // Notes typed for a record being added are his once he has his id.
    return m_pending == PendingKey() || (m_pending == kNewRecordKey && m_host.HostRecordId() > 0);
}

void CNotesTab::UpdateSheetTab()
{
    const int id = m_host.HostRecordId();
    bool any = false;
    if (PendingIsShown()) {
        any = !m_general.isEmpty() || !m_research.isEmpty();
    } else {
        // The members hold nothing unwritten for this record, so they are emptied first; a record
        // without an id then shows blank notes.
        m_pending = 0;
        m_general.clear();
        m_research.clear();
        if (id > 0) {
            CNotesSet notes(m_host.HostDatabase());
            any = notes.GetNoteText(m_setup.owner, id, kNotesTabGeneral, m_general) != 0;
            // The read stands left of the || so that it runs even when the general note exists;
            // the other way round m_research would stay empty.
            any = notes.GetNoteText(m_setup.owner, id, kNotesTabResearch, m_research) != 0 || any;
        }
        // Copied only after a fresh read. Pending texts keep their older copies, so NotesChanged
        // still sees what was typed.
        m_storedGeneral = m_general;
        m_storedResearch = m_research;
    }
    generalNote->SetRecordId(id);
    researchNote->SetRecordId(id);
    SetTabMark(any ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CNotesTab::LoadRecord()
{
    UpdateSheetTab();
    CMyPage::LoadRecord();
}

// When reading from the editors, a key that already counts as the shown record's is kept: notes
// typed under -1 stay under -1 after the record gets id 12.
void CNotesTab::DoDataExchange(CDataExchange& dx)
{
    DDX_RichText(dx, generalNote, m_general);
    DDX_RichText(dx, researchNote, m_research);
    // What was read is written with the record, or at once (SaveRecord).
    if (dx.m_bSaveAndValidate && !PendingIsShown())
        m_pending = PendingKey();
}

// With the key at 0 the next UpdateSheetTab reads the stored notes again, dropping what was typed.
void CNotesTab::CancelEdit()
{
    m_pending = 0;
    CMyPage::CancelEdit();
}

bool CNotesTab::SaveRecord()
{
    if (!holdsData())
        return true;
    if (!CMyPage::SaveRecord())
        return false;
    // True here means taken over, not written: m_pending stays set until PendingRowsWritten.
    if (m_setup.writtenWithRecord || SavesWithRecord())
        return true;
    if (!RunAllOrNothing(m_host.HostDatabase(), [this] { return WriteNotes(); })) {
        // Nothing was written: the tab keeps what was typed for the next save.
        HoldDataAgain();
        return false;
    }
    PendingRowsWritten();
    return true;
}

bool CNotesTab::NotesChanged() const
{
    return m_general != m_storedGeneral || m_research != m_storedResearch;
}

// True also when there is nothing to write, so an unchanged tab does not fail the change it is
// part of. One changed note is enough for both to be written.
bool CNotesTab::WriteNotes()
{
    const int id = m_host.HostRecordId();
    if (id <= 0 || !PendingIsShown() || !NotesChanged())
        return true;
    CNotesSet notes(m_host.HostDatabase());
    notes.SetNoteText(m_setup.owner, id, kNotesTabGeneral, m_general, QString(), 0);
    notes.SetNoteText(m_setup.owner, id, kNotesTabResearch, m_research, QString(), 0);
    return true;
}

// Leaves m_pending and the stored copies alone, so after a failed change the notes still count as
// unwritten.
bool CNotesTab::WritePendingRows()
{
    return WriteNotes();
}

void CNotesTab::PendingRowsWritten()
{
    // Without an id nothing was written, so a new record's notes keep waiting under their key.
    if (m_host.HostRecordId() <= 0 || !PendingIsShown())
        return;
    m_storedGeneral = m_general;
    m_storedResearch = m_research;
    m_pending = 0;
}

void CNotesTab::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdDeleteItem && m_setup.clearPromptId != 0)
        state.enabled = GetOptionsDoc().Editing != 1;
}

void CNotesTab::OnDeleteItem()
{
    ClearNotes();
}

bool CNotesTab::ClearNotes()
{
    if (m_setup.clearPromptId == 0 || GetOptionsDoc().Editing == 1)
        return false;
    bool general = true;
    bool research = true;
    int question = m_setup.clearPromptId;
    if (m_setup.clearGeneralPromptId != 0 && m_setup.clearResearchPromptId != 0) {
        // The focus is read before the question opens, since the box takes it. It may sit on a
        // child widget of an editor, hence the ancestor test.
        const QWidget* focus = QApplication::focusWidget();
        if (focus && (focus == generalNote || generalNote->isAncestorOf(focus))) {
            research = false;
            question = m_setup.clearGeneralPromptId;
        } else if (focus && (focus == researchNote || researchNote->isAncestorOf(focus))) {
            general = false;
            question = m_setup.clearResearchPromptId;
        }
    }
    if (!(m_setup.clearAsksYesNo ? YesNoBox(ResString(question)) : ConfirmBox(ResString(question))))
        return false;
    // What the other note holds as typed stays.
    if (holdsData())
        UpdateData(true);
    if (general)
        m_general.clear();
    if (research)
        m_research.clear();
    UpdateData(false);
    // Marks the emptied texts as unwritten; otherwise the next UpdateSheetTab would bring the
    // stored notes back.
    m_pending = PendingKey();
    return true;
}
