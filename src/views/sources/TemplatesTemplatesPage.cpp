/*
 * Stacks three rich edits in a splitter and moves their texts to and from the view's current
 * template. One index, from kPrimary to kBibliography, ties together the control names, ids,
 * captions, the texts list and the fields that TextOf picks. Each document has its own modified
 * flag, so a save reads back just the texts that were edited.
 */
#include "views/sources/TemplatesTemplatesPage.h"

#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "ui/DataExchange.h"
#include "ui/RatioSplitter.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/TemplatesView.h"
#include "ui/ControlNames.h"

#include <QLabel>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

constexpr int kTemplatesTemplatesTemplateId = 1638;
enum : int {
    kStrTemplatesTemplatesCaption = 43265,
    kStrTemplatesTemplatesFootnote = 42117,
    kStrTemplatesTemplatesShortFootnote = 42118,
    kStrTemplatesTemplatesBibliography = 42119,
};
constexpr int kTemplatesTemplatesTemplateEditFlags = 129;
// The two bars keep their ratios in consecutive slots.
constexpr int kFirstSplitterSlot = 24;
constexpr int kTemplatesTemplatesMinPane = 10;
// This array and the next two are indexed by the page's text enum, so they need the same order and
// kTexts entries each.
constexpr int kTemplatesTemplatesTextIds[] = {1332, 1333, 1325};
const char16_t* const kTemplatesTemplatesTextWords[] = {u"footnoteText", u"shortFootnoteText", u"bibliographyText"};
constexpr int kTemplatesTemplatesCaptions[] = {kStrTemplatesTemplatesFootnote, kStrTemplatesTemplatesShortFootnote, kStrTemplatesTemplatesBibliography};

// Returns a reference, so one function serves both reading and assigning; an index other than
// kPrimary or kSecondary means the bibliography.
QString& TextOf(CSourceTemplateSet& set, int which)
{
    switch (which) {
    case CTemplatesTemplatesPage::kPrimary: return set.m_Primary;
    case CTemplatesTemplatesPage::kSecondary: return set.m_Secondary;
    default: return set.m_Bibliography;
    }
}

} // namespace

CTemplatesTemplatesPage::CTemplatesTemplatesPage(CTemplatesView* view)
    : CMyPage(kTemplatesTemplatesTemplateId, ResString(kStrTemplatesTemplatesCaption))
    , m_view(view)
{
    auto* column = new QVBoxLayout(this);
    splitter = new CRatioSplitter(Qt::Vertical, this);
    // Three texts have two bars between them: bar 0 takes slot 24 and bar 1 slot 25.
    for (int bar = 0; bar < kTexts - 1; ++bar)
        splitter->SetBarSlot(bar, kFirstSplitterSlot + bar);
    column->addWidget(splitter);
    for (int which = 0; which < kTexts; ++which) {
        auto* pane = new QWidget(splitter);
        pane->setMinimumHeight(kTemplatesTemplatesMinPane);
        auto* paneColumn = new QVBoxLayout(pane);
        paneColumn->setContentsMargins(0, 0, 0, 0);
        auto* text = new CMyRichEditCtrl(pane);
        NameControl(text, kTemplatesTemplatesTextWords[which], kTemplatesTemplatesTextIds[which]);
        text->SetEditFlags(kTemplatesTemplatesTemplateEditFlags);
        paneColumn->addWidget(new QLabel(ResString(kTemplatesTemplatesCaptions[which]) + QLatin1Char(':'), pane));
        paneColumn->addWidget(text, 1);
        splitter->addWidget(pane);
        texts.append(text);
        connect(text, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
            if (code == kNotifyFocusGained)
                m_view->SetActiveRichEdit(control);
        });
    }
}

bool CTemplatesTemplatesPage::TransferData(bool save)
{
    CSourceTemplateSet& set = *m_view->templates();
    if (!holdsData())
        return true;
    // Only a save needs an open edit; a load goes on without one.
    if (save && set.GetEditMode() == dbEditNone)
        return true;
    CDataExchange dx(save);
    for (int which = 0; which < kTexts; ++which) {
        QTextDocument* document = texts.at(which)->document();
        // An untouched text stays as stored, in its own markup.
        if (save && !document->isModified())
            continue;
        // A load sends this copy to the control; a save has it replaced by the control's content
        // and then compared with the field.
        QString text = TextOf(set, which);
        DDX_RichText(dx, texts.at(which), text);
        if (save && text != TextOf(set, which))
            TextOf(set, which) = text;
        if (!save)
            document->setModified(false);
    }
    return true;
}

// The view calls this on the active page for kCmdResetTreeWidth; here it is the bars between the
// texts that are reset, not columns.
void CTemplatesTemplatesPage::ApplyColumnWidths()
{
    splitter->ResetRatios();
}
