#include "bench/pilegenerator.h"

#include <array>
#include <random>
#include <string>
#include <string_view>

namespace kortiva::bench {
namespace {

constexpr std::array<std::string_view, 6> kEdgeCodeCycle = {"MF-MF-", "mfmfmf", "------",
                                                            "FM-FM-", "M-F-M-", "-fm-FM"};

// The columns and rows whose cell centres stay in the 16-bit range with the origin at 50.
constexpr int kFirstColumn = -1927;
constexpr int kLastColumn = 1924;
constexpr int kFirstRow = -1092;
constexpr int kLastRow = 1090;

} // namespace

void WritePile(std::ostream& out, std::int64_t records, Spread spread) {
    std::mt19937 random(20261213);
    std::uniform_int_distribution<int> column(kFirstColumn, kLastColumn);
    std::uniform_int_distribution<int> row(kFirstRow, kLastRow);
    std::string line;
    for (std::int64_t i = 0; i < records; ++i) {
        line.clear();
        if (spread == Spread::OnCanvas) {
            // Columns 0..33 and rows 0..22 hold cells whose tiles lie wholly on the canvas.
            const int onRow = static_cast<int>((i / 17) % 23);
            line += std::to_string((i % 17) * 2 + onRow % 2) + ',' + std::to_string(onRow);
        } else {
            line += std::to_string(column(random)) + ',' + std::to_string(row(random));
        }
        line += ',';
        line += kEdgeCodeCycle[static_cast<std::size_t>(i) % kEdgeCodeCycle.size()];
        line += "\r\n";
        out << line;
    }
}

void WriteLongRecord(std::ostream& out, std::int64_t bytes) {
    constexpr std::string_view kStart = "1,1,";
    const std::string chunk(64 * 1024, 'M');
    out << kStart;
    for (std::int64_t left = bytes - static_cast<std::int64_t>(kStart.size()) - 1; left > 0;
         left -= static_cast<std::int64_t>(chunk.size()))
        out.write(chunk.data(), std::min<std::int64_t>(left, chunk.size()));
    out << '\n';
}

} // namespace kortiva::bench
