#include "ui/DialogFonts.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "platform/LogFontEx.h"

namespace {

// The controls that carry captions rather than data.
bool TakesLabelFont(const QWidget* widget)
{
    if (qobject_cast<const QLabel*>(widget) || qobject_cast<const QAbstractButton*>(widget)
        || qobject_cast<const QGroupBox*>(widget) || qobject_cast<const QTabBar*>(widget))
        return true;
    const auto* combo = qobject_cast<const QComboBox*>(widget);
    return combo && !combo->isEditable();
}

} // namespace

QFont MakePointFont(const CLogFontEx& description)
{
    QFont font;
    if (!description.lfFaceName.isEmpty())
        font.setFamily(description.lfFaceName);
    if (description.lfHeight != 0)
        font.setPointSizeF(std::abs(description.lfHeight) / 10.0);
    // Stored weights use the same 100-900 scale as Qt; 0 means "normal".
    const int weight = description.lfWeight <= 0 ? int(QFont::Normal) : std::clamp(description.lfWeight, 100, 900);
    font.setWeight(QFont::Weight(weight));
    font.setItalic(description.lfItalic);
    font.setUnderline(description.lfUnderline);
    font.setStrikeOut(description.lfStrikeOut);
    return font;
}

void SetDialogFont(QWidget* window, const QFont& font, const QFont* labelFont, int flags)
{
    if (!window)
        return;
    const QFontMetricsF oldMetrics(window->font());
    const QFontMetricsF newMetrics(font);
    window->setFont(font);

    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        if (labelFont && TakesLabelFont(child)) {
            child->setFont(*labelFont);
            continue;
        }
        // Data controls inside a captioned container (a group box's fields)
        // would otherwise inherit the caption's font.
        const QWidget* parent = child->parentWidget();
        if (labelFont && parent && parent != window && TakesLabelFont(parent)
            && !qobject_cast<const QComboBox*>(parent))
            child->setFont(font);
    }

    if (!(flags & (kDialogFontResizeTopLeft | kDialogFontResizeCentre)))
        return;
    // A window that was never sized is fitted to its layout when it is shown.
    if (!window->isVisible() && !window->testAttribute(Qt::WA_Resized))
        return;
    const QRect before = window->geometry();
    const double xRatio = oldMetrics.averageCharWidth() > 0
        ? newMetrics.averageCharWidth() / oldMetrics.averageCharWidth() : 1.0;
    const double yRatio = oldMetrics.height() > 0 ? newMetrics.height() / oldMetrics.height() : 1.0;
    const QSize scaled(qRound(before.width() * xRatio), qRound(before.height() * yRatio));
    QRect after(before.topLeft(), scaled.expandedTo(window->minimumSizeHint()));
    if (!(flags & kDialogFontResizeTopLeft))
        after.moveCenter(before.center());
    window->setGeometry(after);
}
