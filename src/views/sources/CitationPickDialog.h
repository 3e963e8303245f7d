// The citation picker: the record picker of citations. The user narrows the
// citations by id, by the beginning ("word") or a part ("*word") of their
// describing text, by the kind of data item cited, by citation level, by
// individual, by source, and by how many citations the cited data item has.
// The rows are virtual: texts are read only for the rows shown, so the list
// serves a database of any size.
#pragma once

#include "sources/CitationPickFilter.h"
#include "ui/PickDialog.h"

#include <QHash>

class CCitationsSet;
class CMyEdit;
class QComboBox;
class QLineEdit;

class CCitationPickDialog : public CPickDialog
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1689;

    explicit CCitationPickDialog(QWidget* parent = nullptr);
    ~CCitationPickDialog() override;

    bool OnInitDialog() override;
    void RefreshList(bool read) override;
    void ClearFilter() override;
    QString GetItemText(int row, int column) override;
    bool HasExtraFilter() override;
    void RestoreFilter() override;
    bool SaveFilter() override;
    // A new sort order queries again: sorted by the describing text the
    // list holds the citations the filters let pass, in that order.
    void OnListNotify(const ListNotification& note) override;

    // The citation view's memory of the filters of its last browse-list
    // choice: read on opening, written on closing; none: not kept.
    CitationPickFilter* m_SavedCitations = nullptr;
    bool* m_SavedCitationsPresent = nullptr;

    // The filters as last read from the controls.
    const CitationPickFilter& filter() const { return m_Query; }

    CMyEdit* sourceFilter() const { return m_SourceEdit; }
    CMyEdit* individualFilter() const { return m_IndividualEdit; }
    QComboBox* kindChoice() const { return m_KindCombo; }
    QComboBox* levelChoice() const { return m_LevelCombo; }
    QLineEdit* countCondition() const { return m_CountEdit; }

private:
    // The describing text of a citation, read once while the list lasts.
    QString DescribingText(int id);

    CitationPickFilter m_Query;
    std::unique_ptr<CCitationsSet> m_Citations;
    QHash<int, QString> m_Texts; // describing texts of the rows shown

    CMyEdit* m_SourceEdit = nullptr;
    CMyEdit* m_IndividualEdit = nullptr;
    QComboBox* m_KindCombo = nullptr;
    QComboBox* m_LevelCombo = nullptr;
    QLineEdit* m_CountEdit = nullptr;
};
