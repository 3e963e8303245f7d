// A drawing object: a picture placed on the page.
#pragma once

#include "layout/DrawObj.h"

class CPictureBox : public CDrawObj
{
};
