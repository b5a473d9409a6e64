// Freezing the document view while the sort moves paragraphs, and restoring it afterwards.
#pragma once

#include <cstdint>

namespace ordalis {

inline constexpr std::int16_t freeze_mode = 1;
inline constexpr std::int16_t unfreeze_mode = 2;

// Mode 1 takes the view's rectangle out of its device context's clipping and shrinks the view
// the host works with to a strip; mode 2 scrolls back to where the view stood, gives it its size
// again and has the host redraw it. Other modes only ask for the view.
void freeze_view(std::int16_t mode);

// For tests that run the module in process more than once: puts this state back as the DLL
// has it when loaded.
void reset_view_freeze();

} // namespace ordalis
