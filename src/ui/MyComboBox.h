#pragma once

#include "platform/ComboBoxItems.h"

#include <QComboBox>

// The program's combo box: entries carry item data (Qt::UserRole), and
// entries marked by the code that fills the list are drawn in the marked
// style (italic, in a muted colour), e.g. a role shown in another language
// than the one asked for.
class CMyComboBox : public QComboBox, public CComboBoxItems
{
    Q_OBJECT

public:
    // Set on marked entries beside their font and colour.
    static constexpr int kMarkedRole = Qt::UserRole + 1;

    explicit CMyComboBox(QWidget* parent = nullptr);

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
    bool IsValid(int index) const { return index >= 0 && index < count(); }
};
