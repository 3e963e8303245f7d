#pragma once

#include "views/database/SplitterFrame.h"

#include <QWidget>

class CDatabaseBrowser;
class QLabel;
class QPushButton;

// The pane below the database browser's tree and list. While the browser
// serves as a picker it shows the caller's question, the entry chosen in the
// tree, and the buttons that end the pick: use the entry (1), use the
// selected records of the list (2), or cancel (0).
//
// Guarantees:
// - An accept button is enabled only when the caller allows it (mode 5).
// - A button ends only the pick of the frame holding this pane; without a
//   pick running it does nothing.
class CListPropertiesView : public QWidget, public CModalPane
{
    Q_OBJECT
public:
    explicit CListPropertiesView(CDatabaseBrowser& browser, QWidget* parent = nullptr);

    void BeginModal(int mode, int mode2, const QString& caption) override;
    // Shows the name and count of the entry selected in the tree.
    void UpdateFromTree(int flags);

    QLabel* captionLabel() const { return m_caption; }
    QLabel* entryLabel() const { return m_entry; }
    QPushButton* useEntryButton() const { return m_useEntry; }
    QPushButton* useRowsButton() const { return m_useRows; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void End(int result);

    CDatabaseBrowser& m_browser;
    QLabel* m_caption = nullptr;
    QLabel* m_entry = nullptr;
    QPushButton* m_useEntry = nullptr;
    QPushButton* m_useRows = nullptr;
    QPushButton* m_cancel = nullptr;
};
