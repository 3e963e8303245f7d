#pragma once

#include "platform/FileKinds.h"

#include <QFileDialog>
#include <QList>
#include <QStringList>

#include <functional>

// The file dialog of the program's file prompt: the typed name's extension
// follows the chosen file type, a typed extension of another listed type
// switches the type, and a save asks itself before it overwrites a file.
// A save never takes a file of another kind than its type's (read from the
// file's contents): the user is told what it is and the dialog stays open.
class CMyFileDialog : public QFileDialog
{
    Q_OBJECT
public:
    // filters: one entry per file type ("Family databases (*.tdb)");
    // extensions: the extension of each entry, without the dot (empty for
    // an entry without one).
    CMyFileDialog(bool open, const QString& defaultExt, const QString& fileName, const QStringList& filters,
        const QStringList& extensions, QWidget* parent = nullptr);

    // The kind of file each type writes, in the order of the filters; a
    // save without them replaces nothing but an empty file.
    void SetFileKinds(const QList<FileKind>& kinds) { m_kinds = kinds; }
    // The overwrite question; tests answer it.
    void SetOverwriteAsker(std::function<bool(const QString& path)> asker) { m_askOverwrite = std::move(asker); }
    // The name in the file name field.
    QString typedName() const;
    void setTypedName(const QString& name);
    int currentType() const;
    void selectType(int index);
    // The checks of OK, without closing: true when the dialog may accept
    // with the name now in the field.
    bool CheckFileName();

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnTypeChanged(const QString& filter);
    // The places pane and the file list's columns take the room their texts
    // need: the size and date columns are never cut, the name takes the rest.
    void FitPanes();

    bool m_open = true;
    QString m_defaultExt;
    QStringList m_filters;
    QStringList m_extensions;
    QList<FileKind> m_kinds;
    std::function<bool(const QString&)> m_askOverwrite;
};
