// The properties window: what the user is looking at. For a record page,
// the database file and folder, the table with its number of rows, the
// record, its last change and the researcher who made it; for a saved
// options file, its kind, its last write time, its name and folder.
#pragma once

#include "ui/PinnableDialog.h"

#include <array>

class DbRecordset;
class QLabel;

class CPropertiesDlg : public CPinnableDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1670;
    static constexpr int kPairCount = 6;
    // View kinds of the saved options files.
    enum : int { kChartOptions = 41, kReportOptions = 57 };

    explicit CPropertiesDlg(QWidget* parent = nullptr);

    // Describes the record a page shows: its recordset (none: the pairs
    // that need one keep their defaults) and the id of the shown record
    // (the pseudo-null for a new record not saved yet).
    void ShowRecord(DbRecordset* recordset, int recordId);
    // Describes a saved options file of a view kind (41 chart, 57 report).
    void ShowFile(const QString& path, int viewKind);

    void UpdateFields(bool save) override;

    // Pair n (1 to 6): its label and its value as shown.
    QString label(int pair) const { return m_Labels[size_t(pair - 1)]; }
    QString value(int pair) const { return m_Values[size_t(pair - 1)]; }
    QLabel* labelControl(int pair) const { return m_labelControls[size_t(pair - 1)]; }
    QLabel* valueControl(int pair) const { return m_valueControls[size_t(pair - 1)]; }

private:
    void Refresh(int captionId);

    std::array<QString, kPairCount> m_Labels;
    std::array<QString, kPairCount> m_Values;
    std::array<QLabel*, kPairCount> m_labelControls {};
    std::array<QLabel*, kPairCount> m_valueControls {};
};
