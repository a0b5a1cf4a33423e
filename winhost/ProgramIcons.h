#pragma once
// The program's icon artwork, drawn by code: a blue rounded tile with a play sign, the large icon
// with a white disc behind an orange sign, the small icon flat with a white sign (clearer at 16
// pixels). Each group holds the sizes 48, 32 and 16 as 32-bit pixels with alpha.
#include "winhost/Resources.h"

IconGroup MakeProgramIcon(bool small);
