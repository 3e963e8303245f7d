// The individual view's browsing by a citing source, as the user sees and
// switches it: the picture at the right of the tab strip, the shaded
// background while it is on, and the command's text.
#include "views/individuals/IndividualsView.h"

#include "database/SourceFocus.h"
#include "database/TamrixDoc.h"
#include "foundation/ColorHelpers.h"
#include "foundation/StringLoader.h"
#include "ui/Commands.h"
#include "ui/MySheet.h"
#include "ui/ProgramIcons.h"
#include "ui/controls/ColorTabCtrl.h"
#include "views/individuals/SentenceChoiceDialog.h"

namespace {

enum : int {
    kStrStopBrowsing = 45600,
    kStrBrowseBySource = 45601,
};

enum : int { kIndividualsViewCitingPictureOff = 0, kIndividualsViewCitingPictureOn = 1 };
// The background's shaded variant (CMyDaoRecordView::SetBackColor).
constexpr int kShadedBackground = 1;

} // namespace

void CIndividualsView::SetupCitingPicture()
{
    const QIcon picture = RecordTypeIcon(QLatin1Char('S'));
    sheet()->GetTabControl()->SetIconList(
        {picture.pixmap(16, 16, QIcon::Disabled), picture.pixmap(16, 16, QIcon::Normal)});
    sheet()->ShowTabPicture(1);
    // A second window opened while browsing shows the mode too.
    ShowCitingMode(isCitingFilterOn());
}

void CIndividualsView::ShowCitingMode(bool on)
{
    sheet()->GetTabControl()->SetIcon(on ? kIndividualsViewCitingPictureOn : kIndividualsViewCitingPictureOff);
    // Without colours the view keeps the palette's; a view never shaded
    // keeps its own.
    const QColor colour = CSentenceChoiceDialog::BackgroundColour();
    if (colour.isValid() && (on || (colorFlags() & kShadedBackground)))
        SetBackColor(colour, on ? kShadedBackground : 0);
}

bool CIndividualsView::SetCitingSourceFilter(bool on)
{
    const int source = on ? CitingSource() : 0;
    if (on && source <= 0) {
        // Nothing to browse by: the picture goes back.
        ShowCitingMode(isCitingFilterOn());
        return false;
    }
    if (on == isCitingFilterOn() && (!on || source == database()->SourceFocus().Source()))
        return true;
    BrowseCitingRecords(source);
    return true;
}

void CIndividualsView::OnTabIconChanged(int index)
{
    SetCitingSourceFilter(index == kIndividualsViewCitingPictureOn);
}

QString CIndividualsView::BrowseCommandLabel() const
{
    return ResString(isCitingFilterOn() ? kStrStopBrowsing : kStrBrowseBySource);
}
