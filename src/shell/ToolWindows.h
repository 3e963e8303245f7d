// The main window's tool commands and the tool windows it keeps: the date
// converter and calculator (made on first use, kept, opened pinned), the
// replace dialog on the frame's find settings, the relationship window of
// each database, the properties window, the database information dialog,
// the clearing of check marks, and backup and restore.
//
// Guarantees:
// - One instance per frame, owned by the frame (a child QObject), made by
//   Install; the tool windows are children of the frame and die with it.
// - Every command works on the active database at the time it runs and
//   says so (a message) when there is none and it needs one.
// - A relationship window belongs to one database and goes away with it;
//   a person is handed to it only while it exists and the program is not
//   ending.
#pragma once

#include "ui/MyPage.h"

#include <QHash>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class CDateCalculatorDlg;
class CDateConverterDlg;
class CFindSettings;
class CMainFrame;
class CPropertiesDlg;
class CRelationshipDlg;
class CSoundexDlg;
class CTamrixDoc;
class CZipBackup;
class DbRecordset;
class QDialog;

class CToolWindows : public QObject
{
    Q_OBJECT

public:

    // Installs the commands on the frame (once; a second call returns the
    // instance made by the first).
    static CToolWindows* Install(CMainFrame& frame);
    // The instance of a frame; none before Install.
    static CToolWindows* Of(const CMainFrame& frame);

    // How the modal dialogs run (tests act in them); empty: exec().
    using DialogRunner = std::function<int(QDialog& dialog)>;
    static DialogRunner SetDialogRunner(DialogRunner runner);

    CFindSettings& findSettings() { return *m_findSettings; }
    // The tool windows made so far (none before first use).
    CDateConverterDlg* dateConverter() const;
    CDateCalculatorDlg* dateCalculator() const;
    CSoundexDlg* phoneticCodes() const;
    CPropertiesDlg* properties() const;
    CRelationshipDlg* relationship(CTamrixDoc* document) const;
    CZipBackup& zipBackup();

    void ShowDateConverter();
    void ShowDateCalculator();
    void ShowPhoneticCodes();
    // Deletes the date tools, the phonetic codes and the properties window;
    // the next use makes them again.
    void DestroyToolDialogs();
    void RunReplace();
    // The find dialog on the same settings (command 33107).
    void RunFind();
    // The relationship window of the active database.
    void ShowRelationship();
    // A record page shows its record: the properties window follows it (the
    // record its view shows, in the view's table).
    void ShowPageProperties(CMyPage* page);
    // The page goes away: when it is the one followed, the window shows
    // nothing.
    void ClearPropertiesPage(CMyPage* page);
    CMyPage* propertiesPage() const { return m_propertiesPage; }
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
    // Asks for the limits and checks the active database for data problems;
    // the browser then shows the individuals listed, or a message says that
    // none were found.
    void RunDataCheck();
    // The possible-duplicates tool on the active database.
    void RunDuplicates();
    // The check and compaction tool on the active database's file (asked
    // for when none is open).
    void RunCheckDatabase();

private:
    explicit CToolWindows(CMainFrame& frame);
    ~CToolWindows() override;
    void AddCommand(int commandId, std::function<void()> handler);
    template <class Dialog>
    Dialog* Adopt(Dialog* dialog);
    int Run(QDialog& dialog);

    CMainFrame& m_frame;
    std::unique_ptr<CFindSettings> m_findSettings;
    std::unique_ptr<CZipBackup> m_zipBackup;
    QPointer<CDateConverterDlg> m_dateConverter;
    QPointer<CDateCalculatorDlg> m_dateCalculator;
    QPointer<CSoundexDlg> m_phoneticCodes;
    QPointer<CPropertiesDlg> m_properties;
    QHash<CTamrixDoc*, QPointer<CRelationshipDlg>> m_relationships;
    QPointer<CMyPage> m_propertiesPage;
};
