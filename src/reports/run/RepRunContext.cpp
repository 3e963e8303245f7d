/*
 * Pumps waiting messages and, on a non-zero result, marks the report cancelled.
 */
#include "reports/run/RepRunContext.h"

#include "reports/GenRepDoc.h"

#include "platform/AppServices.h"

bool RepRunContext::Cancelled() const
{
    if (AppServices::pumpMessages() == 0)
        return false;
    report.m_cancelled = 1;
    return true;
}
