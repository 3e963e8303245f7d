// The base of the nine preference pages: a page edits the preferences
// window's working copy through rows, and tells the window what must follow
// a change (flag bits and, for some, the class of the windows concerned).
#pragma once

#include "ui/OptionsPage.h"

#include <QString>

#include <functional>

class COptionsDoc;
class QAbstractButton;
class QComboBox;
class QLineEdit;

class CPrefsPage : public COptionsPage
{
    Q_OBJECT

public:
    // defaultFlags: what a plain change of the page tells the window.
    CPrefsPage(COptionsDoc& options, int templateId, const QString& caption, unsigned defaultFlags = 0,
        QWidget* parent = nullptr);

    COptionsDoc& options() const { return m_options; }
    void NotifyViewChanged() override;
    // A change notice with its own bits and class.
    void Notify(unsigned flags, const QString& viewClass = QString());

protected:
    // A change of the given shape that tells the window these bits.
    void ChangedWith(ChangeShape shape, unsigned flags, const QString& viewClass = QString(),
        const std::function<void()>& between = {});
    // A check box whose change tells its own bits.
    void BindCheckWith(QAbstractButton* box, int& member, ChangeShape shape, unsigned flags,
        const QString& viewClass = QString(), const std::function<void()>& between = {});
    // A whole number in an edit, shown without digit grouping (years,
    // sizes); text that is no number is refused.
    void BindWhole(QLineEdit* edit, int& member, ChangeShape shape = ChangeShape::Notify, unsigned flags = 0);
    // Store the page, run the change, notify, load again (a defaults button).
    void StoreRunNotifyLoad(const std::function<void()>& change, unsigned flags);

private:
    COptionsDoc& m_options;
    unsigned m_defaultFlags = 0;
    struct Notice
    {
        bool active = false;
        unsigned flags = 0;
        QString viewClass;
    } m_notice;
};
