// Opaque handles of the host's objects. The module only passes them back to the host.
#pragma once

namespace ordalis {

struct host_box;
struct host_story;
struct host_menu;
using box_handle = host_box*;
using story_handle = host_story*;
using menu_handle = host_menu*;

} // namespace ordalis
