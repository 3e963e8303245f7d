#include "model/DefinitionRows.h"

#include "prefs/OptionsDoc.h"

int PreferenceDefinitionLanguage()
{
    const int language = GetOptionsDoc().Language != 0 ? GetOptionsDoc().Language : ResolveUiLanguage();
    return PrimaryLanguage(language) == 9 ? 9 : language;
}
