#pragma once

#include <QSize>
#include <QString>

#include <functional>

#include "platform/LogFontEx.h"

// The preferences document: every preference the program reads, as a public
// field named after its value in the profile. It is read once from the profile
// and then consulted by every subsystem through GetOptionsDoc().
class COptionsDoc
{
public:
    COptionsDoc();

    // Built-in defaults of every value this document holds.
    void ResetAll();
    // The "Dates" values to their built-in defaults (both second separators " ").
    void ResetDateDefaults();
    // Reads the sections "Operation", "Dates", "Names" and "Style", and the
    // "Display" switch and colour above (the fonts keep their defaults).
    void LoadFromProfile();

    // Writes a record view's active page as "Operation"/"LastPage%d" with the
    // view's kind, so the view opens there next time.
    void SaveLastPage(int viewKind, int pageIndex) const;
    // A dialog's size, kept as "Display"/"Dialog%d" with its id (width and
    // height, 8 bytes). Restoring answers the saved size while
    // "DialogRememberSize" is on; otherwise (or with nothing usable saved)
    // the current size, which with the switch off is saved instead.
    QSize RestoreDialogSize(const QSize& current, int dialogId) const;
    void SaveDialogSize(const QSize& size, int dialogId) const;
    // Rebuilds the chart and report template menus of the main window from
    // the saved option files, through what the main window installed
    // (nothing without it: a program without menus, a test).
    void BuildTemplateMenus();
    using TemplateMenuBuilder = std::function<void()>;
    // Installs how the menus are built; returns the previous way.
    static TemplateMenuBuilder SetTemplateMenuBuilder(TemplateMenuBuilder builder);

    // "Operation"
    int Language = 0;           // user-interface language id; 0 is the user's default
    int LanguageOutput = 0;     // output language id; 0 is the user's default
    int TopLanguages = 1;
    int Editing = 0;            // 1: databases are read-only
    QString PreferredFolder;
    QString ImportGEDCOMPath;
    QString PreviewOptionsFile;
    QString BackupSrcPath;
    QString BackupDestPath;
    QString RestoreDestPath;
    // Not stored: set while the application reopens the databases of the last
    // run, so that opening stays quiet.
    bool ReopeningDatabases = false;

    // "Dates": the plain names are for the screen, the names ending in 1 for output.
    int About = 0, Est = 0, Calc = 0, Int = 0, Before = 0, After = 0, From = 0, Between = 0, BC = 0;
    int About1 = 1, Est1 = 1, Calc1 = 2, Int1 = 1, Before1 = 1, After1 = 1, From1 = 0, Between1 = 1, BC1 = 0;
    int DateOrder = 0;
    QString DateSep = QStringLiteral(" ");
    int DateDay = 1;
    int DateMonth = 1;
    QString DateSecondSep = QStringLiteral(" ");
    int DateOrder1 = 0;
    QString DateSep1 = QStringLiteral(" ");
    int DateDay1 = 1;
    int DateMonth1 = 3;
    QString DateSecondSep1 = QStringLiteral(" ");
    int CutoffYear = 1752;
    int DefaultCentury = 1;
    int DoubleDates = 1;
    int Christening = 0;
    int Burial = 0;
    int SinceUntil = 1;
    int LivingYears = 100;

    // "Names"
    int ConfirmNewInds = 0;
    int ConfirmNewPlaces = 0;
    int SurnameMarks = 0;
    int SurnameUpper = 0;
    int IDNumbers = 0;
    int PlaceLevels = 0;
    int PlaceCommas = 0;
    int PlacesPropercase = 0;
    int IndsPropercase = 0;
    int ProcessEmbedded = 1;
    int NameYearRange = 0;
    int IgnoreDiacritics = 0;
    QString IDNumbersPrefix = QStringLiteral("(");
    QString IDNumbersSuffix = QStringLiteral(")");

    // "Display"
    int NoColors = 0;               // 1: windows use the system button-face colour, not the preference colours
    // Not stored: the per-channel amounts a record colour is darkened by for
    // view and sheet backgrounds and for the page tabs behind the current
    // one, and whether the screen shows 256 colours or fewer (the colours
    // are then used unshaded).
    int ShadeAmount = 20;
    int TabShadeAmount = 10;
    int NoShade = 0;
    unsigned Tools = 0x02C4D2CB;    // background of tool dialogs, palette-relative 0x02bbggrr
    CLogFontEx PrimaryFont;         // main text of pages, lists and dialogs
    CLogFontEx LabelsFont;          // labels, buttons and drop-down lists; its colour is the text colour
    CLogFontEx NotesFont;           // stored rich texts: notes, sentences, rich edits
    CLogFontEx ListsFont;           // rich texts shown in lists
    CLogFontEx DefaultsFont;        // its colour marks default values and replaces the field-code colours
    CLogFontEx HeadersFont;         // header fields of the record views
    CLogFontEx MarkFont;            // records marked in the document
    CLogFontEx AutoTextFont;        // automatic text and the untouched new row of a list
    unsigned Excluded = 0x02C0F0FF; // highlight background of fields and list rows, palette-relative 0x02bbggrr
    unsigned Preview = 0x02F6FFFF;  // background of read-only texts and previews, palette-relative 0x02bbggrr
    int TextExpansion = 0;          // extra width, in percent, given to texts when dialogs are laid out
    unsigned FieldCodes = 0x2ff0000;   // colour of known bracketed field codes, palette-relative 0x02bbggrr
    unsigned UnknownCodes = 0x2008000; // colour of bracketed codes that are not field codes

    // "Style"
    int StatusBarProgramFlag = 1;
    int StatusBarOutputFlag = 1;

    // "SpellingChecker": loaded with the rest, written only by SaveSpellingOptions
    // when the spelling options are confirmed; ResetAll leaves them alone.
    int IgnorePlaces = 1;
    int IgnoreIndNames = 1;
    int CheckWhileTyping = 0;
    int IgnoreUpperCase = 0;
    int IgnoreCaps = 0;
    int MakeSuggestions = 1;
    int IgnoreNumbers = 1;
    int IgnoreAddresses = 1;
    QString SpellingLanguage;   // profile value "Language"
    QString MainDic;
    QString UserDic;
    QString CommonDic;
    void LoadSpellingOptions();
    void SaveSpellingOptions() const;
    // Fills an empty language from the interface language and empty paths
    // with the files of that language in the user's data folder.
    void SetDefaultDictionaryPaths();

    // The sort column a list of a page last used: "Operation"/
    // "Page%dLastSortCol%d"; a negative value v is descending on column
    // -v - 1. A stored value beyond 19 either way reads as 0.
    void SetLastSortColumn(int pageId, int value, int listIndex = 0) const;
    int GetLastSortColumn(int pageId, int listIndex = 0, int defaultValue = 0) const;
    // One integer of "Operation" that has no field of its own ("LastList").
    int GetOperationInt(const QString& name, int defaultValue) const;
    void WriteOperationInt(const QString& name, int value) const;

private:
    void LoadDates();
};

// The process-wide preferences: created and loaded from the profile on first
// use unless the application or a test installed its own.
COptionsDoc& GetOptionsDoc();
// Installs a preferences document (the caller keeps ownership); null goes back
// to the lazily created one.
void SetOptionsDoc(COptionsDoc* doc);
