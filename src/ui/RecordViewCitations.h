// The citation and research commands of the record views: citing a source
// at the caret of the active rich edit, citing a source for a page's item,
// and opening the research target of a record. They reach the windows above
// this layer (the citations, sources and research views, the navigation
// history, the source picker) through the services the main window
// installs; each is optional, and without it the command does the least it
// can: no window opened, nothing recorded, no source chosen.
//
// Guarantees:
// - A citation made for an attempt that does not end with the citation
//   shown (save refused, no source chosen, no view to show it) is removed
//   again together with its code in the text: the citations table and the
//   text are left as they were.
// - A citation or research target is only written while the database may
//   be edited (the "Editing" preference is not 1).
#pragma once

#include "ui/RecordViewCommands.h"

#include <QString>

#include <functional>

class CMyDaoRecordView;
class CTamrixDoc;
class QWidget;

// A jump from the record of one view to the record of another, for the
// navigation history.
struct RecordJump
{
    QWidget* fromView = nullptr;
    int fromId = 0;
    int fromSubId = 0;
    int fromPage = -1;
    QWidget* fromFocus = nullptr;
    QWidget* toView = nullptr;
    int toId = 0;
};

struct RecordViewServices
{
    // The window of a view kind on the database, activated; with create one
    // is made when none is open. None when there is no such window.
    std::function<QWidget*(CTamrixDoc* doc, int viewKind, bool create)> openView;
    // Records a jump between two views' records.
    std::function<void(const RecordJump& jump)> addHistoryJump;
    // The user chooses a source (no title typed): its id, a negative id for
    // a source created during the choice, 0 when nothing was chosen.
    std::function<int(CTamrixDoc* doc)> chooseSource;
};
RecordViewServices& TheRecordViewServices();

class CRecordViewCitations
{
public:
    // View kinds the commands open.
    enum : int { kCitationsView = 43, kResearchView = 59, kSourcesView = 62, kQueryView = 65 };
    // The rich edit's flag that lets it take citation codes.
    static constexpr int kAcceptsCitations = 0x004;

    // The menu state of cite source: with an active rich edit its flags
    // decide, without one the active page.
    static CommandState UpdateCiteSource(CMyDaoRecordView& view);
    // Cites a source at the caret of the active rich edit (without one the
    // active page cites); true when a citation was shown.
    static bool OnCiteSource(CMyDaoRecordView& view);
    // Cites a source for an item of the shown record; the citation's id,
    // 0 when none was made or chosen.
    static int AddCitation(CMyDaoRecordView& view, int code, int ind1, int ind2, int ind3, int item, bool force);
    // Opens the research view on the research target of a record (found,
    // or made when the database may be edited); the target's id, 0 when
    // none is shown.
    static int OpenResearch(CMyDaoRecordView& view, int kind, int mainId, int subId);

    // The citation code ("[S%d]") the caret stands in or just behind, looked
    // for back to the start of the caret's paragraph: its id, or 0 when
    // there is none. False when the text offers no place for a code (empty,
    // or the caret at its start).
    static bool FindCitationCode(const QString& text, int caret, int& citationId);

    // What the citations and research views do with a record they are
    // handed, on any record view over their table: go to the citation
    // quietly; cite the source for an item (forced, or only when the item
    // has no citation yet, else the existing one is shown); find or make
    // the research target and show it. Each answers the id shown, 0 when
    // none.
    static bool ShowCitation(QWidget* citationsView, int citationId);
    static int AddCitationForItem(QWidget* citationsView, CTamrixDoc* doc, int code, int ind1, int ind2, int ind3,
                                  int item, int source, bool force);
    static int ShowResearchTarget(QWidget* researchView, CTamrixDoc* doc, int kind, int mainId, int subId);
};
