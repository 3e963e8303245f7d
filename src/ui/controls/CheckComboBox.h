// A combo box whose drop-down is a tree of check boxes: several values chosen
// at once, read back as a mask or a ";code;" text. The rules live in
// CCheckComboItems; this class shows them and turns clicks and keys into them.
#pragma once

#include "ui/controls/CheckComboItems.h"

#include <QComboBox>

class QTreeWidget;
class QTreeWidgetItem;

class CCheckComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit CCheckComboBox(QWidget* parent = nullptr);
    ~CCheckComboBox() override;

    CCheckComboItems& Items() { return m_items; }
    const CCheckComboItems& Items() const { return m_items; }

    void AddItem(const QString& text, int idBit, int level, const QString& code = QString(), int flags = 0);
    int SetSelection(int mask, const QString& text);
    void SetValue(bool useDefault, int mask, int defaultMask, const QString& text, const QString& defaultText);
    void SetAll(int state);
    void SetItemById(int id, bool checked);
    int GetCheckedMask() const { return m_items.GetCheckedMask(); }
    int GetValueMask() const { return m_items.GetValueMask(); }
    QString GetCheckedText() const { return m_items.GetCheckedText(); }
    QString GetValueText() const { return m_items.GetValueText(); }
    QString GetAllCheckedText() const { return m_items.GetAllCheckedText(); }
    bool HasSelection() const { return m_items.HasSelection(); }
    void SetBlank(bool hasValue);
    void SetMarked(bool marked);
    void RemoveAllItems();

    // The drop-down tree while it exists (tests toggle its items).
    QTreeWidget* DropDown() const { return m_tree; }
    // A click on an item's check box in the drop-down.
    void ToggleItem(int index);

    void showPopup() override;
    void hidePopup() override;

signals:
    // The user changed the checks (when the drop-down closes, or on Delete).
    void selectionChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Refresh();
    void SyncTree();
    void BuildTree();

    CCheckComboItems m_items;
    void DeleteDropDown();

    QTreeWidget* m_tree = nullptr;
    bool m_changed = false;
    bool m_syncing = false;
};
