/*
 * Edits the notes of the template row that the view has current, in a single rich edit.
 * TransferData carries the text both ways between the control and the view's set, and the
 * document's modified flag decides whether a save reads it: loading clears the flag, typing or
 * ClearNotes sets it. The page keeps no copy of the row but asks the view for the set each time.
 */
#include "views/sources/TemplatesNotesPage.h"

#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "platform/MessageBoxes.h"
#include "prefs/OptionsDoc.h"
#include "ui/Commands.h"
#include "ui/DataExchange.h"
#include "ui/RecordViewCommands.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/TemplatesView.h"
#include "ui/ControlNames.h"

#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kTemplatesNotesTemplateId = 1639;
enum : int {
    kStrTemplatesNotesCaption = 43217,
    kStrTemplatesNotesAskClear = 2372,
};
constexpr int kNotesEditFlags = 9;
constexpr int kTemplateRecords = 63;

} // namespace

CTemplatesNotesPage::CTemplatesNotesPage(CTemplatesView* view)
    : CMyPage(kTemplatesNotesTemplateId, ResString(kStrTemplatesNotesCaption))
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    notes = new CMyRichEditCtrl(this);
    NameControl(notes, u"notesEdit", 1573);
    notes->SetEditFlags(kNotesEditFlags);
    notes->SetReference(kTemplateRecords, QStringLiteral("U"), QStringLiteral("G"), QStringLiteral("G"));
    column->addWidget(notes);
    connect(notes, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
        if (code == kNotifyFocusGained)
            m_view->SetActiveRichEdit(control);
    });
}

void CTemplatesNotesPage::UpdateSheetTab()
{
    // Looks at the set, not the control, so typed notes count only once a save has moved them
    // there; blanks alone give no mark.
    SetTabMark(m_view->templates()->m_Notes.trimmed().isEmpty() ? 0 : 1);
    CMyPage::UpdateSheetTab();
}

bool CTemplatesNotesPage::TransferData(bool save)
{
    CSourceTemplateSet& set = *m_view->templates();
    if (!holdsData())
        return true;
    if (save) {
        // True here means nothing to store, so the view goes on to its next page.
        if (set.GetEditMode() == dbEditNone || !notes->document()->isModified())
            return true;
        QString text;
        CDataExchange dx(true);
        DDX_RichText(dx, notes, text);
        if (text != set.m_Notes)
            set.m_Notes = text;
        return true;
    }
    QString text = set.m_Notes;
    CDataExchange dx(false);
    DDX_RichText(dx, notes, text);
    // Clears the mark that filling the control may leave, so the next save sees only later
    // changes.
    notes->document()->setModified(false);
    return true;
}

void CTemplatesNotesPage::OnUpdatePageCommand(int command, CommandState& state) const
{
    if (command == kCmdDeleteItem)
        state.enabled = GetOptionsDoc().Editing != 1 && !m_view->IsGlobalShown();
}

void CTemplatesNotesPage::OnDeleteItem()
{
    ClearNotes();
}

bool CTemplatesNotesPage::ClearNotes()
{
    if (GetOptionsDoc().Editing == 1 || !holdsData() || !ConfirmBox(ResString(kStrTemplatesNotesAskClear)))
        return false;
    notes->clear();
    // Without this the save would skip the emptied control and the old notes would stay in the
    // row.
    notes->document()->setModified(true);
    return true;
}
