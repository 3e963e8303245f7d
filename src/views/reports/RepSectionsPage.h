// The sections page of the report options: the report's sections in output
// order, one row each, with the number text, new page, title, file and "no
// section start" of each; a last empty row where a section read from a file
// is added; and the two section switches.
#pragma once

#include "reportdefs/RepSectionRows.h"
#include "views/reports/RepOptionsPage.h"

#include <functional>

class QCheckBox;
class QPushButton;
class QTableWidget;

class CRepSectionsPage : public CRepOptionsPage
{
    Q_OBJECT

public:
    enum Column { kNumber = 0, kNewPage = 1, kTitle = 2, kFile = 3, kNoStart = 4, kColumnCount = 5 };

    // Asks for a file to read a section from; false when the user cancels.
    using FilePrompt = std::function<bool(QString& path)>;
    static FilePrompt SetFilePrompt(FilePrompt prompt);

    CRepSectionsPage();

    QTableWidget* table() const { return m_table; }
    QCheckBox* oddPagesBox() const { return m_oddPages; }
    QCheckBox* perPersonBox() const { return m_perPerson; }
    QPushButton* deleteButton() const { return m_delete; }

    // A row's cell as the user would type it (new rows included).
    void EditCell(int row, int column, const QString& text);
    // The delete command on a row: asks, then deletes; false when nothing
    // was deleted.
    bool DeleteRow(int row);
    // Browsing in a row's file cell.
    void BrowseFile(int row);
    // Whether a row is highlighted (its section writes no section start).
    bool IsHighlighted(int row) const;

    bool TransferData(bool save) override;

protected:
    bool OnInitDialog() override;

private:
    void LoadList();
    void StoreList();
    void AppendNewRow();
    void SetRow(int row, const RepSectionRow& values);
    int EntryOf(int row) const;
    void SetEntry(int row, int entry);
    void OnCellChanged(int row, int column);
    // A typed file name: the full path of an existing file, asked for when
    // missing or when always; empty when there is none.
    QString ResolveFile(const QString& name, bool alwaysAsk);

    CRepSectionRows m_rows;
    QTableWidget* m_table = nullptr;
    QCheckBox* m_oddPages = nullptr;
    QCheckBox* m_perPerson = nullptr;
    QPushButton* m_delete = nullptr;
    bool m_loading = false;
};
