// The test programs' main. GoogleTest keeps some values per thread (the SCOPED_TRACE stack, the
// reporter of failures), and on Windows it starts a thread of its own the first time a thread
// keeps one, which waits for that thread to end. Under Wine 8.0 a process that ends while one of
// its threads is still starting can crash at exit (a segmentation fault of wine itself, after
// every test passed): so that thread is started here, before any test, and the tests begin only
// once it runs, which the loader tells the program's TLS callback.
#include <gtest/gtest.h>

#include <windows.h>

#include <tlhelp32.h>

namespace {

// Set when a thread starts after main made it; the one thread the program starts is gtest's.
HANDLE thread_started = nullptr;

void NTAPI on_thread_event(PVOID, DWORD reason, PVOID) {
    if (reason == DLL_THREAD_ATTACH && thread_started)
        SetEvent(thread_started);
}

// The threads of this process that the system knows of, started or not.
int threads_of_this_process() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return 0;
    int count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        count += entry.th32OwnerProcessID == GetCurrentProcessId();
    CloseHandle(snapshot);
    return count;
}

} // namespace

// The loader calls the callbacks of this section for every thread that starts and ends.
extern "C" __attribute__((section(".CRT$XLB"), used))
const PIMAGE_TLS_CALLBACK ordalis_test_thread_callback = on_thread_event;

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    thread_started = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    const int before = threads_of_this_process();
    { const testing::ScopedTrace first_on_this_thread(__FILE__, __LINE__, ""); }
    // A GoogleTest that starts no thread here leaves nothing to wait for.
    if (threads_of_this_process() > before)
        WaitForSingleObject(thread_started, INFINITE);
    return RUN_ALL_TESTS();
}
