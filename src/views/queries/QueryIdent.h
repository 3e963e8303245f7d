// The identity page of the query window: names and name types, the
// identifier, counts of names, parents, spouses and children, a text in any
// field, and the shortcuts that tie this group to another by a relation.
#pragma once

#include "views/queries/QueryPage.h"

class CMyComboBox;

class CQueryIdent : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1562;
    static constexpr int kClearCommand = 1244;
    // The relation shortcuts: child, father, mother, spouse.
    static constexpr int kChildGroup = 1028;
    static constexpr int kFatherGroup = 1024;
    static constexpr int kMotherGroup = 1025;
    static constexpr int kSpouseGroup = 1027;

    explicit CQueryIdent(QWidget* parent = nullptr);

    void SetQueryDoc(CQueryDoc* query, CTamrixDoc* database) override;
    // Command 1244 (also the view's New): removes this group's shortcuts,
    // empties the identity fields and tells the view.
    void OnClear();
    // A shortcut drop-down changed from one group entry to another.
    void OnShortcutChanged(int controlId, int oldIndex, int newIndex);

protected:
    void LoadExtra() override;
    void StoreExtra() override;

private:
    // The relation a shortcut drop-down stands for.
    static int RelationOf(int controlId);
    void FillNameTypes();

    CMyComboBox* m_nameType = nullptr;
    CMyComboBox* m_name2Type = nullptr;
    QHash<int, int> m_shortcutIndex; // the index each drop-down showed
};
