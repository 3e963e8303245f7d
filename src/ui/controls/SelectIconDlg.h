// Chooses one icon from an icon or picture file: the file is picked as usual,
// and every image the file holds is listed so that one can be chosen by its
// index. Icons are read through QImageReader (.ico files with several sizes
// give several images); icons inside Windows programs and libraries cannot be
// read on this system, so such files show none.
#pragma once

#include <QDialog>
#include <QList>
#include <QPixmap>
#include <QString>

class CIconListBox;
class QLabel;
class QLineEdit;

class CSelectIconDlg : public QDialog
{
    Q_OBJECT
public:
    CSelectIconDlg(const QString& path, int iconIndex, QWidget* parent = nullptr);

    // The chosen file and icon after OK (index -1 after a file without icons
    // was refused).
    QString GetPathName() const { return m_path; }
    int m_nIconIndex = 0;

    // Shows the icons of another file (the file box's selection changed).
    void SetFile(const QString& path);
    int IconCount() const;
    CIconListBox* IconList() const { return m_list; }

    void accept() override;

    // Every image of the file, in file order; empty when none can be read.
    static QList<QPixmap> ReadIcons(const QString& path);

private:
    void ShowSelection();
    void Browse();

    QString m_path;
    QLineEdit* m_pathEdit;
    CIconListBox* m_list;
    QLabel* m_preview;
};
