// The shared rules of the definitions that exist once per tag and language
// and share a number across their language rows: flag names ([Flag ID]) and
// identifier types ([Type ID]).
//
// A definition is identified by its tag: searches ignore letter case (as the
// TagLanguage index does), the create and delete paths compare exactly.
// Every lookup is a seek; a tag never enters SQL.
#pragma once

#include "database/TamrixDoc.h"
#include "foundation/Languages.h"
#include "model/IDNameSet.h"
#include "model/LanguageRows.h"
#include "platform/MessageBoxes.h"
#include "platform/db/DbException.h"

#include <QList>
#include <QString>

// The members of a definition row that the shared rules read and write.
template <typename Set>
struct DefinitionRowAccess
{
    QString& tag;
    qint32& language;
    qint32& number;
    QString& definition;
};

// The Language preference's language, every English variant stored as 9.
int PreferenceDefinitionLanguage();

// Finds the tag's row in the language, or its row of the name, or adds one;
// the shared number, 0 when the save failed. initNew sets the class's own
// columns of a new row.
template <typename Set, typename InitNew>
int FindOrAddDefinition(Set& set, DefinitionRowAccess<Set> row, const QString& tag, int language,
    const QString& name, const QString& definition, InitNew initNew)
{
    if (!set.IsOpen())
        set.Open();
    language = LongOrZero(language);
    const QString tagIndex = QStringLiteral("TagLanguage");
    if (!set.SetIndex(tagIndex, false))
        return 0;
    try {
        if (language > 0 && set.Seek(QStringLiteral("="), {tag, language})) {
            const int number = LongOrZero(row.number);
            if (!name.isEmpty() && set.CanUpdate()) {
                set.Edit();
                bool changed = false;
                if (set.m_Name.isEmpty() || set.m_Name == tag) {
                    set.m_Name = name;
                    changed = true;
                }
                if (row.definition.isEmpty() && !definition.isEmpty()) {
                    row.definition = definition;
                    changed = true;
                }
                if (changed)
                    SaveEditedRow(set);
                else
                    set.CancelUpdate();
            }
            return number;
        }
        int number = 0;
        bool addLanguageRow = false;
        for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(row.tag, tag);
             set.MoveNext()) {
            if (row.tag != tag)
                continue;
            number = LongOrZero(row.number);
            if (language <= 0)
                return number;
            addLanguageRow = number != 0;
            break;
        }
        if (!addLanguageRow && !name.isEmpty() && set.SetIndex(QStringLiteral("Name"), false)
            && set.Seek(QStringLiteral("="), {name}) && (row.tag.isEmpty() || tag.isEmpty())) {
            const int found = LongOrZero(row.number);
            if (row.tag.isEmpty() && !tag.isEmpty() && set.CanUpdate()) {
                set.Edit();
                row.tag = tag;
                if (language > 0)
                    row.language = language;
                if (!definition.isEmpty())
                    row.definition = definition;
                SaveEditedRow(set);
            }
            return found;
        }
        set.AddNew();
        if (set.GetEditMode() != dbEditAdd)
            return 0;
        row.tag = tag.isEmpty() ? name.toUpper() : tag;
        set.m_Name = name.isEmpty() ? tag : name;
        row.language = language > 0 ? language : ResolveUiLanguage();
        row.number = number;
        row.definition = definition;
        initNew();
        if (!SaveNewRow(set))
            return 0;
        if (LongOrZero(row.number) == 0) {
            set.Edit();
            row.number = set.m_ID;
            SaveEditedRow(set);
        }
        return LongOrZero(row.number);
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
        return 0;
    }
}

// The number of the tag's first row (letter case ignored); 0 when none.
template <typename Set>
int FindDefinitionByTag(Set& set, const QString& tagMember, const qint32& numberMember, const QString& tag)
{
    if (!set.IsOpen())
        set.Open();
    if (!set.SetIndex(QStringLiteral("TagLanguage"), false))
        return 0;
    if (set.Seek(QStringLiteral(">="), {tag}) && SameCode(tagMember, tag))
        return LongOrZero(numberMember);
    return 0;
}

// Applies apply() to every row of the tag (letter case ignored); apply
// returns whether it changed the row, which is then saved.
template <typename Set, typename Apply>
void SyncDefinitionRows(Set& set, const QString& tagMember, const QString& tag, Apply apply)
{
    if (!set.SetIndex(QStringLiteral("TagLanguage"), false))
        return;
    QList<int> ids;
    for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(tagMember, tag);
         set.MoveNext())
        ids.append(set.m_ID);
    for (int id : std::as_const(ids)) {
        if (!set.FindByID(id))
            continue;
        set.Edit();
        if (set.GetEditMode() != dbEditInProgress)
            continue;
        if (apply())
            SaveEditedRow(set);
        else
            set.CancelUpdate();
    }
}

// Deletes the current row and the other rows whose tag is exactly its tag;
// the number deleted.
template <typename Set>
int DeleteDefinitionRows(Set& set, const QString& tagMember)
{
    const QString tag = tagMember;
    int deleted = 0;
    try {
        set.Delete();
        ++deleted;
        if (!set.SetIndex(QStringLiteral("TagLanguage"), false))
            return deleted;
        for (bool found = set.Seek(QStringLiteral(">="), {tag}); found && !set.IsEOF() && SameCode(tagMember, tag);
             set.MoveNext()) {
            if (tagMember == tag) {
                set.Delete();
                ++deleted;
            }
        }
    } catch (const DbException& e) {
        ErrorBox(QStringLiteral("%s"), e.GetDescription());
    }
    return deleted;
}
