// The source picker: the record picker of sources. Besides the name and id
// filters the user narrows the sources by level or template (the two
// exclude each other), by repository place, by the source's date, by the
// date of its last change, by how often it is used and by its user flag;
// the name filter searches the name, title, author, publisher or place.
// A new source can be made from the typed name.
#pragma once

#include "sources/SourcePickFilter.h"
#include "ui/PickDialog.h"

#include <QHash>
#include <memory>

class CMyComboBox;
class CMyEdit;
class CSourcesSet;
class QCheckBox;
class QComboBox;
class QLineEdit;

class CSourcePickDlg : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1624;
    enum : int { kColTemplate = 1, kColField = 2 };

    explicit CSourcePickDlg(QWidget* parent = nullptr);
    ~CSourcePickDlg() override;

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void ClearFilter() override;
    void RestoreFilter() override;
    bool SaveFilter() override;
    QString GetItemText(int row, int column) override;
    bool HasExtraFilter() override;
    // A new sort order queries again; the rows then stand in the order of
    // the sorted column's texts.
    void OnListNotify(const ListNotification& note) override;

    // The new-source button: a source named by the name filter; its id, 0
    // when none was made.
    int AddSource();
    // The level and template choices exclude each other.
    void LevelChosen();
    void TemplateChosen();

    // The caller's record of the filters of the last browse-list run (the
    // sources view's), read on opening and written on closing; none: not
    // kept.
    SourcePickFilter* m_SavedSources = nullptr;
    bool* m_SavedSourcesPresent = nullptr;
    // Set when the picker made the source it hands back.
    bool m_Created = false;

    const SourcePickFilter& filter() const { return m_Query; }
    QComboBox* levelChoice() const { return m_LevelCombo; }
    CMyComboBox* templateChoice() const { return m_TemplateCombo; }
    QLineEdit* useCountCondition() const { return m_CountEdit; }
    QLineEdit* dateFilter() const { return m_DateEdit; }
    QLineEdit* changedFilter() const { return m_ChangedEdit; }
    QCheckBox* flagFilter() const { return m_FlagCheck; }
    CMyEdit* repositoryFilter() const { return m_RepositoryEdit; }

private:
    void ShowFilter(const SourcePickFilter& filter);
    // A source's template name and field text, read once while the list
    // lasts.
    const QStringList& RowTexts(int id);

    SourcePickFilter m_Query;
    std::unique_ptr<CSourcesSet> m_Sources;
    QHash<int, QString> m_TemplateNames;
    QHash<int, QStringList> m_Texts; // template and field texts of the rows shown

    QComboBox* m_LevelCombo = nullptr;
    CMyComboBox* m_TemplateCombo = nullptr;
    QLineEdit* m_CountEdit = nullptr;
    QLineEdit* m_DateEdit = nullptr;
    QLineEdit* m_ChangedEdit = nullptr;
    QCheckBox* m_FlagCheck = nullptr;
    CMyEdit* m_RepositoryEdit = nullptr;
};
