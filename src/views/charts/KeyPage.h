// The key individuals page of the chart options: the people from whom the
// chart is drawn (individuals, lists and saved query files), chosen through
// the program's individual picker, and a sample box of one of them drawn
// with the chart's box styles.
//
// Guarantees:
// - A saved query file is checked when it is chosen and when the page
//   loads: a chosen file that does not exist is refused with a message; a
//   listed one that has gone is marked and named on the page.
// - A person who no longer exists is left out of the list when it loads.
#pragma once

#include "views/charts/ChartOptionsPage.h"

#include <functional>

class CTamrixDoc;
class QLineEdit;
class QListWidget;
class QListWidgetItem;

// The sample box of the previewed person (control 1165).
class CKeyPreview : public QWidget
{
    Q_OBJECT

public:
    CKeyPreview(CChartOptionsDoc* options, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {260, 140}; }
    void SetPerson(int id);
    int person() const { return m_person; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    CChartOptionsDoc* m_options;
    int m_person = 0;
};

class CKeyPage : public CChartOptionsPage
{
    Q_OBJECT

public:
    explicit CKeyPage(CChartOptionsDoc* options, QWidget* parent = nullptr);

    // The query file prompt, replaceable by tests: false when cancelled.
    using QueryPrompt = std::function<bool(QString& path)>;
    static QueryPrompt SetQueryPrompt(QueryPrompt prompt);

    // The person of an open individual window becomes a key individual when
    // the chart options window opens (unless already one).
    void ProposeFirstKey();

    // The entry a database browser category stands for among the key
    // individuals (an individuals category, flag or list); 0 for another.
    static int KeyEntryOfBrowserCode(CTamrixDoc& doc, int code);
    // A name typed into the list's new line: the individual found for it
    // is added (the picker asks when several fit); else it stays typed.
    void OnNameTyped(const QString& text);
    QLineEdit* typedNameEdit() const { return m_typedName; }

    // The buttons as the user clicks them.
    void OnAddByName();
    // The database browser run as a picker: its individuals category or
    // list, or the individuals its list shows or has selected.
    void OnAddFromBrowser();
    void OnAddQueryFile();
    void OnRemoveSelected();
    void OnRemoveAll();
    void OnRevert();
    // A person's row opened: the individual's window shows the person.
    void OnOpenRow(int row);

    QListWidget* list() const { return m_list; }
    CKeyPreview* preview() const { return m_preview; }

protected:
    void LoadOptions() override;
    void StoreOptions() override;

private:
    QListWidgetItem* AddRow(const QString& text, int data);
    void FollowSelection();

    QListWidget* m_list = nullptr;
    QLineEdit* m_typedName = nullptr;
    CKeyPreview* m_preview = nullptr;
};
