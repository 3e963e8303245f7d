#pragma once

#include "ui/UpdatableView.h"

#include <QWidget>

class CTamrixDoc;
class QLabel;
class QTreeWidget;

// The database window: one per open family database, the window that stands
// for the database itself. It shows the file and how many records of each
// kind it holds; closing it closes the database.
class CDatabaseView : public QWidget, public CUpdatableView
{
    Q_OBJECT
public:
    explicit CDatabaseView(CTamrixDoc& document, QWidget* parent = nullptr);

    CTamrixDoc& document() const { return m_document; }
    void OnUpdate(QObject* sender, int hint, QObject* object) override;
    // Reads the counts again.
    void Refresh();
    QTreeWidget* counts() const { return m_counts; }

signals:
    // The user closed the window: the database is to close.
    void closeRequested(CTamrixDoc* document);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CTamrixDoc& m_document;
    QLabel* m_path = nullptr;
    QTreeWidget* m_counts = nullptr;
    bool m_closing = false;
};
