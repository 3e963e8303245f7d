#include "views/sources/CitExcerptsPage.h"

#include "foundation/NullValues.h"
#include "foundation/StringLoader.h"
#include "model/CitationsSet.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyComboBox.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/CitationsView.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QPushButton>
#include <QTextCursor>

namespace {

constexpr int kTemplateId = 1648;
enum : int {
    kStrCaption = 42111,
    kStrTextMark = 42112,
    kStrMark = 42113,
    kStrUnmark = 42114,
    kStrToggleExcerpt = 1929,
};
constexpr int kTextMark = 0x2;
// How a marked passage stands out in the source text.
const QColor kExcerptBackground(0xFF, 0xF0, 0x80);

} // namespace

CCitExcerptsPage::CCitExcerptsPage(CCitationsView* view)
    : CMyPage(kTemplateId, ResString(kStrCaption))
    , m_view(view)
{
    SetMarkKind(kTypeCitation);
    auto* grid = new QGridLayout(this);
    siblingCombo = new CMyComboBox(this);
    siblingCombo->setObjectName(QStringLiteral("1590"));
    previousButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-previous")), QStringLiteral("<"), this);
    previousButton->setObjectName(QStringLiteral("1925"));
    nextButton = new QPushButton(QIcon::fromTheme(QStringLiteral("go-next")), QStringLiteral(">"), this);
    nextButton->setObjectName(QStringLiteral("1364"));
    textMarkBox = new QCheckBox(ResString(kStrTextMark), this);
    textMarkBox->setObjectName(QStringLiteral("1593"));
    markButton = new QPushButton(ResString(kStrMark), this);
    markButton->setObjectName(QStringLiteral("1165"));
    unmarkButton = new QPushButton(ResString(kStrUnmark), this);
    unmarkButton->setObjectName(QStringLiteral("1671"));
    sourceText = new CMyRichEditCtrl(this);
    sourceText->setObjectName(QStringLiteral("1926"));
    sourceText->SetEditFlags(1);
    sourceText->SetReadOnly(true);
    grid->addWidget(siblingCombo, 0, 0, 1, 3);
    grid->addWidget(previousButton, 0, 3);
    grid->addWidget(nextButton, 0, 4);
    grid->addWidget(textMarkBox, 1, 0);
    grid->addWidget(markButton, 1, 3);
    grid->addWidget(unmarkButton, 1, 4);
    grid->addWidget(sourceText, 2, 0, 1, 5);
    grid->setColumnStretch(0, 1);
    grid->setRowStretch(2, 1);

    connect(siblingCombo, &QComboBox::activated, this, [this](int index) { ChooseSibling(index); });
    connect(previousButton, &QPushButton::clicked, this, [this] { StepSibling(-1); });
    connect(nextButton, &QPushButton::clicked, this, [this] { StepSibling(1); });
    connect(markButton, &QPushButton::clicked, this, [this] { AddExcerpt(); });
    connect(unmarkButton, &QPushButton::clicked, this, [this] { RemoveExcerpt(); });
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

void CCitExcerptsPage::FillSiblings()
{
    CCitationsSet& set = *m_view->citations();
    m_siblings = ListCitationSiblings(*set.GetDatabase(), set.m_DataItemCode, LongOrZero(set.m_DataItemRef));
    const QSignalBlocker quiet(siblingCombo);
    siblingCombo->ResetContent();
    for (const CitationSibling& sibling : m_siblings) {
        const int at = siblingCombo->AddString(sibling.label);
        siblingCombo->SetItemData(at, sibling.id);
    }
    siblingCombo->SetCurSel(IndexOfSibling(m_siblings, m_view->GetShownID()));
    previousButton->setEnabled(m_siblings.size() >= 2);
    nextButton->setEnabled(m_siblings.size() >= 2);
    m_listedCitation = m_view->GetShownID();
    m_listedSource = LongOrZero(set.m_SourceRef);
}

void CCitExcerptsPage::LoadRecord()
{
    FillSiblings();
    CCitationsSet& set = *m_view->citations();
    // What the user marked stays until it is saved or the citation changes.
    if (m_rangesCitation != m_view->GetShownID()) {
        m_rangesCitation = m_view->GetShownID();
        m_ranges.Load(*set.GetDatabase(), m_rangesCitation);
    }
    CMyPage::LoadRecord();
}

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
        const int flags = LongOrZero(set.m_Flags);
        const int wanted = textMarkBox->isChecked() ? (flags | kTextMark) : (flags & ~kTextMark);
        if (wanted != flags)
            set.m_Flags = wanted;
        return true;
    }
    QString text;
    CSourcesSet sources(set.GetDatabase());
    if (m_listedSource > 0 && sources.OpenChecked() && sources.FindByID(m_listedSource))
        text = sources.m_SourceText;
    textMarkBox->setChecked(LongOrZero(set.m_Flags) & kTextMark);
    sourceText->SetText(text, 0);
    sourceText->SetHighlightBackground(textMarkBox->isChecked());
    ShowRanges();
    return true;
}

void CCitExcerptsPage::ShowRanges()
{
    QTextCursor cursor(sourceText->document());
    cursor.select(QTextCursor::Document);
    QTextCharFormat normal;
    normal.setBackground(Qt::transparent);
    cursor.mergeCharFormat(normal);
    QTextCharFormat marked;
    marked.setBackground(kExcerptBackground);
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
    if (set.m_ID <= 0 || set.GetEditMode() != dbEditInProgress || m_listedSource <= 0 || m_rangesCitation != set.m_ID)
        return true;
    // Rows that hold their range already are not written again.
    m_ranges.Store(*set.GetDatabase(), set.m_ID, m_listedSource);
    return true;
}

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

void CCitExcerptsPage::OnUpdateToggleMark(CommandState& state) const
{
    state.text = ResString(kStrToggleExcerpt);
    state.enabled = sourceText->textCursor().hasSelection();
}

void CCitExcerptsPage::ToggleMark()
{
    const QTextCursor cursor = sourceText->textCursor();
    if (m_ranges.Covers(cursor.selectionStart(), cursor.selectionEnd()))
        RemoveExcerpt();
    else
        AddExcerpt();
}

bool CCitExcerptsPage::ChooseSibling(int index)
{
    if (index < 0 || index >= m_siblings.size())
        return false;
    if (!m_view->SaveRecord())
        return false;
    const int id = m_siblings.at(index).id;
    if (id == m_view->GetShownID()) {
        m_view->ShowRecord();
        return false;
    }
    return m_view->GoToRecord(id, false);
}

bool CCitExcerptsPage::StepSibling(int step)
{
    if (m_siblings.size() < 2)
        return false;
    const int id = ::StepSibling(m_siblings, m_view->GetShownID(), step);
    return id != m_view->GetShownID() && m_view->GoToRecord(id, false);
}
