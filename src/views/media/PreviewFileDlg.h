#pragma once

#include <QFileDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;

// The open dialog for media files: a preview of the chosen picture and the
// title, caption, description and date the picture carries in its own
// metadata, which a new media record is filled from.
class CPreviewFileDlg : public QFileDialog
{
    Q_OBJECT
public:
    // What a file is by its extension.
    enum FileKind : int { kKindOther = 0, kKindPicture = 1, kKindSound = 2, kKindVideo = 3 };

    explicit CPreviewFileDlg(const QString& fileName = QString(), QWidget* parent = nullptr);

    static int FileKindOf(const QString& path);
    int GetFileKind() const { return FileKindOf(m_path); }
    // Shows the file as a selection change does.
    void ShowFile(const QString& path);
    void SetShowPreview(bool show);

    QString GetPath() const { return m_path; }
    QString GetTitle() const { return m_title; }
    QString GetAltTitle() const { return m_altTitle; }
    QString GetCaption() const { return m_caption; }
    QString GetDescription() const { return m_description; }
    // yyyymmdd * 10 + 2 (an exact date); 0 when the file names none.
    qint64 GetCreationSortDate() const { return m_sortDate; }
    bool HasPreview() const;
    QString ShownTitle() const;

private:
    void ReadMetadata(const QString& path);

    QString m_path;
    QString m_title;
    QString m_altTitle;
    QString m_caption;
    QString m_description;
    qint64 m_sortDate = 0;
    bool m_showPreview = true;
    QLabel* m_preview = nullptr;
    QLabel* m_titleLabel = nullptr;
    QPlainTextEdit* m_captionEdit = nullptr;
    QCheckBox* m_showBox = nullptr;
};
