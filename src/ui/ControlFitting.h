#pragma once

#include <QString>
#include <QStringList>

class QFontMetrics;
class QWidget;

// Sizing controls to their texts, as rows and columns of buttons and lists
// are fitted before a layout registers them. The sizes are plain functions
// of the font's metrics; the widget forms apply them.
//
// Guarantees:
// - A running offset carries the growth of the controls fitted before, so
//   a row (or column) stays packed: each control first moves by the offset,
//   then the offset grows by the change of its right (bottom) edge.
// - A list column is never touched when the list has no items.

// The width a control needs for its text: the text's width + 30.
int TextFitWidth(const QFontMetrics& metrics, const QString& text);
// The height a control needs for its text (every line): its height + 8.
int TextFitHeight(const QFontMetrics& metrics, const QString& text);
// The first column's width for its items: the widest text + 32 (0 when the
// widest is 0); currentWidth for a list without items.
int ListColumnFitWidth(const QFontMetrics& metrics, const QStringList& items, int currentWidth);

// The caption a control shows (button, label, line edit, group box);
// empty for other controls.
QString ControlText(const QWidget* control);

// Moves the control right by offset, then gives it its text's width
// (TextFitWidth in its font); the offset grows by the change of its right
// edge. The new width.
int FitControlWidthToText(QWidget* control, int& offset);
// Moves the control down by offset, then gives it its text's height
// (TextFitHeight in its font); the offset grows by the change of its bottom
// edge. The width the text needs in a column: its width + 50.
int FitControlHeightToText(QWidget* control, int& offset);
// Moves the control right by offset and gives it the width; the offset grows
// by the change of its right edge.
void SetControlWidth(QWidget* control, int width, int& offset);
// A report list's (tree view's) first column as wide as its widest item
// text + 32; unchanged when the list is empty or already that wide. The
// data lists keep the widths their users gave them and are not fitted.
void FitListColumnToItems(QWidget* list);
