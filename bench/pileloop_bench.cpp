#include "import/modulevariables.h"
#include "import/pilefile.h"
#include "platform/canvas.h"
#include "platform/persistentimage.h"
#include "platform/sequentialinput.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <string>

namespace kortiva::Module1 {
namespace {

constexpr int kRecordCount = 20000;
constexpr const char* kEdgeCodeCycle[] = {"MF-MF-", "mfmfmf", "------",
                                          "FM-FM-", "M-F-M-", "-fm-FM"};

struct Cell {
    int column;
    int row;
};

// Writes kRecordCount records, cycling the edge codes, into a folder that lives as long as the
// process, so every benchmark writes its file only once.
QString WritePile(const char* name, const std::function<Cell(int)>& cellOf) {
    static QTemporaryDir folder;
    const QString path = folder.filePath(QString::fromLatin1(name));
    std::string text;
    for (int i = 0; i < kRecordCount; ++i) {
        const Cell cell = cellOf(i);
        text += std::to_string(cell.column) + ',' + std::to_string(cell.row) + ',' +
                kEdgeCodeCycle[static_cast<std::size_t>(i) % std::size(kEdgeCodeCycle)] + "\r\n";
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(text.data(), static_cast<qint64>(text.size())) !=
            static_cast<qint64>(text.size())) {
        return {};
    }
    return path;
}

void DrawPile(benchmark::State& state, const QString& path) {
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

// Columns 0..33 and rows 0..22 hold cells whose tiles lie wholly on the canvas.
void BM_PileOnCanvas(benchmark::State& state) {
    static const QString path = WritePile("on-canvas.txt", [](int i) {
        const int row = (i / 17) % 23;
        return Cell{(i % 17) * 2 + row % 2, row};
    });
    DrawPile(state, path);
}
BENCHMARK(BM_PileOnCanvas)->Unit(benchmark::kMillisecond);

// Cells near the 16-bit limits of the centres: every segment lies far outside the canvas.
void BM_PileOffCanvas(benchmark::State& state) {
    static const QString path = WritePile("off-canvas.txt", [](int i) {
        const int sign = i % 2 == 0 ? 1 : -1;
        return Cell{sign * (1800 + i % 120), -sign * (1000 + i % 90)};
    });
    DrawPile(state, path);
}
BENCHMARK(BM_PileOffCanvas)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace kortiva::Module1
