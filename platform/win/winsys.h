// Everything a windowed program of the suite uses of the window system, in
// one include.
#pragma once

#include "clock.h"
#include "hooks.h"
#include "input.h"
#include "journal.h"
#include "last_error.h"
#include "menu.h"
#include "message_box.h"
#include "messages.h"
#include "module_bits.h"
#include "modules.h"
#include "paint.h"
#include "queue.h"
#include "resource.h"
#include "string_table.h"
#include "system_metrics.h"
#include "task.h"
#include "thread.h"
#include "timer.h"
#include "win_types.h"
#include "window.h"
