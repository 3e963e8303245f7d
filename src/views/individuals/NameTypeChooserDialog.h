// The name-type chooser of the individual view's principal-mark command:
// "every type" or one of the name types (those not kept from output), and
// whether the names of that type become principal (one button) or stop
// being so (the other).
#pragma once

#include <QDialog>
#include <QList>

class CTamrixDoc;
class QListWidget;
class QPushButton;

class CNameTypeChooserDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1706;

    CNameTypeChooserDialog(CTamrixDoc& doc, QWidget* parent = nullptr);

    // Ends the dialog with the entry at that row (0 every type) and the
    // wanted principal mark; false for a row not listed.
    bool Choose(int row, bool principal);

    // The results: the chosen type id, -1 for every type; the mark wanted.
    int chosenType() const { return m_chosenType; }
    bool makePrincipal() const { return m_makePrincipal; }
    // The type ids in list order (the first entry, every type, is -1).
    const QList<int>& typeIds() const { return m_typeIds; }
    QListWidget* typeList() const { return m_list; }

private:
    QListWidget* m_list = nullptr;
    QList<int> m_typeIds;
    int m_chosenType = -1;
    bool m_makePrincipal = true;
};
