#include "views/individuals/IndNotesPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/DataExchange.h"
#include "ui/Commands.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/individuals/IndividualsView.h"
#include "views/individuals/NotePair.h"

#include <QApplication>
#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

enum : int {
    kTemplateNotesPage = 1511,
    kStrIndNotesPageCaption = 43000,
    kStrIndNotesGeneralNote = 48614,
    kStrIndNotesResearchNote = 48615,
    kStrEmptyGeneral = 43001,
    kStrEmptyResearch = 43002,
    kStrEmptyBoth = 43003,
};

const QString kRefIndividual = QStringLiteral("I");

} // namespace

CIndNotesPage::CIndNotesPage(CIndividualsView* view)
    : CMyPage(kTemplateNotesPage, ResString(kStrIndNotesPageCaption))
    , m_view(view)
{
    SetOwnerView(view);
    auto* layout = new QVBoxLayout(this);
    auto* splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("2270"));
    auto* first = new QWidget(splitter);
    auto* firstLayout = new QVBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->addWidget(new QLabel(ResString(kStrIndNotesGeneralNote, kResColon), first));
    m_generalEditor = new CMyRichEditCtrl(first);
    m_generalEditor->setObjectName(QStringLiteral("1573"));
    firstLayout->addWidget(m_generalEditor);
    auto* second = new QWidget(splitter);
    auto* secondLayout = new QVBoxLayout(second);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    auto* researchLabel = new QLabel(ResString(kStrIndNotesResearchNote, kResColon), second);
    researchLabel->setObjectName(QStringLiteral("1648"));
    secondLayout->addWidget(researchLabel);
    m_researchEditor = new CMyRichEditCtrl(second);
    m_researchEditor->setObjectName(QStringLiteral("1234"));
    secondLayout->addWidget(m_researchEditor);
    splitter->setSizes({10, 10});
    layout->addWidget(splitter);

    m_notes = new CNotePair(this, m_generalEditor, m_researchEditor, kRefIndividual, 1, 2);
}

CIndNotesPage::~CIndNotesPage() = default;

int CIndNotesPage::ShownId() const
{
    return m_view ? m_view->GetShownID() : 0;
}

void CIndNotesPage::UpdateSheetTab()
{
    // The mark is right even for a page never opened; what was typed and
    // not saved yet stays.
    CTamrixDoc* doc = m_view ? m_view->database() : nullptr;
    // Notes typed for a new individual wait for his id, page left or not.
    const bool typedUnsaved = m_notes->changed() && m_notes->record() == ShownId() && (holdsData() || ShownId() <= 0);
    if (!typedUnsaved)
        m_notes->Load(doc ? doc->GetDatabase() : nullptr, ShownId(), ShownId());
    SetTabMark(m_notes->anyNote() ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CIndNotesPage::LoadFields()
{
    UpdateSheetTab();
}

void CIndNotesPage::DoDataExchange(CDataExchange& dx)
{
    // Read whatever state the record is in: a note typed is a note kept.
    if (dx.m_bSaveAndValidate)
        m_notes->Take();
    else
        m_notes->Show();
}

bool CIndNotesPage::SaveRecord()
{
    if (holdsData() && !CMyPage::SaveRecord())
        return false;
    CTamrixDoc* doc = m_view ? m_view->database() : nullptr;
    const int shown = ShownId();
    // Notes typed for a new individual belong to him once the summary has
    // committed him (it saves first).
    if (m_notes->record() <= 0 && shown > 0 && m_notes->changed())
        m_notes->Rebind(shown);
    if (shown > 0 && doc && m_notes->record() == shown)
        m_notes->Save(doc->GetDatabase());
    return true;
}

void CIndNotesPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdDeleteItem)
        state.enabled = holdsData() && GetOptionsDoc().Editing != 1;
}

void CIndNotesPage::DeleteItem()
{
    if (GetOptionsDoc().Editing == 1 || !holdsData())
        return;
    QWidget* focus = QApplication::focusWidget();
    const bool inGeneral = focus == m_generalEditor || m_generalEditor->isAncestorOf(focus);
    const bool inResearch = focus == m_researchEditor || m_researchEditor->isAncestorOf(focus);
    const int question = inGeneral ? kStrEmptyGeneral : inResearch ? kStrEmptyResearch : kStrEmptyBoth;
    if (!YesNoBox(ResString(question)))
        return;
    m_notes->Empty(!inResearch, !inGeneral);
}
