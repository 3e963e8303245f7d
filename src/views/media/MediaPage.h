// The base of the record pages that show a media strip: one media button
// showing one of the media the record links to, with buttons to step
// through them, to link another and to view the shown one. The events,
// family, place, researcher, source and individual summary pages derive
// from it and name their record's reference letter.
//
// Guarantees:
// - The strip opens on the record's primary picture or video, else its
//   first picture or video, else its first medium.
// - A record's first link is its primary one; making another primary
//   leaves exactly one primary link.
// - Link changes are all or nothing and never touch the media records.
#pragma once

#include "ui/MyPage.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CMediaButton;
class CMediaGalleryDlg;
class CMediaSet;
class QPushButton;

class CMediaPage : public CMyPage
{
    Q_OBJECT

public:
    CMediaPage(int templateId, const QString& caption, QWidget* parent = nullptr);
    ~CMediaPage() override;

    // The owning record's reference letter ("I", "F", "E", "P", "R", "S").
    void SetRefType(const QString& refType) { m_refType = refType; }
    QString refType() const { return m_refType; }
    // The id of the record whose media the strip shows; the owner view's
    // shown record unless a page says otherwise.
    virtual int StripRecordId();

    bool TransferData(bool save) override;
    void OnLeaveRecord() override;
    void OnViewActivated(bool activated) override;
    void SetBackColor(const QColor& colour) override;

    // Rebuilds the strip from the record's links.
    void LoadStrip();
    // Shows entry index (outside the list: nothing).
    void ShowEntry(int index);
    void ShowPrevious();
    void ShowNext();
    // Picks a media record and links it; false when nothing was linked.
    bool AddLink();
    // Asks, then removes the link to the shown medium; false when kept.
    bool DeleteShownLink();
    bool MakeShownPrimary();
    // Opens the shown media record in the media view (none shown: AddLink).
    void OpenShown();
    // The view button: the gallery, the player or the desktop by kind.
    void ViewShown();
    // The gallery over the strip's media.
    void ShowGallery();

    // How the gallery runs: modally unless a test drives it.
    using GalleryRunner = std::function<int(CMediaGalleryDlg& gallery)>;
    static GalleryRunner SetGalleryRunner(GalleryRunner runner);

    const QList<int>& mediaIds() const { return m_ids; }
    int currentIndex() const { return m_index; }
    int shownMediaId() const;
    CMediaButton* mediaButton() const { return m_button; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* nextButton() const { return m_next; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* viewButton() const { return m_view; }

protected:
    // The area left of the strip, for the derived page's own controls.
    QWidget* contentArea() const { return m_content; }
    QWidget* stripWidget() const { return m_strip; }

private:
    void OnButtonNotify(int code);
    void RefreshButtons();
    CMediaSet* MediaSet();

    QString m_refType;
    QList<int> m_ids;
    int m_index = -1;
    std::unique_ptr<CMediaSet> m_media;
    QWidget* m_content = nullptr;
    QWidget* m_strip = nullptr;
    CMediaButton* m_button = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_add = nullptr;
    QPushButton* m_view = nullptr;
};
