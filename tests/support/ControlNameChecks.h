// The check every window's test makes of its control names: each control
// that carries a number is named by a word of its own in that window, so a
// test or a layout row that names it means one control.
#pragma once

#include "ui/ControlNames.h"

#include <gtest/gtest.h>

#include <QMap>
#include <QWidget>

// Checks the window's numbered controls and returns how many there are (the
// caller asks for enough, so that pages never built would be noticed).
inline int CheckControlsNamedByWords(const QWidget& window)
{
    QMap<QString, int> seen;
    int numbered = 0;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (ControlId(w) == 0)
            continue;
        ++numbered;
        const QString name = w->objectName();
        const bool numeric = name.isEmpty() || name.at(0).isDigit() || name.startsWith(QStringLiteral("control"))
            || (name.size() > 1 && name.at(0) == u'c' && name.at(1).isDigit());
        EXPECT_FALSE(numeric) << name.toStdString();
        ++seen[name];
    }
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    return numbered;
}
