// Writes the pile files that the benchmarks read:
//   pilegen on-canvas RECORDS FILE
//   pilegen far RECORDS FILE
//   pilegen fitting RECORDS FILE
//   pilegen long-line BYTES FILE

#include "bench/pilegenerator.h"

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string_view>

int main(int argc, char* argv[]) {
    using kortiva::bench::Spread;
    // Exit status 2 means wrong arguments, 1 a file that could not be written.
    if (argc != 4) {
        std::cerr << "usage: pilegen on-canvas|far|fitting RECORDS FILE\n"
                     "       pilegen long-line BYTES FILE\n";
        return 2;
    }
    const std::string_view kind = argv[1];
    const long long count = std::atoll(argv[2]);
    // Binary mode keeps line ends as the generator writes them; text mode on Windows would turn
    // "\r\n" into "\r\r\n".
    std::ofstream out(argv[3], std::ios::binary);
    if (!out) {
        std::cerr << "pilegen: cannot write " << argv[3] << '\n';
        return 1;
    }
    if (kind == "on-canvas")
        kortiva::bench::WritePile(out, count, Spread::OnCanvas);
    else if (kind == "far")
        kortiva::bench::WritePile(out, count, Spread::Far);
    else if (kind == "fitting")
        kortiva::bench::WritePile(out, count, Spread::Fitting);
    else if (kind == "long-line")
        kortiva::bench::WriteLongRecord(out, count);
    else {
        std::cerr << "pilegen: unknown kind " << kind << '\n';
        return 2;
    }
    // Closing flushes what is still buffered, so a full disk may show only now. The stream is
    // tested after it, since otherwise a truncated pile would end with status 0.
    out.close();
    if (!out) {
        std::cerr << "pilegen: cannot write " << argv[3] << '\n';
        return 1;
    }
    return 0;
}
