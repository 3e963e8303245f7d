// The database tools of the main window: the relationship window of each
// database, the properties window that follows the record page shown last,
// the database information, the clearing of check marks, the structure and
// link checks, the rebuilding of derived fields, the field-code check,
// backup and restore, and the place of the database setup in the Tools
// menu.
//
// Guarantees:
// - One instance per main window, a child of it, made by Install from the
//   folder's RegisterViews; the tool windows are children of the main
//   window and die with it.
// - Every command works on the active database at the time it runs and
//   says so (a message) when there is none and it needs one.
// - A relationship window belongs to one database and goes away with it;
//   a person is handed to it only while it exists and the program is not
//   ending.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>

#include <memory>

class CMyPage;
class CPropertiesDlg;
class CRelationshipDlg;
class CTamrixDoc;
class CZipBackup;
class QWidget;

class CDatabaseTools : public QObject
{
    Q_OBJECT

public:
    // Installs the commands and the properties window's hooks on the main
    // window (once; a second call returns the first instance). None without
    // a main window.
    static CDatabaseTools* Install();
    // The instance of the main window; none before Install.
    static CDatabaseTools* Current();
    ~CDatabaseTools() override;

    CPropertiesDlg* properties() const;
    CRelationshipDlg* relationship(CTamrixDoc* document) const;
    CZipBackup& zipBackup();

    // Deletes the properties window; the next use makes it again.
    void DestroyToolDialogs();
    // The relationship window of the active database.
    void ShowRelationship();
    // A record page shows its record: the properties window follows it (the
    // record its view shows, in the view's table).
    void ShowPageProperties(CMyPage* page);
    // The page goes away: when it is the one followed, the window shows
    // nothing.
    void ClearPropertiesPage(CMyPage* page);
    CMyPage* propertiesPage() const;
    // The relationship window of a database, made on first use, opened
    // pinned; and an individual handed to it while it exists.
    void OpenRelationship(CTamrixDoc* document);
    void PassRelationshipPerson(CTamrixDoc* document, int individualId);
    void ShowProperties();
    // Clears the check marks of the child links and the families in one
    // transaction and says how many rows changed; nothing changes and the
    // failure is shown when a write fails. The rows changed, -1 on failure.
    int ClearCheckMarks();
    // The link check of the active database, written to the program log.
    void RunVerifyLinks();
    // The field-code report of the active database, written to the program
    // log; then says how many codes name no record (the log a button away).
    void RunCheckFields();
    // Recomputes the derived columns of the active database and says how
    // many records were brought up to date.
    void RunRebuildDerivedFields();
    void RunDatabaseInfo();
    // The check and compaction tool on the active database's file (asked
    // for when none is open).
    void RunCheckDatabase();

private:
    explicit CDatabaseTools(QWidget* frame);

    QWidget* m_frame;
    std::unique_ptr<CZipBackup> m_zipBackup;
    QPointer<CPropertiesDlg> m_properties;
    QHash<CTamrixDoc*, QPointer<CRelationshipDlg>> m_relationships;
    QPointer<CMyPage> m_propertiesPage;
};
