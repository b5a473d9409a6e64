// Seeded paragraph-like text for the benchmark, in code page 1252: words, "item N" entries,
// decimals, thousands-separated numbers and accented words, about 30 characters a line.
#pragma once

#include <random>
#include <string>
#include <vector>

namespace bench {

inline std::vector<std::string> paragraphs(int count, unsigned seed) {
    static const char* words[] = {"river",  "stone",  "lantern", "Harbour", "copper", "meadow",
                                  "signal", "Orchid", "quartz",  "willow",  "ember",  "Falcon",
                                  "tide",   "basket", "cobalt",  "north",   "garden", "Vessel"};
    static const char* accented[] = {"caf\xe9",
                                     "cr\xe8me",
                                     "br\xfbl\xe9"
                                     "e",
                                     "\xc5ngstr\xf6m",
                                     "na\xefve",
                                     "\xe9t\xe9",
                                     "M\xfcller",
                                     "se\xf1or",
                                     "fa\xe7"
                                     "ade",
                                     "\xd6l"};
    std::mt19937 random(seed);
    auto pick = [&](const auto& list) { return std::string(list[random() % std::size(list)]); };
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    char number[64];
    for (int i = 0; i < count; ++i) {
        std::string p;
        switch (random() % 5) {
        case 0:
            p = pick(words) + " " + pick(words) + " " + pick(words);
            break;
        case 1:
            p = "item " + std::to_string(random() % 5000) + " " + pick(words);
            break;
        case 2:
            std::snprintf(number, sizeof number, "%u.%02u kg of ", random() % 1000, random() % 100);
            p = number + pick(words);
            break;
        case 3:
            std::snprintf(number, sizeof number, "%u,%03u,%03u ", random() % 100, random() % 1000,
                          random() % 1000);
            p = number + pick(words);
            break;
        default:
            p = pick(accented) + " " + pick(words) + " " + pick(accented);
            break;
        }
        while (p.size() < 26)
            p += " " + pick(words);
        out.push_back(p.substr(0, 34));
    }
    return out;
}

} // namespace bench
