#pragma once

#include <QFont>
#include <QHash>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <array>
#include <functional>

#include "platform/LogFontEx.h"
#include "prefs/TemplateMenus.h"

// A window rectangle as the profile keeps it: left, top, right, bottom.
struct WndRect
{
    qint32 left = 0;
    qint32 top = 0;
    qint32 right = 0;
    qint32 bottom = 0;

    bool operator==(const WndRect&) const = default;
    qint32 Width() const { return right - left; }
    qint32 Height() const { return bottom - top; }
};

// The preferences document: every preference the program reads, as a public
// field named after its value in the profile. The application makes one at
// start-up, loads it from the profile and keeps it for the whole run; every
// part reads its fields through GetOptionsDoc(). The preferences window edits
// a copy and copies it back (CopyFrom, which marks this one modified).
//
// Guarantees:
// - A value missing from the profile, or stored with the wrong type or size,
//   takes its default; nothing is read past the end of a stored value.
// - A document written by SaveToProfile and SavePathsAndLayout reads back
//   into a fresh document value by value.
// - The profile is written through QSettings, which replaces its file
//   atomically; a profile that cannot be written is reported once per run.
// - A document that never read the profile writes nothing when it goes: its
//   defaults must not replace what the user keeps there.
class COptionsDoc
{
public:
    COptionsDoc();
    ~COptionsDoc();
    COptionsDoc(const COptionsDoc&) = delete;
    COptionsDoc& operator=(const COptionsDoc&) = delete;

    // --- Life cycle -----------------------------------------------------
    // Every preference of the tables to its built-in default; leaves the
    // languages, the paths, the spelling values, the reopen list, CleanExit
    // and the layout arrays alone.
    void ResetAll();
    void ResetWindowDefaults();
    void ResetColorDefaults();
    // The eight font descriptions; with system fonts, the faces and colours
    // of the system's fonts instead.
    void ResetFontDefaults(bool useSystemFonts = false);
    // The "Dates" values to their built-in defaults (both second separators " ").
    void ResetDateDefaults();

    // Reads every preference from the profile, migrating older values, and
    // marks this run as not yet ended cleanly (the profile's run mark; the
    // file itself is written only for a migrated value). CleanExit is 0
    // when the last run did not end through WriteAtExit.
    void LoadFromProfile();
    // The same for a copy that only edits preferences (the preferences
    // window's): it marks nothing in the profile and writes nothing when it
    // goes, so the run's clean-exit mark stays the application's.
    void LoadFromProfileAsCopy();
    // Writes the preferences (not the spelling values, paths, layouts, the
    // reopen list or CleanExit) and clears the modified flag.
    void SaveToProfile();
    // The user preferences of another document; marks this one modified.
    void CopyFrom(const COptionsDoc& other);
    // Saves before the program closes: at exit a modified application
    // document writes its preferences. Never refuses.
    bool SaveModified(bool exiting);
    // Writes what the document owes the profile when the program ends: the
    // paths and window layout that changed, and "CleanExit" 1 (nothing when
    // the profile holds all of it already), and takes away the run mark.
    // The destructor does it once for a document that read the profile.
    void WriteAtExit();

    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }

    // --- Fonts ----------------------------------------------------------
    // Makes the sixteen fonts from the descriptions (each style description
    // takes the height and face of the base it is made with, the last base
    // staying in it) and the code page and character set of the interface.
    void CreateFonts();
    void DeleteFonts();
    // The style descriptions take the height and face of PrimaryFont.
    void AlignStyleFonts();
    void SaveFonts();
    void SaveLanguages();

    // --- Window sizes ---------------------------------------------------
    inline static constexpr int kWindowSlots = 24;
    // The 24 rectangles from the sizing mode and the frame metrics.
    void ResetWindowRects();
    // The default client size of a window slot; true when the slot has its own.
    static bool GetDefaultViewSize(int slot, int& width, int& height);

    // --- Spelling -------------------------------------------------------
    void SaveSpellingOptions() const;
    // Fills an empty language from the interface language and empty paths
    // with the files of that language in the user's data folder.
    void SetDefaultDictionaryPaths();

    // --- Services of the profile -----------------------------------------
    // The chart and report template menus: TemplateMenus and TemplateFiles
    // are refilled from the option files beside the program, then the main
    // window's installed builder puts them into its menus.
    void BuildTemplateMenus();
    QList<TemplateMenuEntry> FillTemplateMenu(const TemplateSubmenu& menu, QStringList& files) const;
    using TemplateMenuBuilder = std::function<void()>;
    // Installs how the menus are built; returns the previous way.
    static TemplateMenuBuilder SetTemplateMenuBuilder(TemplateMenuBuilder builder);

    // The reopen list: adding an empty path clears it; a path already listed
    // (exactly) is not added again. Both write the list at once.
    void AddLastDatabase(const QString& path);
    void RemoveLastDatabase(const QString& path);

    // Writes the folders, last formats, window rectangles and layout arrays
    // that changed since the document read or wrote them (other windows may
    // have stored newer values of their own meanwhile).
    void SavePathsAndLayout();
    void SaveLayoutArrays(bool copyCurrent);
    // The number of saved windows; 0 when no valid layout is saved.
    int RestoreLayoutArrays();
    void ClearLayout();

    // A dialog's size, kept as "Display"/"Dialog%d" with its id (width and
    // height, 8 bytes). Restoring answers the saved size while
    // DialogRememberSize is on; otherwise (or with nothing usable saved)
    // the current size, which with the switch off is saved instead.
    QSize RestoreDialogSize(const QSize& current, int dialogId) const;
    void SaveDialogSize(const QSize& size, int dialogId) const;
    // The page a record view of a kind showed last; 0 when that is not a
    // page of its sheet.
    int RestoreLastPage(int viewKind, int pageCount) const;
    void SaveLastPage(int viewKind, int pageIndex) const;
    // The sort column a list of a page last used: "Operation"/
    // "Page%dLastSortCol%d"; a negative value v is descending on column
    // -v - 1. A stored value beyond 19 either way reads as 0.
    void SetLastSortColumn(int pageId, int value, int listIndex = 0) const;
    int GetLastSortColumn(int pageId, int listIndex = 0, int defaultValue = 0) const;
    // One integer of "Operation" that has no field of its own ("LastList").
    int GetOperationInt(const QString& name, int defaultValue) const;
    void WriteOperationInt(const QString& name, int value) const;

    // Arrays of 32-bit values and of rectangles as binary values. Reading
    // empties the array first and leaves it empty when the stored length is
    // not a whole number of entries.
    static void ReadProfileDwordArray(const QString& section, const QString& name, QList<qint32>& values);
    static void WriteProfileDwordArray(const QString& section, const QString& name, const QList<qint32>& values);
    static void ReadProfileRectArray(const QString& section, const QString& name, QList<WndRect>& rects);
    static void WriteProfileRectArray(const QString& section, const QString& name, const QList<WndRect>& rects);

    // --- "Operation" ----------------------------------------------------
    int Language = 0;           // user-interface language id
    int LanguageOutput = 0;     // output language id
    int MeasurementSystem = 0;
    int ImageDepth = 1;
    int FontBtnDisplay = 1;
    int ReportFormat = 1;
    int Editing = 0;            // 1: databases are read-only
    int MaxRTFDPI = 100;
    int VideoPreview = 1;
    int OpenLastDatabase = 0;
    int TopLanguages = 1;
    int FirstIndividual = 0;
    int ShowBlankBasicEvents = 1;
    int SortBasicEventsFirst = 0;
    int HideAttributes = 0;
    int AllowPlaceOverflow = 0;
    int RichTextViewer = 0;     // stored here, read and reset with "Web"
    QString PreviewOptionsFile;
    QString PreferredFolder;
    int CleanExit = 0;          // as found at start-up: 0 when the last run did not end normally
    QStringList LastDatabase;   // the databases open now, to reopen next time
    QString ChartPath, ChartOptionsPath, ExportDataPath, ExportGEDCOMPath, ImportDataPath, ImportGEDCOMPath,
        MediaPath, BackupSrcPath, BackupDestPath, RestoreDestPath, QueryPath, ReportPath, RepOptionsPath,
        SaveImagePath, NewDatabasePath;
    QString LastOpenFormat;
    QString LastSaveFormat;
    QString LastImageFormat = QStringLiteral("png");
    QString LastChartType = QStringLiteral("tct");
    QString LastReportType = QStringLiteral("trt");

    // --- "Display" ------------------------------------------------------
    int MaxApp = 1;
    int MaxAllViews = 0;
    int MaxInds = 0;
    int MaxCharts = 1;
    int MaxReports = 1;
    int Gridlines = 0;
    int DataGridlines = 0;
    int DialogRememberSize = 0;
    int AutoCloseOutputViews = 1;
    // 0 default size per window kind, 1 FixedWidth x FixedHeight, 2 the
    // remembered size, 3 the remembered size and position.
    int WndSizePosition = 0;
    int FixedWidth = 626;
    int FixedHeight = 363;
    int NoColors = 0;               // 1: windows use the system button-face colour, not the preference colours
    int NoShade = 0;                // 1: the screen has a colour table; record colours are used unshaded
    int TextExpansion = 0;          // extra width, in percent, given to texts when dialogs are laid out

    // Colours, palette-relative 0x02bbggrr.
    unsigned Individuals = 0x02CCD2FF, EventTags = 0x02CCCCFF, Places = 0x02BED5AA, Citations = 0x02C2DCEF,
             Sources = 0x02C0D2EC, Research = 0x02C9BAD3, Researchers = 0x02D9C8CC, DataSetup = 0x02A0C8FF,
             Correspondence = 0x02DCD5E8, Tools = 0x02C4D2CB, Project = 0x02D5BEC9, Search = 0x02C6C69F,
             Templates = 0x02BDD5FF, Lists = 0x02CCFFFF, Media = 0x02C0C0C0, Notes = 0x02D7D7E6,
             Preferences = 0x0280C0FF, ChartOptions = 0x02EFC4C4, RepOptions = 0x02EED6C1, Import = 0x029DCBDE,
             Export = 0x02AEC9C5, Excluded = 0x02EAEAEA, Preview = 0x02F6FFFF, FieldCodes = 0x02FF0000,
             UnknownCodes = 0x02008000;

    CLogFontEx PrimaryFont;         // main text of pages and lists
    CLogFontEx LabelsFont;          // labels
    CLogFontEx HeadersFont;         // header fields of the record views
    CLogFontEx NotesFont;           // notes and other stored rich texts
    CLogFontEx ListsFont;           // lists
    CLogFontEx MarkFont;            // style of marked text, in a base font's size and face
    CLogFontEx DefaultsFont;        // style of default values
    CLogFontEx AutoTextFont;        // style of automatically made text
    CLogFontEx DialogFont;          // dialogs: the system's GUI face, 8 points (not stored)

    std::array<WndRect, kWindowSlots> WndRects{};
    WndRect WndMainRect;            // all zero when none is stored
    QList<qint32> OpenWindows;      // view kinds of a saved layout, the marker 78 first
    QList<WndRect> LayoutRects;     // one per OpenWindows entry
    QList<qint32> SplitterRatios;   // at least 35 entries
    QList<qint32> ColumnWidths;     // at least 243 entries
    QList<qint32> LayoutSplitterRatios;
    QList<qint32> LayoutColumnWidths;

    // --- Not stored -----------------------------------------------------
    int LanguageId = 0;             // low 16 bits of Language
    int LanguageOutputId = 0;       // low 16 bits of LanguageOutput
    int UiCodePage = 1252;          // ANSI code page of the interface language
    int UiCharSet = 1;              // its character set; 1 (default) without a language
    // The per-channel amounts a record colour is darkened by for view and
    // sheet backgrounds and for the page tabs behind the current one.
    int ShadeAmount = 20;
    int TabShadeAmount = 10;
    QString TempPath;
    // Set while the application reopens the databases of the last run, so
    // that opening stays quiet.
    bool ReopeningDatabases = false;
    // The fonts made from the descriptions; every window borrows them.
    QFont HeadersFontObject, PrimaryFontObject, DialogFontObject, LabelsFontObject, NotesFontObject,
        ListsFontObject, MarkHeadersFontObject, MarkListsFontObject, MarkNotesFontObject, MarkPrimaryFontObject,
        DefaultsLabelsFontObject, DefaultsPrimaryFontObject, DefaultsListsFontObject, AutoTextLabelsFontObject,
        AutoTextPrimaryFontObject, AutoTextListsFontObject;
    bool FontsCreated = false;
    // The files behind the template menus, one list per submenu (the order
    // of TemplateSubmenus()); entry 0 is empty, the default options.
    std::array<QStringList, kTemplateSubmenuCapacity> TemplateFiles;
    std::array<QList<TemplateMenuEntry>, kTemplateSubmenuCapacity> TemplateMenus;

    // --- "Dates": the plain names are for the screen, the names ending in 1 for output.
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

    // --- "Names"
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

    // --- "Style"
    QString NoPubPlace;
    QString NoPublisher;
    QString NoPubDate;
    int StatusBarProgramFlag = 1;
    int StatusBarOutputFlag = 1;

    // --- "Web"
    int Browser = 0;
    int VideoPlayer = 0;
    int AudioPlayer = 0;
    int ImageViewer = 0;
    int FolderPrompt = 0;
    int PrefixPrompt = 0;
    int ConfirmReplace = 1;
    int RemoveExisting = 1;
    QString HomePageText;
    QString HomePageURL;
    QString LocalFolder;
    QString Prefix = QStringLiteral("tmweb");

    // --- "SpellingChecker": loaded with the rest, written only by
    // SaveSpellingOptions; the resets and CopyFrom leave them alone.
    int IgnorePlaces = 1;
    int IgnoreIndNames = 1;
    int CheckWhileTyping = 0;
    int IgnoreUpperCase = 0;
    int IgnoreCaps = 0;
    int MakeSuggestions = 1;
    int IgnoreNumbers = 1;
    int IgnoreAddresses = 1;
    QString SpellingLanguage = QStringLiteral("English (US)");   // profile value "Language"
    QString MainDic;
    QString UserDic;
    QString CommonDic;
    void LoadSpellingOptions();

    // The name of the reopen list's value: "LastBetaDatabase" in a
    // pre-release build.
    static QString LastDatabaseEntry();
    static void SetPreReleaseBuild(bool preRelease);

private:
    friend COptionsDoc& GetOptionsDoc();
    void LoadDates();
    void LoadDisplay();
    void LoadNamesStyleWeb();
    void LoadPathsAndLayout();
    void ResetNamesOperationStyleWeb();
    void WriteLastDatabase();
    // Writes one value of SavePathsAndLayout unless it equals what the
    // document last read or wrote under that name.
    void WriteIfChanged(const QString& section, const QString& name, const QVariant& value);
    // Remembers what SavePathsAndLayout would write now as already stored.
    void RememberPathsAndLayout();

    bool m_modified = false;
    bool m_loaded = false;
    bool m_exitWritten = false;
    bool m_remembering = false;
    // A document read for code without the application: it leaves the
    // profile as it found it (no start-up marks, no emptied reopen list).
    bool m_readOnly = false;
    QHash<QString, QVariant> m_stored;
};

// The process-wide preferences: created and loaded from the profile on first
// use unless the application or a test installed its own.
COptionsDoc& GetOptionsDoc();
// Installs a preferences document (the caller keeps ownership); null goes back
// to the lazily created one.
void SetOptionsDoc(COptionsDoc* doc);
