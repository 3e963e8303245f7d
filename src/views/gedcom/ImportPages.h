// The import view's pages that the user edits: which kinds of records are
// imported (content) and how (options). A load fills the controls from the
// import options and applies the rules; a save stores the controls.
//
// Guarantees:
//   - After every load no kind is on whose prerequisites are off: events
//     need individuals, places and event templates; sources need
//     individuals, places and source templates; citations and research
//     need events and sources; correspondence and lists need individuals;
//     flags set on records need the individual flag definitions and
//     something to set them on. The box of such a kind is disabled.
//   - Notes are always imported.
#pragma once

#include <QWidget>

class CGEDCOMImportOptionsDoc;
class QButtonGroup;
class QCheckBox;
class QPushButton;
class QRadioButton;

class CImportContentPage : public QWidget
{
    Q_OBJECT
public:
    enum : int { kAllOn = 1225, kAllOff = 1226 };

    explicit CImportContentPage(CGEDCOMImportOptionsDoc& options, QWidget* parent = nullptr);

    bool TransferData(bool save);
    void OnAll(bool on);

    // The box of a switch of the options (the flag-definitions box stands
    // for m_bIndividualFlags).
    QCheckBox* box(const int* value) const;
    QPushButton* button(int id) const;

private:
    // The rules: switches cleared and their boxes disabled.
    void ApplyRules();

    CGEDCOMImportOptionsDoc& m_options;
    QList<QPair<QCheckBox*, int*>> m_boxes;
    QPushButton* m_allOn = nullptr;
    QPushButton* m_allOff = nullptr;
};

class CImportOptionsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CImportOptionsPage(CGEDCOMImportOptionsDoc& options, QWidget* parent = nullptr);

    bool TransferData(bool save);

    QCheckBox* box(const int* value) const;
    // The radio groups: 0 unrecognised tags, 1 problems, 2 event templates,
    // 3 source templates.
    QRadioButton* radio(int group, int index) const;

private:
    CGEDCOMImportOptionsDoc& m_options;
    QList<QPair<QCheckBox*, int*>> m_boxes;
    QButtonGroup* m_groups[4] = {};
};
