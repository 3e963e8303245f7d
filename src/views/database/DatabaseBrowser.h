#pragma once

#include "ui/CommandTarget.h"
#include "ui/UpdatableView.h"

#include <QSplitter>

class CDataListView;
class CDataTreeView;
class CSplitterFrame;
class CTamrixDoc;

// The database browser window: the category tree beside the record list of
// the chosen category, its caption naming the category and its row count.
class CDatabaseBrowser : public QSplitter, public CUpdatableView, public CCommandTarget
{
    Q_OBJECT
public:
    explicit CDatabaseBrowser(CTamrixDoc& document, QWidget* parent = nullptr);

    CDataTreeView* tree() const { return m_tree; }
    CDataListView* list() const { return m_list; }
    CTamrixDoc& document() const { return m_document; }
    void OnUpdate(QObject* sender, int hint, QObject* object) override;
    // The caption: database, browser, category and its rows.
    QString Caption() const;
    // The list's commands, for the main frame's menus and toolbars.
    bool IsCommandEnabled(int command) override;
    bool OnCommand(int command) override;

    // The tree's entry of a category shows its new count (and is chosen
    // when select is set); the main window asks it by name.
    Q_INVOKABLE void RefreshCategory(int code, bool select);
    // Registers the browser as the window of its view kind.
    static void RegisterView();

private:
    void UpdateCaption();
    // The frame the browser stands in; none outside the main window.
    CSplitterFrame* SplitterFrame() const;

    CTamrixDoc& m_document;
    CDataTreeView* m_tree = nullptr;
    CDataListView* m_list = nullptr;
};
