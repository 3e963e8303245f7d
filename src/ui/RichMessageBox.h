#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QSize>
#include <QString>

#include <functional>

class QPushButton;
class QTextDocument;
class QTextEdit;

// The program's one message dialog: an optional heading, a rich-text message
// (the program's message markup, see RichMessageText.h), an optional icon in a
// shaded band on the left and a centred row of buttons whose captions come
// from the string file. It also shows a text to edit (EditTextBox) and a whole
// text file (ShowTextFileBox).
//
// Guarantees:
//   - The message is as wide as it needs to be and no wider: a binary search
//     finds the narrowest width at which the message is no taller than at
//     half the screen width; a message taller than 3/5 of the screen at that
//     width scrolls, and so does one of more than 1000 characters.
//   - The dialog ends only through a button, or through Escape and the close
//     box when it has a cancel button; the result is the button's id.
//   - Button 18 (show log) opens the program log and leaves the dialog open.
//   - Data shown is never read as markup by the dialog itself: callers escape
//     their values (EscapeMessageText) before they format them in.
class CRichMessageBox : public QDialog
{
    Q_OBJECT
public:
    // Icon ids.
    enum : int { kIconStop = 32513, kIconQuestion = 32514, kIconExclamation = 32515, kIconInformation = 32516,
                 kIconProgram = 128 };
    // The command that opens the program log.
    static constexpr int kShowLogButton = 18;

    explicit CRichMessageBox(QWidget* parent = nullptr);
    ~CRichMessageBox() override;

    bool SetMessage(const QString& text);
    bool SetHeading(const QString& text);
    void SetIconType(int iconId);
    // Appends a button. captionId -1: the id is the caption's string id; a
    // caption without "&" gets one in front. The last button added with a
    // flag set is the default or the cancel button.
    void AddButton(int id, bool isDefault, bool isCancel, int captionId = -1);
    // The same with a caption text of the caller's.
    void AddButtonText(int id, bool isDefault, bool isCancel, const QString& caption);
    // Document mode: the file's lines are the message.
    bool SetDocumentFile(const QString& path);
    // In edit mode, the text the user left (plain text) after OK.
    QString GetText() const { return m_message; }

    QString m_caption;
    bool m_editMode = false;
    bool m_selectAll = false;

    // Builds the controls and lays the dialog out; runs once, when the dialog
    // is first shown (tests call it directly).
    void Prepare();
    // Runs the dialog modally; the id of the button pressed.
    int DoModal();
    // True while a message dialog runs modally.
    static bool IsModalRunning();
    // Replaces how DoModal runs a prepared dialog (tests press its buttons
    // instead of waiting for a user); an empty function restores exec().
    // Returns the runner installed before.
    using Runner = std::function<int(CRichMessageBox&)>;
    static Runner SetRunner(Runner runner);

    // What pressing a button does: ends the dialog with its id (OK first takes
    // the edited text), or opens the log for button 18.
    void PressButton(int id);

    // Inspection, for the window's own tests and pictures.
    QTextEdit* headingControl() const { return m_headingEdit; }
    QTextEdit* messageControl() const { return m_messageEdit; }
    QPushButton* button(int id) const;
    QList<int> buttonIds() const;
    int defaultButtonId() const { return m_defaultButton; }
    int cancelButtonId() const { return m_cancelButton; }
    bool isScrolled() const { return m_scrolled; }
    QSize messageSize() const { return m_messageSize; }
    int iconType() const { return m_icon; }

    // The width search on its own: the narrowest width (up to maxWidth) at
    // which the document is no taller than at the first probe; the reference
    // height comes back through the pointer.
    static int FindNarrowestWidth(QTextDocument& document, int lower, int maxWidth, qreal* referenceHeight);

signals:
    // Button 18 was pressed (the program log opens).
    void showLogRequested();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void reject() override;

private:
    struct Button
    {
        int id = 0;
        QString caption;
        QPushButton* widget = nullptr;
    };

    int X(int units) const;
    int Y(int units) const;
    void CreateHeading();
    void CreateMessage();
    void CreateButtons();
    void LayOut();
    QRect WhiteBox() const;
    void TakeEditedText();

    // Dialog units.
    int m_leftMargin = 10, m_rightMargin = 10, m_topMargin = 10, m_bottomMargin = 7;
    int m_iconInsetX = 7, m_iconInsetY = 7;
    int m_buttonGapAbove = 9;
    int m_textInsetX = 10, m_textInsetY = 10;
    int m_headingGap = 10;
    int m_buttonInsetX = 7, m_buttonInsetY = 4, m_buttonGap = 7, m_minButtonWidth = 40;

    QSize m_headingSize;
    QSize m_messageSize;
    QSize m_buttonSize;
    QSize m_iconSize;
    int m_icon = 0;
    bool m_scrolled = false;
    QString m_documentFile;
    int m_defaultButton = -1;
    int m_cancelButton = -1;
    QTextEdit* m_headingEdit = nullptr;
    QTextEdit* m_messageEdit = nullptr;
    QList<Button> m_buttons;
    QString m_message;
    QString m_heading;
    bool m_prepared = false;
};

// A text to edit under a heading: OK (default) and Cancel. True on OK, the
// text then holds what the user left, as plain text. Option bit 0 selects the
// whole text at the start.
bool EditTextBox(const QString& heading, QString& text, int options = 0);

// A text file shown under a heading, with OK.
void ShowTextFileBox(const QString& heading, const QString& path);
// A text file opened in the desktop's viewer for its kind; shown in the
// program's own box unless the outside viewer is known to have started: the
// desktop's opener ran and said so (exit status 0), or is still running with
// the viewer it started. No desktop (offscreen, minimal): the own box.
void ShowFileInViewer(const QString& heading, const QString& path);
// The file opened in the desktop's viewer for its kind; true only when the
// viewer is known to have started (as above).
bool OpenInOutsideViewer(const QString& path);
// The program that opens a file for the desktop, given the file's path as its
// one argument; empty (the default) for the desktop's own opener where there
// is a desktop. Answers the previous one; tests give a stand-in.
QString SetFileOpenerProgram(const QString& program);
