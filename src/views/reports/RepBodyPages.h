// The report option pages after the selection, sections and list columns:
// sort keys of list reports, content, narrative, headers and footers,
// pictures, the calendar's content and pictures, format, frames, front and
// back matter, and details. Each edits the window's report options through
// rows; the rules they share live in reportdefs/RepBodyPageRules.
#pragma once

#include "reportdefs/RepBodyPageRules.h"
#include "reportdefs/RepSelections.h"
#include "views/reports/RepBodyPage.h"

#include <functional>

class CCheckComboBox;
class QListWidget;
class QTableWidget;

// The sort keys of a list report: the columns moved from the available
// list into the sort list, in priority order, each with its direction.
class CRepSortPage : public CRepBodyPage
{
    Q_OBJECT

public:
    enum : int { kAvailable = 1804, kSorted = 1805, kAscending = 1808, kDescending = 1809, kAdd = 1223,
        kRemove = 1225, kClear = 1226 };
    CRepSortPage();

    QListWidget* availableList() const { return m_available; }
    QTableWidget* sortList() const { return m_sorted; }
    // The selected available rows become sort keys with the chosen
    // direction; the selected sort rows go back.
    void AddSelected();
    void RemoveSelected();
    void ClearKeys();
    bool TransferData(bool save) override;

protected:
    void BindOptions() override;

private:
    void AppendSortRow(int column, int direction);
    void AppendAvailable(int column);
    QListWidget* m_available = nullptr;
    QTableWidget* m_sorted = nullptr;
    int m_direction = 0;
};

// What the body tells of each person: one content selection per
// generation or relationship group, or all of them together.
class CRepContentPage : public CRepBodyPage
{
    Q_OBJECT

public:
    enum : int { kAllButton = 1488, kDefaults = 1165, kCheckAll = 1223, kCheckNone = 1224 };
    CRepContentPage();

    // -1 for all selections together, else 0 to 5.
    int selectedIndex() const { return m_selected; }
    void SelectIndex(int index);
    const CRepContentSet& combined() const { return m_combined; }
    CCheckComboBox* list(int id) const;
    void Defaults();
    void CheckAll(bool all);
    bool OnSetActive() override;
    void OptionsReplaced() override;

protected:
    void BindOptions() override;
    void LoadOptions() override;
    void StoreOptions() override;

private:
    CRepContentSet& Edited();
    void ShowButtons();
    void Enable();
    int m_selected = 0;
    CRepContentSet m_combined;
    QList<CCheckComboBox*> m_lists;
    QButtonGroup* m_buttons = nullptr;
};

// How persons are named, numbered and emphasised in the narrative.
class CRepNarrativePage : public CRepBodyPage
{
    Q_OBJECT

public:
    enum : int { kPreset1 = 1165, kPreset2 = 1166, kBoldList = 1282, kCapsList = 1283 };
    CRepNarrativePage();
    void ApplyPreset(int preset);

protected:
    void BindOptions() override;
    void LoadOptions() override;
};

// Page headers and footer, the section title pattern and heading fonts.
class CRepHeadersPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepHeadersPage();
    bool OnKillActive() override;

protected:
    void BindOptions() override;
    void LoadOptions() override;

private:
    void TextChosen(int id, QString& member, int index);
};

// Which pictures the report shows and how, per picture kind or all kinds.
class CRepMediaPage : public CRepBodyPage
{
    Q_OBJECT

public:
    enum : int { kAllButton = 1488, kTitleButton = 1166, kReset = 1165, kPickTitle = 1742 };
    // Picks a media record for the title picture: its id, 0 when cancelled.
    using MediaPrompt = std::function<int()>;
    static MediaPrompt SetMediaPrompt(MediaPrompt prompt);

    CRepMediaPage();
    int selectedIndex() const { return m_selected; }
    void SelectIndex(int index);
    void Reset();
    void PickTitlePicture();
    bool OnSetActive() override;
    void OptionsReplaced() override;
    // The flag choice's clear key: no flag chosen.
    void ClearFlagChoice();

protected:
    void BindOptions() override;
    void LoadOptions() override;
    void StoreOptions() override;

private:
    CRepMediaSet& Edited();
    void Enable();
    int m_selected = 0;
    CRepMediaSet m_combined;
    QButtonGroup* m_buttons = nullptr;
};

// The calendar's year, month grid and anniversaries.
class CRepCalContentPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepCalContentPage();
    void Defaults();
    bool OnKillActive() override;

protected:
    void BindOptions() override;
    void LoadOptions() override;
};

// The calendar's cover and month pictures.
class CRepCalMediaPage : public CRepBodyPage
{
    Q_OBJECT

public:
    enum : int { kList = 1258 };
    // The preferences' column-width slots of the two columns.
    enum : int { kMonthWidthSlot = 115, kPictureWidthSlot = 116 };
    // Picks a media record whose name fits the text: its id, 0 when
    // cancelled. None set: the program's media picker.
    using MediaPrompt = std::function<int(const QString& text)>;
    static MediaPrompt SetMediaPrompt(MediaPrompt prompt);

    CRepCalMediaPage();
    QTableWidget* table() const { return m_table; }
    // A cell's text as the user types it: an existing readable file is
    // kept with its full path; anything else is refused with a message
    // and leaves the cell empty.
    void EditCell(int row, const QString& text);
    void BrowseCell(int row);
    void Defaults();

protected:
    void BindOptions() override;
    void LoadOptions() override;
    void StoreOptions() override;

private:
    // The full path of a readable file named by the text, or of the file of
    // a picked media record; empty otherwise. chosen: the picked record.
    QString ResolvePicture(const QString& text, bool forcePicker, int& chosen);
    QTableWidget* m_table = nullptr;
    bool m_filling = false;
};

// Page geometry, page numbers and the body fonts.
class CRepFormatPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepFormatPage();

protected:
    void BindOptions() override;
    void LoadOptions() override;
};

// Frames, lines and box colours.
class CRepFramesPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepFramesPage();

protected:
    void BindOptions() override;
    void LoadOptions() override;
};

// Title page, titles and the contents.
class CRepFrontPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepFrontPage();
    bool OnKillActive() override;

protected:
    void BindOptions() override;
    void LoadOptions() override;
};

// Index, endnotes or footnotes, and the list of sources.
class CRepBackPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepBackPage();

protected:
    void BindOptions() override;
    void LoadOptions() override;
    void StoreOptions() override;
};

// The detail switches and the citation settings.
class CRepDetailPage : public CRepBodyPage
{
    Q_OBJECT

public:
    CRepDetailPage();

protected:
    void BindOptions() override;
    void LoadOptions() override;

private:
    QButtonGroup* m_preset = nullptr;
};
