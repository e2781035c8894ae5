#include "cli/check.h"

#include "cli/heldoutput.h"
#include "cli/pilereading.h"
#include "cli/tileset.h"

#include <exception>
#include <filesystem>
#include <future>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

namespace kortiva::pile {
namespace {

using Module1::EdgeKind;
using Module1::kSlotCount;

constexpr std::size_t kShownCharacters = platform::InputError::kFoundLength;

// What follows the sixth character, at most kShownCharacters of it.
std::string IgnoredRest(const Module1::EdgeCodeList& codes) {
    const std::string_view rest = codes.Rest();
    std::size_t characters = 0;
    for (std::size_t at = 0; at < rest.size(); ++at) {
        if ((static_cast<unsigned char>(rest[at]) & 0xC0) != 0x80 &&
            characters++ == kShownCharacters)
            return Quoted(rest.substr(0, at)) + "...";
    }
    return Quoted(rest);
}

// Most tiles: six codes that each draw an edge, and nothing after them.
bool EdgeCodesClean(const Module1::EdgeCodeList& codes) {
    static_assert(kSlotCount == 6);
    const auto& kinds = codes.kinds;
    return codes.count == kSlotCount && !codes.more && kinds[0] != EdgeKind::None &&
           kinds[1] != EdgeKind::None && kinds[2] != EdgeKind::None && kinds[3] != EdgeKind::None &&
           kinds[4] != EdgeKind::None && kinds[5] != EdgeKind::None;
}

void WarnOfEdgeCodes(const ReadTile& tile, Report& report) {
    const Module1::EdgeCodeList& codes = tile.codes;
    // Each of these warnings is told where the edge codes begin, about the whole tile.
    const auto warn = [&](int slot, const auto&... message) {
        report.Add(Severity::Warning, [&](Diagnostic& diagnostic) {
            diagnostic.where = tile.codesStart;
            AppendTo(diagnostic.message, message...);
            diagnostic.tile = TileRef{tile.column, tile.row, slot, tile.start};
        });
    };
    for (int slot = 0; slot < codes.count; ++slot) {
        if (codes.kinds[slot] == EdgeKind::None)
            warn(slot, "the ", EdgeName(slot), " edge code of tile ", tile.column, ',', tile.row,
                 " is ", Quoted(codes.Character(slot)),
                 ", which draws nothing: expected M, m, F, f or -");
    }
    if (codes.count == 0) {
        warn(-1, "the edge codes of tile ", tile.column, ',', tile.row,
             " are empty: none of its edges is drawn");
    } else if (codes.count < kSlotCount) {
        std::vector<int> undrawn;
        for (int slot = codes.count; slot < kSlotCount; ++slot)
            undrawn.push_back(slot);
        warn(-1, "the edge codes of tile ", tile.column, ',', tile.row, " have only ", codes.count,
             codes.count == 1 ? " character" : " characters", ": its ", EdgesNamed(undrawn),
             undrawn.size() == 1 ? " is" : " are", " not drawn");
    } else if (codes.more) {
        warn(-1, "the edge codes of tile ", tile.column, ',', tile.row,
             " have more than 6 characters: ", IgnoredRest(codes), " after the sixth is ignored");
    }
}

// Thrown on the second half's thread once its work will not be used.
struct Abandoned {};

// What the check gathers from the records of a file, or of one half of it.
class RecordCheck {
public:
    RecordCheck(std::ostream& out, const CheckOptions& options, const std::string& file)
        : RecordCheck(out, options, file, nullptr, nullptr) {}
    // For the part of a file after another, with its output held in `held`.
    RecordCheck(HeldOutput& held, std::ostream& heldStream, const CheckOptions& options,
                const std::string& file, EarlierCells& earlier)
        : RecordCheck(heldStream, options, file, &held, &earlier) {}

    Report& Reported() noexcept { return mReport; }
    TileSet& Tiles() noexcept { return mTiles; }
    PileReading& Reading() noexcept { return mReading; }
    const PileReading& Reading() const noexcept { return mReading; }
    std::int64_t TileCount() const noexcept { return mTileCount; }

private:
    RecordCheck(std::ostream& out, const CheckOptions& options, const std::string& file,
                const HeldOutput* held, EarlierCells* earlier)
        : mReport(out, options.format, options.quiet, file), mTiles(mReport, earlier), mHeld(held),
          mReading(
              AfterFailure::GoOn, [this](const ReadTile& tile) { Take(tile); },
              [this](const Diagnostic& failure) { mReport.Add(failure); }) {}

    void Take(const ReadTile& tile) {
        if (mHeld != nullptr && mHeld->Abandoned()) [[unlikely]]
            throw Abandoned();
        ++mTileCount;
        if (!EdgeCodesClean(tile.codes)) [[unlikely]]
            WarnOfEdgeCodes(tile, mReport);
        mTiles.Add(tile.column, tile.row, tile.codes.kinds, tile.start);
    }

    Report mReport;
    TileSet mTiles;
    const HeldOutput* mHeld;
    std::int64_t mTileCount = 0;
    PileReading mReading;
};

// The second half of a file, from the start of a line, checked on a thread of its own with its
// output held back. Once both halves are read, it finishes the cells from the first half's middle
// row on while the first half's thread finishes those before. Its output comes out in two
// sections: what it found reading, after all that the first half's thread found reading, and its
// part of the cells, after that thread's part.
//
// Where only the summary is shown, the only line of the half that is told is where the import
// stops: the lines before the half go uncounted, and that line is put right once the first half
// has been read.
class SecondHalf {
public:
    SecondHalf(const std::string& file, const CheckOptions& options, std::int64_t lineStart)
        : mCountsLines(!options.quiet), mHeld(options.heldOutputLimit), mHeldStream(&mHeld),
          mCheck(mHeld, mHeldStream, options, file, mEarlier),
          mStartLine(mStartLinePromise.get_future()), mRead(mReadPromise.get_future()),
          mThread([this, file, lineStart] { Run(file, lineStart); }) {}
    ~SecondHalf() { Abandon(); }
    SecondHalf(const SecondHalf&) = delete;
    SecondHalf& operator=(const SecondHalf&) = delete;

    // Whether the half was taken up where the first half's reader stands at `line`.
    bool MeetsAt(std::int64_t line) {
        const std::int64_t start = mStartLine.get();
        return start > 0 && (!mCountsLines || start == line);
    }
    // Where the import stops in the half, the half beginning at `line`.
    std::optional<platform::Position> ImportStops(std::int64_t line) const {
        std::optional<platform::Position> stops = mCheck.Reading().Outcome().importStops;
        if (stops && !mCountsLines)
            stops->line += line - kUncountedFrom;
        return stops;
    }
    // Lets out what it found reading, hands it the first half's cells, flushed, and waits until
    // the second half is read. Both sets of cells stay as they are until Finish.
    const TileSet& Read(const TileSet& firstHalf, std::ostream& out) {
        mHeld.Release(out);
        mEarlier.Publish(firstHalf);
        mRead.wait();
        if (mFailure) {
            mThread.join();
            std::rethrow_exception(mFailure);
        }
        return mCheck.Tiles();
    }
    // Lets out its part of the cells, and waits for the rest of it. Returns the half and that
    // part's fit.
    std::pair<RecordCheck&, FitCounts> Finish(std::ostream& out) {
        mHeld.Release(out);
        mThread.join();
        if (mFailure)
            std::rethrow_exception(mFailure);
        return {mCheck, mLaterPart};
    }
    void Abandon() {
        if (!mThread.joinable())
            return;
        mHeld.Abandon();
        mEarlier.Abandon();
        mThread.join();
    }

private:
    void Run(const std::string& file, std::int64_t lineStart) {
        bool started = false;
        bool read = false;
        try {
            platform::FieldReader reader = platform::OpenForInputFrom(
                file, lineStart,
                mCountsLines ? std::nullopt : std::optional<std::int64_t>(kUncountedFrom));
            mStartLinePromise.set_value(reader.Here().line);
            started = true;
            TileSet& tiles = mCheck.Tiles();
            mCheck.Reading().Read(reader);
            tiles.Flush();
            mHeld.NextSection();
            mReadPromise.set_value();
            read = true;
            if (const TileSet* const earlier = mEarlier.Wait())
                mLaterPart = tiles.FinishPart(*earlier, tiles, earlier->MiddleRowKey(), kPastKeys);
        } catch (const Abandoned&) {
        } catch (...) {
            mFailure = std::current_exception();
        }
        if (!started)
            mStartLinePromise.set_value(0);
        if (!read)
            mReadPromise.set_value();
    }

    static constexpr std::uint64_t kPastKeys = std::uint64_t{1} << 32;
    // Uncounted, the half's lines are numbered from here: past any line before, so that its tiles
    // still come after the first half's.
    static constexpr std::int64_t kUncountedFrom = std::int64_t{1} << 38;

    const bool mCountsLines;

    HeldOutput mHeld;
    std::ostream mHeldStream;
    EarlierCells mEarlier;
    RecordCheck mCheck;
    std::promise<std::int64_t> mStartLinePromise;
    std::future<std::int64_t> mStartLine;
    std::promise<void> mReadPromise;
    std::future<void> mRead;
    std::exception_ptr mFailure;
    FitCounts mLaterPart;
    std::thread mThread; // last, so that it starts once all else is in place
};

// Where the second half of a file long enough to be read in halves begins: the first line from
// its middle on, or from 17/32 of it on where the second half's thread counts the lines before
// it too, at about eight times the speed of reading them.
std::optional<std::int64_t> SecondHalfStart(const std::string& file, const CheckOptions& options) {
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error || static_cast<std::int64_t>(size) < options.halvesFrom)
        return std::nullopt;
    try {
        const auto from = options.quiet ? size / 2 : size / 32 * 17;
        return platform::LineStartFrom(file, static_cast<std::int64_t>(from));
    } catch (const platform::InputError&) {
        return std::nullopt; // told when the whole file is opened
    }
}

Figures FiguresOf(const RecordCheck& check, const FitCounts& fit) {
    const ReadOutcome& outcome = check.Reading().Outcome();
    return {check.TileCount(), fit.fitting,         fit.mismatched,
            fit.open,          outcome.importFails, outcome.importStops};
}

// Both halves' figures: the import stops at the first failure in either.
Figures Sum(const Figures& first, const Figures& second) {
    const Figures& failing = first.importFails ? first : second;
    return {first.tiles + second.tiles,
            first.fitting + second.fitting,
            first.mismatched + second.mismatched,
            first.open + second.open,
            failing.importFails,
            failing.importStops};
}

// `line` is the line where the second half begins.
Figures CheckInHalves(RecordCheck& first, SecondHalf& second, std::int64_t line,
                      std::ostream& out) {
    TileSet& tiles = first.Tiles();
    tiles.Flush();
    const TileSet& later = second.Read(tiles, out);
    const FitCounts firstPart = tiles.FinishPart(tiles, later, 0, tiles.MiddleRowKey());
    const auto [rest, laterPart] = second.Finish(out);
    first.Reported().AddCounts(rest.Reported());
    Figures secondFigures = FiguresOf(rest, laterPart);
    secondFigures.importStops = second.ImportStops(line);
    return Sum(FiguresOf(first, firstPart), secondFigures);
}

// Reads the file and finishes its tiles: in two halves at once where the file is long enough and
// its first half ends at the start of a line, otherwise all on this thread.
Figures CheckRecords(const std::string& file, const CheckOptions& options, std::ostream& out,
                     RecordCheck& first) {
    std::optional<PileFile> pile;
    if (!first.Reading().Open(file, pile))
        return FiguresOf(first, {});
    platform::FieldReader& reader = pile->Reader();
    ReadEnd end = ReadEnd::PastOffset;
    if (const std::optional<std::int64_t> half = SecondHalfStart(file, options)) {
        SecondHalf second(file, options, *half);
        end = first.Reading().Read(reader, *half);
        if (end == ReadEnd::AtOffset && second.MeetsAt(reader.Here().line))
            return CheckInHalves(first, second, reader.Here().line, out);
        // The halves do not meet at the start of a line: the first goes on alone.
    }
    if (end != ReadEnd::TextEnd)
        first.Reading().Read(reader);
    return FiguresOf(first, first.Tiles().Finish());
}

bool CheckFile(const std::string& file, const CheckOptions& options, std::ostream& out) {
    RecordCheck first(out, options, file);
    const Figures figures = CheckRecords(file, options, out, first);
    first.Reported().Summarize(figures);
    return first.Reported().Errors() == 0;
}

} // namespace

int Check(const CheckOptions& options, std::ostream& out) {
    UseDesktopOrigin();
    bool clean = true;
    for (const std::string& file : options.files)
        clean = CheckFile(file, options, out) && clean;
    return clean ? 0 : 1;
}

} // namespace kortiva::pile
