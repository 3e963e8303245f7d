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
#include "prefs/OptionsDoc.h"

#include <QLayout>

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

// A caption ending in "::" asks for its colons to be dropped: the marker of
// captions drawn without the visual style, which has no meaning here.
void DropDoubleColon(QWidget* widget)
{
    static const QString marker = QStringLiteral("::");
    if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
        if (button->text().endsWith(marker))
            button->setText(button->text().chopped(2));
    } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
        if (group->title().endsWith(marker))
            group->setTitle(group->title().chopped(2));
    }
}

} // namespace

CFontRatio DialogFontRatio(const QFont& current, const QFont& font, const QFont* labelFont, int textExpansion,
    bool stretchX)
{
    static const QString sample = QStringLiteral("The Quick Fox Jumped Over the Lazy Brown Dog:");
    const QFontMetricsF before(current);
    const QFontMetricsF after(font);
    double width = after.horizontalAdvance(sample);
    double lineHeight = after.lineSpacing();
    if (labelFont) {
        const QFontMetricsF label(*labelFont);
        width = std::max(width, label.horizontalAdvance(sample));
        lineHeight = std::max(lineHeight, label.lineSpacing());
    }
    CFontRatio ratio;
    const double oldWidth = before.horizontalAdvance(sample);
    const double oldLineHeight = before.lineSpacing();
    if (stretchX && oldWidth > 0)
        ratio.horizontal = width / oldWidth + textExpansion / 100.0;
    if (oldLineHeight > 0)
        ratio.vertical = lineHeight / oldLineHeight;
    return ratio;
}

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
    const QFont oldFont = window->font();
    window->setFont(font);

    const auto children = window->findChildren<QWidget*>();
    for (QWidget* child : children) {
        DropDoubleColon(child);
        // Captions always get a font of their own: one given earlier as a
        // label font must not outlive a later call without one.
        if (TakesLabelFont(child)) {
            child->setFont(labelFont ? *labelFont : font);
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
    const COptionsDoc& options = GetOptionsDoc();
    // Header fields are laid out to their own measure.
    const int expansion = font == MakePointFont(options.HeadersFont) ? 0 : options.TextExpansion;
    const CFontRatio ratio = DialogFontRatio(oldFont, font, labelFont, expansion, !(flags & kDialogFontNoStretchX));
    const QRect before = window->geometry();
    const QSize scaled(qRound(before.width() * ratio.horizontal), qRound(before.height() * ratio.vertical));
    QRect after(before.topLeft(), scaled.expandedTo(window->minimumSizeHint()));
    if (!(flags & kDialogFontResizeTopLeft))
        after.moveCenter(before.center());
    window->setGeometry(after);
}

QSize MeasureDialogTemplate(QWidget& dialog)
{
    const COptionsDoc& options = GetOptionsDoc();
    const QFont labels = MakePointFont(options.LabelsFont);
    SetDialogFont(&dialog, MakePointFont(options.PrimaryFont), &labels, 0);
    if (QLayout* layout = dialog.layout())
        layout->activate();
    QSize size = dialog.sizeHint().expandedTo(dialog.minimumSizeHint());
    size.setWidth(qRound(size.width() * (1.0 + options.TextExpansion / 100.0)));
    return size;
}
