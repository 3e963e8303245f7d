#include "views/sources/RegisterViews.h"

#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/CitationsView.h"
#include "views/sources/SourceFieldCodeDlg.h"
#include "views/sources/SourcePickService.h"
#include "views/sources/SourcesView.h"
#include "views/sources/TemplatesView.h"

#include <memory>

namespace SourceViews {

void RegisterViews()
{
    CCitationsView::RegisterView();
    CSourcesView::RegisterView();
    CTemplatesView::RegisterView();
    // Typed source names that need a choice are answered by the picker.
    InstallSourcePicker(std::make_unique<CSourcePickService>());
    // Citation templates take their field codes from the source field-code
    // picker; other texts keep the dialog installed before.
    auto previous = std::make_shared<CMyRichEditCtrl::FieldCodeDialog>();
    *previous = CMyRichEditCtrl::SetFieldCodeDialog([previous](int editFlags, QString& code, QWidget* parent) {
        if (editFlags & CMyRichEditCtrl::kSourceTemplate)
            return CSourceFieldCodeDlg::Run(code, parent);
        return *previous && (*previous)(editFlags, code, parent);
    });
}

} // namespace SourceViews
