// A Windows program that does nothing but load what the simulator program loads from the system
// (USER32 and GDI32, each called once so that the import stays): the floor of the main job's
// start under Wine, against which scripts/bench.sh sets the main job on 300 paragraphs.
#include <windows.h>

int main() {
    const int width = GetSystemMetrics(SM_CXSCREEN);
    const HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    return width < 0 && brush == nullptr ? 1 : 0;
}
