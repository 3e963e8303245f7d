#pragma once

#include "platform/ComboBoxItems.h"

#include <QList>

// A drop-down list without a window: what code that fills lists is tested
// with, and what it fills when no window shows the result.
class CMemoryComboBox : public CComboBoxItems
{
public:
    void ResetContent() override;
    int AddString(const QString& text) override;
    int InsertString(int index, const QString& text) override;
    int DeleteString(int index) override;
    int GetCount() const override;
    QString GetLBText(int index) const override;
    bool SetItemData(int index, qint64 data) override;
    qint64 GetItemData(int index) const override;
    int SetCurSel(int index) override;
    int GetCurSel() const override;
    void MarkItem(int index, bool set) override;
    bool IsItemMarked(int index) const override;

private:
    struct Entry
    {
        QString text;
        qint64 data = 0;
        bool marked = false;
    };

    bool IsValid(int index) const { return index >= 0 && index < m_entries.size(); }

    QList<Entry> m_entries;
    int m_current = -1;
};
