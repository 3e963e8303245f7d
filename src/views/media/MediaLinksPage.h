// The links page of the media view: every record that links to the shown
// media record, with its kind and description, narrowed by a kind filter.
// A row opens its record or, after asking, loses its link.
#pragma once

#include "ui/MyPage.h"

#include <QString>

class CMediaView;
class CMyListCtrl;
class QComboBox;
struct ListNotification;

class CMediaLinksPage : public CMyPage
{
    Q_OBJECT

public:
    // Filter entries: every kind, then one kind each.
    enum : int { kAll, kIndividuals, kFamilies, kEvents, kPlaces, kSources, kResearchers };

    explicit CMediaLinksPage(CMediaView* view);
    ~CMediaLinksPage() override;

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    // Lists the links (unless counting only); the number of links of every
    // kind.
    int FillList(bool countOnly);
    // Asks, then removes the link of a row; false when kept.
    bool DeleteRow(int row);
    // Opens the linking record of a row in its view.
    bool OpenRow(int row);
    // Deletes every link of the media record (not while it is new).
    int DeleteAllLinks(int mediaId);

    CMyListCtrl* linkList = nullptr;
    QComboBox* filterCombo = nullptr;

private:
    QString DescriptionOf(const QString& refType, int ref);
    void OnListNotify(const ListNotification& note);

    CMediaView* m_view;
};
