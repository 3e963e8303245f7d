// The contact group picker: the record picker the contact page opens to
// link a contact to a group. It lists only the contacts marked as groups,
// with their name and address, narrowed by name or first address line, ID,
// place and the number of contact links. Every filter queries at once.
//
// Guarantees:
// - A contact that is not a group is never listed.
// - Clear drops the place and links conditions and keeps the name and ID
//   filters.
#pragma once

#include "ui/PickDialog.h"

#include <QHash>
#include <QString>

class CMyEdit;
class QLineEdit;

class CContactPickDialog : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1678;
    // Field choices: the name or the first address line.
    enum : int { kFieldName = 0, kFieldAddress = 1 };

    explicit CContactPickDialog(QWidget* parent = nullptr);

    int m_PlaceFilterID = 0;   // 0: any place
    QString m_LinksCount;      // a number condition on the contact links

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void StartRequeryTimer() override;
    void OnFilterChanged() override;
    void ClearFilter() override;
    bool HasExtraFilter() override;

    CMyEdit* PlaceEdit() const { return m_PlaceEdit; }
    QLineEdit* LinksCountEdit() const { return m_LinksEdit; }

private:
    void Query();
    int CompareRows(int left, int right, int parameter) const;

    CMyEdit* m_PlaceEdit = nullptr;
    QLineEdit* m_LinksEdit = nullptr;
    QHash<int, QString> m_Names;
    QHash<int, QString> m_Addresses;
};
