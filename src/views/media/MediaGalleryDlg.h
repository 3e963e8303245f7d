// The media gallery: a list of media as a grid of media buttons, one at a
// time, six, twelve or all of them (up to 42 a page), with paging, viewing
// and playing, and (opened from a record's strip) linking more media to
// the record. Thumbnails are decoded on workers, so the gallery opens at
// once and fills in.
//
// Guarantees:
// - The list given is changed only by a link that was written.
// - The shown media id after the gallery is the single shown medium, 0
//   when several are shown.
#pragma once

#include "ui/MyDialog.h"

#include <QList>
#include <QString>

#include <memory>

class CMediaButton;
class CMediaSet;
class CTamrixDoc;
class QPushButton;
class QRadioButton;

class CMediaGalleryDlg : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1512;

    explicit CMediaGalleryDlg(CTamrixDoc* document, QWidget* parent = nullptr);
    ~CMediaGalleryDlg() override;

    // The opener's list of media ids (changed in place when a link is
    // added), the first entry to show and the shown medium. Without a list
    // the gallery shows the shown medium alone.
    void SetList(QList<int>* ids, int first, int shownId);
    // The record new links go to; linkable false disables adding.
    void SetOwner(const QString& refType, int ref, bool linkable);

    bool OnInitDialog() override;

    // Layout modes: one, six, twelve or all (GalleryLayout).
    void SetMode(int mode);
    int mode() const { return m_mode; }
    int slotCount() const { return int(m_thumbnails.size()); }
    int firstShown() const { return m_first; }
    int focusedSlot() const { return m_focused; }
    int shownMediaId() const { return m_shownId; }
    // Runs the layout for the chosen mode: thumbnails made or removed,
    // placed in the grid, the list shown.
    void Layout();
    void ShowFrom(int index);
    void NextPage();
    void PreviousPage();
    // A thumbnail was pressed or double-clicked.
    void FocusSlot(int slot);
    void OpenSlot(int slot);
    // The view button, for the focused thumbnail.
    void ViewFocused();
    // Picks a media record and links it to the owner; false when none was.
    bool AddLink();

    CMediaButton* thumbnail(int slot) const;
    QPushButton* nextButton() const { return m_next; }
    QPushButton* previousButton() const { return m_previous; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* viewButton() const { return m_view; }
    QRadioButton* modeRadio(int mode) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void PlaceThumbnails();
    void RefreshButtons();
    int CountOfList() const { return m_list ? int(m_list->size()) : 0; }

    CTamrixDoc* m_document = nullptr;
    std::unique_ptr<CMediaSet> m_media;
    QList<int>* m_list = nullptr;
    QString m_refType;
    int m_ref = 0;
    bool m_linkable = false;
    int m_mode = 0;
    int m_first = 0;
    int m_focused = 0;
    int m_shownId = 0;
    bool m_layoutComplete = false;
    QList<CMediaButton*> m_thumbnails;
    QRadioButton* m_radios[4] = {};
    QPushButton* m_add = nullptr;
    QPushButton* m_view = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_previous = nullptr;
    QPushButton* m_close = nullptr;
};
