#include "views/sources/SrcNotesPage.h"

#include "foundation/StringLoader.h"
#include "model/NotesSet.h"
#include "model/RecordTypes.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/DataExchange.h"
#include "ui/RatioSplitter.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/SourcesView.h"

#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kSrcNotesTemplateId = 1634;
enum : int {
    kStrSrcNotesCaption = 43217,
    kStrSrcNotesGeneralNote = 43233,
    kStrSrcNotesResearchNote = 1648,
    kStrSrcNotesAskClear = 2372,
};
constexpr int kSrcNotesTextEditFlags = 0x409;
constexpr int kSrcNotesMinPane = 10;
const QString kSrcNotesSourceNotes = QStringLiteral("S");

} // namespace

CSrcNotesPage::CSrcNotesPage(CSourcesView* view)
    : CMyPage(kSrcNotesTemplateId, ResString(kStrSrcNotesCaption))
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    splitter = new CRatioSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("2270"));
    column->addWidget(splitter);
    generalNote = new CMyRichEditCtrl(this);
    generalNote->setObjectName(QStringLiteral("1573"));
    generalNote->SetEditFlags(kSrcNotesTextEditFlags);
    generalNote->SetReference(kTypeSource, kSrcNotesSourceNotes, QStringLiteral("G"), QStringLiteral("ECGR"));
    researchNote = new CMyRichEditCtrl(this);
    researchNote->setObjectName(QStringLiteral("1234"));
    researchNote->SetEditFlags(kSrcNotesTextEditFlags);
    researchNote->SetReference(kTypeSource, kSrcNotesSourceNotes, QStringLiteral("R"), QStringLiteral("ECGR"));
    for (const auto& [caption, note] : {std::pair{kStrSrcNotesGeneralNote, generalNote}, std::pair{kStrSrcNotesResearchNote, researchNote}}) {
        auto* pane = new QWidget(splitter);
        pane->setMinimumWidth(kSrcNotesMinPane);
        auto* paneColumn = new QVBoxLayout(pane);
        paneColumn->setContentsMargins(0, 0, 0, 0);
        paneColumn->addWidget(new QLabel(ResString(caption) + QLatin1Char(':'), pane));
        note->setParent(pane);
        paneColumn->addWidget(note, 1);
        splitter->addWidget(pane);
    }
}

void CSrcNotesPage::ApplyColumnWidths()
{
    splitter->ResetRatios();
}

void CSrcNotesPage::UpdateSheetTab()
{
    const int id = m_view->GetShownID();
    bool any = false;
    if (m_pending != 0 && m_pending == id) {
        any = !m_general.isEmpty() || !m_research.isEmpty();
    } else {
        m_pending = 0;
        m_general.clear();
        m_research.clear();
        if (id > 0) {
            CNotesSet notes(m_view->sources()->GetDatabase());
            any = notes.GetNoteText(kSrcNotesSourceNotes, id, QStringLiteral("G"), m_general) != 0;
            any = notes.GetNoteText(kSrcNotesSourceNotes, id, QStringLiteral("R"), m_research) != 0 || any;
        }
        m_storedGeneral = m_general;
        m_storedResearch = m_research;
    }
    generalNote->SetRecordId(id);
    researchNote->SetRecordId(id);
    SetTabMark(any ? 1 : 0);
    CMyPage::UpdateSheetTab();
}

void CSrcNotesPage::LoadRecord()
{
    UpdateSheetTab();
    CMyPage::LoadRecord();
}

void CSrcNotesPage::DoDataExchange(CDataExchange& dx)
{
    DDX_RichText(dx, generalNote, m_general);
    DDX_RichText(dx, researchNote, m_research);
    // What was read is written with the source.
    if (dx.m_bSaveAndValidate && m_view->GetShownID() > 0)
        m_pending = m_view->GetShownID();
}

void CSrcNotesPage::CancelEdit()
{
    m_pending = 0;
    CMyPage::CancelEdit();
}

bool CSrcNotesPage::WritePending()
{
    const int id = m_view->GetShownID();
    if (m_pending == 0 || m_pending != id || (m_general == m_storedGeneral && m_research == m_storedResearch))
        return true;
    CNotesSet notes(m_view->sources()->GetDatabase());
    notes.SetNoteText(kSrcNotesSourceNotes, id, QStringLiteral("G"), m_general, QString(), 0);
    notes.SetNoteText(kSrcNotesSourceNotes, id, QStringLiteral("R"), m_research, QString(), 0);
    return true;
}

void CSrcNotesPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdDeleteItem)
        state.enabled = GetOptionsDoc().Editing != 1;
}

void CSrcNotesPage::OnDeleteItem()
{
    ClearNotes();
}

bool CSrcNotesPage::ClearNotes()
{
    if (GetOptionsDoc().Editing == 1 || !ConfirmBox(ResString(kStrSrcNotesAskClear)))
        return false;
    m_general.clear();
    m_research.clear();
    UpdateData(false);
    m_pending = m_view->GetShownID();
    return true;
}
