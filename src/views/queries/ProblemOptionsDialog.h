// The options of the data-problem check: seven limits as texts and the
// event-order box. A limit left empty turns its test off.
#pragma once

#include "queries/DataChecker.h"
#include "ui/ToolsDialog.h"

#include <array>

class QCheckBox;
class QLineEdit;

class CProblemOptionsDialog : public CToolsDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1662;
    // Button commands: defaults back, and every limit off.
    enum : int { kCmdClear = 3, kCmdDefaults = 4 };

    explicit CProblemOptionsDialog(QWidget* parent = nullptr);

    bool UpdateData(bool save) override;
    void RestoreDefaults();
    void ClearAll();
    // The limits as the checker takes them: an empty text -1, otherwise the
    // text's leading number; the box 1 or 0.
    CDataChecker::Options Values() const;

    QLineEdit* limitEdit(int option) const { return m_edits[size_t(option)]; }
    QCheckBox* eventOrderBox() const { return m_eventOrder; }

    // The texts and the box as the members keep them.
    std::array<QString, CDataChecker::kEventOrder> m_Limits;
    bool m_EventOrder = true;

private:
    std::array<QLineEdit*, CDataChecker::kEventOrder> m_edits{};
    QCheckBox* m_eventOrder = nullptr;
};
