/*
 * Times DrawPileFile on generated piles, one with its tiles on the canvas and one with cells
 * spread over the whole grid range. Each benchmark writes its pile on its first call and keeps the
 * path in a static; TimeDrawing then registers a canvas, sets the module's origin and draws the
 * file once per iteration. An empty path stands for a failed write and skips the benchmark.
 */
#include "bench/pilegenerator.h"
#include "drawing/canvas.h"
#include "drawing/persistentimage.h"
#include "grid/grid.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "reader/fieldreader.h"
#include "reader/inputfiles.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <exception>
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
    // Tested after close(), so that a failure in the last flush also gives the empty path.
    return out ? path : std::string();
}

void TimeDrawing(benchmark::State& state, const std::string& path) {
    if (path.empty()) {
        state.SkipWithError("cannot write the pile file");
        return;
    }
    drawing::PersistentImage canvas(drawing::kDrawingAreaWidth, drawing::kDrawingAreaHeight);
    // Declared after the canvas and so destroyed before it: the registration never outlasts what
    // it refers to.
    const drawing::CanvasRegistration registration(canvas);
    OriginX = grid::kOrigin.x;
    OriginY = grid::kOrigin.y;
    for (auto _ : state) {
        try {
            DrawPileFile(path);
        } catch (const std::exception& failure) {
            // An exception may leave the pile open, so files are closed before the benchmark is
            // given up. SkipWithError does not leave the loop by itself, hence the break.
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

void BM_PileFar(benchmark::State& state) {
    static const std::string path = WritePile("far.txt", bench::Spread::Far);
    TimeDrawing(state, path);
}
BENCHMARK(BM_PileFar)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kortiva::Module1
