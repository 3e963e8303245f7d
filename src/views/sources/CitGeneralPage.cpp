/*
 * Moves a citation between its row and the controls, and keeps the list of the same item's
 * citations for stepping. Loading remembers what the source field and the two choices showed, and
 * saving compares with that, so only real changes reach the row. The general note is not part of
 * the row: it waits in m_noteText until WritePending stores it. Check boxes and fields being left
 * run a save transfer followed by a load transfer, which brings the highlights and the change date
 * up to date.
 */
#include "views/sources/CitGeneralPage.h"

#include "database/TamrixDoc.h"
#include "foundation/DateFormatter.h"
#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/NotesSet.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "sources/CitationAssessment.h"
#include "sources/CitationItemContent.h"
#include "sources/CitationSiblings.h"
#include "ui/DataExchange.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/MyEdit.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/CitDataItemPage.h"
#include "views/sources/CitationsView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

namespace {

constexpr int kCitGeneralTemplateId = 1593;
enum : int {
    kStrCitGeneralCaption = 42104,
    kStrCitGeneralNewRecord = 41572,
    kStrCitGeneralCredibilityWords = 41494,
    kStrCitGeneralSource = 538,
    kStrCitGeneralWhere = 42105,
    kStrSupport = 42123,
    kStrCredibility = 42124,
    kStrExclude = 1805,
    kStrNoteMark = 42106,
    kStrLeadMark = 42107,
    kStrLeadText = 42108,
    kStrCitGeneralGeneralNote = 42109,
    kStrRationale = 1905,
    kStrAddCitation = 2263,
    kStrSupportWords = 42110,
    kStrCitGeneralResearcher = 42103,
};
constexpr unsigned kCitGeneralSourceLink = 0x80c084;
constexpr int kNoteMark = 0x4;
constexpr int kLeadMark = 0x8;
constexpr int kCitGeneralTextEditFlags = 0x409;
const QString kCitationRefType = QStringLiteral("T");
const QString kGeneralNote = QStringLiteral("G");

// Turns a word such as "source" into "Source:". The empty check protects the access to the first
// character; an empty word gives only the colon.
QLabel* CapitalCaption(int id, QWidget* parent)
{
    QString text = ResString(id);
    if (!text.isEmpty())
        text[0] = text.at(0).toUpper();
    return new QLabel(text + QLatin1Char(':'), parent);
}

} // namespace

CCitGeneralPage::CCitGeneralPage(CCitationsView* view)
    : CMyPage(kCitGeneralTemplateId, ResString(kStrCitGeneralCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    auto* grid = new QGridLayout(this);
    addButton = new QPushButton(QIcon::fromTheme(QStringLiteral("list-add")), ResString(kStrAddCitation), this);
    NameControl(addButton, u"addButton", 1363);
    siblingScroll = new QScrollBar(Qt::Horizontal, this);
    NameControl(siblingScroll, u"siblingScroll", 1924);
    researcherEdit = new CMyEdit(this);
    NameControl(researcherEdit, u"researcherEdit", 1873);
    researcherEdit->setReadOnly(true);
    sourceEdit = new CMyEdit(this);
    NameControl(sourceEdit, u"sourceEdit", 1851);
    whereEdit = new CMyEdit(this);
    NameControl(whereEdit, u"whereEdit", 1591);
    idEdit = new CMyEdit(this);
    NameControl(idEdit, u"idEdit", 1923);
    idEdit->setReadOnly(true);
    supportCombo = new CMyComboBox(this);
    NameControl(supportCombo, u"supportCombo", 2447);
    credibilityCombo = new CMyComboBox(this);
    NameControl(credibilityCombo, u"credibilityCombo", 1061);
    changeDate = new QLabel(this);
    NameControl(changeDate, u"changeDateLabel", 1596);
    excludeBox = new QCheckBox(ResString(kStrExclude), this);
    NameControl(excludeBox, u"excludeBox", 2385);
    noteMarkBox = new QCheckBox(ResString(kStrNoteMark), this);
    NameControl(noteMarkBox, u"noteMarkBox", 2384);
    leadMarkBox = new QCheckBox(ResString(kStrLeadMark), this);
    NameControl(leadMarkBox, u"leadMarkBox", 2386);
    leadText = new CMyRichEditCtrl(this);
    NameControl(leadText, u"leadText", 1594);
    generalNote = new CMyRichEditCtrl(this);
    NameControl(generalNote, u"generalNote", 1595);
    rationale = new CMyRichEditCtrl(this);
    NameControl(rationale, u"rationaleEdit", 1597);

    grid->addWidget(CapitalCaption(kStrCitGeneralSource, this), 0, 0);
    grid->addWidget(sourceEdit, 0, 1, 1, 3);
    grid->addWidget(idEdit, 0, 4);
    grid->addWidget(CapitalCaption(kStrCitGeneralWhere, this), 1, 0);
    grid->addWidget(whereEdit, 1, 1, 1, 3);
    grid->addWidget(addButton, 1, 4);
    grid->addWidget(siblingScroll, 2, 1, 1, 4);
    grid->addWidget(CapitalCaption(kStrLeadText, this), 3, 0);
    grid->addWidget(leadText, 3, 1, 1, 4);
    grid->addWidget(CapitalCaption(kStrCitGeneralGeneralNote, this), 4, 0);
    grid->addWidget(generalNote, 4, 1, 1, 4);
    grid->addWidget(CapitalCaption(kStrRationale, this), 5, 0);
    grid->addWidget(rationale, 5, 1, 1, 4);
    grid->addWidget(CapitalCaption(kStrSupport, this), 6, 0);
    grid->addWidget(supportCombo, 6, 1);
    grid->addWidget(CapitalCaption(kStrCredibility, this), 6, 2);
    grid->addWidget(credibilityCombo, 6, 3);
    grid->addWidget(excludeBox, 6, 4);
    grid->addWidget(CapitalCaption(kStrCitGeneralResearcher, this), 7, 0);
    grid->addWidget(researcherEdit, 7, 1);
    grid->addWidget(changeDate, 7, 2, 1, 2);
    grid->addWidget(noteMarkBox, 7, 4);
    grid->addWidget(leadMarkBox, 8, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    for (int row : {3, 4, 5})
        grid->setRowStretch(row, 1);

    connect(addButton, &QPushButton::clicked, this, [this] { m_view->AddAnotherCitation(); });
    // Qt emits actionTriggered after the slider position has moved but before value() follows, so
    // the target is read from sliderPosition(). The signal comes from user actions, not from the
    // setValue call made while loading.
    connect(siblingScroll, &QScrollBar::actionTriggered, this, [this](int) {
        StepToSibling(siblingScroll->sliderPosition());
    });
    // editingFinished comes on Enter as well as on loss of focus, and also with the text
    // unchanged; LeaveWhereInSource compares before it stamps.
    connect(whereEdit, &QLineEdit::editingFinished, this, [this] { LeaveWhereInSource(); });
    // clicked is not emitted by setChecked, so the load inside Reload does not set this off again.
    connect(excludeBox, &QCheckBox::clicked, this, [this] {
        Reload();
        m_view->dataItemPage()->MarkListStale();
    });
    connect(noteMarkBox, &QCheckBox::clicked, this, [this] { Reload(); });
    connect(leadMarkBox, &QCheckBox::clicked, this, [this] { Reload(); });
    for (CMyRichEditCtrl* text : {leadText, generalNote, rationale}) {
        connect(text, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
            if (code == kNotifyFocusGained) {
                m_view->SetActiveRichEdit(control);
                return;
            }
            // Any notification other than focus gained is handled as leaving the text.
            LeaveText(control);
        });
    }
}

void CCitGeneralPage::SetupControls()
{
    sourceEdit->SetDocument(m_view->database());
    sourceEdit->SetLinkType(kCitGeneralSourceLink);
    // The lists are emptied first so that a second setup does not double the words.
    supportCombo->ResetContent();
    // Empty parts are kept here but skipped for credibility below: "a;;b" would give three entries
    // in this list and two in the other. The entries' order matters, because the stored values are
    // derived from positions.
    for (const QString& word : ResString(kStrSupportWords).split(QLatin1Char(';')))
        supportCombo->AddString(word);
    credibilityCombo->ResetContent();
    for (const QString& word : ResString(kStrCitGeneralCredibilityWords).split(QLatin1Char(';'), Qt::SkipEmptyParts))
        credibilityCombo->AddString(word);
    for (CMyRichEditCtrl* text : {leadText, generalNote, rationale})
        text->SetEditFlags(kCitGeneralTextEditFlags);
    leadText->SetReference(kTypeCitation, kCitationRefType, QStringLiteral("L"), QStringLiteral("LGR"));
    generalNote->SetReference(kTypeCitation, kCitationRefType, kGeneralNote, QStringLiteral("LGR"));
    rationale->SetReference(kTypeCitation, kCitationRefType, QStringLiteral("R"), QStringLiteral("LGR"));
    // A provisional range; a load transfer sets the real one when there are at least two citations
    // to step through.
    siblingScroll->setRange(1, 100);
    siblingScroll->setValue(1);
}

// The list and the position are set before the base class loads, because the load transfer sizes
// the scroll bar from them.
void CCitGeneralPage::LoadRecord()
{
    CCitationsSet& set = *m_view->citations();
    m_siblings.clear();
    for (const CitationSibling& sibling : ListCitationSiblings(*set.GetDatabase(), set.m_DataItemCode,
             LongOrZero(set.m_DataItemRef)))
        m_siblings.append(sibling.id);
    // The position is 1-based. indexOf gives -1 for a citation that is not listed, which becomes
    // 0; the third in the list becomes 3.
    m_position = int(m_siblings.indexOf(m_view->GetShownID())) + 1;
    CMyPage::LoadRecord();
}

void CCitGeneralPage::UpdateSheetTab()
{
    CCitationsSet& set = *m_view->citations();
    // The lookup uses a set of its own, so the seek does not move the view's current row.
    CCitationsSet lookup(set.GetDatabase());
    SetTabMark(lookup.SeekDataItem(set.m_DataItemCode, LongOrZero(set.m_DataItemRef)) ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

// Saving needs a row open for editing or adding and changes its fields without writing it to the
// database. Loading fills the controls from the row and renews the remembered values that the next
// save compares with.
bool CCitGeneralPage::TransferData(bool save)
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData())
        return true;
    if (save) {
        if (set.GetEditMode() == dbEditNone)
            return true;
        if (!CMyPage::TransferData(true))
            return false;
        // The note becomes pending only if it was loaded for a stored citation; for one being
        // added m_noteLoaded is false, so nothing is queued.
        m_notePending = m_noteLoaded;
        // Only what the user changed is put into the row: a save of an
        // untouched citation writes nothing.
        if (set.m_Exclude != excludeBox->isChecked())
            set.m_Exclude = excludeBox->isChecked();
        SetCitationFlags(set, kNoteMark, noteMarkBox->isChecked());
        SetCitationFlags(set, kLeadMark, leadMarkBox->isChecked());
        // The source changes only when the user changed the field: a source
        // shown by its title (it has no name of its own) stays linked.
        const int source = sourceEdit->text() == m_loadedSourceText ? LongOrZero(set.m_SourceRef)
                                                                      : sourceEdit->GetLinkedRecord();
        if (source != LongOrZero(set.m_SourceRef)) {
            // A negative result from the field is stored as 0, meaning no source.
            set.m_SourceRef = qMax(0, source);
            m_view->dataItemPage()->MarkListStale();
        }
        if (whereEdit->text() != set.m_WhereInSource)
            set.m_WhereInSource = whereEdit->text();
        // A choice the user left alone keeps the value stored, even one
        // the choice cannot show exactly.
        if (supportCombo->GetCurSel() != m_loadedSupport) {
            set.m_Support = quint8(CitationAssessment::SupportOfPosition(supportCombo->GetCurSel()));
            m_view->dataItemPage()->MarkListStale();
        }
        if (credibilityCombo->GetCurSel() != m_loadedCredibility) {
            // The lower bound comes before the cast: -1 would otherwise turn into 255 in a quint8.
            set.m_Credibility = quint8(qMax(0, CitationAssessment::CredibilityOfPosition(credibilityCombo->GetCurSel())));
            m_view->dataItemPage()->MarkListStale();
        }
        return true;
    }
    const bool adding = set.GetEditMode() == dbEditAdd;
    CSourcesSet sources(set.GetDatabase());
    const int source = LongOrZero(set.m_SourceRef);
    const bool found = source > 0 && sources.OpenChecked() && sources.FindByID(source);
    sourceEdit->SetLinkedRecord(source);
    // A source without a name leaves the field blank after linking, so its cited name is put in as
    // plain text.
    if (found && sourceEdit->text().isEmpty())
        sourceEdit->SetText(CitedSourceName(sources));
    // Has to be read after the fallback above. If source 12 is shown by its title and the user
    // leaves it, the text still equals this copy on saving and 12 is kept without asking the field
    // for its link.
    m_loadedSourceText = sourceEdit->text();
    sourceEdit->SetHighlight(found && sources.HasFlag(CSourcesSet::kHighlighted));
    idEdit->SetText(adding ? ResString(kStrCitGeneralNewRecord) : QString::number(set.m_ID));
    whereEdit->SetText(set.m_WhereInSource);
    excludeBox->setChecked(set.m_Exclude);
    noteMarkBox->setChecked(LongOrZero(set.m_Flags) & kNoteMark);
    leadMarkBox->setChecked(LongOrZero(set.m_Flags) & kLeadMark);
    m_noteText.clear();
    m_notePending = false;
    // The note is tied to the citation it was read for. A new citation gets 0, which WritePending
    // cannot match with a stored ID.
    m_noteCitation = adding ? 0 : set.m_ID;
    if (!adding) {
        CNotesSet notes(set.GetDatabase());
        notes.Open(kDbOpenDefault);
        notes.GetNoteText(kCitationRefType, set.m_ID, kGeneralNote, m_noteText);
    }
    m_noteLoaded = !adding;
    leadText->SetRecordId(set.m_ID);
    generalNote->SetRecordId(set.m_ID);
    idEdit->SetHighlight(set.m_Exclude);
    whereEdit->SetHighlight(set.m_Exclude);
    m_view->HighlightRecordNumber(set.m_Exclude);
    leadText->SetHighlightBackground(leadMarkBox->isChecked());
    generalNote->SetHighlightBackground(noteMarkBox->isChecked());
    QString date;
    changeDate->setText(set.m_ChangeDate.IsValid() ? FormatDateTime(date, set.m_ChangeDate.ToDateTime(), true) : QString());
    researcherEdit->SetText(ResearcherDisplayName(*set.GetDatabase(), set.m_Researcher));
    // The position shown is remembered, not the stored value. If a value is shown at a position
    // that would convert back to a different value, leaving the choice alone still changes
    // nothing.
    m_loadedSupport = CitationAssessment::PositionOfSupport(set.m_Support);
    supportCombo->SetCurSel(m_loadedSupport);
    m_loadedCredibility = CitationAssessment::PositionOfCredibility(set.m_Credibility);
    credibilityCombo->SetCurSel(m_loadedCredibility);
    // Another citation can be added only while the shown row is open for editing, not while a new
    // one is being added.
    addButton->setEnabled(set.GetEditMode() == dbEditInProgress);
    siblingScroll->setVisible(m_siblings.size() >= 2);
    if (m_siblings.size() >= 2) {
        // Setting the range and value is not a move by the user, so the bar's signals are held
        // back until the block ends.
        const QSignalBlocker quiet(siblingScroll);
        siblingScroll->setRange(1, int(m_siblings.size()));
        // Position 0, a citation missing from the list, is shown at the first place because the
        // range starts at 1.
        siblingScroll->setValue(qMax(1, m_position));
    }
    // The base transfer comes last, since the exchange of the general note needs m_noteText
    // already read.
    return CMyPage::TransferData(false);
}

// Lead text and rationale are exchanged with fields of the row, the general note with m_noteText
// only, because it is kept in the notes table.
void CCitGeneralPage::DoDataExchange(CDataExchange& dx)
{
    CCitationsSet* set = m_view->citations();
    DDX_FieldRichText(dx, leadText, set->m_LeadText, set);
    DDX_RichText(dx, generalNote, m_noteText);
    DDX_FieldRichText(dx, rationale, set->m_Rationale, set);
}

// Returns true when there is nothing to write. The note is skipped while a citation is being added
// and when the row has moved to another citation than the one it was loaded for.
bool CCitGeneralPage::WritePending()
{
    CCitationsSet& set = *m_view->citations();
    if (!m_notePending || set.GetEditMode() == dbEditAdd || set.m_ID <= 0 || set.m_ID != m_noteCitation)
        return true;
    // A blank note deletes the stored one; an unchanged one writes nothing.
    CNotesSet notes(set.GetDatabase());
    notes.Open(kDbOpenDefault);
    // A negative result means the note could not be stored; zero counts as success.
    return notes.SetNoteText(kCitationRefType, set.m_ID, kGeneralNote, m_noteText, QString(), 0) >= 0;
}

void CCitGeneralPage::CancelEdit()
{
    // Otherwise a later WritePending for the same citation would store the note the user has just
    // given up.
    m_notePending = false;
    CMyPage::CancelEdit();
}

// Only fills the two fields; it does nothing unless the row is open for editing or adding.
void CCitGeneralPage::Stamp()
{
    CCitationsSet& set = *m_view->citations();
    if (set.GetEditMode() == dbEditNone)
        return;
    set.m_Researcher = m_view->database()->GetCurrentResearcher();
    set.m_ChangeDate = DbDateTime::CurrentDateTime();
}

// A failed save transfer stops here, so the load does not overwrite what the user entered.
void CCitGeneralPage::Reload()
{
    if (!TransferData(true))
        return;
    TransferData(false);
}

void CCitGeneralPage::LeaveWhereInSource()
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData() || set.GetEditMode() == dbEditNone)
        return;
    // Taken before the transfer, which puts the new text into the same field; afterwards there
    // would be nothing to compare with.
    const QString before = set.m_WhereInSource;
    if (!TransferData(true))
        return;
    if (set.m_WhereInSource != before)
        Stamp();
    // Shows the new date and researcher if the citation was stamped.
    TransferData(false);
}

void CCitGeneralPage::LeaveText(CMyRichEditCtrl* text)
{
    if (text == rationale)
        m_view->dataItemPage()->MarkListStale();
    // The document's modified flag decides, so merely passing through a text does not change the
    // stamp.
    if (holdsData() && text && text->document()->isModified()) {
        if (TransferData(true)) {
            // The stamp goes in between save and load so that the load already shows it.
            Stamp();
            TransferData(false);
        }
    }
    // Reached on every path, also when the text was unchanged or the transfer failed, so the view
    // does not keep a text that has lost the focus as the active one.
    m_view->ReleaseActiveRichEdit();
}

bool CCitGeneralPage::StepToSibling(int position)
{
    const int count = int(m_siblings.size());
    if (count < 2)
        return false;
    // With four citations, position 9 becomes 4 and reads index 3, and position 0 becomes 1 and
    // reads index 0.
    position = qBound(1, position, count);
    const int id = m_siblings.at(position - 1);
    if (id == m_view->GetShownID())
        return false;
    return m_view->GoToRecord(id, false);
}
