#pragma once

#include "shell/NavigationHistory.h"

#include <QObject>
#include <QPointer>

class CMainFrame;
class QImage;
class QMdiSubWindow;
class QWidget;

// The main window's commands that belong to no single window: arranging
// the windows (cascade, tiling, next and previous), closing them, the
// navigation history (Back, Forward), the home individual, clearing marks,
// a picture of the active window, system information and the character map.
//
// It lives as long as its main window and installs its handlers there.
class CMainFrameCommands : public QObject
{
    Q_OBJECT
public:
    enum : int { kTileNone = 0, kTileColumns = 1, kTileRows = 2 };

    explicit CMainFrameCommands(CMainFrame& frame);

    // The commands of the main window that has them; none before one exists.
    static CMainFrameCommands* of(const CMainFrame* frame);

    CNavigationHistory& history() { return m_history; }
    // Record windows report each move here.
    void AddHistoryEntry(const CHistoryEntry& from, const CHistoryEntry& to, bool replayNow = false);

    void Cascade();
    void Tile(bool inRows);
    // Tiles again by the last tile command; nothing after a cascade.
    void ReapplyTileMode();
    int TileMode() const { return m_tileMode; }
    // Closes every window but the database windows; false when one refused.
    bool CloseOtherWindows(QWidget* keep);
    void GoHome();
    // The picture of a window written to path, the format by its extension
    // (png, jpg/jpeg, anything else bmp); false when it cannot be written.
    static bool SaveWindowPicture(QWidget* window, const QString& path);
    // The facts shown by system information.
    static QString SystemInformationText();
    // The desktop's character map program; empty when none is installed.
    static QString FindCharacterMap();

private:
    QList<QMdiSubWindow*> ArrangedWindows(bool topFirst) const;
    bool Replay(const CHistoryEntry& entry, bool activate);
    void PublishHistory(const QList<CHistoryEntry>& entries);
    void SavePicture();

    CMainFrame& m_frame;
    CNavigationHistory m_history;
    int m_tileMode = kTileNone;
};
