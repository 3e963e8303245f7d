/*
 * Builds the page for window sizes, maximising and grid lines, and keeps the flag for all windows
 * in step with the three single ones. A click on one of those boxes passes a callback that adjusts
 * the related flags, and the reload then shows the result in the other boxes. Changes to grid
 * lines, fixed size and maximising carry flags of their own; the defaults button sends the same
 * flag as the page's default.
 */
#include "views/prefs/PrefsWindows.h"

#include "model/ViewKind.h"
#include "prefs/OptionsDoc.h"
#include "prefs/PrefsChangeLog.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>


CPrefsWindows::CPrefsWindows(COptionsDoc& options, QWidget* parent)
    : CPrefsPage(options, 1684, tr("Windows"), PrefsChange::kChangeWindows, parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* sizing = new QButtonGroup(this);
    const QStringList modes = {tr("&Default size of each window"), tr("&Fixed size"), tr("&Remembered size")};
    for (int mode = 0; mode < modes.size(); ++mode) {
        auto* radio = new QRadioButton(modes.at(mode), this);
        // The button's id is the mode's place in the list and the value of WndSizePosition: 0
        // default, 1 fixed, 2 remembered.
        sizing->addButton(radio, mode);
        layout->addWidget(radio);
    }
    BindChoice(sizing, options.WndSizePosition);
    auto* form = new QFormLayout;
    auto* width = new QLineEdit(this);
    auto* height = new QLineEdit(this);
    // The fixed size and the grid lines change how lists are drawn.
    BindWhole(width, options.FixedWidth, ChangeShape::Notify, PrefsChange::kChangeGridLines);
    BindWhole(height, options.FixedHeight, ChangeShape::Notify, PrefsChange::kChangeGridLines);
    form->addRow(tr("&Width:"), width);
    form->addRow(tr("&Height:"), height);
    layout->addLayout(form);

    auto* maxApp = new QCheckBox(tr("Maximise the &program"), this);
    BindCheck(maxApp, options.MaxApp);
    m_maxAll = new QCheckBox(tr("Maximise &all windows"), this);
    // Whatever its new state, the single maximise flags are all set.
    BindCheckWith(m_maxAll, options.MaxAllViews, ChangeShape::StoreNotifyReload, PrefsChange::kChangeMaximise, PrefsChange::kEveryWindow,
        [&options] { options.MaxCharts = options.MaxInds = options.MaxReports = 1; });
    m_maxInds = new QCheckBox(tr("Maximise &individuals"), this);
    m_maxCharts = new QCheckBox(tr("Maximise &charts"), this);
    m_maxReports = new QCheckBox(tr("Maximise re&ports"), this);
    // Each single box goes with its flag and the kind of view its change concerns.
    const QList<std::tuple<QCheckBox*, int*, int>> singles = {
        {m_maxInds, &options.MaxInds, kViewIndividuals},
        {m_maxCharts, &options.MaxCharts, kViewChart},
        {m_maxReports, &options.MaxReports, kViewReport}};
    for (const auto& [box, member, viewKind] : singles) {
        // Plain copies for the lambdas, since names from a structured binding cannot be captured
        // before C++20.
        int* value = member;
        QCheckBox* check = box;
        BindRow({check, [check, value] { check->setChecked(*value != 0); }, {},
            [check, value] { *value = check->isChecked() ? 1 : 0; }});
        const int kind = viewKind;
        // The captured reference leads to the working copy itself, so it stays usable after the
        // constructor has returned.
        connect(check, &QCheckBox::clicked, this, [this, kind, &options] {
            // With every window maximised the change concerns them all; a
            // single choice ends maximising all.
            const int concerned = options.MaxAllViews ? PrefsChange::kEveryWindow : kind;
            // The scope was worked out above, before the callback clears MaxAllViews. With
            // MaxAllViews at 1, unticking charts concerns every window and leaves the flag at 0;
            // the next click on charts then concerns kViewChart alone.
            ChangedWith(ChangeShape::StoreNotifyReload, PrefsChange::kChangeMaximise, concerned,
                [&options] { options.MaxAllViews = 0; });
        });
    }
    for (QCheckBox* box : {maxApp, m_maxAll, m_maxInds, m_maxCharts, m_maxReports})
        layout->addWidget(box);
    auto* grid = new QCheckBox(tr("&Grid lines in lists"), this);
    auto* dataGrid = new QCheckBox(tr("Grid lines in &data lists"), this);
    BindCheckWith(grid, options.Gridlines, ChangeShape::Notify, PrefsChange::kChangeGridLines);
    BindCheckWith(dataGrid, options.DataGridlines, ChangeShape::Notify, PrefsChange::kChangeGridLines);
    auto* remember = new QCheckBox(tr("Remember &dialog sizes"), this);
    // BindCheck takes no flags, unlike the grid line boxes above, so outside ChangedWith the
    // page's default applies.
    BindCheck(remember, options.DialogRememberSize);
    auto* autoClose = new QCheckBox(tr("&Close output windows automatically"), this);
    BindCheck(autoClose, options.AutoCloseOutputViews);
    for (QCheckBox* box : {grid, dataGrid, remember, autoClose})
        layout->addWidget(box);
    auto* defaults = new QPushButton(tr("Defaults"), this);
    NameControl(defaults, u"windowDefaultsButton", 1165);
    connect(defaults, &QPushButton::clicked, this, &CPrefsWindows::OnDefaults);
    layout->addWidget(defaults, 0, Qt::AlignRight);
    layout->addStretch(1);
}

void CPrefsWindows::OnDefaults()
{
    // The reset runs between storing and loading: rows it does not touch keep what was typed, and
    // the load shows the values it did set.
    StoreRunNotifyLoad([this] { options().ResetWindowDefaults(); }, PrefsChange::kChangeWindows);
}
