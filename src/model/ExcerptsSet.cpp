/*
 * Stores where a citation's excerpt lies in its source's text and reads that excerpt back. The
 * text itself stays in the source row, which a lazily opened sources recordset finds through
 * m_Ref; the excerpt row holds just a start and a stop. Setting an excerpt may therefore write two
 * rows, the source first when its text has to grow, then the excerpt.
 */
#include "model/ExcerptsSet.h"

#include "foundation/RichText.h"
#include "model/SourcesSet.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

CExcerptsSet::CExcerptsSet(DbDatabase* database)
    : DbRecordset(database)
{
}

CExcerptsSet::~CExcerptsSet() = default;

QString CExcerptsSet::GetDefaultSQL() const
{
    return QStringLiteral("[Excerpts]");
}

void CExcerptsSet::DoFieldExchange(DbFieldExchange& fx)
{
    fx.Long(QStringLiteral("[Citation Ref]"), m_CitationRef);
    fx.Long(QStringLiteral("[Start]"), m_Start);
    fx.Long(QStringLiteral("[Stop]"), m_Stop);
    fx.Text(QStringLiteral("[Ref Type]"), m_RefType);
    fx.Long(QStringLiteral("[Ref]"), m_Ref);
}

CSourcesSet* CExcerptsSet::Sources()
{
    if (!m_pSources)
        m_pSources = std::make_unique<CSourcesSet>(GetDatabase());
    // A failed open gives null, which both callers treat like a source that cannot be found.
    if (!m_pSources->IsOpen() && !m_pSources->OpenChecked())
        return nullptr;
    return m_pSources.get();
}

void CExcerptsSet::SetExcerptText(const QString& text, int start)
{
    CSourcesSet* sources = Sources();
    if (!sources || !sources->FindByID(m_Ref))
        return;
    // An edit or add the caller has already begun is kept, so its other field values are saved
    // along with the range.
    const bool editing = GetEditMode() != dbEditNone;
    if (!editing)
        Edit();
    m_Start = 0;
    const QString sourceText = sources->m_SourceText;
    // An empty text would match at the search position, so it counts as not found. A negative
    // start is raised to 0 because indexOf counts negative positions from the end.
    const qsizetype found = text.isEmpty() ? -1 : sourceText.indexOf(text, qMax(0, start));
    if (found < 0) {
        QString newText = sourceText;
        if (!newText.isEmpty()) {
            m_Start = GetPlainTextLength(newText) + 2;
            newText += QStringLiteral("\\line ");
        }
        newText += text;
        m_Stop = GetPlainTextLength(newText);
        sources->Edit();
        sources->SetFieldText(sources->m_SourceText, newText);
        sources->Update();
    } else {
        // Measuring the text before and through the match leaves markup out of the positions. In
        // the unmarked text abcdef, the excerpt cd is found at 2 and gives 2 and 4.
        m_Start = GetPlainTextLength(sourceText.left(found));
        m_Stop = GetPlainTextLength(sourceText.left(found + text.size()));
    }
    Update();
}

QString CExcerptsSet::GetExcerptText()
{
    CSourcesSet* sources = Sources();
    if (!sources || !sources->FindByID(m_Ref))
        return QString();
    QString text = sources->m_SourceText;
    GetRichTextRange(text, m_Start, m_Stop);
    return text;
}

bool CExcerptsSet::AddCopyOf(DbRecordset& source, const QHash<int, int>& citationMap, const QHash<int, int>& sourceMap)
{
    const int citation = source.GetFieldValue(QStringLiteral("Citation Ref")).toInt();
    const int sourceRef = source.GetFieldValue(QStringLiteral("Ref")).toInt();
    const auto c = citationMap.constFind(citation);
    const auto s = sourceMap.constFind(sourceRef);
    // Both translations are checked before AddNew, so a refused row leaves no add pending.
    if (c == citationMap.constEnd() || s == sourceMap.constEnd())
        return false;
    try {
        AddNew();
        m_Start = source.GetFieldValue(QStringLiteral("Start")).toInt();
        m_Stop = source.GetFieldValue(QStringLiteral("Stop")).toInt();
        m_RefType = source.GetFieldValue(QStringLiteral("Ref Type")).toString();
        m_CitationRef = c.value();
        m_Ref = s.value();
        Update();
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        try {
            if (GetEditMode() != dbEditNone)
                CancelUpdate();
        } catch (const DbException&) {
            // The failure is already shown; a row the engine cannot cancel has no edit left.
        }
        return false;
    }
    SetBookmark(GetLastModifiedBookmark());
    return true;
}
