#include "reports/format/RepNativeFormat.h"

#include "layout/GenDoc.h"

int RepNativeFormat::Code() const
{
    return CGenDoc::kNative;
}

QString RepNativeFormat::FileHead(CGenRepDoc&, int) const
{
    return {};
}

QString RepNativeFormat::SectionStart(CGenRepDoc&, CRepSection&) const
{
    return {};
}
