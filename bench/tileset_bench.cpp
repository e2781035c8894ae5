// The tile set alone: a million tiles added and walked, as `kortiva-pile --quiet check` keeps
// them, without reading a file.

#include "bench/pilegenerator.h"
#include "pile/pilereading.h"
#include "pile/report.h"
#include "pile/tileset.h"
#include "reader/fieldreader.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <sstream>
#include <vector>

namespace kortiva::pile {
namespace {

// The tiles of a generated pile, read once.
std::vector<Tile> TilesOf(bench::Spread spread) {
    std::stringstream text;
    bench::WritePile(text, 1'000'000, spread);
    reader::FieldReader reader(std::make_unique<std::stringbuf>(text.str()));
    std::vector<Tile> tiles;
    PileReading reading(AfterFailure::Stop);
    reading.Read(
        reader, [&](const ReadTile& read) { tiles.push_back(read.tile); },
        [](const Diagnostic&) {});
    return tiles;
}

void BM_TileSet(benchmark::State& state, bench::Spread spread) {
    const std::vector<Tile> tiles = TilesOf(spread);
    std::ostringstream out;
    for (auto _ : state) {
        Report report(out, {.quiet = true}, "pile.txt");
        TileSet set(report);
        for (const Tile& tile : tiles)
            set.Add(tile);
        benchmark::DoNotOptimize(set.Finish());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tiles.size()));
}
BENCHMARK_CAPTURE(BM_TileSet, Fitting, bench::Spread::Fitting)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TileSet, Far, bench::Spread::Far)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_TileSet, OnCanvas, bench::Spread::OnCanvas)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kortiva::pile
