// The five pages of the export view: who is exported (general), the texts
// of the GEDCOM header, which details and record kinds (content), which
// definition records and their language (other content), and the GEDCOM
// form, character set, destination program and the private data (options).
// Each page edits the export options in place through binding rows: a load
// shows the options in the controls and applies the page's enabling rules,
// a store puts the controls into the options.
//
// Guarantees:
//   - Every handler that changes a rule's input stores first and loads
//     after, so the enabling shown always follows the stored options.
//   - Citations are never on without sources; only-cited sources is
//     enabled only with both; only-named researchers only for the GEDCOM
//     export with researchers on.
//   - A line width outside 50 to 255 is stored as the nearer bound.
//   - The start list always ends in one empty row that takes new entries.
//   - The pages load and store whenever asked, shown or not: the view
//     stores every page before it runs a command.
#pragma once

#include "ui/OptionsPage.h"

#include <functional>

class CGEDCOMExportOptionsDoc;
class CTamrixDoc;
class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;

class CExportPage : public COptionsPage
{
    Q_OBJECT
public:
    // titleId: the string of the page's tab. A change is told to the
    // owner view.
    CExportPage(int titleId, CGEDCOMExportOptionsDoc& options, QWidget* parent = nullptr);

    // false: load the options into the controls; true: store the controls
    // into the options. Always, whether or not the page was shown.
    bool TransferData(bool save) override;
    // The check box of a switch of the options; nullptr for another field.
    QCheckBox* box(const int* value) const;

protected:
    // A check box bound to a switch of the options, its click running the
    // change of the shape.
    QCheckBox* Box(int textId, int& value, ChangeShape shape);

    CGEDCOMExportOptionsDoc& m_options;

private:
    QList<QPair<QCheckBox*, const int*>> m_boxes;
};

// Who is exported: the start list, the ancestor and descendant limits, the
// saved selection and the export format.
class CExportGeneralPage : public CExportPage
{
    Q_OBJECT
public:
    enum : int { kBrowser = 1135, kPick = 1137, kQueryFile = 1224, kClear = 1671 };

    // What the page's buttons ask the application for.
    struct Actions
    {
        // The individuals picked; empty when the user cancels.
        std::function<QList<int>()> pickIndividuals;
        // The individuals chosen in the database browser.
        std::function<QList<int>()> pickFromBrowser;
        // A saved query file; false when the user cancels.
        std::function<bool(QString& path)> promptQueryFile;
    };

    CExportGeneralPage(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, Actions actions,
        QWidget* parent = nullptr);

    void OnPickIndividuals();
    void OnPickFromBrowser();
    // The database browser's list changed: its records can be taken (when
    // the application wired the browser as a picker).
    void EnableSelectionButton();
    void OnAddQueryFile();
    void OnClearList();
    void OnRestoreSelection();
    // Removes a row of the start list (the trailing row stays).
    void RemoveRow(int row);
    // A row whose text was typed: the person it names (a name, or a number
    // as the id), else the row goes.
    void OnRowTyped(QTreeWidgetItem* item);

    // One column of rows, its width kept in the preferences' width slot.
    QTreeWidget* startList() const { return m_list; }
    static constexpr int kStartListWidthSlot = 53;
    static constexpr int kDefaultStartListWidth = 300;
    // Gives the column the stored width again (after a saved window layout
    // put the widths back).
    void ApplyColumnWidths() override;
    QPushButton* button(int id) const;
    QRadioButton* ancestorButton(int mode) const;
    QRadioButton* descendantButton(int mode) const;
    QSpinBox* ancestorGenerations() const { return m_ancestorGenerations; }
    QSpinBox* descendantGenerations() const { return m_descendantGenerations; }
    QLineEdit* ancestorDate() const { return m_ancestorDate; }
    QLineEdit* descendantDate() const { return m_descendantDate; }
    QCheckBox* restoreBox() const { return m_restore; }
    QComboBox* formatList() const { return m_format; }

protected:
    void LoadOptions() override;

private:
    // The start list: rows from the selection, the selection from the rows.
    void ShowStartList();
    void StoreStartList();
    // A date limit typed as a date and kept as its sort date.
    void BindDateLimit(QLineEdit* edit, int& limit);
    // Adds a row in place of the trailing row; its index.
    int AddRow(int data, const QString& text);
    QTreeWidgetItem* MakeRow(int data, const QString& text) const;
    int RowCount() const;
    QTreeWidgetItem* Row(int row) const;
    void SetCurrentRow(int row);
    void EnsureTrailingRow();
    QString RowText(int data, const QString& name) const;
    bool HasMember(int data) const;

    CTamrixDoc* m_database = nullptr;
    Actions m_actions;
    QTreeWidget* m_list = nullptr;
    QButtonGroup* m_ancestors = nullptr;
    QButtonGroup* m_descendants = nullptr;
    QSpinBox* m_ancestorGenerations = nullptr;
    QSpinBox* m_descendantGenerations = nullptr;
    QLineEdit* m_ancestorDate = nullptr;
    QLineEdit* m_descendantDate = nullptr;
    QCheckBox* m_restore = nullptr;
    QComboBox* m_format = nullptr;
    QPushButton* m_browser = nullptr;
    QPushButton* m_pick = nullptr;
    QPushButton* m_queryFile = nullptr;
    QPushButton* m_clear = nullptr;
};

// The header's texts: the submitter, the header note and the copyright.
class CExportGEDCOMPage : public CExportPage
{
    Q_OBJECT
public:
    CExportGEDCOMPage(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, QWidget* parent = nullptr);

    QComboBox* submitter() const { return m_submitter; }
    QPlainTextEdit* headerNote() const { return m_headerNote; }
    QLineEdit* copyright() const { return m_copyright; }

private:
    CTamrixDoc* m_database = nullptr;
    QComboBox* m_submitter = nullptr;
    QPlainTextEdit* m_headerNote = nullptr;
    QLineEdit* m_copyright = nullptr;
};

// Which details of the individuals and which record kinds are exported.
class CExportContentPage : public CExportPage
{
    Q_OBJECT
public:
    enum : int { kDetailsOn = 1225, kDetailsOff = 1226, kRecordsOn = 1223, kRecordsOff = 1224, kDefaults = 1165 };

    CExportContentPage(CGEDCOMExportOptionsDoc& options, QWidget* parent = nullptr);

    void OnDetails(bool on);
    void OnRecords(bool on);
    void OnDefaults();

    QComboBox* events() const { return m_events; }
    QComboBox* addresses() const { return m_addresses; }
    QComboBox* living() const { return m_living; }
    QPushButton* button(int id) const;

protected:
    void LoadOptions() override;

private:
    // A list of the texts whose index is the value.
    QComboBox* Choice(const QList<int>& textIds, int& value);

    QComboBox* m_events = nullptr;
    QComboBox* m_addresses = nullptr;
    QComboBox* m_living = nullptr;
    QList<QPair<int, QPushButton*>> m_buttons;
};

// The definition records and the language of the definitions.
class CExportOtherContentPage : public CExportPage
{
    Q_OBJECT
public:
    enum : int { kAllOn = 1223, kAllOff = 1224, kDefaults = 1165 };

    CExportOtherContentPage(CGEDCOMExportOptionsDoc& options, CTamrixDoc* database, QWidget* parent = nullptr);

    void OnAll(bool on);
    void OnDefaults();

    QComboBox* language() const { return m_language; }
    QPushButton* button(int id) const;

private:
    QComboBox* m_language = nullptr;
    QList<QPair<int, QPushButton*>> m_buttons;
};

// The GEDCOM form, character set, destination program, line width and the
// private data; the database export shows only its four boxes.
class CExportOptionsPage : public CExportPage
{
    Q_OBJECT
public:
    explicit CExportOptionsPage(CGEDCOMExportOptionsDoc& options, QWidget* parent = nullptr);
    // Shows the controls of the options' kind (the view's initial update).
    void ApplyKind();

    void OnDestinationChanged();
    void OnLineWidthLeft();
    void OnDefaults();

    QComboBox* destination() const { return m_destination; }
    QSpinBox* lineWidth() const { return m_lineWidth; }
    QComboBox* charSet() const { return m_charSet; }
    QCheckBox* markersBox() const { return m_markers; }
    QRadioButton* formButton(int form) const;
    QRadioButton* splitButton(int mode) const;
    QPushButton* defaultsButton() const { return m_defaults; }

protected:
    void LoadOptions() override;

private:
    QComboBox* m_destination = nullptr;
    QSpinBox* m_lineWidth = nullptr;
    QComboBox* m_charSet = nullptr;
    QCheckBox* m_markers = nullptr;
    QButtonGroup* m_form = nullptr;
    QButtonGroup* m_split = nullptr;
    QCheckBox* m_templateFile = nullptr;
    QPushButton* m_defaults = nullptr;
    QList<QWidget*> m_gedcomOnly;
};
