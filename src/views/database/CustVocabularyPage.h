// The four vocabulary pages of the database setup window, one design: a
// list of the entries with their use counts, a language chooser, the button
// that makes a version in the chosen language, and the selected entry's
// definition (and, for identifier types, its label and two marks).
//
// The rules live in CVocabularySetup; the page only shows its entries and
// passes the user's edits to them at once, so the entries are what a save
// writes.
#pragma once

#include "database/VocabularySetup.h"
#include "ui/MyPage.h"

#include <memory>

class CDataSetupView;
class CTamrixDoc;
class QCheckBox;
class QColor;
class QEvent;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

class CCustVocabularyPage : public CMyPage
{
    Q_OBJECT

public:
    // The list's columns.
    enum Column { kColTag, kColLanguage, kColClass, kColName, kColFirst, kColSecond, kColPrivate, kColUses };

    CCustVocabularyPage(CTamrixDoc* document, VocabularyKind kind, const QString& caption, QWidget* parent = nullptr);
    ~CCustVocabularyPage() override;

    CVocabularySetup& rules() { return *m_rules; }
    QTableWidget* list() const { return m_list; }
    QComboBox* languageCombo() const { return m_languages; }
    QPushButton* versionButton() const { return m_version; }
    QPlainTextEdit* definitionEdit() const { return m_definition; }
    QLineEdit* labelEdit() const { return m_label; }

    // The list page slots.
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void LoadRecord() override;
    // Writes the entries and the held deletions; false (said) when the
    // write failed.
    bool SaveRecord() override;
    // Puts the entries back to what the database holds.
    void Reload();
    // The delete key and the window's delete command: asks, then holds the
    // deletion for the save.
    void OnDeleteItem() override;
    // The version button.
    void OnMakeLanguageVersion();
    // The language chooser.
    void OnLanguageSelected();
    bool wasSetUp() const { return m_built; }
    // Moves an entry to another place of the list (a dragged row); the list
    // order is the identifier types' sequence at the save. False when
    // either place is outside the entries.
    bool MoveEntry(int from, int to);
    // The colour of rows whose type carries the hidden mark.
    static QColor HighlightColour();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void FillList();
    void AddListRow(int row, const VocabularyEntry& entry);
    void AddNewRowLine();
    void OnItemChanged(QTableWidgetItem* item);
    void OnCurrentRowChanged();
    void ShowDetails();
    void StoreDetails();
    void TellView();
    void ShowHighlight(int row, const VocabularyEntry& entry);
    // Cells take edits unless the preferences lock editing.
    static bool EditingAllowed();
    int SelectedRow() const;
    bool HasColumn(Column column) const;
    int ColumnIndex(Column column) const;
    CDataSetupView* setupView() const;

    CTamrixDoc* m_document = nullptr;
    VocabularyKind m_kind;
    std::unique_ptr<CVocabularySetup> m_rules;
    QTableWidget* m_list = nullptr;
    QComboBox* m_languages = nullptr;
    QPushButton* m_version = nullptr;
    QPlainTextEdit* m_definition = nullptr;
    QLineEdit* m_label = nullptr;
    QCheckBox* m_showLabel = nullptr;
    QCheckBox* m_hidden = nullptr;
    QList<Column> m_columns;
    QStringList m_classWords;
    int m_detailRow = -1;
    bool m_loading = false;
    bool m_built = false;
};
