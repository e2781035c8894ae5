#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kortiva::testing {

struct Record {
    std::int16_t col = 0;
    std::int16_t row = 0;
    std::string codes; // UTF-8
    bool operator==(const Record&) const = default;
};

// Reads records as the import run does: while not at the end, column, row and edge codes.
// `atEnd()` and `read(field)` stand for a reader or a file number.
template <class AtEnd, class Read> std::vector<Record> ReadRecords(AtEnd atEnd, Read read) {
    std::vector<Record> records;
    while (!atEnd()) {
        Record record;
        read(record.col);
        read(record.row);
        read(record.codes);
        records.push_back(std::move(record));
    }
    return records;
}

} // namespace kortiva::testing
