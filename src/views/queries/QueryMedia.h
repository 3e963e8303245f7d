// The media page of the query window: a linked medium's file name, format,
// name, condition and kind, and the number of media.
#pragma once

#include "views/queries/QueryPage.h"

class QComboBox;

class CQueryMedia : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1568;
    static constexpr int kClearCommand = 1671;
    static constexpr int kNameList = 1085;

    explicit CQueryMedia(QWidget* parent = nullptr);

    void SetQueryDoc(CQueryDoc* query, CTamrixDoc* database) override;
    void OnClear();

private:
    QComboBox* m_name = nullptr;
};
