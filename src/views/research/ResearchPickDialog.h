// The research target picker: targets by id and description, narrowed by
// change date, main and sub kind, main and sub record id and conditions on
// the numbers of project links and searches. It edits the research view's
// browse list, picks a target for the linked fields, and can add a target
// from the typed text.
#pragma once

#include "research/ResearchPickFilter.h"
#include "views/research/ResearchPicker.h"

#include <QHash>

class QComboBox;
class QLineEdit;

class CResearchPickDialog : public CResearchFilterPicker<ResearchPickFilter>
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1657;

    explicit CResearchPickDialog(QWidget* parent = nullptr);

    QLineEdit* ChangeDateEdit() const { return m_ChangeEdit; }
    QLineEdit* LinksCountEdit() const { return m_LinksEdit; }
    QLineEdit* SearchesCountEdit() const { return m_SearchesEdit; }
    QLineEdit* MainIdEdit() const { return m_MainIdEdit; }
    QLineEdit* SubIdEdit() const { return m_SubIdEdit; }
    QComboBox* MainKindCombo() const { return m_MainKindCombo; }
    QComboBox* SubKindCombo() const { return m_SubKindCombo; }

protected:
    void AddColumns(CMyListCtrl& list) override;
    void ListMatches(DbDatabase& db) override;
    QString CellText(int id, int column) const override;
    // Adds (or finds) the target the typed text describes.
    int AddRecord(DbDatabase& db, const QString& typed) override;
    void ReadExtraFilter() override;
    void ShowExtraFilter() override;
    void ShowSavedChoices() override;

private:
    QLineEdit* m_ChangeEdit = nullptr;
    QLineEdit* m_LinksEdit = nullptr;
    QLineEdit* m_SearchesEdit = nullptr;
    QLineEdit* m_MainIdEdit = nullptr;
    QLineEdit* m_SubIdEdit = nullptr;
    QComboBox* m_MainKindCombo = nullptr;
    QComboBox* m_SubKindCombo = nullptr;
    QHash<int, QString> m_Names;
};
