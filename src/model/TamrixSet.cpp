/*
 * Reads and writes the settings row through a column list that can be narrowed to fit older
 * tables. DoFieldExchange passes each column through the Binds filter, and BoundColumnCount and
 * Update run that same exchange to learn which members are bound. A restriction therefore has to
 * be in place before the set is opened. AddNew starts a row and fills in its defaults; Update
 * turns empty texts into nulls and then saves.
 */
#include "model/TamrixSet.h"

#include "foundation/StringLoader.h"

#include <QCoreApplication>

namespace {

constexpr int kStrSurety1 = 41784;
constexpr int kStrSurety2 = 41785;
constexpr int kStrSurety3 = 41786;

// Brings the spellings of a column to one key: "[Data Folder]" and "data folder" both give "data
// folder". Brackets go only as a pair, so a name with just one keeps it.
QString Unbracketed(const QString& column)
{
    QString name = column;
    if (name.startsWith(QLatin1Char('[')) && name.endsWith(QLatin1Char(']')))
        name = name.mid(1, name.size() - 2);
    return name.toLower();
}

// The program's version text: the application's when it set one, else the
// version the program was built as.
QString ProgramVersionText()
{
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral("0.1") : version;
}

} // namespace

CTamrixSet::CTamrixSet(DbDatabase* database)
    : DbRecordset(database)
{
}

QString CTamrixSet::GetDefaultSQL() const
{
    return QStringLiteral("[Tamrix]");
}

bool CTamrixSet::Binds(const QString& column) const
{
    return m_onlyColumns.isEmpty() || m_onlyColumns.contains(Unbracketed(column));
}

void CTamrixSet::RestrictToColumns(const QStringList& columns)
{
    // The old restriction is dropped first, so a second call replaces the first instead of adding
    // to it.
    m_onlyColumns.clear();
    for (const QString& column : columns)
        m_onlyColumns.insert(Unbracketed(column));
}

int CTamrixSet::BoundColumnCount() const
{
    // A throw-away copy of the members: only the bindings are counted.
    DbFieldExchange fx;
    // The cast is needed because DoFieldExchange is not const. Here it only registers members with
    // the local fx, which is discarded after the count; unrestricted, that gives 28.
    const_cast<CTamrixSet*>(this)->DoFieldExchange(fx);
    return int(fx.Bindings().size());
}

void CTamrixSet::DoFieldExchange(DbFieldExchange& fx)
{
    auto text = [&](const char* column, QString& member) {
        const QString name = QString::fromLatin1(column);
        if (Binds(name))
            fx.Text(name, member);
    };
    auto number = [&](const char* column, qint32& member) {
        const QString name = QString::fromLatin1(column);
        if (Binds(name))
            fx.Long(name, member);
    };
    if (Binds(QStringLiteral("[Creation Date]")))
        fx.Date(QStringLiteral("[Creation Date]"), m_CreationDate);
    number("[Researcher ID]", m_ResearcherID);
    text("[Source Version]", m_SourceVersion);
    text("[Source Name]", m_SourceName);
    text("[Source Corp]", m_SourceCorp);
    text("[Data Version]", m_DataVersion);
    text("[Copyright]", m_Copyright);
    text("[Description]", m_Description);
    text("[Surety1]", m_Surety1);
    text("[Surety2]", m_Surety2);
    text("[Surety3]", m_Surety3);
    number("[Home Individual]", m_HomeIndividual);
    number("[Last Individual]", m_LastIndividual);
    number("[Last Place]", m_LastPlace);
    number("[Last Citation]", m_LastCitation);
    number("[Last Source]", m_LastSource);
    number("[Last Media]", m_LastMedia);
    number("[Last Researcher]", m_LastResearcher);
    number("[Last Correspondence]", m_LastCorrespondence);
    number("[Last Research Target]", m_LastResearchTarget);
    number("[Last Project]", m_LastProject);
    number("[Last List]", m_LastList);
    number("[Last Event Template]", m_LastEventTemplate);
    number("[Last Source Template]", m_LastSourceTemplate);
    text("[Data Folder]", m_DataFolder);
    if (Binds(QStringLiteral("[Marks]")))
        fx.Binary(QStringLiteral("[Marks]"), m_Marks);
    number("[Last Event Template Group]", m_LastEventTemplateGroup);
    number("[Last Event Template Language]", m_LastEventTemplateLanguage);
}

QString CTamrixSet::MakerText()
{
    return QString::asprintf("%s\n%s\n%s\n%s", "Quillfern Works", "P.O. Box 1160", "Tarrant Falls, OR 97000",
        "United States");
}

void CTamrixSet::AddNew()
{
    // The engine's add starts from a row of nulls; what is assigned here is
    // written, the texts left empty stay null.
    DbRecordset::AddNew();
    // These defaults have to follow the base call: it resets the row, so values assigned before it
    // would not survive.
    m_ResearcherID = 0;
    m_DataVersion = QString::fromLatin1(kCurrentDataVersion);
    m_SourceVersion = ProgramVersionText();
    m_SourceCorp = MakerText();
    m_SourceName = QStringLiteral("Tamrix Family History");
    m_CreationDate = DbDateTime::CurrentDateTime();
    m_Surety1 = ResString(kStrSurety1);
    m_Surety2 = ResString(kStrSurety2);
    m_Surety3 = ResString(kStrSurety3);
    m_HomeIndividual = m_LastIndividual = m_LastPlace = m_LastCitation = m_LastSource = m_LastMedia = 0;
    m_LastResearcher = m_LastCorrespondence = m_LastResearchTarget = m_LastProject = m_LastList = 0;
    m_LastEventTemplate = m_LastSourceTemplate = 0;
    m_LastEventTemplateGroup = 0;
    m_LastEventTemplateLanguage = 9;
}

void CTamrixSet::Update()
{
    QString* texts[] = {&m_DataFolder, &m_Copyright, &m_DataVersion, &m_Description, &m_SourceVersion,
        &m_SourceCorp, &m_SourceName, &m_Surety1, &m_Surety2, &m_Surety3};
    DbFieldExchange fx;
    DoFieldExchange(fx);
    // A text becomes null only when its address is among the bound members, so a column left out
    // by RestrictToColumns is not touched. m_Marks is not in the list, so this loop leaves it
    // alone even when it is empty.
    for (const DbFieldExchange::Binding& binding : fx.Bindings()) {
        for (QString* text : texts) {
            if (binding.member == text && text->isEmpty())
                SetFieldNull(text);
        }
    }
    DbRecordset::Update();
}

void CTamrixSet::GetSuretyLabels(QStringList& labels) const
{
    // Replaces whatever the list held. An empty label keeps its place, so index 0 is always
    // [Surety1] and the list always has three entries.
    labels = {m_Surety1, m_Surety2, m_Surety3};
}
