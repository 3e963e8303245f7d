// What the sentences and witnesses pages of the event tag view share: one
// editable grid of the shown tag's own texts (from its [Event Tags] rows)
// followed by its named rows (templates or roles), under a language filter
// of the page's own; a new row at the end adds a named row, clearing a name
// deletes it, and the grid order becomes their [Sequence] when the page is
// saved.
//
// Row data: a tag row carries -[ID] of its [Event Tags] row, a named row its
// [ID], the trailing new row 0.
#pragma once

#include "model/DefinitionRows.h"
#include "ui/MyPage.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CEventTagsSet;
class CEvtTagsView;
class CIDNameSet;
class CMyListCtrl;
class QComboBox;
class QPushButton;

class CEvtTagsGridPage : public CMyPage
{
    Q_OBJECT

public:
    // The page's controls are named after its word: "sentencesGrid" ...
    CEvtTagsGridPage(CEvtTagsView* view, const QString& word, int templateId, const QString& caption);
    ~CEvtTagsGridPage() override;

    void SetupControls() override;
    void LoadRecord() override;
    void UpdateSheetTab() override;
    // The reset-layout command: the columns take their widths again.
    void ApplyColumnWidths() override;
    bool TransferData(bool save) override;
    bool SaveRecord() override;

    // The language filter (0: all languages; -1 until the general page's
    // is taken); choosing one as the user would.
    int languageFilter() const { return m_filter; }
    void ChooseLanguage(int language);
    // Types a name into the new row: adds a named row at once; false when
    // refused (the name is taken, or there is no language).
    bool AddNamedRow(const QString& name);
    // Clears the name of a named row (deletes it, after asking) or renames it.
    bool RenameNamedRow(int row, const QString& newName);
    // Copies the grid row into the filter language.
    bool CopyRowToFilterLanguage(int row);
    void FillGrid();

    CMyListCtrl* grid = nullptr;
    QComboBox* languageCombo = nullptr;
    QPushButton* copyButton = nullptr;

protected:
    // --- What each page gives ----------------------------------------------
    virtual void AddColumns() = 0;
    // The width slots of the columns in the preferences.
    virtual QList<int> ColumnWidthSlots() const = 0;
    // Lists the tag rows of the shown tag (AddTagRows does the choosing).
    virtual void ListTagRows() = 0;
    // The page's named-row set, its name and language members, its seek
    // indexes (with and without a filter).
    virtual CIDNameSet& NamedSet() = 0;
    virtual QString& NamedTag() = 0;
    virtual qint32& NamedLanguage() = 0;
    // The ids of the named rows to list, in grid order.
    virtual QList<int> ChooseNamedRows() = 0;
    // The grid texts of the named set's current row.
    virtual QStringList NamedRowTexts() = 0;
    // Writes the grid texts into the named set's row being edited or added.
    virtual void WriteNamedRow(const QStringList& texts, int sequence) = 0;
    // Writes the grid texts of a tag row (label in column 0) into the row.
    virtual void WriteTagRow(CEventTagsSet& row, const QStringList& texts) = 0;
    virtual bool IsTagRowLabel(const QString& text) const = 0;
    virtual int NameTakenMessage() const = 0;
    // The page's operations on named rows (they ask and report).
    virtual int DeleteNamed(const QString& tag, const QString& name, int language) = 0;
    virtual int RenameNamed(const QString& tag, const QString& oldName, int language, const QString& newName) = 0;
    virtual bool FindNamed(const QString& tag, const QString& name) = 0;
    virtual bool CopyNamed(int id, int language) = 0;
    // A delete request on a tag row: the sentences page deletes a row of
    // another language than the shown one; the base deletes none.
    virtual bool DeleteTagRow(int /*row*/) { return false; }

    // Lists the tag's [Event Tags] rows under the filter, each through
    // rowTexts(set): the row in the shown row's language from the view's
    // recordset, so that unsaved edits show.
    void AddTagRows(const std::function<QStringList(const CEventTagsSet&)>& rowTexts);
    int AddGridRow(const QStringList& texts, int value, bool marked);
    QStringList RowTexts(int row) const;
    QString LanguageCode(int language) const;
    void UpdateControls();
    // After a row was deleted: the page is saved and loaded again, and the
    // row at the same position is selected.
    void ReloadAt(int row);

    CEvtTagsView* m_view;
    std::unique_ptr<CEventTagsSet> m_tagSet;
    int m_filter = -1;
    int m_appliedFilter = -1;
    QString m_gridTag;
    bool m_comboUpdating = false;

private:
    void OnGridNotify(int code, int row, int column, const QString& text);
    bool SaveGrid();
};

// The named rows of the tag (letter case ignored) for a grid: with a filter
// each name once, by the row whose language matches it best, in [Sequence]
// order; without one every row, on the index of tag, name and language.
template <typename Set>
QList<int> ChooseNamedRowIds(Set& set, const QString& tag, int filter, const QString& allIndex)
{
    QList<int> ids;
    if (filter != 0) {
        const auto none = [](const Set&) { return QString(); };
        for (const TagNameChoice& choice : CollectTagNameChoices(set, tag, filter, filter, none, none))
            ids.append(choice.id);
        return ids;
    }
    if (!set.SetIndex(allIndex, false))
        return ids;
    for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(set.m_Tag, tag);
         set.MoveNext())
        ids.append(set.m_ID);
    return ids;
}
