// A drawing object: the legend of a chart.
#pragma once

#include "layout/DrawObj.h"

class CLegendBox : public CDrawObj
{
};
