// The Common page of the spelling options: the table of common misspellings
// and their replacements that drives the auto-correct suggestions. Rows are
// edited through the two boxes below the list; the last row is always the
// "(New)" placeholder, which typing turns into a real row. The file is
// written only when the sheet stores its values, and only when the page was
// shown.
#pragma once

#include "prefs/CommonMisspellings.h"

#include <QList>
#include <QString>
#include <QWidget>

class CMyListCtrl;
class CSpellChecker;
class QLineEdit;
struct ListNotification;

class CPrPgeSpellOptions_Common : public QWidget
{
    Q_OBJECT
public:
    explicit CPrPgeSpellOptions_Common(QWidget* parent = nullptr);

    void SetChecker(CSpellChecker* checker) { m_checker = checker; }
    // The first showing fills the list.
    void Activate();
    bool IsLoaded() const { return m_loaded; }
    // Fills the list from the common-misspellings file, sorted, with the
    // placeholder last (nothing at all when the file cannot be read).
    void LoadList();
    // Copies the rows, the placeholder included, into the pairs.
    void SnapshotRows();
    // Writes the pairs to the file (not the placeholder); nothing unless the
    // list was loaded.
    void SaveList();
    void ShowSelection();
    // The text of either edit box changed: it goes into the selected row
    // (the placeholder when none is), a new placeholder following it.
    void CommitEdits();
    // Delete on a row other than the placeholder.
    void DeleteSelectedRow();
    QString Caption() const;

    CMyListCtrl* List() const { return m_list; }
    QLineEdit* MisspellingEdit() const { return m_misspellingEdit; }
    QLineEdit* ReplacementEdit() const { return m_replacementEdit; }
    const QList<CommonMisspelling>& Pairs() const { return m_pairs; }

signals:
    void captionChanged();

protected:
    // Delete on the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRow(const QString& misspelling, const QString& replacement);
    void AddPlaceholderRow();
    void OnListNotify(const ListNotification& notification);

    CSpellChecker* m_checker = nullptr;
    CMyListCtrl* m_list;
    QLineEdit* m_misspellingEdit;
    QLineEdit* m_replacementEdit;
    QList<CommonMisspelling> m_pairs;
    bool m_loaded = false;
    bool m_tracking = true;
};
