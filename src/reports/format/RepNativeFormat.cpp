/*
 * Returns empty text for both calls and leaves the report untouched.
 */
#include "reports/format/RepNativeFormat.h"

QString RepNativeFormat::FileHead(CGenRepDoc&, int) const
{
    return {};
}

QString RepNativeFormat::SectionStart(CGenRepDoc&, CRepSection&) const
{
    return {};
}
