// The items of a check combo box and their rules, without widgets: a
// hierarchy of checkable items, each with a mask bit and an optional code, so
// that a choice is stored as a mask or as a code text ";I2N;I2G;".
//
// Guarantees:
//   * After every change the states are consistent: a parent is checked when
//     all its children are, unchecked when none is, partly checked otherwise.
//   * Checking an exclusive item unchecks every other item; checking any item
//     unchecks an exclusive first item.
//   * SetSelection(0, ...) unchecks everything; SetSelection(-1, ...) also
//     enters the blank state (no value at all).
#pragma once

#include <QString>
#include <QVector>

class CCheckComboItems
{
public:
    enum State { kUnchecked = 1, kChecked = 2, kPartly = 3 };
    enum Flags { kSharedText = 1, kExpanded = 2, kWithParentName = 4, kExclusive = 8 };

    struct Item
    {
        QString text;
        QString code;
        int idBit = -1;
        int level = 0;
        int state = kUnchecked;
        int flags = 0;
        int parent = -1;
        bool HasId() const { return idBit != -1; }
    };

    // Appends an item under the nearest earlier item of a lower level; a
    // negative level only sets the text shown when nothing is checked.
    void AddItem(const QString& text, int idBit, int level, const QString& code = QString(), int flags = 0);
    void RemoveAll();
    int Count() const { return int(m_items.size()); }
    const Item& At(int index) const { return m_items.at(index); }

    // Sets one item's state and propagates it down to its children and up to
    // its ancestors.
    void SetItemState(int index, int state);
    // Unchecked and partly become checked, checked becomes unchecked.
    void Toggle(int index);
    void SetAll(int state);
    void SetItemById(int id, bool checked);
    // The value from a mask and a code text; the number of items checked.
    int SetSelection(int mask, const QString& text);
    // Delete on the closed combo: everything unchecked, or the default value.
    void ClearToDefault();

    void SetValue(bool useDefault, int mask, int defaultMask, const QString& text, const QString& defaultText);
    int GetCheckedMask() const;
    int GetValueMask() const { return m_marked ? -1 : GetCheckedMask(); }
    QString GetCheckedText() const;
    QString GetValueText() const { return m_marked ? QString() : GetCheckedText(); }
    QString GetAllCheckedText() const;
    bool HasSelection() const { return !m_blank; }
    void SetBlank(bool hasValue) { m_blank = !hasValue; }
    bool IsMarked() const { return m_marked; }
    void SetMarked(bool marked) { m_marked = marked; }

    // The closed combo's text: the checked items' names, in parentheses when
    // there are several; empty when none.
    QString DisplayText() const;
    // What the closed combo shows: nothing when blank, the empty text when no
    // item is checked.
    QString ShownText() const;
    QString EmptyText() const { return m_emptyText; }
    void SetEmptyText(const QString& text) { m_emptyText = text; }
    // The tooltip of the closed combo: long choices only.
    QString ToolTipText() const;
    // The item a typed character picks: it becomes the only checked item.
    // -1 when no item starts with the character.
    int PickByCharacter(QChar ch);

private:
    void PropagateDown(int index);
    void PropagateUp();
    int SubtreeEnd(int index) const;
    QString QualifiedName(int index) const;

    QVector<Item> m_items;
    int m_deepestLevel = 0;
    int m_lastTyped = -1;
    int m_defaultMask = -1;
    QString m_defaultText;
    bool m_blank = false;
    bool m_marked = false;
    QString m_emptyText;
};
