/*
 * Offers the ways to start: a new database, a GEDCOM import, the sample, browsing, or a recently
 * used file. OnInitDialog builds the widgets and fills the recent list; the buttons and the list
 * all lead to OnButton, which records the choice, and a path where one belongs to it, before it
 * closes the dialog. No database is opened here; the recorded choice is left for the caller to act
 * on. The runner and the program folder override are process-wide, so they apply to later dialogs
 * as well.
 */
#include "views/database/StartupDlg.h"

#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "platform/Profile.h"
#include "ui/ProgramIcons.h"
#include "ui/ControlNames.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Texts of the dialog.
constexpr int kStrStartupTitle = 35800;
constexpr int kStrIntro = 35801;
constexpr int kStrStartupNew = 35802;
constexpr int kStrGedcom = 35803;
constexpr int kStrSample = 35804;
constexpr int kStrBrowse = 35805;
constexpr int kStrStartupOpen = 35806;
constexpr int kStrRecent = 35807;
constexpr int kStrStartupCaption = 35808;
constexpr int kStrSampleMissing = 731;

// Hands out a reference so that SetProgramFolder and ProgramFolder share one string; while it is
// empty, the application's own folder counts.
QString& ProgramFolderOverride()
{
    static QString folder;
    return folder;
}

CStartupDlg::Runner& StartupRunnerSlot()
{
    static CStartupDlg::Runner runner;
    return runner;
}

// Compares just the last three letters and ignores case, so both family.tdb and OLD.MDB pass.
bool IsDatabaseName(const QString& path)
{
    return path.endsWith(QStringLiteral("TDB"), Qt::CaseInsensitive)
        || path.endsWith(QStringLiteral("MDB"), Qt::CaseInsensitive);
}

} // namespace

// The widgets are not made until OnInitDialog, so button() answers null for every id before that.
CStartupDlg::CStartupDlg(QWidget* parent)
    : CMyDialog(358, parent)
{
    setObjectName(QStringLiteral("StartupDlg"));
}

CStartupDlg::Runner CStartupDlg::SetRunner(Runner runner)
{
    // After the swap the parameter holds the runner that was installed before, and returning it
    // lets the caller restore it.
    std::swap(StartupRunnerSlot(), runner);
    return runner;
}

int CStartupDlg::Run()
{
    // An installed runner receives this dialog and answers in place of exec, so its return value
    // must mean what exec's would.
    return StartupRunnerSlot() ? StartupRunnerSlot()(*this) : exec();
}

void CStartupDlg::SetProgramFolder(const QString& folder)
{
    ProgramFolderOverride() = folder;
}

QString CStartupDlg::ProgramFolder()
{
    const QString& folder = ProgramFolderOverride();
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

// The folder is given without a trailing slash. The order of the names matters: when both files
// exist, the database is taken and not the GEDCOM file. Empty when neither is there.
QString CStartupDlg::FindSample(const QString& programFolder)
{
    const QString folder = programFolder + QStringLiteral("/Sample/");
    for (const char* name : {"Sample.tdb", "Sample.GED"}) {
        const QString path = folder + QLatin1String(name);
        if (QFileInfo::exists(path))
            return path;
    }
    return QString();
}

QPushButton* CStartupDlg::AddChoiceButton(QStringView word, int controlId, int textId, const QIcon& icon)
{
    auto* button = new QPushButton(icon, ResString(textId), this);
    NameControl(button, word, controlId);
    button->setIconSize(QSize(32, 32));
    button->setMinimumHeight(44);
    button->setStyleSheet(QStringLiteral("text-align: left; padding-left: 8px;"));
    // Qt makes the push buttons of a dialog auto-default, and Enter could then press one of them;
    // without that, Enter is left to the list, where it can activate the current entry.
    button->setAutoDefault(false);
    // One handler serves all the buttons, and the captured id tells it which was pressed.
    connect(button, &QPushButton::clicked, this, [this, controlId] { OnButton(controlId); });
    // button() searches this list, so a button created some other way would not be found by its
    // id.
    m_buttons.append({controlId, button});
    return button;
}

QPushButton* CStartupDlg::button(int controlId) const
{
    for (const auto& entry : m_buttons) {
        if (entry.first == controlId)
            return entry.second;
    }
    return nullptr;
}

bool CStartupDlg::OnInitDialog()
{
    setWindowTitle(ResString(kStrStartupCaption));
    setWindowIcon(ProgramIcon());

    // The white band with the program's icon and the bold title.
    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("band"));
    // Without this the band would not paint its own background, and the white set below would not
    // show.
    band->setAutoFillBackground(true);
    QPalette white = band->palette();
    white.setColor(QPalette::Window, Qt::white);
    band->setPalette(white);
    auto* bandLayout = new QGridLayout(band);
    auto* icon = new QLabel(band);
    icon->setPixmap(ProgramIcon().pixmap(48, 48));
    m_title = new QLabel(ResString(kStrStartupTitle), band);
    QFont bold = m_title->font();
    bold.setBold(true);
    bold.setPixelSize(16);
    m_title->setFont(bold);
    auto* intro = new QLabel(ResString(kStrIntro), band);
    intro->setWordWrap(true);
    bandLayout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    bandLayout->addWidget(m_title, 0, 1);
    bandLayout->addWidget(intro, 1, 1);
    bandLayout->setColumnStretch(1, 1);

    AddChoiceButton(u"newButton", kButtonNew, kStrStartupNew, ThemeIcon("document-new", QStyle::SP_FileIcon));
    AddChoiceButton(u"gedcomButton", kButtonGedcom, kStrGedcom, ThemeIcon("document-import", QStyle::SP_ArrowRight));
    AddChoiceButton(u"sampleButton", kButtonSample, kStrSample, ProgramIcon());
    AddChoiceButton(u"browseButton", kButtonBrowse, kStrBrowse, ThemeIcon("document-open", QStyle::SP_DialogOpenButton));

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("recent"));
    m_list->setColumnCount(1);
    m_list->setHeaderLabels({ResString(kStrRecent)});
    m_list->setRootIsDecorated(false);
    m_list->setTextElideMode(Qt::ElideMiddle);
    m_list->setMinimumWidth(245);
    // Activating an entry, by a double click for instance, takes the same path as the Open button.
    connect(m_list, &QTreeWidget::itemActivated, this, [this] { OnButton(kButtonOpen); });

    QPushButton* open = AddChoiceButton(u"openButton", kButtonOpen, kStrStartupOpen, ThemeIcon("folder-open", QStyle::SP_DirOpenIcon));
    // The caption comes from a different text loader, so the text id is 0 here and the next line
    // sets the real caption.
    QPushButton* cancel = AddChoiceButton(u"cancelButton", kButtonCancel, 0, ThemeIcon("dialog-cancel", QStyle::SP_DialogCancelButton));
    cancel->setText(LoadMessageString(kStrButtonCancel));

    auto* choices = new QVBoxLayout;
    // The order of the ids is the order of the buttons from top to bottom; each must have been
    // added above, or button() would give null.
    for (int id : {kButtonNew, kButtonGedcom, kButtonSample, kButtonBrowse})
        choices->addWidget(button(id));
    choices->addStretch(1);
    auto* recent = new QVBoxLayout;
    recent->addWidget(m_list, 1);
    recent->addWidget(open);
    auto* body = new QHBoxLayout;
    body->addLayout(choices, 1);
    body->addLayout(recent, 1);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    // No margin at the sides or the top, so that the white band reaches the dialog's edges; the
    // inner layout brings its own margins for the rest.
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(band);
    auto* inner = new QVBoxLayout;
    inner->setContentsMargins(12, 8, 12, 0);
    inner->addLayout(body, 1);
    inner->addLayout(bottom);
    layout->addLayout(inner, 1);
    resize(600, 380);

    FillRecentList();
    return CMyDialog::OnInitDialog();
}

// Reads the entries File1, File2 and so on up to kMaxRecent. An entry whose file is gone or has
// another ending is skipped and the reading goes on: with File1 and File3 present on disk, File2
// deleted and File4 empty, two rows appear.
void CStartupDlg::FillRecentList()
{
    m_list->clear();
    for (int i = 1; i <= kMaxRecent; ++i) {
        const QString path = Profile::GetProfileString(QStringLiteral("Recent Database List"),
            QStringLiteral("File%1").arg(i), QString());
        if (path.isEmpty())
            break; // entries after the first empty one are not shown
        if (!IsDatabaseName(path) || !QFileInfo::exists(path))
            continue;
        // The file's name first, its folder after: a long path cut to the
        // list's width keeps the name that tells the databases apart.
        const QFileInfo file(path);
        // The list given as parent appends the row and owns it. A row reads like smith.tdb
        // followed by its folder in brackets.
        auto* item = new QTreeWidgetItem(m_list, {file.fileName() + QStringLiteral("  (")
                                                      + QDir::toNativeSeparators(file.absolutePath()) + u')'});
        item->setToolTip(0, path);
        // The row's text is not a usable path, so the full one is kept as item data, where
        // SelectedRecent finds it.
        item->setData(0, Qt::UserRole, path);
    }
    if (m_list->topLevelItemCount() > 0) {
        // The first row is preselected, so that Open works at once without a click in the list.
        m_list->setCurrentItem(m_list->topLevelItem(0));
        m_list->setFocus();
    }
}

QString CStartupDlg::SelectedRecent() const
{
    const QTreeWidgetItem* item = m_list ? m_list->currentItem() : nullptr;
    // The current item can lose its selection and still be current, so both are tested; otherwise
    // the answer is empty.
    return item && item->isSelected() ? item->data(0, Qt::UserRole).toString() : QString();
}

// Each choice is recorded before accept or reject, because the caller looks at it once the dialog
// has ended. A return without either keeps the dialog open.
void CStartupDlg::OnButton(int controlId)
{
    switch (controlId) {
    case kButtonNew:
        m_nChoice = kNewDatabase;
        accept();
        return;
    case kButtonGedcom:
        m_nChoice = kNewFromGedcom;
        accept();
        return;
    case kButtonSample: {
        const QString sample = FindSample(ProgramFolder());
        // No choice is recorded in this case, and the path is cleared so that none from before
        // remains.
        if (sample.isEmpty()) {
            m_strPath.clear();
            ErrorBoxResStr(kStrSampleMissing, QDir::toNativeSeparators(ProgramFolder() + QStringLiteral("/Sample/Sample.tdb")));
            return; // the dialog stays open
        }
        m_nChoice = kSample;
        m_strPath = sample;
        accept();
        return;
    }
    case kButtonBrowse:
        m_nChoice = kBrowse;
        // The selected entry goes along with the choice but is not required: the path may be empty
        // here, unlike for Open.
        m_strPath = SelectedRecent();
        accept();
        return;
    case kButtonOpen: {
        const QString path = SelectedRecent();
        // With nothing selected there is no file to open, so the click has no effect.
        if (path.isEmpty())
            return;
        m_nChoice = kOpenRecent;
        m_strPath = path;
        accept();
        return;
    }
    case kButtonCancel:
        m_nChoice = kNone;
        reject();
        return;
    // Ids without a case change nothing and leave the dialog open.
    default:
        return;
    }
}
