/*
 * Measures texts in a font and sizes controls and list columns to them. The measuring functions
 * need only metrics and texts; the widget functions read the caption and font, then set the
 * geometry. For a row or column, the caller passes the same offset variable through successive
 * calls in layout order, as each call shifts its control by the growth so far and adds its own.
 */
#include "ui/ControlFitting.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeView>

#include <algorithm>

namespace {

// The text's extent, every line counted.
QSize TextExtent(const QFontMetrics& metrics, const QString& text)
{
    // The mnemonic flag keeps the "&" of a shortcut letter out of the measured width.
    return metrics.size(Qt::TextShowMnemonic, text);
}

// The texts of a model's first column, top-level rows only (a report list
// is flat).
QStringList FirstColumnTexts(const QAbstractItemModel* model)
{
    QStringList texts;
    // An empty list here makes ListColumnFitWidth keep the current width.
    if (!model || model->columnCount() == 0)
        return texts;
    const int rows = model->rowCount();
    texts.reserve(rows);
    for (int row = 0; row < rows; ++row)
        texts.append(model->index(row, 0).data(Qt::DisplayRole).toString());
    return texts;
}

} // namespace

int TextFitWidth(const QFontMetrics& metrics, const QString& text)
{
    return TextExtent(metrics, text).width() + 30;
}

int TextFitHeight(const QFontMetrics& metrics, const QString& text)
{
    return TextExtent(metrics, text).height() + 8;
}

int ListColumnFitWidth(const QFontMetrics& metrics, const QStringList& items, int currentWidth)
{
    if (items.isEmpty())
        return currentWidth;
    int widest = 0;
    for (const QString& item : items)
        widest = std::max(widest, metrics.horizontalAdvance(item));
    const int wanted = widest == 0 ? 0 : widest + 32;
    // The column only ever widens: a widest text of 100 wants 132, which replaces a width of 120
    // but leaves 150 alone.
    return std::max(currentWidth, wanted);
}

QString ControlText(const QWidget* control)
{
    if (const auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (const auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(control))
        return group->title();
    return QString();
}

void SetControlWidth(QWidget* control, int width, int& offset)
{
    if (!control)
        return;
    QRect r = control->geometry();
    r.translate(offset, 0);
    // Taken after the move, so that only the change in width is added to the offset. At x 100,
    // width 50 and offset 10, the right edge is 160; a new width of 80 makes it 190 and the offset
    // 40. A neighbour at 155 then moves to 195, keeping its gap of 5.
    const int oldRight = r.x() + r.width();
    r.setWidth(width);
    offset += r.x() + r.width() - oldRight;
    control->setGeometry(r);
}

int FitControlWidthToText(QWidget* control, int& offset)
{
    if (!control)
        return 0;
    const int width = TextFitWidth(control->fontMetrics(), ControlText(control));
    SetControlWidth(control, width, offset);
    return width;
}

int FitControlHeightToText(QWidget* control, int& offset)
{
    if (!control)
        return 0;
    const QFontMetrics metrics = control->fontMetrics();
    const QString text = ControlText(control);
    QRect r = control->geometry();
    r.translate(0, offset);
    const int oldBottom = r.y() + r.height();
    r.setHeight(TextFitHeight(metrics, text));
    offset += r.y() + r.height() - oldBottom;
    control->setGeometry(r);
    // This width is only reported; the control keeps its own, and just its position and height
    // change.
    return TextExtent(metrics, text).width() + 50;
}

void FitListColumnToItems(QWidget* list)
{
    if (auto* tree = qobject_cast<QTreeView*>(list)) {
        const int width = ListColumnFitWidth(tree->fontMetrics(), FirstColumnTexts(tree->model()), tree->columnWidth(0));
        // Skips the call when the column is already wide enough.
        if (width != tree->columnWidth(0))
            tree->setColumnWidth(0, width);
    }
}
