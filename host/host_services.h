// The host operations the module calls, each named once with its module, slot, callback ID and
// signature. Operations whose purpose the module does not depend on are named by module and slot.
#pragma once

#include <cstdint>

#include "host/callback_tables.h"
#include "host/host_types.h"

namespace ordalis::host {

using std::int16_t;
using std::int32_t;
using std::uint16_t;
using std::uint8_t;

// clang-format off

// XGX: text of the current box's story
inline constexpr auto get_text_selection = host_slot<int32_t ORDALIS_STDCALL(box_handle, story_handle*, int32_t* start, int32_t* end, int32_t* length)>("XGX", 1, 849);
inline constexpr auto set_text_selection = host_slot<int32_t ORDALIS_STDCALL(int32_t from, int32_t to, int32_t flag)>("XGX", 6, 854);
inline constexpr auto get_selection_code = host_slot<uint32_t ORDALIS_STDCALL(story_handle, int32_t, int32_t, int32_t)>("XGX", 8, 856);
inline constexpr auto get_char = host_slot<uint32_t ORDALIS_STDCALL(story_handle, int32_t position)>("XGX", 10, 858);
inline constexpr auto copy_text = host_slot<int32_t ORDALIS_STDCALL(story_handle, int32_t start, int32_t length, char* buffer, int32_t)>("XGX", 11, 859);
inline constexpr auto delete_text = host_slot<int32_t ORDALIS_STDCALL(story_handle, int32_t from, int32_t to, int32_t, int32_t)>("XGX", 12, 860);

// XHI: positions
inline constexpr auto prev_position = host_slot<int32_t ORDALIS_STDCALL(story_handle, int32_t position)>("XHI", 7, 930);
inline constexpr auto next_position = host_slot<int32_t ORDALIS_STDCALL(story_handle, int32_t position)>("XHI", 8, 931);

// XTX: typing at the caret
// xtx_op4(1) ends a step of typing: it enters the character that xtx_op6 set up, if any. The sort
// calls it after appending a final break and once more after all its edits; no result is read.
inline constexpr auto xtx_op4 = host_slot<int32_t ORDALIS_STDCALL(int32_t)>("XTX", 4, 1936);
// xtx_op6(position, code) sets up the character `code` for xtx_op4 to type at the caret, which
// must stand at `position`: the sort gives the story's last paragraph its break (13) this way.
inline constexpr auto xtx_op6 = host_slot<int32_t ORDALIS_STDCALL(int32_t position, int32_t code)>("XTX", 6, 1939);

// XAP: application
inline constexpr auto do_command = host_slot<int32_t ORDALIS_STDCALL(int32_t command)>("XAP", 2, 141);
inline constexpr auto get_current_mode = host_slot<int32_t ORDALIS_STDCALL(uint8_t* mode)>("XAP", 14, 153);

// XMN: menus
inline constexpr auto enable_menu_item = host_slot<int32_t ORDALIS_STDCALL(menu_handle, int16_t item, int32_t enabled)>("XMN", 6, 1036);
// xmn_op11(0): called just before each cut of a move; its result is not read.
inline constexpr auto xmn_op11 = host_slot<int32_t ORDALIS_STDCALL(int32_t)>("XMN", 11, 1043);
inline constexpr auto append_menu_item = host_slot<int32_t ORDALIS_STDCALL(menu_handle, const char* name)>("XMN", 30, 1063);

// XME: memory, number format, regions, menu text, views
inline constexpr auto free_block = host_slot<int32_t ORDALIS_STDCALL(void* block)>("XME", 2, 2555);
inline constexpr auto allocate_block = host_slot<void* ORDALIS_STDCALL(int32_t size)>("XME", 16, 2569);
inline constexpr auto allocate_buffer = host_slot<void* ORDALIS_STDCALL(int32_t size)>("XME", 17, 2570);
inline constexpr auto release_number_format = host_slot<int32_t ORDALIS_STDCALL(number_format_handle)>("XME", 189, 2748);
inline constexpr auto invalidate_region = host_slot<int32_t ORDALIS_STDCALL(void* region)>("XME", 209, 2770);
inline constexpr auto get_number_format = host_slot<number_format_handle ORDALIS_STDCALL(int32_t)>("XME", 231, 2792);
inline constexpr auto set_menu_item_text = host_slot<int32_t ORDALIS_STDCALL(menu_handle, int16_t item, const char* caption, int32_t flag)>("XME", 258, 2821);
inline constexpr auto set_current_view = host_slot<int32_t ORDALIS_STDCALL(view_record*)>("XME", 298, 2905);

// XDC: documents and views
inline constexpr auto get_current_document = host_slot<int32_t ORDALIS_STDCALL(int16_t* document)>("XDC", 15, 507);
inline constexpr auto get_document_view = host_slot<int32_t ORDALIS_STDCALL(view_record** view)>("XDC", 17, 509);
inline constexpr auto update_view = host_slot<int32_t ORDALIS_STDCALL(view_record*)>("XDC", 18, 510);

// XBX, XXB: boxes
inline constexpr auto get_current_box = host_slot<int32_t ORDALIS_STDCALL(box_handle* box)>("XBX", 24, 217);
inline constexpr auto get_box_kind = host_slot<uint32_t ORDALIS_STDCALL(box_handle, int32_t)>("XXB", 8, 2494);

// XDM, XSC: scrolling
inline constexpr auto get_scroll_position = host_slot<int32_t ORDALIS_STDCALL(int16_t* horizontal, int32_t* vertical)>("XDM", 5, 3080);
inline constexpr auto scroll_by = host_slot<int32_t ORDALIS_STDCALL(int32_t horizontal, int32_t vertical)>("XSC", 2, 1541);

// XGC
// xgc_op1(): called at fixed points of the view freeze (after the view is made current to freeze
// it, as the thaw begins, and after the thawed view is updated); its result is not read.
inline constexpr auto xgc_op1 = host_slot<int32_t ORDALIS_STDCALL()>("XGC", 1, 814);

// XFT: character codes
inline constexpr auto get_code_context = host_slot<int32_t ORDALIS_STDCALL(int32_t* context)>("XFT", 8, 771);
inline constexpr auto lookup_code = host_slot<uint32_t ORDALIS_STDCALL(uint16_t* code, const char* name, int32_t, int32_t context)>("XFT", 12, 775);

// XCR, XUD: the edit bracket and the closing call
// xcr_op1(-1) opens the edit bracket once the view is frozen; xcr_op1(0) closes it, the command's
// last call before its blocks are freed. The two enclose all of the command's edits.
inline constexpr auto xcr_op1 = host_slot<int32_t ORDALIS_STDCALL(int32_t)>("XCR", 1, 427);
// xud_op3(0): called once the view is thawed, just before the bracket closes; its result is not
// read.
inline constexpr auto xud_op3 = host_slot<int32_t ORDALIS_STDCALL(int32_t)>("XUD", 3, 2024);

// clang-format on

// The host's yes-or-no answers are bytes: only the low 8 bits of the result count.
constexpr bool answer_is_yes(std::uint32_t result) {
    return (result & 0xFFu) != 0;
}

} // namespace ordalis::host
