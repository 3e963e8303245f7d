#pragma once

#include <QDialog>

class QButtonGroup;
class QLabel;
class QLineEdit;

// The browser's paste dialog: what the paste does to its target (replace,
// add, keep common, toggle, remove) and, for a new list, its name. A new list
// can only be filled (the other operations are disabled) and needs a name.
class CPasteDialog : public QDialog
{
    Q_OBJECT
public:
    CPasteDialog(const QString& prompt, const QString& name, bool nameRequired, QWidget* parent = nullptr);

    int operation() const;
    void setOperation(int operation);
    QString name() const;
    void setName(const QString& name);

private:
    QButtonGroup* m_operations = nullptr;
    QLineEdit* m_name = nullptr;
};
