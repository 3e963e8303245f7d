// The folder picker of a restore, with its restore options: replace
// existing files without asking, restore only files newer than those they
// replace, and restore the entries' stored folders.
#pragma once

#include "ui/MyDialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class CRestoreFolderDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1692;
    static constexpr int kFolderControl = 1974;
    static constexpr int kOverwriteControl = 2219;
    static constexpr int kOnlyNewerControl = 2220;
    static constexpr int kFullPathsControl = 2221;

    CRestoreFolderDlg(const QString& startFolder, const QString& title, QWidget* parent = nullptr);

    // The two captions over the folder field and the options.
    void SetCaptions(const QString& folderCaption, const QString& optionsCaption);

    QString GetFolderPath() const;
    void SetFolderPath(const QString& folder);
    bool OverwriteWithoutAsking() const;
    bool OnlyNewer() const;
    bool RestoreFullPaths() const;

    QCheckBox* option(int controlId) const;
    // OK is refused while no folder is named.
    void accept() override;

private:
    QLabel* m_folderCaption = nullptr;
    QLabel* m_optionsCaption = nullptr;
    QLineEdit* m_folder = nullptr;
    QCheckBox* m_overwrite = nullptr;
    QCheckBox* m_onlyNewer = nullptr;
    QCheckBox* m_fullPaths = nullptr;
};
