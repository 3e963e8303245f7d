// The properties page of the query window: the query's name, description,
// notes and creation date, and the SQL the definition runs as.
#pragma once

#include "views/queries/QueryPage.h"

class QDateTimeEdit;
class QPlainTextEdit;

class CQueryProperties : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1574;
    static constexpr int kShowSql = 1165;

    explicit CQueryProperties(QWidget* parent = nullptr);

    bool TransferData(bool store) override;
    // Command 1165: the statement, a clause a line, in a message box; a
    // definition the builder refuses shows the refusal. The text shown.
    QString OnShowSql();

private:
    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QPlainTextEdit* m_notes = nullptr;
    QDateTimeEdit* m_created = nullptr;
};
