#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <array>

// The template submenus of the chart and report menus: each lists the saved
// option files whose names start with the submenu's name (and, for the
// shared ones, with "Shared"), behind a first entry for the built-in
// default options.
struct TemplateSubmenu
{
    bool chart;           // a submenu of the chart menu, else of the report menu
    int position;         // its place in that menu
    const char* name;     // its name, which is also the file-name prefix
    int firstCommandId;   // the default entry's id; the files follow
    bool shared;          // also lists the "Shared" files
};

inline constexpr int kTemplateSubmenuCount = 23;
// At most this many files per submenu, so its ids stay below the next one's.
inline constexpr int kTemplateFilesPerMenu = 18;
// The chart menu is the one whose item at position 6 has this id; the
// report menu the one whose item at position 20 has the other.
inline constexpr int kChartMenuMarkPosition = 6;
inline constexpr int kChartMenuMarkId = 32820;
inline constexpr int kReportMenuMarkPosition = 20;
inline constexpr int kReportMenuMarkId = 32888;
// The string of the default entry's text.
inline constexpr int kStrTemplateDefault = 580;

// The 23 submenus, chart submenus first.
const std::array<TemplateSubmenu, kTemplateSubmenuCount>& TemplateSubmenus();

// One entry of a filled submenu: its text with its "&" mnemonic, the file
// behind it (empty for the default entry) and its command id.
struct TemplateMenuEntry
{
    QString text;
    QString path;
    int commandId = 0;

    bool operator==(const TemplateMenuEntry&) const = default;
};

// A file found for a submenu: its menu text (the name without folder,
// extension and prefix) and its path.
struct TemplateFile
{
    QString text;
    QString path;
};

// The files of one submenu in the folder, in the order they are found:
// first (for a shared submenu) "Shared *.<ext>", then "<name> *.<ext>";
// at most 18 in all; hidden files and folders are skipped. The extension
// and prefixes are matched without regard to case.
QList<TemplateFile> FindTemplateFiles(const QString& folder, const QString& extension, const QString& name,
                                      bool shared);

// The submenu's entries: the default entry (its text behind "&"), then the
// files sorted by text without regard to case under the locale's rules,
// each with the first letter whose capital no earlier entry took as its
// mnemonic: its first letter when free, else (in a second pass) the first
// free one after it, spaces skipped; an entry may end up without one. A "&"
// in a file name is shown as it is.
QList<TemplateMenuEntry> MakeTemplateMenu(const QString& defaultText, QList<TemplateFile> files, int firstCommandId,
                                          const QLocale& locale);
