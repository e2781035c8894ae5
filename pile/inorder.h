#pragma once

#include <algorithm>
#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kortiva::pile {

// Runs work(i) for each i from 0 to count - 1, up to `threads` of them at once, and hands each
// result to done(i, result) on the calling thread in the order of i, as soon as it and all
// before it are ready. With one thread, or one piece of work, all runs on the calling thread.
// What work throws is thrown here, in its turn.
template <class Work, class Done>
void RunInOrder(std::size_t count, unsigned threads, Work work, Done done) {
    using Result = decltype(work(std::size_t{}));
    threads = static_cast<unsigned>(std::min<std::size_t>(std::max(threads, 1u), count));
    if (threads <= 1) {
        for (std::size_t at = 0; at < count; ++at)
            done(at, work(at));
        return;
    }
    struct Outcome {
        std::optional<Result> result;
        std::exception_ptr failure;
        bool ready = false;
    };
    std::mutex mutex;
    std::condition_variable readied;
    std::vector<Outcome> outcomes(count);
    std::size_t next = 0;
    // Declared last, so that the workers are joined before what they use goes.
    std::vector<std::jthread> workers;
    for (unsigned worker = 0; worker < threads; ++worker) {
        workers.emplace_back([&] {
            for (;;) {
                std::size_t at;
                {
                    const std::lock_guard lock(mutex);
                    if (next == count)
                        return;
                    at = next++;
                }
                Outcome outcome;
                try {
                    outcome.result.emplace(work(at));
                } catch (...) {
                    outcome.failure = std::current_exception();
                }
                outcome.ready = true;
                const std::lock_guard lock(mutex);
                outcomes[at] = std::move(outcome);
                readied.notify_all();
            }
        });
    }
    for (std::size_t at = 0; at < count; ++at) {
        Outcome outcome;
        {
            std::unique_lock lock(mutex);
            readied.wait(lock, [&] { return outcomes[at].ready; });
            outcome = std::move(outcomes[at]);
        }
        if (outcome.failure) {
            // The workers take no more work, and finish what they have.
            {
                const std::lock_guard lock(mutex);
                next = count;
            }
            std::rethrow_exception(outcome.failure);
        }
        done(at, std::move(*outcome.result));
    }
}

} // namespace kortiva::pile
