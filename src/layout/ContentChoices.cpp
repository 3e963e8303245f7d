// The items of the content check-combos of the chart and report options.
// Each bit is the one the builders read (box contents, event lines and the
// report's person items), so that what a page shows ticked is what the boxes
// and reports show.
#include "layout/GenOptionsDoc.h"

#include "database/LookupCaches.h"
#include "database/TamrixDoc.h"
#include "model/EventTagsSet.h"

#include <QCoreApplication>

#include <functional>

namespace {

// Looks the text up when a list is filled, not at start-up, so each fill follows the language then
// installed; without a translation Qt gives back the English text itself.
QString Text(const char* text)
{
    return QCoreApplication::translate("ContentChoices", text);
}

// Appends one built-in item with an empty tag. Items are kept in the order of the calls and carry
// only a level, so a parent has to be added just before its children.
void Add(CContentChoices& out, const char* text, int bit, int level, int data = 0)
{
    out.append({Text(text), bit, level, QString(), data});
}

// The event tags of the user-interface language whose flags pass, by name.
void AddTags(CContentChoices& out, const CTamrixDoc* doc, int bit, int level, const std::function<bool(const CEventTagEntry&)>& take)
{
    // Without a database the tag items are left out, but the caller's built-in items still make a
    // usable list.
    if (!doc)
        return;
    for (const CEventTagEntry& entry : doc->Lookups().GetEventTagCache(false).entries) {
        // An entry without a name is shown by its tag. All entries of one call share the same bit,
        // so the stored tag is what tells them apart.
        if (take(entry))
            out.append({entry.name.isEmpty() ? entry.tag : entry.name, bit, level, entry.tag, 0});
    }
}

// Adds every flag of the given table under the shared bit 512. The stored tag gets a leading
// percent sign, so flag ABC is kept as %ABC and cannot be taken for an event tag ABC in the same
// list.
void AddFlags(CContentChoices& out, const CTamrixDoc* doc, int table, int level)
{
    if (!doc)
        return;
    for (const CFlagNameEntry& flag : doc->Lookups().GetFlagNameCache(table, false))
        out.append({flag.name.isEmpty() ? flag.tag : flag.name, 512, level, QLatin1Char('%') + flag.tag, 0});
}

} // namespace

// The list order differs from the bit order: "Other names" has bit 4 but follows the items with
// bits 8, 16 and 32. Name types carry bit 32 in both groups, so only their tags separate them.
CContentChoices CGenOptionsDoc::FillTagCombo() const
{
    // Name lines: the record's own name, the primary name, further names
    // of the usual kinds or of the other kinds, and the ID line.
    CContentChoices out;
    Add(out, "All names", 1, 0);
    Add(out, "Names", 2, 1, 2);
    Add(out, "Name", 8, 2);
    Add(out, "Primary name", 16, 2);
    // Called once for each group, so a type lands in exactly one: class 4 goes under "Names",
    // class 5 under "Other names".
    const auto types = [&](bool usual) {
        if (!m_pDatabaseDoc)
            return;
        for (const CIdentTypeEntry& type : m_pDatabaseDoc->Lookups().GetIdentTypes(true)) {
            // A type without a tag is skipped, since nothing else would identify it among the
            // items with bit 32.
            if (type.tag.isEmpty() || (type.typeClass < 5) != usual)
                continue;
            out.append({type.ShownLabel(), 32, 2, type.tag, 0});
        }
    };
    types(true);
    Add(out, "Other names", 4, 1, 2);
    Add(out, "ID", 64, 2);
    types(false);
    return out;
}

// The argument changes levels and length, never the bits. "Attribute group A" has bit 32 either
// way, but sits at level 3 with groups and at level 2 without.
CContentChoices CGenOptionsDoc::FillTagGroupCombo(bool withGroups) const
{
    const int l = withGroups ? 1 : 0;
    CContentChoices out;
    Add(out, "All details", 1, 0);
    if (withGroups)
        Add(out, "Attributes", 2, 1, 2);
    // Reverse entries are left out even when they carry the attribute flag.
    AddTags(out, m_pDatabaseDoc, 8, l + 1,
        [](const CEventTagEntry& e) { return !e.reverse && (e.flags & kTagAttribute); });
    Add(out, "Listed attributes", 16, l + 1);
    Add(out, "Attribute group A", 32, l + 2);
    Add(out, "Attribute group B", 64, l + 2);
    Add(out, "Attribute group C", 128, l + 2);
    Add(out, "Attribute group D", 256, l + 2);
    // Bits 4, 512, 1024 and 2048 occur only in the grouped list.
    if (withGroups) {
        Add(out, "Flags", 4, 1, 2);
        AddFlags(out, m_pDatabaseDoc, 0, 2);
        Add(out, "Age", 1024, 1);
        Add(out, "Sex", 2048, 1);
    }
    return out;
}

// Reports put an extra root with bit 1 above the events, which moves the event items down one
// level: "Basic events" is at level 2 there and at level 1 on charts. The event bits stay the same
// for both.
CContentChoices CGenOptionsDoc::FillEventCombo(int mode) const
{
    const bool report = IsReportOptions();
    const int l = report ? 1 : 0;
    CContentChoices out;
    if (report) {
        Add(out, "All", 1, 0, 2);
        Add(out, "All events", 1024, 1, 2);
    } else {
        Add(out, "All events", 1024, 0, 2);
    }
    Add(out, "Basic events", 2, l + 1, 2);
    AddTags(out, m_pDatabaseDoc, 512, l + 2,
        [](const CEventTagEntry& e) { return !e.reverse && (e.flags & kTagBasic); });
    Add(out, "Other events", 4, l + 1, 2);
    // Together with the basic entries above this covers the entries that are not reverse, without
    // duplicates. An entry both basic and hidden still shows under "Basic events"; one that is
    // only hidden shows in neither group.
    AddTags(out, m_pDatabaseDoc, 512, l + 2,
        [](const CEventTagEntry& e) { return !e.reverse && !(e.flags & (kTagBasic | kTagHidden)); });
    Add(out, "Event group A", 8, l + 1);
    Add(out, "Event group B", 16, l + 1);
    Add(out, "Event group C", 32, l + 1);
    Add(out, "Event group D", 64, l + 1);
    if (report) {
        Add(out, "Witnessed events", 2048, 1);
        // Reverse entries appear here alone, and the hidden flag is not tested for them.
        AddTags(out, m_pDatabaseDoc, 512, 2, [](const CEventTagEntry& e) { return e.reverse; });
        Add(out, "Shared events", 4096, 1);
    }
    // The mode matters only here: -4 drops the two name items.
    if (mode != -4) {
        Add(out, "Names with titles", 128, 0);
        Add(out, "Names with dates", 256, 0);
    }
    return out;
}

CContentChoices CGenOptionsDoc::FillFixedCombo() const
{
    CContentChoices out;
    Add(out, "Whole event", 1, 0);
    // Reports have no label item; bit 2 is left unused there rather than given to another item, so
    // the remaining bits mean the same in both lists.
    if (!IsReportOptions())
        Add(out, "Label", 2, 1);
    Add(out, "Date", 4, 1, 2);
    Add(out, "Day", 64, 2);
    Add(out, "Month", 128, 2);
    Add(out, "Year", 256, 2);
    Add(out, "Local site", 8, 1);
    Add(out, "Place", 16, 1);
    Add(out, "Description", 32, 1);
    return out;
}

// Unlike the other lists, the same bit means different things here for reports and charts: 4 is
// "Name" in a report but "Research notes" on a chart. A stored value can therefore be read only
// together with the kind of options it came from.
CContentChoices CGenOptionsDoc::FillFixedComboByKind() const
{
    CContentChoices out;
    if (IsReportOptions()) {
        Add(out, "All notes", 1, 0);
        Add(out, "Individual", 2, 1);
        Add(out, "Name", 4, 1);
        Add(out, "Event", 8, 1);
        Add(out, "Family", 16, 1);
        Add(out, "Parents", 32, 1);
        Add(out, "Only notes starting with *", 128, 0);
        return out;
    }
    Add(out, "All notes", 1, 0);
    Add(out, "General notes", 2, 1, 2);
    Add(out, "Individual", 8, 2, 1);
    Add(out, "Name", 16, 2, 1);
    Add(out, "Event", 32, 2, 1);
    Add(out, "Family", 64, 2, 1);
    Add(out, "Research notes", 4, 1, 2);
    // These four repeat the captions of the general notes, so only the bit separates them: each is
    // 16 times its general counterpart, as 8 becomes 128 for "Individual".
    Add(out, "Individual", 128, 2, 1);
    Add(out, "Name", 256, 2, 1);
    Add(out, "Event", 512, 2, 1);
    Add(out, "Family", 1024, 2, 1);
    Add(out, "Only notes starting with *", 2048, 0);
    return out;
}

// Reads nothing from the database, so the list is complete without one.
CContentChoices CGenOptionsDoc::FillSixChoiceCombo() const
{
    CContentChoices out;
    Add(out, "All", 1, 0);
    Add(out, "Preferred", 2, 1);
    Add(out, "Home page", 4, 1);
    Add(out, "Work", 8, 1);
    Add(out, "Other", 16, 1);
    Add(out, "Descendant", 32, 1);
    return out;
}

CContentChoices CGenOptionsDoc::FillSevenChoiceCombo() const
{
    CContentChoices out;
    Add(out, "Everything", 1, 0);
    Add(out, "Tag", 2, 1);
    Add(out, "Address", 4, 1);
    Add(out, "Telephone", 8, 1);
    Add(out, "E-mail", 16, 1);
    Add(out, "Web page", 32, 1);
    Add(out, "Field code", 64, 1);
    return out;
}

// Every flag has bit 512, so a choice of single flags has to be kept by tag, not by bit.
CContentChoices CGenOptionsDoc::FillFlagCombo() const
{
    CContentChoices out;
    Add(out, "All", 1, 0);
    AddFlags(out, m_pDatabaseDoc, 0, 1);
    return out;
}

// Differs from FillFlagCombo only in the table read; the items themselves do not say which table
// they came from.
CContentChoices CGenOptionsDoc::FillSecondFlagCombo() const
{
    CContentChoices out;
    Add(out, "All", 1, 0);
    AddFlags(out, m_pDatabaseDoc, 1, 1);
    return out;
}
