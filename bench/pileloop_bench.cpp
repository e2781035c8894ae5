#include "bench/pilegenerator.h"
#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "platform/canvas.h"
#include "platform/persistentimage.h"
#include "platform/sequentialinput.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <exception>
#include <fstream>

namespace kortiva::Module1 {
namespace {

constexpr int kRecordCount = 20000;

// Writes the pile into a folder that lives as long as the process, so every benchmark writes its
// file only once.
QString WritePile(const char* name, bench::Spread spread) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    std::ofstream out(QFile::encodeName(path).toStdString(), std::ios::binary);
    bench::WritePile(out, kRecordCount, spread);
    out.close();
    return out ? path : QString();
}

void TimeDrawing(benchmark::State& state, const QString& path) {
    if (path.isEmpty()) {
        state.SkipWithError("cannot write the pile file");
        return;
    }
    platform::PersistentImage canvas(platform::kDrawingAreaWidth, platform::kDrawingAreaHeight);
    const platform::CanvasRegistration registration(canvas);
    OriginX = 50;
    OriginY = 50;
    for (auto _ : state) {
        try {
            DrawPileFile(path);
        } catch (const std::exception& failure) {
            platform::CloseAllFiles();
            state.SkipWithError(failure.what());
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}

void BM_PileOnCanvas(benchmark::State& state) {
    static const QString path = WritePile("on-canvas.txt", bench::Spread::OnCanvas);
    TimeDrawing(state, path);
}
BENCHMARK(BM_PileOnCanvas)->Unit(benchmark::kMillisecond);

// The reader and the record loop alone, with no canvas to draw on.
void BM_PileReadOnly(benchmark::State& state) {
    static const QString path = WritePile("far.txt", bench::Spread::Far);
    OriginX = 50;
    OriginY = 50;
    std::int64_t bytes = 0;
    for (auto _ : state) {
        platform::OpenForInput(path, kPileFileNumber);
        platform::FieldReader& reader = platform::InputFile(kPileFileNumber);
        while (!reader.AtEnd())
            benchmark::DoNotOptimize(ReadRecord(reader));
        platform::CloseFile(kPileFileNumber);
        bytes += QFile(path).size();
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations() * kRecordCount);
}
BENCHMARK(BM_PileReadOnly)->Unit(benchmark::kMillisecond);

void BM_PileFar(benchmark::State& state) {
    static const QString path = WritePile("far.txt", bench::Spread::Far);
    TimeDrawing(state, path);
}
BENCHMARK(BM_PileFar)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kortiva::Module1
