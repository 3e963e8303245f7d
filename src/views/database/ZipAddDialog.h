// The backup file dialog: a file dialog in which the user selects the files
// to back up (or types a pattern with "*" or "?"), with a panel of its own:
// whether entries keep their full paths, and whether subfolders are
// searched (nothing more, every file of every subfolder, or the files of
// the chosen name or pattern in every subfolder).
#pragma once

#include <QFileDialog>
#include <QStringList>

class QCheckBox;
class QPushButton;
class QRadioButton;

class CZipAddDialog : public QFileDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1691;
    static constexpr int kFullPathsControl = 2214;
    static constexpr int kSubfolderControls[3] = {2216, 2217, 2218};
    static constexpr int kBackupButton = 182;

    // proposedFile: the file shown selected at first (the active database),
    // else the folder of the last backup's source (startFolder).
    CZipAddDialog(const QString& proposedFile, const QString& startFolder, QWidget* parent = nullptr);

    // The backup button: a typed name with "*" or "?" ends the dialog with
    // that pattern; otherwise the selected files are checked and returned as
    // the dialog's own OK does.
    void OnBackupButton();

    // What the dialog chose.
    QString Pattern() const { return m_pattern; }
    // The pattern when one was typed, else the selected files.
    QStringList ChosenPaths() const;
    int SubfolderMode() const;
    void SetSubfolderMode(int mode);
    bool FullPaths() const;
    void SetFullPaths(bool fullPaths);
    // The text in the file name field.
    QString TypedName() const;
    void SetTypedName(const QString& text);

    QPushButton* backupButton() const { return m_backup; }

private:
    QString m_pattern;
    QCheckBox* m_fullPaths = nullptr;
    QRadioButton* m_subfolders[3] = {};
    QPushButton* m_backup = nullptr;
};
