#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

class QComboBox;
class QMenu;

// The language pickers (combo boxes and menus), the flag images of languages
// and the language indicators of the main window's status bar.
// Used on the user-interface thread only.

// Flag bits of FillLanguageCombo.
enum : unsigned {
    kLangComboStandard = 0x001,      // first item "(standard)", data 0
    kLangComboAll = 0x002,           // first item "all languages" (string 728), data 0
    kLangComboEventTags = 0x004,     // count the languages of [Event Tags]
    kLangComboIdentTypes = 0x008,    // ... of [Identifier Types]
    kLangComboCutAfterTop = 0x010,   // list only the languages in use (and the interface ones)
    kLangComboShowCounts = 0x020,    // "name (n used)" for languages in use
    kLangComboTopFirst = 0x040,      // interface languages first
    kLangComboFlags = 0x080,         // flag images
    kLangComboNeutral = 0x100,       // neutral (primary-only) languages too
    kLangComboFlagNames = 0x200,     // count the languages of [Flag Names]
    kLangComboMediaFlags = 0x400,    // ... of [Media Flag Names]
    kLangComboPlaceFlags = 0x800,    // ... of [Place Flag Names]
};

// Flag bits of FillLanguageMenu.
enum : unsigned {
    kLangMenuEventTags = 0x1,    // the output language; languages of [Event Tags] counted
    kLangMenuInterface = 0x2,    // the interface languages; the interface language current
    kLangMenuFlags = 0x4,        // flag images
    kLangMenuShowCounts = 0x8,   // "name (n used)" for counted languages
};

// The most languages a language menu offers.
constexpr int kLanguageMenuMax = 30;

// The separator item between the languages in use and the others.
inline constexpr const char* kLanguageComboSeparator = "----------------";

// Empties the combo box and fills it with languages, each item's data its
// language id (0 for the leading "standard" and "all" items, -1 for the
// separator). The current item is the first.
void FillLanguageCombo(QComboBox* combo, unsigned flags);

// Empties the menu and fills it with at most 30 languages sorted by name, as
// actions whose data is the language id and whose property "commandId" is
// firstId + position. The current language is the default action. The ids
// are remembered, in menu order, for LanguageFromMenuCommand. Returns the
// number of actions.
int FillLanguageMenu(QMenu* menu, int firstId, unsigned flags);
// The language ids of the last language menu, in menu order.
const QList<int>& GetLanguageMenuIds();
// The language of a command of the last language menu filled from firstId;
// 0 when the command lies outside it.
int LanguageFromMenuCommand(int commandId, int firstId);

// Shows the codes of the interface language (pane 2) and of the output
// language (pane 3) in the main window's status bar, each with its flag when
// the "Style" preference asks for it, else with the blank image 0. Does
// nothing without a main window.
void UpdateLanguageIndicators();

// The flag images, drawn once: one per entry of the language-to-flag index
// map (GetLanguageFlagIndex). Image 0 (no language) is blank.
const QList<QIcon>& GetLanguageFlagIcons();
// The 16 x 11 image behind an icon; a null image for an index out of range.
QImage GetLanguageFlagImage(int index);
// The icon of a language's flag (image 0 when it has none).
QIcon GetLanguageFlagIcon(int langId);
