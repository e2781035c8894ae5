#include "bench/pilegenerator.h"
#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"
#include "reader/pilerecord.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <exception>
#include <filesystem>
#include <fstream>
#include <string>

namespace kortiva::Module1 {
namespace {

constexpr int kRecordCount = 20000;

// Writes the pile into a folder that lives as long as the process, so every benchmark writes its
// file only once.
std::string WritePile(const char* name, bench::Spread spread) {
    static QTemporaryDir folder;
    const std::string path =
        QFile::encodeName(folder.filePath(QString::fromLatin1(name))).toStdString();
    std::ofstream out(path, std::ios::binary);
    bench::WritePile(out, kRecordCount, spread);
    out.close();
    return out ? path : std::string();
}

void TimeDrawing(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("cannot write the pile file");
        return;
    }
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    const drawing::CanvasRegistration registration(canvas);
    OriginX = grid::kOrigin.x;
    OriginY = grid::kOrigin.y;
    for (auto _ : state) {
        try {
            DrawPileFile(path);
        } catch (const std::exception& failure) {
            reader::CloseAllFiles();
            state.SkipWithError(failure.what());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}

void BM_PileOnCanvas(benchmark::State& state) {
    static const std::string path = WritePile("on-canvas.txt", bench::Spread::OnCanvas);
    TimeDrawing(state, path);
}
BENCHMARK(BM_PileOnCanvas)->Unit(benchmark::kMillisecond);

// The reader and the record loop alone, with no canvas to draw on.
void BM_PileReadOnly(benchmark::State& state) {
    static const std::string path = WritePile("far.txt", bench::Spread::Far);
    OriginX = grid::kOrigin.x;
    OriginY = grid::kOrigin.y;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        reader::OpenForInput(path, kPileFileNumber);
        reader::FieldReader& reader = reader::InputFile(kPileFileNumber);
        while (!reader.AtEnd())
            benchmark::DoNotOptimize(
                reader::ReadRecord(reader, TileCol, TileRow, EdgeCodes, {OriginX, OriginY}));
        reader::CloseFile(kPileFileNumber);
        bytes += static_cast<std::int64_t>(std::filesystem::file_size(path));
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}
BENCHMARK(BM_PileReadOnly)->Unit(benchmark::kMillisecond);

void BM_PileFar(benchmark::State& state) {
    static const std::string path = WritePile("far.txt", bench::Spread::Far);
    TimeDrawing(state, path);
}
BENCHMARK(BM_PileFar)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kortiva::Module1
