// The researcher picker: researchers by id and name; a name typed as given
// names, a blank and the start of a surname finds the researcher past the
// "/" mark before the surname. It can add a researcher with the typed name
// and shows the ids it was told to exclude disabled.
#pragma once

#include "views/research/ResearchPicker.h"

#include <QHash>

class CResearcherPickDialog : public CResearchPicker
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1697;

    explicit CResearcherPickDialog(QWidget* parent = nullptr);

protected:
    void AddColumns(CMyListCtrl& list) override;
    void ListMatches(DbDatabase& db) override;
    QString CellText(int id, int column) const override;
    // Adds a researcher with the typed name.
    int AddRecord(DbDatabase& db, const QString& typed) override;

private:
    QHash<int, QString> m_Names;
};
