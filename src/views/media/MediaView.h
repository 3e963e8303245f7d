// The record view of media records: one [Multimedia] row at a time under
// four pages: general (the file, names, kind and content note), content
// (subject, setting, creation date, description and flags), clip (the play
// window of a sound or video) and links (the records that link to it).
//
// Guarantees:
// - A new record without a name is never committed.
// - Moving away saves the pages first; a page that refuses keeps the user
//   on the record with what was typed.
// - The clip page is offered only for sound and video records.
#pragma once

#include "ui/MyDaoRecordView.h"

#include <QString>

#include <functional>
#include <memory>

class CMediaClipPage;
class CMediaContentPage;
class CMediaGalleryDlg;
class CMediaGeneralPage;
class CMediaLinksPage;
class CMediaSet;

class CMediaView : public CMyDaoRecordView
{
    Q_OBJECT

public:
    explicit CMediaView(CTamrixDoc& document, QWidget* parent = nullptr);
    ~CMediaView() override;

    // Makes the frame open this view for its view kind.
    static void RegisterView();

    CIDNameSet* OnGetRecordset() override;
    void OnInitialUpdate() override;
    bool ShowRecord() override;
    bool TransferData(bool save) override;
    void RefreshHeader() override;
    bool SaveRecord() override;
    bool DropsNewRecord() override;
    bool OnCommand(int command) override;
    bool IsCommandEnabled(int command) override;
    // Media flags changed elsewhere: the content page lists them anew; a
    // general refresh saves and shows the pages again.
    void OnUpdate(QObject* sender, int hint, QObject* object) override;

    // A new record from a file the user chooses; a cancelled choice leaves
    // an empty new record to fill by hand. False when none was started.
    bool NewMedia();
    // Fills the shown record from a file (the file's own texts included):
    // a new record is committed, its caption becomes the content note.
    bool FillFromFile(const QString& path);
    // The gallery over every media record, starting at the shown one; the
    // view goes to the single medium it ends on.
    void ShowGallery();
    // The header's lookups: false when nothing was found (the user is told
    // and the header shows the shown record again).
    bool LookUpId(const QString& typed);
    bool LookUpName(const QString& typed);

    // How a file is chosen and how the gallery runs: the dialogs unless a
    // test gives its own (the chooser answers the path, empty: cancelled).
    using FileChooser = std::function<QString(const QString& current)>;
    void SetFileChooser(FileChooser chooser) { m_chooseFile = std::move(chooser); }
    QString ChooseFile(const QString& current);
    using GalleryRunner = std::function<int(CMediaGalleryDlg& gallery)>;
    void SetGalleryRunner(GalleryRunner runner) { m_runGallery = std::move(runner); }

    CMediaSet* media() const { return m_set.get(); }
    CMediaGeneralPage* generalPage() const { return m_general; }
    CMediaContentPage* contentPage() const { return m_content; }
    CMediaClipPage* clipPage() const { return m_clip; }
    CMediaLinksPage* linksPage() const { return m_links; }

private:
    void EnableClipPage();

    std::unique_ptr<CMediaSet> m_set;
    CMediaGeneralPage* m_general = nullptr;
    CMediaContentPage* m_content = nullptr;
    CMediaClipPage* m_clip = nullptr;
    CMediaLinksPage* m_links = nullptr;
    FileChooser m_chooseFile;
    GalleryRunner m_runGallery;
};
