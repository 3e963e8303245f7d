// The event picker: chooses one event, of one individual or of the whole
// database, listed with its ID, type, date and place and narrowed by a tag
// prefix (the name filter), an ID, a type, a date and a place. The events
// page asks it for the event another one is an alternate of; the caller's
// current event is listed but cannot be chosen.
#pragma once

#include "individuals/EventPickQuery.h"
#include "ui/PickDialog.h"

#include <QHash>

class CMyEdit;
class QComboBox;
class QLabel;
class QLineEdit;

class CEventTagPickDialog : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1641;

    explicit CEventTagPickDialog(QWidget* parent = nullptr);

    // ---- Inputs (besides the base's)
    int m_IndividualID = 0;      // 0: every event
    QString m_IndividualName;
    int m_ExcludedEvent = 0;     // listed, not choosable

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void ClearFilter() override;
    QString GetItemText(int row, int column) override;
    bool HasExtraFilter() override;

    QComboBox* TypeCombo() const { return m_TypeCombo; }
    QLineEdit* DateEdit() const { return m_DateEdit; }
    CMyEdit* PlaceEdit() const { return m_PlaceEdit; }
    QLineEdit* IndividualEdit() const { return m_IndividualEdit; }

private:
    struct Row
    {
        QString type;
        QString date;
        QString place;
    };
    const Row& RowOf(int id);

    EventPickFilter m_Query;
    QLineEdit* m_IndividualEdit = nullptr;
    QLabel* m_IndividualLabel = nullptr;
    QComboBox* m_TypeCombo = nullptr;
    QLineEdit* m_DateEdit = nullptr;
    CMyEdit* m_PlaceEdit = nullptr;
    QHash<int, Row> m_Rows;
};
