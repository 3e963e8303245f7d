/*
 * Gives the report option pages their shared set-up and their store and load steps. Attach hands
 * the view to the base class first and then runs the derived page's BindOptions a single time,
 * where the Make functions create the named controls. Font buttons are remembered as they are
 * made, because MakeRing has to bind them again once their successors exist.
 */
#include "views/reports/RepBodyPage.h"

#include "foundation/StringLoader.h"
#include "layout/Measurement.h"
#include "prefs/OptionsDoc.h"
#include "reportdefs/ReportOptionStrings.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <cmath>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

CRepBodyPage::CRepBodyPage(int templateId, Caption caption, int textsId)
    : CRepOptionsPage(templateId, ResString(RepStr::kBodyPageCaptions, 0, int(caption)))
    , m_textsId(textsId)
{
}

void CRepBodyPage::Attach(CRepOptionsView* view)
{
    CRepOptionsPage::Attach(view);
    // Binding a second time would create the controls and rows twice.
    if (m_bound)
        return;
    m_bound = true;
    BindOptions();
}

bool CRepBodyPage::TransferData(bool save)
{
    if (!attached() || !holdsData())
        return true;
    // Read on loading only, so a store converts lengths with the unit they were shown in, even if
    // the preference has changed since.
    if (!save)
        m_metric = GetOptionsDoc().MeasurementSystem != 0;
    return CRepOptionsPage::TransferData(save);
}

QString CRepBodyPage::Text(int part) const
{
    return ResString(m_textsId, 0, part);
}

QStringList CRepBodyPage::Items(int stringId)
{
    return ResString(stringId).split(u';');
}



QButtonGroup* CRepBodyPage::MakeGroup(const QList<QRadioButton*>& buttons, int firstId)
{
    auto* group = new QButtonGroup(this);
    // The numbers follow the list order: three buttons from firstId 0 get 0, 1 and 2.
    for (int i = 0; i < buttons.size(); ++i)
        group->addButton(buttons[i], firstId + i);
    return group;
}



QLabel* CRepBodyPage::MakeLabel(QStringView word, int id, const QString& text)
{
    auto* label = new QLabel(text, this);
    NameControl(label, word, id);
    return label;
}

QPushButton* CRepBodyPage::MakeButton(QStringView word, int id, const QString& text)
{
    auto* button = new QPushButton(text, this);
    NameControl(button, word, id);
    return button;
}

CColorChooserButton* CRepBodyPage::MakeFont(QStringView word, int id, CLogFontEx& entry, int dialogFlags,
                                            const QString& title)
{
    auto* button = new CColorChooserButton(this);
    NameControl(button, word, id);
    button->SetFontEntry(&entry, dialogFlags, title, nullptr, title);
    m_fonts.append({button, &entry, dialogFlags, title});
    connect(button, &CColorChooserButton::changed, this, [this](int code) {
        if (code == CColorChooserButton::kChangedCode)
            Changed(ChangeShape::Notify);
    });
    return button;
}

void CRepBodyPage::MakeRing(const QList<CColorChooserButton*>& ring)
{
    // Each button names the next; the last the first.
    for (int i = 0; i < ring.size(); ++i) {
        // In a ring of three the last button gets (2 + 1) % 3 = 0, the first. A lone button gets
        // no successor.
        CColorChooserButton* next = ring.size() > 1 ? ring[(i + 1) % ring.size()] : nullptr;
        for (const FontBinding& font : std::as_const(m_fonts)) {
            if (font.button == ring[i])
                font.button->SetFontEntry(font.entry, font.flags, font.title, next, font.title);
        }
    }
}

COptionsPage::MeasureUnits CRepBodyPage::Units()
{
    // Shown to four decimals: the conversion's single precision would show
    // 25.4 mm as 25.3999996.
    return {[this](int stored) { return std::round(MeasureToDisplayValue(stored, m_metric) * 10000.0) / 10000.0; },
        [this](double shown) { return DisplayValueToMeasure(float(shown), m_metric); }};
}

void CRepBodyPage::StoreChangeLoad(const std::function<void()>& change)
{
    // Values still only on the page must reach the options first, or the load at the end would
    // overwrite them.
    if (!TransferData(true))
        return;
    if (change)
        change();
    NotifyViewChanged();
    TransferData(false);
}

QString CRepBodyPage::UnitName() const
{
    return ResString(RepStr::kUnitNames, 0, m_metric ? 1 : 0);
}
