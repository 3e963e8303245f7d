// Which boxes the chart options' further styles apply to: each style's rule
// picks people (by a saved query, a list, one person or a built-in class)
// whose nodes get the style's key bit, or names an event type whose lines
// (and boxes) take the style. The boxes turn their key into the chart's
// merged style set (CGenChartDoc::ChartKeyToHex).
#include "charts/ChartOptionsDoc.h"
#include "charts/GenChartDoc.h"

#include "database/BrowserCategories.h"
#include "database/FamilyGraph.h"
#include "database/IndividualNode.h"
#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "model/IDNameSet.h"
#include "model/ListsSet.h"
#include "model/RecordKinds.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"
#include "queries/QueryDoc.h"

#include <QFileInfo>

#include <memory>

namespace {

enum : int {
    kStrStyleQueryNoOne = 416,
    kStrStyleQueryMissing = 2234,
};

// The fixed key bit of a built-in class (0: the rule is no built-in class).
quint32 BuiltInStyleKeyBit(int ruleId)
{
    switch (ruleId) {
    case -102:
        return 16;
    case -103:
        return 32;
    case -104:
    case -108:
        return 2;
    case -105:
    case -109:
        return 8;
    case -106:
        return 1;
    case -107:
        return 4;
    default:
        return 0;
    }
}

} // namespace

bool CGenChartDoc::StyleRulesFindPeople() const
{
    if (!m_pChartOptions)
        return false;
    const std::vector<CChartStyleSet>& styles = m_pChartOptions->StyleSets();
    for (size_t i = 1; i < styles.size(); ++i) {
        const CChartStyleSet& style = styles[i];
        if (style.m_nRuleKind == CChartStyleSet::kRulePerson)
            return true;
        if (style.m_nRuleKind == CChartStyleSet::kRuleEventType)
            continue;
        const int rule = style.m_nRuleId;
        // As ApplyStyleKeyEntries reads a rule: a query by its file name, a
        // built-in class, else a list.
        if (rule == 0 ? !style.m_strName.isEmpty() : !BuiltInStyleKeyBit(rule) && (rule < -109 || rule >= -101))
            return true;
    }
    return false;
}

void CGenChartDoc::ApplyStyleKeyEntries()
{
    m_TagStyleNumbers.clear();
    m_MissingStyleQueries.clear();
    if (!m_pChartOptions || !m_pDatabaseDoc)
        return;
    CFamilyGraph& graph = m_pDatabaseDoc->FamilyGraph();
    // Bits an earlier chart gave stay off this one's people.
    graph.ForEachIndividual([](CIndividualNode& node) { node.m_Attributes &= CChartStyleSet::kFirstKeyBit - 1; });
    std::vector<CChartStyleSet>& styles = m_pChartOptions->StyleSets();
    for (CChartStyleSet& style : styles)
        style.m_nKeyBit = 0;
    quint32 lastGiven = 0;
    // A style's bit is given when its rule first finds someone in the chart.
    auto markPerson = [&](CChartStyleSet& style, int personId) {
        CIndividualNode* node = personId > 0 ? graph.FindIndividual(personId) : nullptr;
        if (!node)
            return;
        if (style.m_nKeyBit == 0) {
            const quint32 bit = CChartStyleSet::NextKeyBit(lastGiven);
            if (bit == 0)
                return; // every bit is taken: the style cannot be told apart
            lastGiven = bit;
            style.m_nKeyBit = bit;
        }
        node->m_Attributes |= style.m_nKeyBit;
    };
    const CEventTagCache& tags = m_pDatabaseDoc->Lookups().GetEventTagCache(true);
    for (size_t i = 1; i < styles.size(); ++i) {
        CChartStyleSet& style = styles[i];
        const int rule = style.m_nRuleId;
        if (style.m_nRuleKind == CChartStyleSet::kRulePerson) {
            markPerson(style, rule);
        } else if (style.m_nRuleKind == CChartStyleSet::kRuleEventType) {
            if (rule <= 0)
                continue;
            // The tag named by the style (its event type's name, else the
            // type's id), forward form only.
            for (const CEventTagEntry& entry : tags.entries) {
                if (entry.reverse || (entry.name != style.m_strName && entry.id != rule))
                    continue;
                QList<int>& numbers = m_TagStyleNumbers[entry.tag.toUpper()];
                if (!numbers.contains(int(i)))
                    numbers.append(int(i));
                break;
            }
        } else if (rule == 0) {
            if (style.m_strName.isEmpty())
                continue;
            const QString& path = style.m_strName;
            if (!QFileInfo(path).isFile()) {
                if (!m_MissingStyleQueries.contains(path)) {
                    m_MissingStyleQueries.append(path);
                    ErrorBoxResStr(kStrStyleQueryMissing, path);
                }
                continue;
            }
            CQueryDoc query(m_pDatabaseDoc);
            QString error;
            QList<int> ids;
            if (!query.ReadFile(path, error) || !query.Run(ids, error)) {
                InfoBox(QStringLiteral("%s"), error);
                continue;
            }
            if (ids.isEmpty())
                InfoBoxRes(kStrStyleQueryNoOne);
            for (const int id : std::as_const(ids))
                markPerson(style, id);
        } else if (const quint32 fixed = BuiltInStyleKeyBit(rule)) {
            // The family graph puts these bits on its people itself.
            style.m_nKeyBit = fixed;
        } else if (rule < -109 || rule >= -101) {
            const int code = -1 - rule;
            int id = code;
            int subtype = -1;
            DecodeRefTypeCode(code, &id, &subtype);
            int flags = 0;
            std::unique_ptr<CIDNameSet> owned;
            try {
                CIDNameSet* members = CListsSet::OpenMemberSet(*m_pDatabaseDoc, id, subtype, &flags, 0, &owned);
                if (!members || members->m_RecordKind != kKindIndividual)
                    continue;
                for (; !members->IsEOF(); members->MoveNext())
                    markPerson(style, members->m_ID);
            } catch (const DbException& e) {
                ErrorBox(QStringLiteral("%s"), e.GetDescription());
            }
        }
    }
}
