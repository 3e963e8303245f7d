#pragma once

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>


// The template submenus of the chart and report menus: each lists the saved
// option files whose names start with the submenu's name (and, for the
// shared ones, with "Shared"), behind a first entry for the built-in
// default options. The chart and report kinds own their submenus; the
// window framework hands them over in one list, chart submenus first, so
// that the preferences can fill them without knowing the kinds.
struct TemplateSubmenu
{
    bool chart = false;         // a submenu of the chart menu, else of the report menu
    const char* name = nullptr; // its name, which is also the file-name prefix
    int firstCommandId = 0;     // the default entry's id; the files follow
    bool shared = false;        // also lists the "Shared" files

    bool operator==(const TemplateSubmenu&) const = default;
};

// Room for this many submenus (the kinds have 23).
inline constexpr int kTemplateSubmenuCapacity = 32;
// At most this many files per submenu, so its ids stay below the next one's.
inline constexpr int kTemplateFilesPerMenu = 18;
// The string of the default entry's text.
inline constexpr int kStrTemplateDefault = 580;

// The submenus handed over, chart submenus first; empty before.
const QList<TemplateSubmenu>& TemplateSubmenus();
// Hands the submenus over (at most kTemplateSubmenuCapacity are kept).
void SetTemplateSubmenus(QList<TemplateSubmenu> submenus);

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
