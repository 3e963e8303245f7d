#include "ui/FrameCaption.h"

#include <QMdiSubWindow>
#include <QWidget>

QWidget* FrameOfView(QWidget* view)
{
    for (QWidget* at = view; at; at = at->parentWidget()) {
        if (auto* frame = qobject_cast<QMdiSubWindow*>(at))
            return frame;
    }
    return view;
}

void SetFrameCaption(QWidget* frame, const QString& text)
{
    if (!frame)
        return;
    frame->setWindowTitle(text);
    // The frame follows its widget's title; keeping both the same stops a
    // later change of the widget from bringing an old caption back.
    if (auto* child = qobject_cast<QMdiSubWindow*>(frame); child && child->widget())
        child->widget()->setWindowTitle(text);
    frame->update();
}
