// A page of the spelling options that lists the words of one dictionary of
// the checker (main or user) and edits them at once: import, removal of
// listed words, export, removal of everything, Delete on a row; the user
// page also moves all its words into the main dictionary. The list is an
// owner-data list: one dictionary index per row, texts read when drawn.
#pragma once

#include <QList>
#include <QString>
#include <QWidget>

class CMyListCtrl;
class CSpellChecker;
class CSpellDictionary;
struct ListNotification;

class CSpellWordsPage : public QWidget
{
    Q_OBJECT
public:
    CSpellWordsPage(bool userDictionary, QWidget* parent = nullptr);

    void SetChecker(CSpellChecker* checker) { m_checker = checker; }
    CSpellDictionary* Dictionary() const;
    bool IsUserPage() const { return m_user; }

    // Lists every word of the dictionary, in its order.
    void Refresh();
    // The page is shown: the first time and after a change elsewhere the
    // list is made again.
    void Activate();
    void SetDirty() { m_dirty = true; }
    bool IsDirty() const { return m_dirty; }
    QString Caption() const;

    void OnImport();
    void OnRemoveListed();
    void OnExport();
    void OnRemoveAll();
    void OnMoveToMain(); // the user page only
    // Delete on a row: the word leaves the dictionary (the file changes at
    // the next save).
    void DeleteRow(int row);

    CMyListCtrl* List() const { return m_list; }
    int RowCount() const { return int(m_ids.size()); }
    QString RowWord(int row) const;

signals:
    void captionChanged();
    // The user page moved words into the main dictionary.
    void mainDictionaryChanged();

protected:
    // Delete on the list.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnListNotify(const ListNotification& notification);
    QString PreferencePath() const;
    QString PromptWordList(int titleId, bool save);
    void AfterChange();

    bool m_user;
    CSpellChecker* m_checker = nullptr;
    CMyListCtrl* m_list;
    QList<int> m_ids;
    bool m_dirty = true;
};
