// The query window: a sheet of eight pages over one query definition (the
// database's companion query, or a query file of its own) and the buttons
// Run, Save, Revert, New and Close. Running builds the statement and hands
// the individuals found to the database browser as the query results.
//
// Guarantees:
// - Every command stores the pages into the definition first, so what was
//   typed is what runs or is saved.
// - A run that finds no one, or that the engine refuses, says why (the
//   engine's message, or the statement with its bracket counts when they
//   do not pair) and leaves the browser untouched; a definition with more
//   criteria than one statement holds is refused with its message.
// - The companion query is never marked modified and stays unnamed: Save
//   writes a copy where the user says.
// - A query file opens in a window of its own (one per file); closing it
//   with changes asks whether to save them, and the window goes when the
//   database it runs on closes.
// - The background is the preferences' search colour ("Display"/"Search").
#pragma once

#include "model/MemorySet.h"
#include "ui/UpdatableView.h"

#include <QColor>
#include <QList>
#include <QWidget>

#include <array>
#include <functional>

class CQueryAttributes;
class CQueryContacts;
class CQueryDoc;
class CQueryEvents;
class CQueryIdent;
class CQueryMatch;
class CQueryMedia;
class CQueryNotes;
class CQueryPage;
class CQueryProperties;
class CTamrixDoc;
class QCloseEvent;
class QPushButton;
class QTabWidget;

class CQueryView : public QWidget, public CUpdatableView
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1563;
    enum : int { kRun = 1242, kSave = 1183, kRevert = 1184, kNew = 1244, kClose = 1185 };
    static constexpr int kPageCount = 8;

    CQueryView(CTamrixDoc& database, CQueryDoc& query, QWidget* parent = nullptr);
    ~CQueryView() override;

    // The view kind's factory (a database: its companion query; a query file
    // document: that file's query) and the opener of query files.
    static void RegisterView();
    // Opens a query file in a window of its own, or activates the window it
    // is open in; false (after a message) when it could not be read.
    static bool OpenQueryFile(const QString& path);

    // Where the rows of a run go (the database browser's query results);
    // tests install their own. False when they could not be shown.
    using ResultShower = std::function<bool(CTamrixDoc& database, const QList<CMemorySet::Row>& rows)>;
    static ResultShower SetResultShower(ResultShower shower);
    // Asks where to save, offering a name; empty: cancelled.
    using SavePrompt = std::function<QString(const QString& suggested)>;
    static SavePrompt SetSavePrompt(SavePrompt prompt);

    CQueryDoc& query() const { return m_query; }
    CTamrixDoc& database() const { return m_database; }
    QTabWidget* sheet() const { return m_sheet; }
    CQueryPage* page(int index) const;
    CQueryIdent* identPage() const { return m_ident; }
    CQueryAttributes* attributesPage() const { return m_attributes; }
    CQueryEvents* eventsPage() const { return m_events; }
    CQueryContacts* contactsPage() const { return m_contacts; }
    CQueryMedia* mediaPage() const { return m_media; }
    CQueryNotes* notesPage() const { return m_notes; }
    CQueryMatch* matchPage() const { return m_match; }
    CQueryProperties* propertiesPage() const { return m_properties; }
    QPushButton* button(int id) const;

    // Every page into the definition, and back.
    bool SaveRecord();
    void ShowRecord();
    // Shows a page as the user's tab click does (the page left may refuse).
    bool SetActivePage(int index);
    // A page changed the definition.
    void OnPageChanged();
    QString FrameTitle() const;
    void SetFrameTitle();

    // The buttons. Run: true when rows were shown.
    bool OnRunQuery();
    bool OnSaveQuery();
    bool OnRevertQuery();
    void OnNewQuery();
    void OnCloseQuery();

    void OnUpdate(QObject* sender, int hint, QObject* object) override;

    // The colour the view paints its background with, and the pages theirs.
    QColor backColor() const { return m_backColor; }
    QColor pageColor() const { return m_pageColor; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetBackColor();
    void CloseFrame();

    CTamrixDoc& m_database;
    CQueryDoc& m_query;
    QTabWidget* m_sheet = nullptr;
    CQueryIdent* m_ident = nullptr;
    CQueryAttributes* m_attributes = nullptr;
    CQueryEvents* m_events = nullptr;
    CQueryContacts* m_contacts = nullptr;
    CQueryMedia* m_media = nullptr;
    CQueryNotes* m_notes = nullptr;
    CQueryMatch* m_match = nullptr;
    CQueryProperties* m_properties = nullptr;
    std::array<CQueryPage*, kPageCount> m_pages{};
    std::array<QPushButton*, 5> m_buttons{};
    int m_activePage = 0;
    bool m_switching = false;
    QColor m_backColor;
    QColor m_pageColor;
    // The database is going: the window closes without asking again.
    bool m_databaseClosing = false;
    bool m_closeRefused = false;
};
