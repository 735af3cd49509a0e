// The helpers for tests that drive real windows in-process under Wine (or Windows), one
// header per concern; a test includes this one for all of them.
#pragma once

#include "support/canvas.h"
#include "support/drops.h"
#include "support/examination.h"
#include "support/file_dialogs.h"
#include "support/files.h"
#include "support/message_boxes.h"
#include "support/open_gate.h"
#include "support/other_process.h"
#include "support/pump.h"
#include "support/settings_key.h"
#include "support/tool_states.h"
#include "support/ui.h"
#include "support/workers.h"
