// What the research pickers share. Each lists the records one query found
// (a row read by the variant for each id), with one disabled row saying so
// when there are none; every extra filter queries at once when it is
// changed; an add button, where the picker has one, adds a record from the
// typed name and ends with it.
//
// A variant answers a few steps: its columns, its query over the database,
// its cells, and (for the pickers with extra filters, through
// CResearchFilterPicker) how its filter is read from and shown in its
// controls. The order around them (the base's initialisation, restoring a
// browse list's filter, reading the controls before a query, clearing) is
// kept here once.
#pragma once

#include "ui/PickDialog.h"
#include "ui/ControlNames.h"

#include <QStringList>

#include <functional>

class DbDatabase;
class QComboBox;
class QLineEdit;

class CResearchPicker : public CPickDialog
{
    Q_OBJECT

public:
    CResearchPicker(int templateId, bool withAddButton, QWidget* parent);

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void OnFilterChanged() override;
    // Column 0 shows the row's id; the other columns the variant's cells.
    QString GetItemText(int row, int column) final;
    // Adds the record the name filter names (AddRecord) and ends with it;
    // false (the dialog stays open) when nothing was typed or added.
    bool OnAdd();

protected:
    // ---- The variant's steps
    // The list's columns after the id column.
    virtual void AddColumns(CMyListCtrl& list) = 0;
    // Runs the query with the filters as read and lists what it finds
    // through FillList.
    virtual void ListMatches(DbDatabase& db) = 0;
    // The text of one cell (column 1 and up) of the record listed as id.
    virtual QString CellText(int id, int column) const = 0;
    // The new record's id (0: none added).
    virtual int AddRecord(DbDatabase& db, const QString& typed);
    // Whether the browse list's saved filter is put back when the dialog
    // opens.
    virtual bool RestoresSavedFilter() const { return false; }
    // Reads the extra filter controls (after the "any" choices were
    // dropped).
    virtual void ReadExtraFilter() {}
    // Shows the extra filter as it was read (a date in its standard form),
    // before each query; the controls do not query meanwhile.
    virtual void ShowExtraFilter() {}

    // ---- What the variants build with
    // A labelled edit in the filter area at (row, column), the edit beside
    // it; leaving it queries. ClearFilterControls empties it.
    QLineEdit* AddFilterEdit(QStringView word, int id, int row, int column, const QString& label);
    // A combo of the given choices with none chosen and the tip showing;
    // choosing queries. The variant places it. ClearFilterControls takes
    // its choice back.
    QComboBox* AddFilterCombo(QStringView word, int id, const QStringList& choices, const QString& tip);
    void ClearFilterControls();
    // The sort date of a date typed into a filter edit (0: none or not a
    // date) and, beside it, the text as typed (empty with no date).
    static int ReadFilterDate(const QLineEdit& edit, QString& text);

    // Lists the ids that read (the variant's reader keeps what the row's
    // cells show); with none, the empty row shows the empty text in the
    // empty column. Then the base's refresh.
    void FillList(const QList<int>& ids, const std::function<bool(int id)>& read);
    int m_EmptyColumn = 1;
    int m_EmptyTextId = 416;

    // Sets m_SettingControls for a scope, so that changes made by code do
    // not query.
    class QuietControls
    {
    public:
        explicit QuietControls(CPickDialog& picker)
            : m_Picker(picker), m_Was(picker.m_SettingControls)
        {
            m_Picker.m_SettingControls = true;
        }
        ~QuietControls() { m_Picker.m_SettingControls = m_Was; }
        QuietControls(const QuietControls&) = delete;
        QuietControls& operator=(const QuietControls&) = delete;

    private:
        CPickDialog& m_Picker;
        bool m_Was;
    };

private:
    QList<QLineEdit*> m_FilterEdits;
    QList<QComboBox*> m_FilterCombos;
};

// A research picker with an extra filter of its own (a value type with
// IsActive). The filter read from the controls is m_Extra; the caller may
// keep a copy between runs (m_SavedExtra), which the picker writes when it
// saves its filter and shows again when it opens on a browse list.
template <typename Filter>
class CResearchFilterPicker : public CResearchPicker
{
public:
    using CResearchPicker::CResearchPicker;

    Filter m_Extra;
    Filter* m_SavedExtra = nullptr;

    bool HasExtraFilter() override { return m_Extra.IsActive(); }

    bool SaveFilter() override
    {
        if (m_SavedExtra)
            *m_SavedExtra = m_Extra;
        if (m_Extra.IsActive())
            m_SavedFilterPresent = true;
        return CPickDialog::SaveFilter();
    }

    void RestoreFilter() override
    {
        if (m_SavedExtra)
            m_Extra = *m_SavedExtra;
        {
            QuietControls quiet(*this);
            ShowSavedChoices();
            ShowExtraFilter();
        }
        CPickDialog::RestoreFilter();
    }

    void ClearFilter() override
    {
        m_Extra = Filter{};
        {
            QuietControls quiet(*this);
            ClearFilterControls();
            ClearOtherControls();
        }
        CPickDialog::ClearFilter();
    }

protected:
    bool RestoresSavedFilter() const override
    {
        return m_BrowseListMode && (m_SavedFilterPresent || (m_SavedExtra && m_SavedExtra->IsActive()));
    }
    // Shows the kept filter's choices and counts in their controls (what
    // ShowExtraFilter does not show).
    virtual void ShowSavedChoices() = 0;
    // Empties the filter controls that are not plain edits or combos.
    virtual void ClearOtherControls() {}
};
