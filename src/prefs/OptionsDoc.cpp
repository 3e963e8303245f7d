#include "prefs/OptionsDoc.h"

#include "platform/AppServices.h"

#include "platform/Profile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QtEndian>

#include <memory>
#include <utility>

namespace {

const QString kOperation = QStringLiteral("Operation");
const QString kDates = QStringLiteral("Dates");
const QString kNames = QStringLiteral("Names");
const QString kStyle = QStringLiteral("Style");
const QString kDisplay = QStringLiteral("Display");
constexpr unsigned kDefaultToolsColour = 0x02C4D2CB;
constexpr unsigned kDefaultExcludedColour = 0x02C0F0FF;
constexpr unsigned kDefaultPreviewColour = 0x02F6FFFF;

int readInt(const QString& section, const char* entry, int& field, int defaultValue)
{
    field = Profile::GetProfileInt(section, QString::fromLatin1(entry), defaultValue);
    return field;
}

void readString(const QString& section, const char* entry, QString& field, const QString& defaultValue)
{
    field = Profile::GetProfileString(section, QString::fromLatin1(entry), defaultValue);
}

// A stored "DEFAULT" second separator follows the first separator, except that
// a month-first order with full month names reads better with a comma before
// the year ("March 5, 1890").
QString resolveSecondSep(const QString& stored, const QString& sep, int month, int order)
{
    QString value = stored;
    if (value == QLatin1String("DEFAULT"))
        value = sep;
    if (value == QLatin1String(" ") && month < 2 && order == 1)
        value = QStringLiteral(",");
    return value;
}


std::unique_ptr<COptionsDoc>& lazy()
{
    static std::unique_ptr<COptionsDoc> doc;
    return doc;
}

} // namespace

COptionsDoc::COptionsDoc()
{
    ResetAll();
}

void COptionsDoc::ResetAll()
{
    Language = 0;
    LanguageOutput = 0;
    TopLanguages = 1;
    Editing = 0;
    PreferredFolder.clear();
    ImportGEDCOMPath.clear();
    PreviewOptionsFile.clear();
    BackupSrcPath.clear();
    BackupDestPath.clear();
    RestoreDestPath.clear();
    ReopeningDatabases = false;

    ResetDateDefaults();

    ConfirmNewInds = 0;
    ConfirmNewPlaces = 0;
    SurnameMarks = 0;
    SurnameUpper = 0;
    IDNumbers = 0;
    PlaceLevels = 0;
    PlaceCommas = 0;
    PlacesPropercase = 0;
    IndsPropercase = 0;
    ProcessEmbedded = 1;
    NameYearRange = 0;
    IgnoreDiacritics = 0;
    IDNumbersPrefix = QStringLiteral("(");
    IDNumbersSuffix = QStringLiteral(")");

    NoColors = 0;
    NoShade = 0;
    ShadeAmount = 20;
    TabShadeAmount = 10;
    Tools = kDefaultToolsColour;
    PrimaryFont = CLogFontEx();
    PrimaryFont.lfFaceName = QStringLiteral("Arial");
    LabelsFont = PrimaryFont;
    LabelsFont.lfWeight = 700;
    NotesFont = PrimaryFont;
    ListsFont = PrimaryFont;
    DefaultsFont = PrimaryFont;
    DefaultsFont.colour = 0x808080;
    HeadersFont = PrimaryFont;
    HeadersFont.lfWeight = 700;
    MarkFont = PrimaryFont;
    MarkFont.lfWeight = 700;
    MarkFont.colour = 0x000080;
    AutoTextFont = PrimaryFont;
    AutoTextFont.lfItalic = true;
    AutoTextFont.colour = 0x707070;
    Excluded = kDefaultExcludedColour;
    Preview = kDefaultPreviewColour;
    TextExpansion = 0;
    FieldCodes = 0x2ff0000;
    UnknownCodes = 0x2008000;

    StatusBarProgramFlag = 1;
    StatusBarOutputFlag = 1;
}

void COptionsDoc::ResetDateDefaults()
{
    About = Est = Calc = Int = Before = After = From = Between = BC = 0;
    About1 = 1;
    Est1 = 1;
    Calc1 = 2;
    Int1 = 1;
    Before1 = 1;
    After1 = 1;
    From1 = 0;
    Between1 = 1;
    BC1 = 0;
    DateOrder = 0;
    DateSep = QStringLiteral(" ");
    DateDay = 1;
    DateMonth = 1;
    DateSecondSep = QStringLiteral(" ");
    DateOrder1 = 0;
    DateSep1 = QStringLiteral(" ");
    DateDay1 = 1;
    DateMonth1 = 3;
    DateSecondSep1 = QStringLiteral(" ");
    CutoffYear = 1752;
    DefaultCentury = 1;
    DoubleDates = 1;
    Christening = 0;
    Burial = 0;
    SinceUntil = 1;
    LivingYears = 100;
}

namespace {

COptionsDoc::TemplateMenuBuilder& MenuBuilder()
{
    static COptionsDoc::TemplateMenuBuilder builder;
    return builder;
}

} // namespace

void COptionsDoc::SaveLastPage(int viewKind, int pageIndex) const
{
    Profile::WriteProfileInt(QStringLiteral("Operation"), QStringLiteral("LastPage%1").arg(viewKind), pageIndex);
}

int COptionsDoc::GetOperationInt(const QString& name, int defaultValue) const
{
    return Profile::GetProfileInt(kOperation, name, defaultValue);
}

void COptionsDoc::WriteOperationInt(const QString& name, int value) const
{
    Profile::WriteProfileInt(kOperation, name, value);
}

QSize COptionsDoc::RestoreDialogSize(const QSize& current, int dialogId) const
{
    if (Profile::GetProfileInt(kDisplay, QStringLiteral("DialogRememberSize"), 1) == 0) {
        SaveDialogSize(current, dialogId);
        return current;
    }
    const QByteArray bytes = Profile::GetProfileBinary(kDisplay, QStringLiteral("Dialog%1").arg(dialogId));
    if (bytes.size() != 8)
        return current;
    const QSize saved(qFromLittleEndian<qint32>(bytes.constData()), qFromLittleEndian<qint32>(bytes.constData() + 4));
    // Anything else was not written here (or by a screen of another age).
    constexpr int kLargest = 0x4000;
    if (saved.width() < 1 || saved.height() < 1 || saved.width() > kLargest || saved.height() > kLargest)
        return current;
    return saved;
}

void COptionsDoc::SaveDialogSize(const QSize& size, int dialogId) const
{
    QByteArray bytes(8, '\0');
    qToLittleEndian<qint32>(size.width(), bytes.data());
    qToLittleEndian<qint32>(size.height(), bytes.data() + 4);
    Profile::WriteProfileBinary(kDisplay, QStringLiteral("Dialog%1").arg(dialogId), bytes);
}

void COptionsDoc::BuildTemplateMenus()
{
    if (MenuBuilder())
        MenuBuilder()();
}

COptionsDoc::TemplateMenuBuilder COptionsDoc::SetTemplateMenuBuilder(TemplateMenuBuilder builder)
{
    return std::exchange(MenuBuilder(), std::move(builder));
}

void COptionsDoc::LoadFromProfile()
{
    readInt(kOperation, "Language", Language, 0);
    readInt(kOperation, "LanguageOutput", LanguageOutput, 0);
    readInt(kOperation, "Editing", Editing, 0);
    readInt(kOperation, "TopLanguages", TopLanguages, 1);
    readString(kOperation, "PreviewOptionsFile", PreviewOptionsFile, QString());
    readString(kOperation, "PreferredFolder", PreferredFolder, QString());
    readString(kOperation, "ImportGEDCOMPath", ImportGEDCOMPath, QString());
    readString(kOperation, "BackupSrcPath", BackupSrcPath, QString());
    readString(kOperation, "BackupDestPath", BackupDestPath, QString());
    readString(kOperation, "RestoreDestPath", RestoreDestPath, QString());

    LoadDates();

    readInt(kNames, "ConfirmNewInds", ConfirmNewInds, 0);
    readInt(kNames, "ConfirmNewPlaces", ConfirmNewPlaces, 0);
    readInt(kNames, "SurnameMarks", SurnameMarks, 0);
    readInt(kNames, "SurnameUpper", SurnameUpper, 0);
    readInt(kNames, "IDNumbers", IDNumbers, 0);
    readInt(kNames, "PlaceLevels", PlaceLevels, 0);
    readInt(kNames, "PlaceCommas", PlaceCommas, 0);
    readInt(kNames, "PlacesPropercase", PlacesPropercase, 0);
    readInt(kNames, "IndsPropercase", IndsPropercase, 0);
    readInt(kNames, "ProcessEmbedded", ProcessEmbedded, 1);
    readInt(kNames, "NameYearRange", NameYearRange, 0);
    readInt(kNames, "IgnoreDiacritics", IgnoreDiacritics, 0);
    readString(kNames, "IDNumbersPrefix", IDNumbersPrefix, QStringLiteral("("));
    readString(kNames, "IDNumbersSuffix", IDNumbersSuffix, QStringLiteral(")"));

    readInt(kDisplay, "NoColors", NoColors, 0);
    const bool onScreen = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
    const QScreen* screen = onScreen ? QGuiApplication::primaryScreen() : nullptr;
    NoShade = screen && screen->depth() <= 8 ? 1 : 0;
    Tools = unsigned(Profile::GetProfileInt(kDisplay, QStringLiteral("Tools"), int(kDefaultToolsColour)));
    Excluded = unsigned(Profile::GetProfileInt(kDisplay, QStringLiteral("Excluded"), int(kDefaultExcludedColour)));
    Preview = unsigned(Profile::GetProfileInt(kDisplay, QStringLiteral("Preview"), int(kDefaultPreviewColour)));
    readInt(kDisplay, "TextExpansion", TextExpansion, 0);
    FieldCodes = unsigned(Profile::GetProfileInt(kDisplay, QStringLiteral("FieldCodes"), 0x2ff0000));
    UnknownCodes = unsigned(Profile::GetProfileInt(kDisplay, QStringLiteral("UnknownCodes"), 0x2008000));

    readInt(kStyle, "StatusBarProgramFlag", StatusBarProgramFlag, 1);
    readInt(kStyle, "StatusBarOutputFlag", StatusBarOutputFlag, 1);

    LoadSpellingOptions();
}

void COptionsDoc::LoadDates()
{
    readInt(kDates, "About", About, 0);
    readInt(kDates, "Est", Est, 0);
    readInt(kDates, "Calc", Calc, 0);
    readInt(kDates, "Int", Int, 0);
    readInt(kDates, "Before", Before, 0);
    readInt(kDates, "After", After, 0);
    readInt(kDates, "From", From, 0);
    readInt(kDates, "Between", Between, 0);
    readInt(kDates, "BC", BC, 0);
    readInt(kDates, "About1", About1, 1);
    readInt(kDates, "Est1", Est1, 1);
    readInt(kDates, "Calc1", Calc1, 2);
    readInt(kDates, "Int1", Int1, 1);
    readInt(kDates, "Before1", Before1, 1);
    readInt(kDates, "After1", After1, 1);
    readInt(kDates, "From1", From1, 0);
    readInt(kDates, "Between1", Between1, 1);
    readInt(kDates, "BC1", BC1, 0);

    readInt(kDates, "DateOrder", DateOrder, 0);
    readString(kDates, "DateSep", DateSep, QStringLiteral(" "));
    readInt(kDates, "DateDay", DateDay, 1);
    readInt(kDates, "DateMonth", DateMonth, 1);
    QString second;
    readString(kDates, "DateSecondSep", second, QStringLiteral("DEFAULT"));
    DateSecondSep = resolveSecondSep(second, DateSep, DateMonth, DateOrder);

    readInt(kDates, "DateOrder1", DateOrder1, 0);
    readString(kDates, "DateSep1", DateSep1, QStringLiteral(" "));
    readInt(kDates, "DateDay1", DateDay1, 1);
    readInt(kDates, "DateMonth1", DateMonth1, 3);
    readString(kDates, "DateSecondSep1", second, QStringLiteral("DEFAULT"));
    DateSecondSep1 = resolveSecondSep(second, DateSep1, DateMonth1, DateOrder1);

    readInt(kDates, "CutoffYear", CutoffYear, 1752);
    readInt(kDates, "DefaultCentury", DefaultCentury, 1);
    readInt(kDates, "DoubleDates", DoubleDates, 1);
    readInt(kDates, "Christening", Christening, 0);
    readInt(kDates, "Burial", Burial, 0);
    readInt(kDates, "SinceUntil", SinceUntil, 1);
    readInt(kDates, "LivingYears", LivingYears, 100);
}

COptionsDoc& GetOptionsDoc()
{
    if (COptionsDoc* doc = AppServices::options())
        return *doc;
    auto& own = lazy();
    if (!own) {
        own = std::make_unique<COptionsDoc>();
        own->LoadFromProfile();
    }
    return *own;
}

void SetOptionsDoc(COptionsDoc* doc)
{
    AppServices::setOptions(doc);
}

namespace {

QString SortColumnEntry(int pageId, int listIndex)
{
    return QStringLiteral("Page%1LastSortCol%2").arg(pageId).arg(listIndex);
}

} // namespace

void COptionsDoc::SetLastSortColumn(int pageId, int value, int listIndex) const
{
    Profile::WriteProfileInt(QStringLiteral("Operation"), SortColumnEntry(pageId, listIndex), value);
}

int COptionsDoc::GetLastSortColumn(int pageId, int listIndex, int defaultValue) const
{
    const int value = Profile::GetProfileInt(QStringLiteral("Operation"), SortColumnEntry(pageId, listIndex), defaultValue);
    // Columns never number above 19: anything further is not a column.
    return value > 19 || value < -20 ? 0 : value;
}
