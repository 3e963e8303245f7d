/*
 * Builds a form of combos and font buttons that edit values and fonts directly in the chart
 * options, which must therefore outlive the page.
 */
#include "views/charts/ChartLinksPage.h"

#include "charts/ChartOptionsDoc.h"
#include "ui/controls/ColorChooserButton.h"
#include "ui/ControlNames.h"

#include <QComboBox>
#include <QFormLayout>

CChartLinksPage::CChartLinksPage(CChartOptionsDoc* options, QWidget* parent)
    : CChartOptionsPage(options, 1720, tr("Links"), parent)
{
    auto* form = new QFormLayout(this);
    struct Choice
    {
        int control;
        int value;
        const char* label;
        QStringList items;
    };
    // Labels stay untranslated here because they serve twice: as the source of the control's name
    // and, through tr, as the row's text.
    const Choice choices[] = {
        {1663, 67, QT_TR_NOOP("Line labels:"), {tr("None"), tr("Relation"), tr("Relation and dates")}},
        {1664, 68, QT_TR_NOOP("Partner line labels:"), {tr("None"), tr("Marriage date"), tr("Marriage date and place")}},
        {1662, CChartOptionsDoc::kValueLinkMarkMode, QT_TR_NOOP("Line marks:"),
            {tr("None"), tr("Uncertain links dashed"), tr("Non-birth links dotted")}},
        {1671, 77, QT_TR_NOOP("Omitted children:"), {tr("Not shown"), tr("A count box"), tr("A box of names")}},
        {1672, 82, QT_TR_NOOP("Line ends:"), {tr("Plain"), tr("Arrows"), tr("Dots")}},
    };
    for (const Choice& choice : choices) {
        // The name is made from the untranslated label, so it is the same in every language.
        QComboBox* combo = MakeCombo(ControlWordOf(choice.label, u"Combo"), choice.control, choice.items);
        // The value is bound to the position in the list, so reordering the items would change
        // what stored options mean.
        BindIndex(combo, options->Value(choice.value), ChangeShape::StoreNotifyReload);
        form->addRow(tr(choice.label), combo);
    }
    const auto font = [this, options](QStringView word, int id, int value, const QString& caption) {
        auto* button = new CColorChooserButton(this);
        NameControl(button, word, id);
        // The button gets the address of the options' own font, not a copy made here.
        button->SetFontEntry(&options->Font(value), 0, caption, nullptr, caption);
        connect(button, &CColorChooserButton::changed, this, [this](int code) {
            // The signal carries a code; others than kChangedCode are ignored.
            if (code == CColorChooserButton::kChangedCode)
                StoreChangeLoad({});
        });
        return button;
    };
    form->addRow(tr("Line font:"), font(u"lineFontButton", 2282, 78, tr("Line labels")));
    form->addRow(tr("Partner line font:"), font(u"partnerLineFontButton", 2283, 79, tr("Partner line labels")));
}
