/*
 * Runs a modal exchange between public fields and controls. The constructor builds the controls
 * once; exec loads the fields into them through InitDialog before showing the dialog, and OK goes
 * through Accept, which writes the name and choice back. Cancel goes straight to reject, so the
 * fields keep what the caller set. The icon source is shared by all instances.
 */
#include "views/prefs/ListDropDialog.h"

#include "foundation/StringLoader.h"
#include "ui/ProgramIcons.h"
#include "ui/ControlNames.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int kStrReplaceRecords = 57638;

CListDropDialog::ImageList& InstalledImages()
{
    static CListDropDialog::ImageList images;
    return images;
}

} // namespace

CListDropDialog::ImageList CListDropDialog::SetImageList(ImageList images)
{
    // The old function is moved out before the new one takes its place, so a caller can put it
    // back later.
    ImageList previous = std::move(InstalledImages());
    InstalledImages() = std::move(images);
    return previous;
}

CListDropDialog::CListDropDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Add records"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    m_iconLabel = new QLabel(this);
    NameControl(m_iconLabel, u"iconLabel", kIcon);
    m_nameEdit = new QLineEdit(this);
    NameControl(m_nameEdit, u"nameEdit", kNameEdit);
    m_nameEdit->setMaxLength(255);
    top->addWidget(m_iconLabel);
    auto* nameLabel = new QLabel(tr("&Name:"), this);
    nameLabel->setBuddy(m_nameEdit);
    top->addWidget(nameLabel);
    top->addWidget(m_nameEdit, 1);
    layout->addLayout(top);
    m_choices = new QButtonGroup(this);
    const QString texts[] = {tr("&Fill a new list"), tr("&Add the records"), tr("&Keep only the records in both"),
        tr("&Toggle: keep the records in only one of them"), tr("&Remove the records")};
    const char16_t* const words[] = {u"fillRadio", u"addRadio", u"keepBothRadio", u"toggleRadio", u"removeRadio"};
    // The group id is the position, not the control id: m_choice 3 means the toggle button, whose
    // control id is 1758. The texts, words and kChoiceIds must therefore stay in step.
    for (int place = 0; place < int(std::size(kChoiceIds)); ++place) {
        auto* button = new QRadioButton(texts[place], this);
        NameControl(button, words[place], kChoiceIds[place]);
        m_choices->addButton(button, place);
        layout->addWidget(button);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CListDropDialog::Accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void CListDropDialog::InitDialog()
{
    m_nameEdit->setText(m_name);
    // An m_choice outside 0 to 4 finds no button, and the checked state stays as it was.
    if (QAbstractButton* checked = m_choices->button(m_choice))
        checked->setChecked(true);
    if (!m_caption.isEmpty())
        setWindowTitle(m_caption);
    const ImageList& images = InstalledImages();
    // With no function installed, the program icon is shown and m_iconIndex has no effect.
    const QIcon icon = images ? images(m_iconIndex) : ProgramIcon();
    m_iconLabel->setPixmap(icon.pixmap(16, 16));
    const QList<QAbstractButton*> buttons = m_choices->buttons();
    if (m_nameEntry) {
        // A new name fills a new list: the other ways of adding do not apply.
        for (QAbstractButton* button : buttons) {
            if (button != m_choices->button(0))
                button->setEnabled(false);
        }
        m_nameEdit->setReadOnly(false);
        m_nameEdit->setFocus();
        return;
    }
    m_choices->button(0)->setText(ResString(kStrReplaceRecords));
    for (QAbstractButton* button : buttons)
        button->setEnabled(true);
    m_nameEdit->setReadOnly(true);
    m_ok->setFocus();
}

void CListDropDialog::Accept()
{
    m_name = m_nameEdit->text();
    // checkedId gives -1 when nothing is checked; that becomes 0, the first choice.
    m_choice = qMax(0, m_choices->checkedId());
    accept();
}

int CListDropDialog::exec()
{
    InitDialog();
    return QDialog::exec();
}
