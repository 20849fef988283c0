// Everything a program of the suite uses of the GDI, in one include.
#pragma once

#include "font_model.h"
#include "gdi_colour.h"
#include "gdi_dc.h"
#include "gdi_device.h"
#include "gdi_dib.h"
#include "gdi_draw.h"
#include "gdi_drawtext.h"
#include "gdi_look.h"
#include "gdi_objects.h"
#include "gdi_rect.h"
#include "gdi_region.h"
#include "gdi_scroll.h"
#include "gdi_shapes.h"
#include "gdi_sys_colours.h"
#include "gdi_text.h"
#include "gdi_types.h"
