#pragma once

#include "ui/UpdatableView.h"
#include "views/database/SplitterFrame.h"

#include <QWidget>

class CDatabaseBrowser;
class QLineEdit;
class QPushButton;

// The pane below the database browser's tree and list: the name, ID, change
// date and description of the entry selected in the tree. While the browser
// serves as a picker it also ends the pick: use the entry (1), use the
// selected records of the list (2), or cancel (0).
//
// Guarantees:
// - An accept button is enabled only when the caller allows it (mode 5) and
//   the selected entry holds records of a letter the caller accepts (no
//   letters: every entry); a refused entry disables both.
// - A name typed into the name box selects the tree entry of that name before
//   the pick ends; the pick ends only with a name shown and an entry the
//   caller accepts, else it stays and says why.
// - A button ends only the pick of the frame holding this pane; without a
//   pick running it does nothing.
// - Of the database's update hints it takes only those that can change what
//   it shows (TakesHint), and then shows the selected entry again.
class CListPropertiesView : public QWidget, public CModalPane, public CUpdatableView
{
    Q_OBJECT
public:
    // The mode that lets the caller's choice through.
    static constexpr int kModeAllowed = 5;

    explicit CListPropertiesView(CDatabaseBrowser& browser, QWidget* parent = nullptr);

    // Enters pick mode for records of the letters (empty: any); the modes
    // allow the entry itself and the selected rows.
    void BeginPick(int useListMode, int useRowsMode, const QString& letters) override;
    void EndPick();
    bool IsPicking() const { return m_picking; }
    // Reloads the fields from the tree's selected entry and decides the
    // accept buttons; a refused entry is reported unless quiet.
    void Refresh(bool quiet);

    // Hints it leaves alone: the database closing, the bits 0x1809C and
    // 0x20, and hints about an object that is neither of its class nor of
    // a class it derives from.
    bool TakesHint(int hint, const QObject* object) const;
    void OnUpdate(QObject* sender, int hint, QObject* object) override;

    // The accept and cancel buttons; true when the pick ended.
    bool OnUseList();
    bool OnUseRows();
    bool OnCancelPick();

    QLineEdit* nameEdit() const { return m_name; }
    QLineEdit* idEdit() const { return m_id; }
    QLineEdit* dateEdit() const { return m_date; }
    QLineEdit* descriptionEdit() const { return m_description; }
    QPushButton* useListButton() const { return m_useList; }
    QPushButton* useRowsButton() const { return m_useRows; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* propertiesButton() const { return m_properties; }

private:
    // The outcome of the selected entry for the caller's letters.
    struct Choice
    {
        bool useList = false;
        bool useRows = false;
        bool refused = false;
    };
    Choice ReadFixedEntry(int code);
    Choice ReadPackedEntry(int code);
    bool Accepts(const QString& letter) const;
    void ReportRefused() const;
    bool Accept(int result);
    void EndFrameLoop(int result);
    void ShowPickButtons(bool picking);

    CDatabaseBrowser& m_browser;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_id = nullptr;
    QLineEdit* m_date = nullptr;
    QLineEdit* m_description = nullptr;
    QPushButton* m_useList = nullptr;
    QPushButton* m_useRows = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_properties = nullptr;
    QString m_letters;
    QString m_shownName;
    bool m_picking = false;
    bool m_mayUseList = false;
    bool m_mayUseRows = false;
};
