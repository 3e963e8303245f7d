/*
 * Shows two flag bits, the change date and the default name text of the view's current template,
 * and stores all but the date, which is display only. A load fills the controls from the view's
 * set; a save compares the check boxes with the stored bits and reads the text only if its
 * document was modified. An unchanged page therefore assigns nothing to the set, and a save does
 * nothing while the set has no edit or add open.
 */
#include "views/sources/TemplatesSettingsPage.h"

#include "foundation/DateFormatter.h"
#include "foundation/StringLoader.h"
#include "model/SourceTemplateSet.h"
#include "ui/DataExchange.h"
#include "ui/controls/ControlNotify.h"
#include "ui/controls/MyRichEditCtrl.h"
#include "views/sources/TemplatesView.h"
#include "ui/ControlNames.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QTextDocument>

namespace {

constexpr int kTemplatesSettingsTemplateId = 1726;
enum : int {
    kStrTemplatesSettingsCaption = 43214,
    kStrEditable = 43262,
    kStrTemplatesSettingsHidden = 43263,
    kStrTemplatesSettingsChanged = 43231,
    kStrTemplatesSettingsDefaultName = 43264,
};
constexpr int kTemplatesSettingsTemplateEditFlags = 129;

} // namespace

CTemplatesSettingsPage::CTemplatesSettingsPage(CTemplatesView* view)
    : CMyPage(kTemplatesSettingsTemplateId, ResString(kStrTemplatesSettingsCaption))
    , m_view(view)
{
    auto* grid = new QGridLayout(this);
    editableBox = new QCheckBox(ResString(kStrEditable), this);
    NameControl(editableBox, u"editableBox", 1228);
    hiddenBox = new QCheckBox(ResString(kStrTemplatesSettingsHidden), this);
    NameControl(hiddenBox, u"hiddenBox", 1229);
    changeDate = new QLabel(this);
    NameControl(changeDate, u"changeDateLabel", 1235);
    defaultName = new CMyRichEditCtrl(this);
    NameControl(defaultName, u"defaultName", 2267);
    defaultName->SetEditFlags(kTemplatesSettingsTemplateEditFlags);
    grid->addWidget(editableBox, 0, 0, 1, 2);
    grid->addWidget(hiddenBox, 1, 0, 1, 2);
    grid->addWidget(new QLabel(ResString(kStrTemplatesSettingsChanged) + QLatin1Char(':'), this), 2, 0);
    grid->addWidget(changeDate, 2, 1);
    grid->addWidget(new QLabel(ResString(kStrTemplatesSettingsDefaultName) + QLatin1Char(':'), this), 3, 0, 1, 2);
    grid->addWidget(defaultName, 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);
    connect(defaultName, &CMyRichEditCtrl::focusNotify, this, [this](CMyRichEditCtrl* control, int code) {
        if (code == kNotifyFocusGained)
            m_view->SetActiveRichEdit(control);
    });
    // The clicked signal comes from the user and not from setChecked, so loading a record does not
    // pass here; the view's ShowRecord sets the highlight for a newly shown row.
    connect(hiddenBox, &QCheckBox::clicked, this, [this](bool on) { m_view->HighlightRecordNumber(on); });
}

void CTemplatesSettingsPage::UpdateSheetTab()
{
    SetTabMark(m_view->templates()->m_DefaultName.trimmed().isEmpty() ? 0 : 1);
    CMyPage::UpdateSheetTab();
}

bool CTemplatesSettingsPage::TransferData(bool save)
{
    CSourceTemplateSet& set = *m_view->templates();
    if (!holdsData())
        return true;
    if (save) {
        if (set.GetEditMode() == dbEditNone)
            return true;
        // The page owns these two bits; the save adds the usage bits again.
        const int flags = (editableBox->isChecked() ? CSourceTemplateSet::kFlagEditable : 0)
            | (hiddenBox->isChecked() ? CSourceTemplateSet::kFlagHidden : 0);
        const int owned = CSourceTemplateSet::kFlagEditable | CSourceTemplateSet::kFlagHidden;
        // Clears both owned bits, then puts back the checked ones. With both stored and only the
        // hidden box checked, editable drops out, hidden stays, and the other bits of m_Flags pass
        // through unchanged.
        if ((set.m_Flags & owned) != flags)
            set.m_Flags = (set.m_Flags & ~owned) | flags;
        if (defaultName->document()->isModified()) {
            QString text;
            CDataExchange dx(true);
            DDX_RichText(dx, defaultName, text);
            if (text != set.m_DefaultName)
                set.m_DefaultName = text;
        }
        return true;
    }
    editableBox->setChecked(set.m_Flags & CSourceTemplateSet::kFlagEditable);
    hiddenBox->setChecked(set.m_Flags & CSourceTemplateSet::kFlagHidden);
    QString changed;
    // An invalid date empties the label, so the date of the row shown before does not linger.
    changeDate->setText(set.m_ChangeDate.IsValid() ? FormatDateTime(changed, set.m_ChangeDate.ToDateTime(), true) : QString());
    // The exchange works on a local copy, so a load leaves the set's field alone.
    QString text = set.m_DefaultName;
    CDataExchange dx(false);
    DDX_RichText(dx, defaultName, text);
    // The save reads the text only when this flag is set again after the load.
    defaultName->document()->setModified(false);
    return true;
}
