#pragma once

#include <QString>
#include <QtGlobal>

// The entries of a drop-down list as the code that fills one sees them:
// texts with item data, the current selection and marked entries (drawn in
// the marked style). The core fills lists through this interface; the
// program's combo box implements it on a widget, CMemoryComboBox in memory.
//
// Indexes are 0-based. Item data and the mark belong to an entry: inserting
// or deleting an entry moves them with it.
class CComboBoxItems
{
public:
    virtual ~CComboBoxItems() = default;

    // Removes every entry; nothing is selected afterwards.
    virtual void ResetContent() = 0;
    // Appends an entry with item data 0; its index.
    virtual int AddString(const QString& text) = 0;
    // Inserts an entry before index (-1 or the count: at the end), with item
    // data 0; its index, -1 when the index is out of range.
    virtual int InsertString(int index, const QString& text) = 0;
    // Removes the entry; the number of entries left, -1 for a bad index.
    virtual int DeleteString(int index) = 0;
    virtual int GetCount() const = 0;
    // The entry's text; empty for a bad index.
    virtual QString GetLBText(int index) const = 0;
    // False for a bad index.
    virtual bool SetItemData(int index, qint64 data) = 0;
    // The entry's data; -1 for a bad index.
    virtual qint64 GetItemData(int index) const = 0;
    // Selects the entry (-1: none); the index selected, -1 when none.
    virtual int SetCurSel(int index) = 0;
    virtual int GetCurSel() const = 0;
    // Marks the entry or takes its mark away; a bad index is ignored.
    virtual void MarkItem(int index, bool set) = 0;
    virtual bool IsItemMarked(int index) const = 0;
};
