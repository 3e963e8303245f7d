// The window in which the user prepares a chart: the pages of the chart
// options over one options document, and Generate, Save, Revert, Defaults
// and Close below them.
//
// Guarantees:
// - Generate, Save and Close first store every page; a page that refuses a
//   value stops them and is shown, with the value it refused kept.
// - Generate hands chart generation a full copy of the options, never the
//   document the window edits; without a family database it says so and
//   generates nothing.
// - Save writes through the options document (a temporary file renamed on
//   success); a failed or cancelled save leaves the buttons as they were.
// - Revert keeps the chart kind chosen before; Defaults resets to the
//   defaults of the kind.
#pragma once

#include "ui/OptionsWindow.h"

#include <QList>

#include <functional>
#include <memory>

class CChartOptionsDoc;
class CChartOptionsPage;
class CTamrixDoc;
class QPushButton;

class CChartOptionsView : public COptionsWindow
{
    Q_OBJECT

public:
    enum Button { kGenerate = 1181, kSave = 1183, kRevert = 1184, kDefaults = 1208, kClose = 1185 };
    // The hint bit on which every page stores and loads again.
    static constexpr int kHintReloadPages = 0x40;

    // Chart generation: the options copy (the generator takes it over), the
    // database and this window; true when a chart was made and shown. The
    // chart subsystem installs it; without one Generate only stores.
    using Generator = std::function<bool(std::unique_ptr<CChartOptionsDoc> copy, CTamrixDoc* database,
        CChartOptionsView* view)>;
    static Generator SetGenerator(Generator generator);
    // Answers the file name to save under (tests).
    static SavePrompt SetSavePrompt(SavePrompt prompt);

    CChartOptionsView(CChartOptionsDoc& options, QWidget* parent = nullptr);
    ~CChartOptionsView() override;

    CChartOptionsDoc& options() const { return m_options; }
    QList<CChartOptionsPage*> pages() const;
    QString Caption() const;

    void OnInitialUpdate() override;
    // As large as the largest page with the buttons: the window opens so
    // where the workspace has room, and its pages scroll where it has not.
    QSize sizeHint() const override;
    bool SaveRecord() override;
    // The caption names the database, the chart kind and the file.
    void UpdateCaption(bool withCount) override;
    void OnUpdate(QObject* sender, int hint, QObject* object) override;

    // A page changed the options.
    void OnDataChanged();
    // Every page shows the options again, and the window its record.
    void LoadPages();
    // Switches the colour controls of the format page (the layout page's
    // no-colour switch).
    void EnableColors(bool on);

    // --- The buttons -------------------------------------------------------
    bool OnGenerate();
    bool OnSave();
    bool OnRevert();
    void OnDefaults();
    void OnClose();

private:
    void RefreshCaption();
    void ReloadAfterReset();

    CChartOptionsDoc& m_options;
    QSize m_pagesSize;
    QPushButton* m_generate = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_revert = nullptr;
    QPushButton* m_defaults = nullptr;
    QPushButton* m_close = nullptr;
};
