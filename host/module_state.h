// Module-level state of the host attachment. All of it is zero when the DLL is loaded.
#pragma once

#include "host/host_types.h"

namespace ordalis {

// The DLL's instance handle (an HINSTANCE), used by every string-resource load.
extern void* module_instance;

// The host's own second-stage block, kept for the handler registrations.
extern second_stage_block* stage_two_block;

// The module's copy of that block; every table request goes through it.
extern second_stage_block second_stage_copy;

} // namespace ordalis
