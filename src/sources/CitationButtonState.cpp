#include "sources/CitationButtonState.h"

#include "model/IDNameSet.h"

namespace {

constexpr int kStrNotCited = 2880;
constexpr int kStrCited = 2881;
constexpr int kLevelEmptyItem = 6;

// The pictures by level: none, the five levels of surety, an empty item.
struct LevelPicture {
    int picture;
    const char* icon;
};
const LevelPicture kLevelPictures[] = {
    {486, "dialog-question"},       // not cited
    {237, "emblem-important"},      // 1
    {238, "security-low"},          // 2
    {239, "security-medium"},       // 3
    {240, "security-high"},         // 4
    {236, "emblem-default"},        // 5
    {490, "edit-clear"},            // nothing to cite
};

} // namespace

CitationButtonState CitationButtonStateOfLevel(int level)
{
    if (level < 0 || level > kLevelEmptyItem)
        level = 0;
    CitationButtonState state;
    state.level = level;
    state.picture = kLevelPictures[level].picture;
    state.icon = QString::fromLatin1(kLevelPictures[level].icon);
    // An empty item has nothing cited nor anything to cite: its button
    // says neither.
    state.tooltip = level == 0 ? kStrNotCited : level == kLevelEmptyItem ? 0 : kStrCited;
    return state;
}

CitationButtonState GetCitationButtonState(CIDNameSet* record, int dataItemCode, const QString& itemText)
{
    int level = 0;
    if (itemText.isEmpty())
        level = kLevelEmptyItem;
    else if (dataItemCode >= 0 && record)
        level = record->GetItemSurety(dataItemCode, 0);
    return CitationButtonStateOfLevel(level);
}
