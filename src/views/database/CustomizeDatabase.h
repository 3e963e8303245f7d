// The database page of the setup window: the database's copyright and
// description, and how many vocabulary rows each language holds, from which
// the user deletes every row of one or more languages.
#pragma once

#include "ui/MyPage.h"

class CDataSetupView;
class CTamrixDoc;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;

class CCustomizeDatabase : public CMyPage
{
    Q_OBJECT

public:
    explicit CCustomizeDatabase(CTamrixDoc* document, QWidget* parent = nullptr);

    QLineEdit* copyrightEdit() const { return m_copyright; }
    QPlainTextEdit* descriptionEdit() const { return m_description; }
    QTableWidget* list() const { return m_list; }

    bool OnSetActive() override;
    // Writes copyright and description (empty as null); false (said) when
    // the write failed.
    bool SaveRecord() override;
    // Shows the texts the database holds and counts the languages again.
    void Reload();
    // The list's delete key: the selected languages' vocabulary goes (after
    // the window saved its pending changes and the user agreed), unless one
    // of them is the interface or output language, or holds the last
    // definition of something in use. The window closes afterwards.
    void DeleteSelectedLanguages();
    bool wasSetUp() const { return m_built; }

private:
    void FillLanguageUsage();
    CDataSetupView* setupView() const;

    CTamrixDoc* m_document = nullptr;
    QLineEdit* m_copyright = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QTableWidget* m_list = nullptr;
    bool m_built = false;
    bool m_loading = false;
};
