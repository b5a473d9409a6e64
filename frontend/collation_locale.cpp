/*
 * Chooses the one locale name that decides the order and builds from it a copy of the environment
 * for the simulator. The choice and the copying take their inputs as parameters; only the overload
 * without parameters reads the process itself, through environ, getenv and the C library's
 * locales.
 */
#include "collation_locale.h"

#include <clocale>
#include <cstdlib>
#include <locale.h>

extern char** environ;

namespace front {

namespace {

// The equals sign keeps a longer name that starts alike from matching.
bool named(const std::string& word, const char* variable) {
    const std::string prefix = std::string(variable) + "=";
    return word.starts_with(prefix);
}

} // namespace

std::string collation_locale(const std::function<const char*(const char*)>& variable,
                             const std::function<bool(const std::string&)>& installed) {
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = variable(name);
        // The first variable with a value settles it, even when its locale is not installed: the
        // result is then C, and the later variables are not consulted.
        if (value != nullptr && *value != '\0')
            return installed(value) ? value : "C";
    }
    return "C";
}

std::vector<std::string> simulator_environment(const std::vector<std::string>& ours,
                                               const std::string& collation) {
    std::vector<std::string> env;
    std::string all;
    // sizeof counts the terminating null, so 7 skips the name and its equals sign. This needs a
    // pass of its own, because LC_CTYPE may stand before LC_ALL in the list.
    for (const std::string& word : ours)
        if (named(word, "LC_ALL"))
            all = word.substr(sizeof "LC_ALL");
    for (const std::string& word : ours)
        if (!named(word, "LC_ALL") && !named(word, "LC_MESSAGES") &&
            (all.empty() || !named(word, "LC_CTYPE")))
            env.push_back(word);
    if (!all.empty())
        env.push_back("LC_CTYPE=" + all);
    env.push_back("LC_MESSAGES=" + collation);
    return env;
}

std::vector<std::string> simulator_environment() {
    std::vector<std::string> ours;
    for (char** word = environ; *word != nullptr; ++word)
        ours.emplace_back(*word);
    const std::string collation =
        collation_locale([](const char* name) { return std::getenv(name); },
                         [](const std::string& name) {
                             const locale_t l = ::newlocale(LC_COLLATE_MASK, name.c_str(), nullptr);
                             if (l != nullptr)
                                 ::freelocale(l);
                             return l != nullptr;
                         });
    return simulator_environment(ours, collation);
}

} // namespace front
