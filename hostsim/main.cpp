// hostsim: loads an extension module, activates it as the host would, and reports what happened.
#include <cstdio>
#include <cstring>
#include <string>

#include "simulator.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: hostsim [--module FILE] [--trace]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    std::string module = "Ordalis.xnt";
    bool trace = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--module") && i + 1 < argc)
            module = argv[++i];
        else if (!std::strcmp(argv[i], "--trace"))
            trace = true;
        else {
            std::fprintf(stderr, "hostsim: unknown option %s\n", argv[i]);
            return usage();
        }
    }

    sim::host host;
    if (const std::string error = host.load(module); !error.empty()) {
        std::fprintf(stderr, "hostsim: %s\n", error.c_str());
        return 1;
    }
    const sim::word status = host.activate();
    std::printf("activation: stage one 0x%08lX",
                static_cast<unsigned long>(*host.stage_one_result));
    if (host.stage_two_result)
        std::printf(", stage two 0x%08lX", static_cast<unsigned long>(*host.stage_two_result));
    std::printf("\n");

    std::printf("callback tables requested: %zu\n", host.tables().size());
    for (const sim::served_table& t : host.tables())
        std::printf("  %s count %ld%s\n", sim::code_name(t.request.code).c_str(),
                    static_cast<long>(t.request.count), t.entries ? "" : " (refused)");
    std::printf("event handlers registered:");
    for (const sim::handler_registration& h : host.handlers())
        std::printf(" %ld", static_cast<long>(h.event));
    std::printf("\n");

    const auto differences = host.request_differences();
    for (const std::string& d : differences)
        std::printf("request check: %s\n", d.c_str());
    std::printf("request check: %s\n",
                differences.empty() ? "all requests as the host expects" : "DIFFERENCES");
    if (trace)
        std::fputs(host.log.to_string().c_str(), stdout);
    return status == 0 && differences.empty() ? 0 : 1;
}
