// The events page's two buttons that lead elsewhere: the event's type in
// the event tag editor, and the research on the event.
#include "views/individuals/EventsPage.h"

#include "database/TamrixDoc.h"
#include "foundation/StringLoader.h"
#include "individuals/EventParticipants.h"
#include "model/EventTagsSet.h"
#include "model/EventsSet.h"
#include "model/ResearchSet.h"
#include "model/ViewKind.h"
#include "ui/ControlNames.h"
#include "ui/FrameHost.h"
#include "ui/MyDaoRecordView.h"
#include "ui/MySheet.h"
#include "ui/RecordViewCitations.h"
#include "views/individuals/IndividualsView.h"
#include "views/places/ResearchStatusButton.h"

#include <QApplication>
#include <QToolButton>

namespace {

enum : int {
    kStrOpenEventTag = 2875,
    kStrEventsPageButtonsHasResearch = 2160,
    kStrEventsPageButtonsNoResearch = 41876,
};

// Research targets of an event of a person.
constexpr int kEventTargets = 0x300;

} // namespace

// ShowResearchStatus uses m_researchButton without testing it, so this method has to run before
// the first status update. Both buttons are children of the page, which deletes them with itself.
void CEventsPage::BuildLinkButtons()
{
    m_tagButton = new QToolButton(this);
    NameControl(m_tagButton, u"tagButton", 1167);
    m_tagButton->setIcon(QIcon::fromTheme(QStringLiteral("document-properties")));
    m_tagButton->setText(QStringLiteral("..."));
    m_tagButton->setToolTip(ResString(kStrOpenEventTag));
    // The bool that OpenEventTag returns is dropped here, so a click that finds no tag or no
    // editor ends without a message.
    connect(m_tagButton, &QToolButton::clicked, this, &CEventsPage::OpenEventTag);
    m_researchButton = new CResearchStatusButton(this);
    NameControl(m_researchButton, u"researchButton", 1940);
    connect(m_researchButton, &QAbstractButton::clicked, this, &CEventsPage::OpenEventResearch);
}

// The child is read from the current record of m_events, so that record must already be the
// selected event when this is called.
int CEventsPage::ResearchSubject() const
{
    // The research on a child's event is the child's.
    return CurrentRole().secondary == kSecondaryChild ? m_events->m_Other : OwnerId();
}

void CEventsPage::ShowResearchStatus()
{
    // Without a selected event the subject becomes 0, and the status is then 0 without a search of
    // the research table.
    const int event = GetSelectedEventID();
    const int subject = event > 0 ? ResearchSubject() : 0;
    CResearchSet research(m_events->GetDatabase());
    m_researchButton->SetStatus(subject > 0 ? research.GetTargetStatus(kEventTargets, subject, event, QString()) : 0,
        kStrEventsPageButtonsHasResearch, kStrEventsPageButtonsNoResearch);
}

void CEventsPage::OpenEventResearch()
{
    if (!m_events || m_events->GetEditMode() == dbEditNone)
        return;
    // The record is marked as changed and saved first, and the id is read only afterwards. If the
    // save fails, or there is still no positive id, no research is opened.
    m_dirty = true;
    if (!SaveRecord())
        return;
    const int event = GetSelectedEventID();
    if (event > 0)
        m_view->OpenResearch(kEventTargets, ResearchSubject(), event);
}

// Returns true only when the editor stands on the tag. An empty tag, a failed seek, a missing
// frame or an editor of another class each give false.
bool CEventsPage::OpenEventTag()
{
    if (!m_events || m_events->m_Tag.isEmpty() || !m_tags->SeekTag(m_events->m_Tag, DataLanguage(), kSeekNearest))
        return false;
    // The id is copied before the other view opens, so a later move of m_tags cannot change which
    // record is opened or written into the jump.
    const int tag = m_tags->m_ID;
    CFrameHost* frame = CFrameHost::Main();
    auto* editor = frame ? qobject_cast<CMyDaoRecordView*>(frame->OpenView(kViewEventTags, m_view->database(),
                                CFrameHost::kViewCreate | CFrameHost::kViewActivate))
                         : nullptr;
    if (!editor || !editor->GoToRecord(tag, true))
        return false;
    editor->raise();
    // The history steps back to this event.
    if (const auto& addJump = TheRecordViewServices().addHistoryJump) {
        RecordJump jump;
        jump.fromView = m_view;
        jump.fromId = OwnerId();
        jump.fromSubId = GetSelectedEventID();
        jump.fromPage = m_view->sheet()->GetActiveIndex();
        QWidget* focus = QApplication::focusWidget();
        // Only a widget inside this page is recorded as the place to return to; focus anywhere
        // else is stored as null.
        jump.fromFocus = focus && isAncestorOf(focus) ? focus : nullptr;
        jump.toView = editor;
        jump.toId = tag;
        addJump(jump);
    }
    return true;
}
