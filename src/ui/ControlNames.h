// Controls are named by words for people reading the code and the tests;
// the dialog data, the layout rows and the find hits still refer to a
// control by its number, which stays on the control as a property.
#pragma once

#include <QObject>
#include <QStringView>
#include <QVariant>
#include <QWidget>

inline constexpr char kControlIdProperty[] = "controlId";

// Names the control by its word and keeps its number beside it.
void NameControl(QWidget* control, QStringView word, int id);

// A word made from a caption, for controls made from a table of captions:
// "Marked text" with "FontButton" gives "markedTextFontButton".
QString ControlWordOf(const char* caption, QStringView suffix);

// The control's number: the property, or a numeric object name of a control
// not yet named by a word; 0 when it has neither.
int ControlId(const QObject* control);

// The child of parent whose number is id, or nullptr.
QWidget* FindControlWidget(const QObject* parent, int id,
    Qt::FindChildOptions options = Qt::FindChildrenRecursively);

template <class T = QWidget>
T* FindControl(const QObject* parent, int id, Qt::FindChildOptions options = Qt::FindChildrenRecursively)
{
    const QList<T*> candidates = parent ? parent->findChildren<T*>(options)
                                        : QList<T*>{};
    for (T* candidate : candidates) {
        if (ControlId(candidate) == id)
            return candidate;
    }
    return nullptr;
}
