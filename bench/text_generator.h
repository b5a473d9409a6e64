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

// Paragraphs of `length` characters as in long documents: a word and an item number, then words
// with now and then an amount, so that text runs and numbers alternate every few words.
inline std::vector<std::string> long_paragraphs(int count, std::size_t length, unsigned seed) {
    static const char* words[] = {"river",    "stone",     "lantern",       "Harbour", "copper",
                                  "meadow",   "signal",    "Orchid",        "quartz",  "willow",
                                  "ember",    "Falcon",    "tide",          "caf\xe9", "cr\xe8me",
                                  "na\xefve", "M\xfcller", "\xc5ngstr\xf6m"};
    std::mt19937 random(seed);
    auto word = [&] { return std::string(words[random() % std::size(words)]); };
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        std::string p = word() + " " + std::to_string(random() % 100000);
        while (p.size() < length)
            p += random() % 7
                     ? " " + word()
                     : " " + std::to_string(random() % 1000) + "." + std::to_string(random() % 100);
        p.resize(length);
        out.push_back(std::move(p));
    }
    return out;
}

// Lines that tie over a long first run: `prefix` characters of words, the same in every line,
// then a number.
inline std::vector<std::string> common_prefix_lines(int count, std::size_t prefix, unsigned seed) {
    std::string head = long_paragraphs(1, prefix, seed).front();
    for (char& c : head)
        if (c >= '0' && c <= '9')
            c = 'x';
    std::mt19937 random(seed);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        out.push_back(head + std::to_string(random() % 1000000));
    return out;
}

// Lines that begin with a number: an amount, a count or an item number, then a few words.
inline std::vector<std::string> number_lines(int count, unsigned seed) {
    const std::vector<std::string> words = paragraphs(count, seed);
    std::mt19937 random(seed);
    std::vector<std::string> out;
    out.reserve(static_cast<std::size_t>(count));
    char number[64];
    for (int i = 0; i < count; ++i) {
        switch (random() % 3) {
        case 0:
            std::snprintf(number, sizeof number, "%u ", random() % 100000);
            break;
        case 1:
            std::snprintf(number, sizeof number, "%u.%02u ", random() % 1000, random() % 100);
            break;
        default:
            std::snprintf(number, sizeof number, "%u,%03u ", random() % 100, random() % 1000);
            break;
        }
        out.push_back(number + words[static_cast<std::size_t>(i)].substr(0, 24));
    }
    return out;
}

} // namespace bench
