#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace kortiva::bench {

// What the benchmarks beside peers are told: [--seeds N] [--cap SECONDS] [--peers-up-to SIDE]
// [--plain SHARE] SIDE...; each starts from its own defaults.
struct PeerArguments {
    int seeds = 10;
    double cap = 20;
    int peersUpTo = 8;
    double plain = 1.0 / 3;
    std::vector<int> sides;
};

// The arguments from `first` on.
inline PeerArguments ParsePeerArguments(int argc, char** argv, int first, PeerArguments given) {
    for (int at = first; at < argc; ++at) {
        const std::string argument = argv[at];
        if (argument == "--seeds" && at + 1 < argc)
            given.seeds = std::atoi(argv[++at]);
        else if (argument == "--cap" && at + 1 < argc)
            given.cap = std::atof(argv[++at]);
        else if (argument == "--peers-up-to" && at + 1 < argc)
            given.peersUpTo = std::atoi(argv[++at]);
        else if (argument == "--plain" && at + 1 < argc)
            given.plain = std::atof(argv[++at]);
        else
            given.sides.push_back(std::atoi(argv[at]));
    }
    return given;
}

// The middle value, or the mean of the two middle ones; at least one value.
inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

} // namespace kortiva::bench
