// The small dialog the browser's category tree shows when records are pasted
// or dropped on one of its entries: what is about to happen, with an icon
// and a caption, and either a name to type or a choice of how to add.
//
// The caller sets the public fields, then runs the dialog; on OK they hold
// what the user entered. InitDialog and Accept are the dialog's own steps,
// callable without running it.
#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;

class CListDropDialog : public QDialog
{
    Q_OBJECT

public:
    // The controls, by their ids; the choices follow in this order.
    enum : int { kChoiceFirst = 1754, kNameEdit = 1756, kIcon = 2124 };
    static constexpr int kChoiceIds[] = {1754, 1755, 1757, 1758, 1759};

    explicit CListDropDialog(QWidget* parent = nullptr);

    QString m_name;         // the typed or shown name
    int m_choice = 0;       // the checked choice, by its place
    int m_iconIndex = 13;   // in the program's small images
    bool m_nameEntry = true; // true: the user types a name; false: picks a choice
    QString m_caption;      // empty: the dialog's own caption

    // The program's small images by index (the running program installs
    // them); returns the previous one.
    using ImageList = std::function<QIcon(int index)>;
    static ImageList SetImageList(ImageList images);

    // Shows the fields in the controls and applies the mode.
    void InitDialog();
    // Takes the controls into the fields and closes with OK.
    void Accept();
    int exec() override;

    QLineEdit* nameEdit() const { return m_nameEdit; }
    QButtonGroup* choices() const { return m_choices; }
    QLabel* iconLabel() const { return m_iconLabel; }
    QPushButton* okButton() const { return m_ok; }

private:
    QLineEdit* m_nameEdit = nullptr;
    QButtonGroup* m_choices = nullptr;
    QLabel* m_iconLabel = nullptr;
    QPushButton* m_ok = nullptr;
};
