/*
 * Shows the place-name and partner choices of the chart options and writes changes back into them.
 * The checks and combos are tied to integers inside the options object, so that object must
 * outlive the page. The two radio buttons have no value of their own: a click writes a pattern
 * over the switches, and LoadOptions works out afterwards from the switches which radio, if
 * either, is on.
 */
#include "views/charts/DetailPage.h"

#include "charts/ChartOptionsDoc.h"
#include "charts/ChartOptionsPages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

using DetailShape = COptionsPage::ChangeShape;
// The controls of switches 190 to 198.
constexpr int kPlaceSwitchControls[9] = {2390, 2389, 2391, 2382, 2383, 2384, 2385, 2386, 2387};

} // namespace

CDetailPage::CDetailPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1709, tr("Detail"), parent)
{
    auto* layout = new QVBoxLayout(this);
    auto* places = new QGroupBox(tr("Place names in boxes"), this);
    auto* grid = new QGridLayout(places);
    QRadioButton* further = MakeRadio(u"detailedPlacesRadio", 1164, tr("Detailed place names"));
    QRadioButton* pair = MakeRadio(u"shortPlacesRadio", 1165, tr("Short place names"));
    grid->addWidget(further, 0, 0);
    grid->addWidget(pair, 0, 1);
    const QStringList texts = {tr("First place part only"), tr("Last place part only"), tr("Place detail"),
        tr("Street"), tr("Town"), tr("County"), tr("State"), tr("Country"), tr("Abbreviations")};
    const char16_t* const words[] = {u"firstPartCheck", u"lastPartCheck", u"placeDetailCheck", u"streetCheck",
        u"townCheck", u"countyCheck", u"stateCheck", u"countryCheck", u"placeAbbreviationsCheck"};
    using namespace ChartOptionsPages;
    // i is at once the index into words, texts and kPlaceSwitchControls and the offset from
    // kFirstPlaceSwitch, so the three lists must keep one order. The first two checks share grid
    // row 1, under the radio buttons; the others follow in pairs, so i = 5 lands in row 1 + 1 + 3
    // / 2 = 3, column 1.
    for (int i = 0; i < 9; ++i) {
        QCheckBox* box = MakeCheck(words[i], kPlaceSwitchControls[i], texts[i]);
        grid->addWidget(box, 1 + (i < 2 ? 0 : 1 + (i - 2) / 2), i < 2 ? i : (i - 2) % 2);
        int& value = options->Value(kFirstPlaceSwitch + i);
        if (i < 2) {
            // One of the pair on: the further switches go off at once.
            int* shown = &value;
            BindRow({box, [box, shown] { box->setChecked(*shown != 0); }, {},
                [box, shown] { *shown = box->isChecked() ? 1 : 0; }});
            // clicked comes from the user and not from setChecked, so loading the box does not
            // clear the other switches.
            connect(box, &QCheckBox::clicked, this, [this] {
                Changed(ChangeShape::StoreNotifyReload, [this] { ClearFurtherPlaceSwitches(*chartOptions()); });
            });
        } else {
            BindCheck(box, value, DetailShape::StoreNotifyReload);
        }
    }
    connect(further, &QRadioButton::clicked, this,
        [this] { StoreChangeLoad([this] { ApplyDetailPattern(*chartOptions(), kPatternFurther); }); });
    connect(pair, &QRadioButton::clicked, this,
        [this] { StoreChangeLoad([this] { ApplyDetailPattern(*chartOptions(), kPatternPair); }); });
    layout->addWidget(places);

    auto* partners = new QGroupBox(tr("Partners"), this);
    auto* partnerGrid = new QGridLayout(partners);
    QComboBox* optionA = MakeCombo(u"partnerBoxesCombo", 2446, {tr("Beside the person"), tr("In the person's box"), tr("Not shown")});
    QComboBox* optionB = MakeCombo(u"partnersShownCombo", 2447, {tr("All partners"), tr("Preferred partner"), tr("Partners with children")});
    BindIndex(optionA, options->Value(CChartOptionsDoc::kValuePartnerBoxes), DetailShape::StoreNotifyReload);
    BindIndex(optionB, options->Value(CChartOptionsDoc::kValuePartnerOptionB), DetailShape::StoreNotifyReload);
    partnerGrid->addWidget(new QLabel(tr("Partner boxes:"), this), 0, 0);
    partnerGrid->addWidget(optionA, 0, 1);
    partnerGrid->addWidget(new QLabel(tr("Partners shown:"), this), 1, 0);
    partnerGrid->addWidget(optionB, 1, 1);
    layout->addWidget(partners);
    layout->addStretch(1);
}

void CDetailPage::LoadOptions()
{
    using namespace ChartOptionsPages;
    const DetailPattern pattern = DetailPatternOf(*chartOptions());
    auto* further = control<QRadioButton>(1164);
    auto* pair = control<QRadioButton>(1165);
    // An auto-exclusive radio button that is checked cannot be unchecked by setChecked, so the
    // exclusion is lifted while both are set; otherwise a mix of switches that fits neither
    // pattern would leave the old radio on. It is put back afterwards so that a click on one still
    // clears the other.
    for (QRadioButton* radio : {further, pair}) {
        radio->setAutoExclusive(false);
        const bool blocked = radio->blockSignals(true);
        radio->setChecked((radio == further && pattern == kPatternFurther) || (radio == pair && pattern == kPatternPair));
        radio->blockSignals(blocked);
        radio->setAutoExclusive(true);
    }
}
