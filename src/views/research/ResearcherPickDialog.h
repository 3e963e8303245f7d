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

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    QString GetItemText(int row, int column) override;
    // Adds a researcher with the typed name and ends with it.
    bool OnAdd();

private:
    QHash<int, QString> m_Names;
};
