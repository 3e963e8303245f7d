/*
 * Pairs the class tag and schema with a factory whose default object reading then fills.
 */
#include "charts/ChartStyleSetObject.h"

#include "layout/LayoutArchive.h"

#include <memory>

void CChartStyleSetObject::Register()
{
    CLayoutArchive::RegisterClass(QString::fromLatin1(kClassName), kSchema,
        [] { return std::make_unique<CChartStyleSetObject>(); });
}
