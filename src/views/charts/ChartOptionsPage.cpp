/*
 * Ties an options page to its chart options document and to the view that owns the page.
 * TransferData guards the base class's load and store, and StoreChangeLoad wraps a change made in
 * code between a store and a load, so typed values are kept and the controls show the result. The
 * other helpers build controls for derived pages.
 */
#include "views/charts/ChartOptionsPage.h"

#include "charts/ChartOptionsDoc.h"
#include "ui/controls/ColorChooserButton.h"
#include "views/charts/ChartOptionsView.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

CChartOptionsPage::CChartOptionsPage(CChartOptionsDoc* options, int templateId, const QString& caption, QWidget* parent)
    : COptionsPage(templateId, caption, parent)
    , m_options(options)
{
}

bool CChartOptionsPage::TransferData(bool save)
{
    // Tested before the document, so a page without data reports success even when it has no
    // options.
    if (!holdsData())
        return true;
    if (!m_options)
        return false;
    return COptionsPage::TransferData(save);
}

CChartOptionsView* CChartOptionsPage::view() const
{
    return qobject_cast<CChartOptionsView*>(ownerView());
}

void CChartOptionsPage::NotifyViewChanged()
{
    // The owner is null when the window is of another class; the change then goes unreported.
    if (CChartOptionsView* owner = view())
        owner->OnDataChanged();
}

void CChartOptionsPage::StoreChangeLoad(const std::function<void()>& change)
{
    if (!TransferData(true))
        return;
    if (change)
        change();
    NotifyViewChanged();
    TransferData(false);
}

CColorChooserButton* CChartOptionsPage::MakeFontButton(QStringView word, int id, int fontValue, const QString& caption)
{
    // Needs an options document, since the font is taken from it at once.
    return COptionsPage::MakeFontButton(word, id, m_options->Font(fontValue), caption, ChangeShape::StoreNotifyReload);
}

QLabel* CChartOptionsPage::MakeLabel(QStringView word, int id, const QString& text)
{
    auto* label = new QLabel(text, this);
    NameControl(label, word, id);
    return label;
}

QButtonGroup* CChartOptionsPage::MakeRadioGroup(const QList<QRadioButton*>& buttons)
{
    auto* group = new QButtonGroup(this);
    // The ids are given explicitly because Qt would otherwise assign negative ones.
    for (int i = 0; i < buttons.size(); ++i)
        group->addButton(buttons[i], i);
    return group;
}

QStringList CChartOptionsPage::Choices(int count)
{
    QStringList items;
    for (int i = 1; i <= count; ++i)
        items << QString::number(i);
    return items;
}
