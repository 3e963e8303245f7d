// The notes page of the query window: the source and the texts of a
// citation, the number of citations, and a note's owner, type and text.
// Its group radios take effect when the page is left: the fields typed are
// written into the group shown before.
#pragma once

#include "views/queries/QueryPage.h"

class QButtonGroup;
class QLineEdit;

class CQueryNotes : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1567;
    static constexpr int kClearNotes = 1672;
    static constexpr int kClearSources = 2383;
    static constexpr int kSourceEdit = 2065;

    explicit CQueryNotes(QWidget* parent = nullptr);

    void OnGroupRadio(int group) override;
    void OnClearNotes();
    void OnClearSources();

protected:
    void LoadExtra() override;
    void StoreExtra() override;

private:
    QLineEdit* m_source = nullptr;
    int m_sourceId = 0;
    int m_chosenGroup = -1; // the radio clicked since the last load
};
