// What the witness dialog and the participant sentence dialog share: a
// combo of choices with one sentence each, the sentence editor with its
// field codes, a read-only preview redrawn half a second after the last
// key, a button back to the default and one that stores the sentence on the
// choice. The rules live in CSentenceChoiceList; the derived dialogs fill
// it, draw the preview and store on OK.
//
// The preview timer is one for the whole program: a new start stops the
// one pending. Tests fire it with FirePreviewTimer.
#pragma once

#include "ui/MyDialog.h"

#include <QColor>
#include <QString>

class CMyRichEditCtrl;
class CSentenceChoiceList;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTimer;

class CSentenceChoiceDialog : public CMyDialog
{
    Q_OBJECT

public:
    static constexpr int kPreviewDelayMs = 500;

    CSentenceChoiceDialog(int templateId, CSentenceChoiceList& choices, QWidget* parent);
    ~CSentenceChoiceDialog() override;

    // Whether the preview timer is pending for this dialog; firing it does
    // what its expiry does.
    bool IsPreviewTimerActive() const;
    bool FirePreviewTimer();

    // ---- What the user does (the widgets call these)
    void ChooseItem(int index);
    void BackToDefault();
    void StoreOnChoice();
    // The sentence typed into the editor.
    void EditSentence(const QString& text);

    QComboBox* choiceCombo() const { return m_combo; }
    CMyRichEditCtrl* sentenceEditor() const { return m_editor; }
    CMyRichEditCtrl* previewControl() const { return m_preview; }
    QPushButton* defaultButton() const { return m_defaultButton; }
    QPushButton* storeButton() const { return m_storeButton; }
    QPushButton* okButton() const { return m_okButton; }
    // The preview as shown.
    QString previewText() const;
    // The background of both sentence dialogs: the individuals' colour of
    // the preferences; invalid when colours are off.
    static QColor BackgroundColour();
    // The individuals' colour when the preferences have none.
    static constexpr unsigned kDefaultIndividualsColour = 0xE6F0FA;

protected:
    // The place of the derived dialog's own controls, above the editor.
    QGridLayout* topArea() const { return m_top; }
    // Fills the combo from the choices and shows the sentence.
    void ShowChoices();
    void StartPreviewTimer();
    // The dialog and the static texts the derived dialog added take the
    // background colour (the derived dialogs call it again after adding).
    void ApplyIndividualsColour();
    void RefreshPreviewAndButtons();
    // The preview of the current sentence.
    virtual QString ExpandPreview() = 0;
    // The caption and enabling of the store button.
    virtual void UpdateButtons() = 0;
    // The store button's action on the choices.
    virtual void StoreOnChoiceRule() = 0;
    // The choice of an item (the witness dialog sets the role text too).
    virtual void ChooseItemRule(int index);
    // After the timer: what the derived dialog settles.
    virtual void OnPreviewTimer() {}
    void ReadEditor();
    void resizeEvent(QResizeEvent* event) override;
    void SaveSize();
    void RestoreSize();

    CSentenceChoiceList& m_choices;
    bool m_initialised = false;
    bool m_showing = false;

private:
    QComboBox* m_combo = nullptr;
    CMyRichEditCtrl* m_editor = nullptr;
    CMyRichEditCtrl* m_preview = nullptr;
    QPushButton* m_defaultButton = nullptr;
    QPushButton* m_storeButton = nullptr;
    QPushButton* m_okButton = nullptr;
    QGridLayout* m_top = nullptr;
};
