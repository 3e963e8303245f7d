#pragma once

#include <QFileDialog>

#include <functional>

class QLineEdit;

// A folder picker: the typed path is judged before the dialog ends (a file
// of that name is refused, a missing folder is offered for creation), and
// the chosen folder comes back with a trailing separator. While the user
// types a path, the only folder that begins with the last part typed
// completes it, the completed part selected so typing on replaces it.
class CFolderDialog : public QFileDialog
{
    Q_OBJECT
public:
    CFolderDialog(const QString& initialFolder, const QString& title = QString(), QWidget* parent = nullptr);

    // The chosen folder, ending in "/".
    QString GetFolderPath() const { return m_folderPath; }
    // Questions and messages; tests answer them.
    void SetAsker(std::function<bool(const QString& text)> asker) { m_ask = std::move(asker); }
    void SetMessenger(std::function<void(const QString& text)> messenger) { m_tell = std::move(messenger); }
    // Judges a typed path as Select does; true when the dialog may end.
    bool SelectPath(const QString& typed);
    // The label of the path field and the Select button's text; callers
    // may replace them before running the dialog.
    void SetLabelText(const QString& text);
    void SetSelectText(const QString& text);
    // The path field: completes the text just typed unless the key deleted.
    QLineEdit* PathEdit() const;
    void OnPathEdited(bool deleting);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

public slots:
    void accept() override;

private:
    QString m_folderPath;
    bool m_lastKeyDeleted = false;
    std::function<bool(const QString&)> m_ask;
    std::function<void(const QString&)> m_tell;
};
