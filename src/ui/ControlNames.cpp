/*
 * Attaches a word and a number to a control and finds controls by that number. Lookups go through
 * ControlId, so a control is found only if NameControl stored its number or its object name is
 * numeric.
 */
#include "ui/ControlNames.h"

void NameControl(QWidget* control, QStringView word, int id)
{
    if (!control)
        return;
    control->setObjectName(word.toString());
    control->setProperty(kControlIdProperty, id);
}

QString ControlWordOf(const char* caption, QStringView suffix)
{
    QString word;
    bool startOfWord = false;
    for (const QChar c : QString::fromLatin1(caption)) {
        if (!c.isLetterOrNumber()) {
            // Separators before the first letter do not count, so the word still starts in lower
            // case.
            startOfWord = !word.isEmpty();
            continue;
        }
        word += word.isEmpty() ? c.toLower() : startOfWord ? c.toUpper() : c;
        startOfWord = false;
    }
    return word + suffix.toString();
}

int ControlId(const QObject* control)
{
    if (!control)
        return 0;
    const QVariant stored = control->property(kControlIdProperty);
    if (stored.isValid())
        return stored.toInt();
    bool numeric = false;
    const int id = control->objectName().toInt(&numeric);
    return numeric ? id : 0;
}

QWidget* FindControlWidget(const QObject* parent, int id, Qt::FindChildOptions options)
{
    return FindControl<QWidget>(parent, id, options);
}
