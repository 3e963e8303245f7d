/*
 * Builds the About box and shows its two documents on request. The constructor creates the labels
 * and buttons as children of the dialog, which therefore owns them, and connects both document
 * buttons to ShowDocument. Each showing unpacks the document again and notes the path in
 * m_unpacked, the list the destructor works through to delete the files.
 */
#include "shell/AboutDlg.h"

#include "database/ZipBackup.h"
#include "foundation/StringLoader.h"
#include "platform/MessageBoxes.h"
#include "shell/TamrixApp.h"
#include "ui/ProgramIcons.h"
#include "ui/RichMessageBox.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kTemplateId = 1500;
constexpr int kStrCaption = 35860;
constexpr int kStrProgramButton = 35861;
constexpr int kStrThanksButton = 35862;
constexpr int kStrProgramHeading = 41695;
constexpr int kStrThanksHeading = 41696;
constexpr int kStrDocumentMissing = 41697;
// The About documents the language carries (ZIP archives of one text each).
constexpr int kProgramDocument = 356;
constexpr int kThanksDocument = 355;

} // namespace

CAboutDlg::CAboutDlg(QWidget* parent) : CMyDialog(kTemplateId, parent)
{
    setWindowTitle(ResString(kStrCaption));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("picture"));
    picture->setPixmap(SplashPixmap(CTamrixApp::GetVersionString()).scaledToWidth(240, Qt::SmoothTransformation));

    // The version carries " U": every build of this program is a Unicode one.
    m_version = new QLabel(CTamrixApp::GetVersionString() + QStringLiteral(" U"), this);
    m_version->setObjectName(QStringLiteral("version"));
    m_date = new QLabel(FormatBuildDate(BuildDate()), this);
    m_date->setObjectName(QStringLiteral("buildDate"));
    // The label text is rich text, so the name is escaped to keep a "<" or "&" in it from being
    // read as markup.
    auto* name = new QLabel(QStringLiteral("<b>%1</b>").arg(QApplication::applicationName().toHtmlEscaped()), this);

    m_program = new QPushButton(ResString(kStrProgramButton), this);
    m_thanks = new QPushButton(ResString(kStrThanksButton), this);
    connect(m_program, &QPushButton::clicked, this, [this] { ShowDocument(kProgramButton); });
    connect(m_thanks, &QPushButton::clicked, this, [this] { ShowDocument(kThanksButton); });
    auto* ok = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    // The standard button would otherwise carry Qt's own caption instead of the program's string
    // resource.
    ok->button(QDialogButtonBox::Ok)->setText(ResString(41528));
    connect(ok, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* texts = new QVBoxLayout;
    texts->addWidget(name);
    texts->addWidget(m_version);
    texts->addWidget(m_date);
    // The stretch takes up the spare height, keeping the texts at the top and the two document
    // buttons at the bottom.
    texts->addStretch(1);
    texts->addWidget(m_program);
    texts->addWidget(m_thanks);
    auto* grid = new QGridLayout(this);
    grid->addWidget(picture, 0, 0);
    grid->addLayout(texts, 0, 1);
    grid->addWidget(ok, 1, 0, 1, 2);
}

CAboutDlg::~CAboutDlg()
{
    for (const QString& path : std::as_const(m_unpacked))
        QFile::remove(path);
}

QString CAboutDlg::FormatBuildDate(const QDate& date)
{
    // The C locale gives English month names whatever the user's language, and "d" adds no leading
    // zero: "5 Mar 2024".
    return QLocale::c().toString(date, QStringLiteral("d MMM yyyy"));
}

QDate CAboutDlg::BuildDate()
{
    // The compiler's date of this file: "Mmm dd yyyy", the day blank-padded.
    const QString compiled = QString::fromLatin1(__DATE__).simplified();
    // simplified() has reduced "Mar  5 2024" to single blanks, which this pattern needs. The date
    // moves on only when this source file is compiled again.
    return QLocale::c().toDate(compiled, QStringLiteral("MMM d yyyy"));
}

QPushButton* CAboutDlg::button(int id) const
{
    // Any other id gives a null pointer.
    return id == kProgramButton ? m_program : id == kThanksButton ? m_thanks : nullptr;
}

void CAboutDlg::ShowDocument(int button)
{
    // Every id other than kProgramButton is treated as the acknowledgements here.
    const bool program = button == kProgramButton;
    const int resource = program ? kProgramDocument : kThanksDocument;
    const QString path = CZipBackup().ExtractResourceZip(resource, false);
    if (path.isEmpty()) {
        ErrorBoxRes(kStrDocumentMissing, resource);
        return;
    }
    // Noted before the box opens, so that the destructor knows the file however the showing ends.
    m_unpacked.append(path);
    ShowTextFileBox(ResString(program ? kStrProgramHeading : kStrThanksHeading), path);
}
