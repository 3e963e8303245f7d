// The match page of the query window: which criteria groups take part,
// which group's individuals are the result, and the relations that tie the
// groups to each other or to a user list.
//
// Guarantees:
// - A relation row edits its link in the definition at once; the last row
//   of the list is the new-relation row, which becomes a link when one of
//   its cells is chosen.
// - The page cannot be left with no group in use; leaving it makes the
//   first group in use current when the current one is not.
#pragma once

#include "views/queries/QueryPage.h"

#include <array>

class QComboBox;
class QTableWidget;

class CQueryMatch : public CQueryPage
{
    Q_OBJECT

public:
    static constexpr int kTemplateId = 1619;
    static constexpr int kRelationList = 1765;
    static constexpr int kClearCommand = 1762;
    static constexpr int kFirstResultRadio = 1800;
    // The group-use drop-downs of groups 1-4.
    static constexpr std::array<int, 4> kUseLists = {1766, 1764, 1064, 1065};

    explicit CQueryMatch(QWidget* parent = nullptr);

    void SetQueryDoc(CQueryDoc* query, CTamrixDoc* database) override;
    bool TransferData(bool store) override;
    bool OnKillActive() override;

    // The relation names: the parts of the text each followed by ";".
    static QStringList RelationNames(const QString& text);
    // A cell of the relation list was chosen (row, column 0-3, entry).
    void OnCellChosen(int row, int column, int entry);
    // Removes the relation of a row (the new-relation row has none).
    void OnDeleteRow(int row);
    // Command 1762: every group out of use but the first, the first the
    // result, no relations.
    void OnClear();

    QTableWidget* relationList() const { return m_relations; }
    // The entry shown in a cell; -1 when it shows none.
    int CellEntry(int row, int column) const;
    QString CellText(int row, int column) const;

private:
    void FillRelationList();
    void AddRelationRow(int linkIndex);
    QComboBox* MakeCell(int row, int column, const QStringList& entries, int entry);
    void EnableControls();
    QStringList GroupNames() const;

    QStringList m_yesNo;
    QStringList m_relationNames;
    QStringList m_listNames;
    QList<int> m_listIds;
    QTableWidget* m_relations = nullptr;
    std::array<QComboBox*, 4> m_use{};
    bool m_filling = false;
};
