// The test programs' main. GoogleTest keeps some values per thread (the SCOPED_TRACE stack, the
// reporter of failures), and on Windows it starts a thread of its own the first time a thread
// keeps one, which waits for that thread to end. Under Wine 8.0 a process that ends while one of
// its threads is still starting can crash at exit (a segmentation fault of wine itself, after
// every test passed): so that thread is started here, before any test, and the tests begin only
// once it runs, which the loader tells the program's TLS callback.
#include <gtest/gtest.h>

#include <windows.h>

namespace {

// Set when a thread starts after main made it; the one thread the program starts is gtest's.
HANDLE thread_started = nullptr;

void NTAPI on_thread_event(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH && thread_started)
        SetEvent(thread_started);
}

} // namespace

// The loader calls the callbacks of this section for every thread that starts and ends.
extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK ordalis_test_thread_callback = on_thread_event;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    thread_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    { const testing::ScopedTrace first_on_this_thread(__FILE__, __LINE__, ""); }
    WaitForSingleObject(thread_started, INFINITE);
    return RUN_ALL_TESTS();
}
