#include "views/queries/FindHitOpener.h"
#include "ui/ControlNames.h"

#include "database/TamrixDoc.h"
#include "platform/AppServices.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MyPage.h"
#include "ui/MySheet.h"
#include "views/queries/LineEditFindField.h"
#include "views/queries/TextEditFindField.h"

#include <QLineEdit>
#include <QTextEdit>

CFindHitOpener::CFindHitOpener() = default;
CFindHitOpener::~CFindHitOpener() = default;

void CFindHitOpener::Install()
{
    static CFindHitOpener opener;
    CFindSettings::SetHitOpener([](const CFindSettings::Hit& hit) { return opener.Open(hit); });
}

CFindField* CFindHitOpener::Open(const CFindSettings::Hit& hit)
{
    // The field given last time is no longer searched.
    m_field.reset();
    CFrameHost* host = CFrameHost::Main();
    CTamrixDoc* database = AppServices::activeDatabase();
    if (!host || !database)
        return nullptr;
    auto* view = qobject_cast<CMyDaoRecordView*>(
        host->OpenView(hit.viewKind, database, CFrameHost::kViewCreate | CFrameHost::kViewActivate));
    // A window already on the record stays there.
    if (!view || (view->GetShownID() != hit.recordId && !view->GoToRecord(hit.recordId, true)))
        return nullptr;
    CMySheet* sheet = view->sheet();
    // The hit numbers its page among all the pages of the view's kind.
    CMyPage* target = hit.page >= 0 ? view->PageOfNumber(hit.page) : nullptr;
    if (sheet && target && sheet->GetActivePage() != target)
        sheet->SetActivePage(target);
    CMyPage* page = sheet ? sheet->GetActivePage() : nullptr;
    if (page && hit.subItem > 0)
        page->SelectSubItem(hit.subItem);
    // The page's field of the hit's control: a formatted text, else a
    // one-line field (a name, a title); else its active formatted field,
    // else its first one.
    QWidget* scope = page ? static_cast<QWidget*>(page) : static_cast<QWidget*>(view);
    QTextEdit* edit = nullptr;
    const QList<QTextEdit*> edits = scope->findChildren<QTextEdit*>();
    for (QTextEdit* candidate : edits) {
        if (hit.control != 0 && ControlId(candidate) == hit.control)
            edit = candidate;
    }
    if (!edit && hit.control != 0) {
        for (QLineEdit* line : scope->findChildren<QLineEdit*>()) {
            if (ControlId(line) != hit.control)
                continue;
            line->setFocus();
            m_field = std::make_unique<CLineEditFindField>(line);
            return m_field.get();
        }
    }
    if (!edit && view->GetActiveRichEdit() && (!page || page->isAncestorOf(view->GetActiveRichEdit())))
        edit = view->GetActiveRichEdit();
    if (!edit && !edits.isEmpty())
        edit = edits.first();
    if (!edit)
        return nullptr;
    edit->setFocus();
    m_field = std::make_unique<CTextEditFindField>(edit);
    return m_field.get();
}
