// A framed control that shows a picture file scaled down to fit, centred, on
// the button-face colour. A file it cannot read leaves it empty.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class CPicturePreviewCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CPicturePreviewCtrl(QWidget* parent = nullptr);

    // Shows the file; true when it is shown. The same file again is not
    // read again.
    bool LoadPicture(const QString& path);
    void ClearPicture();
    bool IsLoaded() const { return m_bLoaded; }
    // How often a file was read (the same path again reads nothing).
    int Decodes() const { return m_nDecodes; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage m_picture;
    bool m_bLoaded = false;
    QString m_path;
    int m_nDecodes = 0;
};
