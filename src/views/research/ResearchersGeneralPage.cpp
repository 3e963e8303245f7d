/*
 * Edits one researcher: name, linked individual, languages, RFN, note and whether this is the
 * database's current researcher, beside the media page's pictures. TransferData moves values
 * between the controls and the open row, while the note waits in m_note because it is stored in
 * another table. SaveRecord collects the controls, then either leaves the note to the view's save
 * or writes it in a transaction of its own; PendingRowsWritten follows once that is kept. The name
 * has two forms, the stored one in m_nameBuffer and the formatted one shown while the field is not
 * in use, and the focus events switch between them.
 */
#include "views/research/ResearchersGeneralPage.h"

#include "database/TamrixDoc.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/RecordTransaction.h"
#include "model/RecordTypes.h"
#include "model/NotesSet.h"
#include "model/RecordsetOwner.h"
#include "model/ResearchersSet.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/FieldWidgets.h"
#include "ui/controls/LinkFlags.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/research/KeptRatioSplitter.h"
#include "views/research/ResearchersView.h"
#include "ui/ControlNames.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

enum : int {
    kStrResearchersGeneralCaption = 42412,
    kStrResearchersGeneralName = 41523,
    kStrResearchersGeneralIndividual = 42455,
    kStrLanguages = 42456,
    kStrRfn = 42457,
    kStrResearchersGeneralNote = 42458,
    kStrCurrent = 42459,
};

// The fields' part of the page's width with no ratio stored: as the media
// page shares it out.
constexpr double kFieldsShare = 0.6;

} // namespace

CResearchersGeneralPage::CResearchersGeneralPage(CResearchersView* view)
    : CMediaPage(kTemplateId, ResString(kStrResearchersGeneralCaption))
    , m_view(view)
{
    SetMarkKind(kTypeResearcher);
    SetRefType(QStringLiteral("R"));
    QWidget* area = contentArea();
    nameEdit = new QLineEdit(area);
    NameControl(nameEdit, u"nameEdit", 1222);
    individualEdit = new CMyEdit(area);
    NameControl(individualEdit, u"individualEdit", 2297);
    languagesEdit = new QLineEdit(area);
    NameControl(languagesEdit, u"languagesEdit", 2251);
    rfnEdit = new QLineEdit(area);
    NameControl(rfnEdit, u"rfnEdit", 1085);
    noteEdit = new CMyRichEditCtrl(area);
    NameControl(noteEdit, u"noteEdit", 1573);
    currentButton = new QRadioButton(ResString(kStrCurrent), area);
    NameControl(currentButton, u"currentButton", 1164);
    // A lone auto-exclusive radio button could not be switched off by a click; this lets the user
    // clear the choice again.
    currentButton->setAutoExclusive(false);
    // The fields above the note, the two across splitter 2268; the fields
    // and the note beside the pictures, across splitter 2269.
    notesSplitter = new CKeptRatioSplitter(Qt::Vertical, kNotesSplitterSlot, 0.0, area);
    NameControl(notesSplitter, u"notesSplitter", 2268);
    notesSplitter->SetMinPaneSizes(10, 10);
    auto* fields = new QWidget(notesSplitter);
    auto* grid = new QGridLayout(fields);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(BuddyCaption(fields, kStrResearchersGeneralName, nameEdit), 0, 0);
    grid->addWidget(nameEdit, 0, 1, 1, 3);
    grid->addWidget(BuddyCaption(fields, kStrResearchersGeneralIndividual, individualEdit), 1, 0);
    grid->addWidget(individualEdit, 1, 1, 1, 3);
    grid->addWidget(BuddyCaption(fields, kStrLanguages, languagesEdit), 2, 0);
    grid->addWidget(languagesEdit, 2, 1);
    grid->addWidget(BuddyCaption(fields, kStrRfn, rfnEdit), 2, 2);
    grid->addWidget(rfnEdit, 2, 3);
    grid->addWidget(currentButton, 3, 0, 1, 4);
    grid->setRowStretch(4, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    auto* note = new QWidget(notesSplitter);
    auto* noteColumn = new QVBoxLayout(note);
    noteColumn->setContentsMargins(0, 0, 0, 0);
    noteColumn->addWidget(new QLabel(ResString(kStrResearchersGeneralNote) + QLatin1Char(':'), note));
    noteColumn->addWidget(noteEdit, 1);
    notesSplitter->addWidget(fields);
    notesSplitter->addWidget(note);
    auto* areaColumn = new QVBoxLayout(area);
    areaColumn->setContentsMargins(0, 0, 0, 0);
    areaColumn->addWidget(notesSplitter);
    // The media page puts the area and the strip side by side; here they
    // share the width across the splitter instead.
    picturesSplitter = new CKeptRatioSplitter(Qt::Horizontal, kPicturesSplitterSlot, kFieldsShare, this);
    NameControl(picturesSplitter, u"picturesSplitter", 2269);
    picturesSplitter->SetMinPaneSizes(60, 85);
    layout()->removeWidget(area);
    layout()->removeWidget(stripWidget());
    picturesSplitter->addWidget(area);
    picturesSplitter->addWidget(stripWidget());
    layout()->addWidget(picturesSplitter);
    nameEdit->installEventFilter(this);
    // textEdited reports typing but not setText, so filling the field from the record does not
    // start a save. Each keystroke is saved at once, which is how a new researcher gets its row
    // while the name is still being typed.
    connect(nameEdit, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_nameBuffer = text;
        if (SaveRecord())
            m_view->RefreshHeader();
    });
    connect(currentButton, &QRadioButton::clicked, this, [this] { CurrentChosen(); });
}

void CResearchersGeneralPage::SetupControls()
{
    individualEdit->SetDocument(m_view->database());
    individualEdit->SetLinkType(LinkFlags::kLinkIndividuals | LinkFlags::kNoCreate | LinkFlags::kOpenPositive);
    noteEdit->SetReference(60, QStringLiteral("R"), QStringLiteral("G"), QStringLiteral("G"));
}

bool CResearchersGeneralPage::eventFilter(QObject* watched, QEvent* event)
{
    // The event is only observed here and still goes on to the base class, so the field handles
    // its focus as usual.
    if (watched == nameEdit && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        NameFocused(event->type() == QEvent::FocusIn);
    return CMediaPage::eventFilter(watched, event);
}

void CResearchersGeneralPage::NameFocused(bool in)
{
    if (!holdsData())
        return;
    if (in) {
        m_nameFocused = true;
        // On entry the formatted name gives way to the buffered one, so the user edits the text
        // that will be stored.
        nameEdit->setText(m_nameBuffer);
        return;
    }
    if (!m_nameFocused)
        return;
    m_nameBuffer = nameEdit->text();
    // The flag is cleared before the transfers: the load then no longer counts the field as being
    // typed in and shows the formatted name.
    m_nameFocused = false;
    if (TransferData(true))
        TransferData(false);
}

void CResearchersGeneralPage::ResetLayout()
{
    picturesSplitter->ResetRatio();
    notesSplitter->ResetRatio();
}

void CResearchersGeneralPage::UpdateSheetTab()
{
    QString note;
    const int id = m_view->GetShownID();
    CNotesSet notes(m_view->researchers()->GetDatabase());
    // The note is read from the table, not from m_note, so the mark follows what is stored.
    // GetNoteText has to run before the isEmpty test, as it fills the text being tested; the order
    // of the conditions sees to that.
    SetTabMark(id > 0 && notes.GetNoteText(QStringLiteral("R"), id, QStringLiteral("G"), note) > 0 && !note.isEmpty() ? 1 : 0);
    CMediaPage::UpdateSheetTab();
}

void CResearchersGeneralPage::DoDataExchange(CDataExchange& dx)
{
    CResearchersSet* set = m_view->researchers();
    DDX_FieldText(dx, languagesEdit, set->m_Languages, set);
    DDX_FieldText(dx, rfnEdit, set->m_RFN, set);
    // The note goes to a member instead of a field of the set; WritePendingRows carries it to the
    // notes table.
    DDX_RichText(dx, noteEdit, m_note);
}

bool CResearchersGeneralPage::TransferData(bool save)
{
    CResearchersSet& set = *m_view->researchers();
    // Both directions need a row open for editing or adding; otherwise nothing moves and the
    // answer is true. m_loading turns away a call made while the controls are being filled, which
    // would write half-loaded values into the row.
    if (!holdsData() || !set.IsOpen() || set.GetEditMode() == dbEditNone || m_loading)
        return true;
    const int id = m_view->GetShownID();
    if (!save) {
        m_loading = true;
        currentButton->setChecked(id > 0 && m_view->database()->GetCurrentResearcher() == id);
        m_nameBuffer = set.m_Name;
        // The field the user types in is left as typed while it holds the
        // name the record now stores (a record written on the first keys
        // stores it with surname marks): the typing goes on where it was.
        // Another record's name replaces it.
        const bool typing = m_nameFocused || nameEdit->hasFocus();
        m_nameFocused = typing;
        // The typed text is normalised before the comparison, because the stored name may differ
        // from it just by that step. On a match the field is not touched, which keeps the cursor
        // in place.
        const bool sameName = typing
            && CResearchersSet::NormaliseName(nameEdit->text(), GetOptionsDoc().IndsPropercase != 0, nullptr) == set.m_Name;
        if (sameName)
            m_nameBuffer = nameEdit->text();
        else
            nameEdit->setText(typing ? m_nameBuffer : set.FormatName(0, 0));
        QFont font = nameEdit->font();
        font.setBold(id > 0 && m_view->database()->SetRecordMark(id, kTypeResearcher, CRecordsetOwner::kMarkQuery) > 0);
        nameEdit->setFont(font);
        // A negative value is shown as no link: -1 becomes 0, while 17 stays 17.
        individualEdit->SetLinkedRecord(qMax(0, LongOrZero(set.m_IndID)));
        // Cleared first, since a new researcher without an id reads no note and would otherwise
        // keep the previous one's.
        m_note.clear();
        if (id > 0) {
            CNotesSet notes(set.GetDatabase());
            notes.GetNoteText(QStringLiteral("R"), id, QStringLiteral("G"), m_note);
        }
        // This copy is what WritePendingRows compares with to tell whether the note was changed.
        m_loadedNote = m_note;
        const bool result = CMediaPage::TransferData(false);
        m_loading = false;
        return result;
    }
    if (!CMediaPage::TransferData(true))
        return false;
    // The field's text is taken only while the field is in use. At other times it shows the
    // formatted name, which must not replace the stored one, so the buffer counts.
    if (m_nameFocused || nameEdit->hasFocus())
        m_nameBuffer = nameEdit->text();
    if (m_nameBuffer != set.m_Name)
        set.m_Name = m_nameBuffer;
    set.m_IndID = individualEdit->GetLinkedRecord();
    // An added row is committed as soon as its name is more than blanks. Typing "A" into an empty
    // name field passes through SaveRecord to this point and creates the researcher; a single
    // space does not. ShowRecord then shows the row under its new id.
    if (set.GetEditMode() == dbEditAdd && !set.m_Name.trimmed().isEmpty()) {
        if (!m_view->CommitNewRecord())
            return false;
        m_view->ShowRecord();
    }
    m_view->RefreshHeader();
    return true;
}

bool CResearchersGeneralPage::SaveRecord()
{
    // What was typed goes into the row and the members; within the view's
    // save the note is written with the researcher (WritePendingRows), on
    // its own at once.
    if (!holdsData())
        return true;
    if (!TransferData(true))
        return false;
    if (SavesWithRecord())
        return true;
    // PendingRowsWritten must wait for the transaction to succeed. After a failure m_loadedNote
    // still differs from m_note, so the next save tries the note again.
    if (!RunAllOrNothing(m_view->researchers()->GetDatabase(), [this] { return WritePendingRows(); }))
        return false;
    PendingRowsWritten();
    return true;
}

bool CResearchersGeneralPage::WritePendingRows()
{
    const int id = m_view->GetShownID();
    // Without an id there is no researcher to attach the note to, and an unchanged note needs no
    // write; both count as success.
    if (!holdsData() || id <= 0 || m_note == m_loadedNote)
        return true;
    CNotesSet notes(m_view->researchers()->GetDatabase());
    notes.SetNoteText(QStringLiteral("R"), id, QStringLiteral("G"), m_note, QString(), 0);
    return true;
}

void CResearchersGeneralPage::PendingRowsWritten()
{
    if (!holdsData())
        return;
    m_loadedNote = m_note;
    // The database's current researcher is a setting that reports its own
    // failure, so it is stored once the researcher's change was kept, and
    // only when the choice changed.
    const int id = m_view->GetShownID();
    if (id <= 0)
        return;
    CTamrixDoc& document = *m_view->database();
    // With 4 as the current researcher and 7 shown, a set button stores 7, while a cleared one
    // leaves 4 alone. Only clearing it on the current researcher itself stores -1, which matches
    // no shown record, as their ids are above 0.
    if (currentButton->isChecked() && document.GetCurrentResearcher() != id)
        document.SetCurrentResearcher(id);
    else if (!currentButton->isChecked() && document.GetCurrentResearcher() == id)
        document.SetCurrentResearcher(-1);
}

void CResearchersGeneralPage::CurrentChosen()
{
    if (m_loading || !holdsData())
        return;
    // Loading again after the save sets the button from the stored setting, so it shows what was
    // really kept.
    if (SaveRecord())
        TransferData(false);
}
