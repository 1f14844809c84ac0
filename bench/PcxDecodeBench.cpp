// Times the PCX reader on one file for the peer comparison harness:
//   kalligon_bench_pcx decode IN.pcx OUT.bmp [--repeat N]
// The file is read once; the stored bytes are then loaded and decoded N times (each load copies
// the bytes and decodes them, as opening a font does). OUT receives the raster as the BMP image
// the editor displays, for the harness to compare with its reference decoder.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <vector>

#include "pcx/Pcx.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"

namespace {

using namespace kalligon;

// Keeps the BMP file image the raster hands over.
class BmpCapture : public TBitmapTarget {
public:
    void LoadFromStream(TStream& stream) override {
        Bytes.resize(static_cast<std::size_t>(stream.Size()));
        stream.SetPosition(0);
        stream.ReadBuffer(Bytes.data(), Bytes.size());
    }
    // 24 bits: build the same BMP file image from the info block.
    void LoadFromDIB(const std::vector<std::uint8_t>& info, const std::uint8_t* bits,
                     std::size_t bitsSize) override {
        const std::size_t headers = kBmpFileHeaderSize + kBmpInfoHeaderSize;
        Bytes.assign(headers + bitsSize, 0);
        const std::uint32_t fileSize = static_cast<std::uint32_t>(Bytes.size());
        Bytes[0] = 'B';
        Bytes[1] = 'M';
        std::memcpy(&Bytes[2], &fileSize, 4);
        const std::uint32_t offBits = headers;
        std::memcpy(&Bytes[10], &offBits, 4);
        std::memcpy(&Bytes[kBmpFileHeaderSize], info.data(), kBmpInfoHeaderSize);
        std::memcpy(&Bytes[headers], bits, bitsSize);
    }
    std::vector<std::uint8_t> Bytes;
};

int Usage() {
    std::fputs("usage: kalligon_bench_pcx decode IN.pcx OUT.bmp [--repeat N]\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4 || std::strcmp(argv[1], "decode") != 0) {
        return Usage();
    }
    int repeat = 1;
    if (argc == 6 && std::strcmp(argv[4], "--repeat") == 0) {
        repeat = std::atoi(argv[5]);
    } else if (argc != 4) {
        return Usage();
    }
    try {
        TMemoryStream file;
        file.LoadFromFile(argv[2]);
        TPCX pcx;
        for (int i = 0; i < repeat; ++i) {
            pcx.LoadFromStream(file);
        }
        if (pcx.Empty()) {
            std::fprintf(stderr, "%s: not a picture the editor shows\n", argv[2]);
            return 1;
        }
        BmpCapture bmp;
        pcx.AssignTo(bmp);
        SaveFileAtomically(
            argv[3], [&](TStream& out) { out.WriteBuffer(bmp.Bytes.data(), bmp.Bytes.size()); });
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", argv[2], e.what());
        return 1;
    }
    return 0;
}
