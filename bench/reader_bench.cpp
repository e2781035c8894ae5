// The reader alone: a pile file's records read by the record rule, with nothing done with them,
// as the import and `kortiva-pile check` read them.

#include "bench/pilegenerator.h"
#include "grid/grid.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace kortiva::reader {
namespace {

// A pile in a temporary folder, written once and removed when the process ends.
class PileOnDisk {
public:
    PileOnDisk(const char* name, bench::Spread spread, std::int64_t records)
        : mPath(std::filesystem::temp_directory_path() /
                ("kortiva-reader-bench-" + std::to_string(::getpid()) + name)) {
        std::ofstream out(mPath, std::ios::binary);
        bench::WritePile(out, records, spread);
    }
    ~PileOnDisk() { std::filesystem::remove(mPath); }
    const std::filesystem::path& Path() const { return mPath; }

private:
    std::filesystem::path mPath;
};

void BM_ReadRecords(benchmark::State& state, bench::Spread spread, const char* name) {
    static const PileOnDisk pile(name, spread, 1'000'000);
    std::int16_t column = 0;
    std::int16_t row = 0;
    std::string_view codes;
    RecordField field;
    for (auto _ : state) {
        FieldReader reader = OpenRegularFile(pile.Path());
        while (!reader.AtEnd()) {
            const grid::CellCentre centre =
                ReadRecord(reader, column, row, codes, grid::kOrigin, field);
            benchmark::DoNotOptimize(centre);
            benchmark::DoNotOptimize(KindsOf(codes));
        }
    }
    state.SetBytesProcessed(state.iterations() *
                            static_cast<std::int64_t>(std::filesystem::file_size(pile.Path())));
    state.SetItemsProcessed(state.iterations() * 1'000'000);
}
BENCHMARK_CAPTURE(BM_ReadRecords, Fitting, bench::Spread::Fitting, "fitting")
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadRecords, Far, bench::Spread::Far, "far")->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kortiva::reader
