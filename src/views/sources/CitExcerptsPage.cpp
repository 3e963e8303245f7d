/*
 * Shows the text of the cited source and lets the user mark passages in it as excerpts of the
 * shown citation. LoadRecord picks the source and the ranges, TransferData puts the text in the
 * control, and ShowRanges colours the ranges. Marking and unmarking change m_ranges in memory
 * alone; WritePending stores them later. m_rangesCitation ties the ranges to their citation, so
 * reloading the same record keeps unsaved marks.
 */
#include "views/sources/CitExcerptsPage.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "sources/CitationItemContent.h"
#include "views/sources/CitSiblingChoice.h"
#include "views/sources/CitationsView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTextCursor>

namespace {

constexpr int kCitExcerptsTemplateId = 1648;
enum : int {
    kStrCitExcerptsCaption = 42111,
    kStrTextMark = 42112,
    kStrMark = 42113,
    kStrUnmark = 42114,
    kStrToggleExcerpt = 1929,
};
// The bit of m_Flags behind the check box. The data-item page uses 0x1 of the same field, so the
// two must stay distinct.
constexpr int kTextMark = 0x2;
// How a marked passage stands out in the source text.
const QColor kExcerptBackground(0xFF, 0xF0, 0x80);

} // namespace

CCitExcerptsPage::CCitExcerptsPage(CCitationsView* view)
    : CMyPage(kCitExcerptsTemplateId, ResString(kStrCitExcerptsCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    auto* grid = new QGridLayout(this);
    siblings = new CCitSiblingChoice(view, QStringLiteral("excerpt"), 1590, this);
    textMarkBox = new QCheckBox(ResString(kStrTextMark), this);
    NameControl(textMarkBox, u"textMarkBox", 1593);
    markButton = new QPushButton(ResString(kStrMark), this);
    NameControl(markButton, u"markButton", 1165);
    unmarkButton = new QPushButton(ResString(kStrUnmark), this);
    NameControl(unmarkButton, u"unmarkButton", 1671);
    sourceText = new CMyRichEditCtrl(this);
    NameControl(sourceText, u"sourceText", 1926);
    sourceText->SetEditFlags(1);
    sourceText->SetReadOnly(true);
    grid->addWidget(siblings, 0, 0, 1, 5);
    grid->addWidget(textMarkBox, 1, 0);
    grid->addWidget(markButton, 1, 3);
    grid->addWidget(unmarkButton, 1, 4);
    grid->addWidget(sourceText, 2, 0, 1, 5);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    connect(markButton, &QPushButton::clicked, this, [this] { AddExcerpt(); });
    connect(unmarkButton, &QPushButton::clicked, this, [this] { RemoveExcerpt(); });
    // The bit goes into the row and the page is loaded again, so the highlighting follows the box.
    // With no edit open, nothing is stored and the reload sets the box back to the row's value.
    connect(textMarkBox, &QCheckBox::clicked, this, [this] {
        if (TransferData(true))
            TransferData(false);
    });
    connect(sourceText, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
        if (code == kNotifyFocusGained)
            m_view->SetActiveRichEdit(control);
        else
            m_view->ReleaseActiveRichEdit();
    });
}

// The source and ranges are settled before the base loads the page, because TransferData and
// ShowRanges read both.
void CCitExcerptsPage::LoadRecord()
{
    siblings->Fill();
    CCitationsSet& set = *m_view->citations();
    m_listedSource = LongOrZero(set.m_SourceRef);
    // What the user marked stays until it is saved or the citation changes.
    if (m_rangesCitation != m_view->GetShownID()) {
        m_rangesCitation = m_view->GetShownID();
        m_ranges.Load(*set.GetDatabase(), m_rangesCitation);
    }
    CMyPage::LoadRecord();
}

// The tab mark reflects the database, not m_ranges: a passage marked but not yet saved leaves the
// tab unchanged.
void CCitExcerptsPage::UpdateSheetTab()
{
    CExcerptRanges stored;
    stored.Load(*m_view->citations()->GetDatabase(), m_view->GetShownID());
    SetTabMark(stored.isEmpty() ? 0 : 1);
    CMyPage::UpdateSheetTab();
}

bool CCitExcerptsPage::TransferData(bool save)
{
    CCitationsSet& set = *m_view->citations();
    if (!holdsData())
        return true;
    if (save) {
        if (set.GetEditMode() == dbEditNone)
            return true;
        SetCitationFlags(set, kTextMark, textMarkBox->isChecked());
        return true;
    }
    // The text stays empty when the citation has no source or the source cannot be found, so the
    // previous citation's text does not remain on the page.
    QString text;
    CSourcesSet sources(set.GetDatabase());
    if (m_listedSource > 0 && sources.OpenChecked() && sources.FindByID(m_listedSource))
        text = sources.m_SourceText;
    textMarkBox->setChecked(LongOrZero(set.m_Flags) & kTextMark);
    sourceText->SetText(text, 0);
    sourceText->SetHighlightBackground(textMarkBox->isChecked());
    // Has to follow SetText, since the colours are formats on the characters just loaded.
    ShowRanges();
    return true;
}

// Clears the background of the whole document before colouring, so removed ranges lose their
// colour. Finally the cursor goes to the start, which also drops the user's selection; another
// mark needs a new one.
void CCitExcerptsPage::ShowRanges()
{
    QTextCursor cursor(sourceText->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat normal;
    normal.setBackground(Qt::transparent);
    cursor.mergeCharFormat(normal);
    QTextCharFormat marked;
    marked.setBackground(kExcerptBackground);
    // Qt counts the closing paragraph separator as a character, hence the minus one. Ranges are
    // clamped to this length: in a text of 100 characters, a range of 90 to 120 colours 90 to 100.
    const int length = sourceText->document()->characterCount() - 1;
    for (const ExcerptRange& range : m_ranges.ranges()) {
        cursor.setPosition(qBound(0, range.start, length));
        cursor.setPosition(qBound(0, range.stop, length), QTextCursor::KeepAnchor);
        cursor.mergeCharFormat(marked);
    }
    QTextCursor start(sourceText->document());
    sourceText->setTextCursor(start);
}

bool CCitExcerptsPage::WritePending()
{
    CCitationsSet& set = *m_view->citations();
    // Ranges are stored for an existing citation with a source and an edit in progress. The last
    // test keeps ranges loaded for one citation from being written under another.
    if (set.m_ID <= 0 || set.GetEditMode() != dbEditInProgress || m_listedSource <= 0 || m_rangesCitation != set.m_ID)
        return true;
    // Rows that hold their range already are not written again.
    m_ranges.Store(*set.GetDatabase(), set.m_ID, m_listedSource);
    return true;
}

// Qt gives the start and end in text order whichever way the user dragged, so the range is not
// reversed.
void CCitExcerptsPage::AddExcerpt()
{
    const QTextCursor cursor = sourceText->textCursor();
    m_ranges.Add(cursor.selectionStart(), cursor.selectionEnd());
    ShowRanges();
}

void CCitExcerptsPage::RemoveExcerpt()
{
    const QTextCursor cursor = sourceText->textCursor();
    m_ranges.Remove(cursor.selectionStart(), cursor.selectionEnd());
    ShowRanges();
}

// The command is offered only with a selection, which also keeps ToggleMark from being asked about
// an empty range.
void CCitExcerptsPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrToggleExcerpt);
    state.enabled = sourceText->textCursor().hasSelection();
}

// Unmarks when Covers accepts the selection against the ranges in memory, including unsaved ones,
// and marks it otherwise.
void CCitExcerptsPage::ToggleMark()
{
    const QTextCursor cursor = sourceText->textCursor();
    if (m_ranges.Covers(cursor.selectionStart(), cursor.selectionEnd()))
        RemoveExcerpt();
    else
        AddExcerpt();
}
