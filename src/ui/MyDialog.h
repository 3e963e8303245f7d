#pragma once

#include <QByteArray>
#include <QDialog>

// The base of the program's dialogs. Widgets exist from construction in Qt,
// so the step that fills a dialog's controls from its members runs when the
// dialog is created as a window: the first time it is shown (modal dialogs)
// or when a modeless tool opens it (Create).
class CMyDialog : public QDialog
{
    Q_OBJECT

public:
    explicit CMyDialog(int templateId = 0, QWidget* parent = nullptr, Qt::WindowFlags flags = {});

    // The dialog's template id: the key of its remembered size and its texts.
    int templateId() const { return m_templateId; }

    // Runs the initialisation once for this window; false when it failed (the
    // dialog then ends with -1). A dialog already created answers true.
    bool Create();
    bool IsCreated() const { return m_created; }

    // Initialisation of a new window: the initialisation data fills the
    // lists, then the members are shown. False when either failed.
    virtual bool OnInitDialog();
    // Applies initialisation data (in memory, else the one shipped for the
    // template; none is fine): list and combo strings are in the code page
    // of the user-interface language, extended combo items in the system's.
    bool ExecuteDlgInit();
    bool ExecuteDlgInit(QByteArrayView data);
    // Initialisation data made in code, used in place of the shipped one.
    void SetDlgInitData(const QByteArray& data) { m_dlgInitData = data; }
    // Moves data between the members and the controls: save reads the
    // controls into the members, otherwise the members are shown. False when
    // a value was refused.
    virtual bool UpdateData(bool save);

protected:
    // The window is gone as far as the program is concerned: the next Create
    // or show initialises it again.
    void MarkDestroyed() { m_created = false; }

    void showEvent(QShowEvent* event) override;

private:
    int m_templateId = 0;
    bool m_created = false;
    QByteArray m_dlgInitData;
};
