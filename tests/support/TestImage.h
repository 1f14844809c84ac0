#pragma once
// A TImage with no file format: tests fill its buffers directly. Needs kalligon_raster.

#include <cstdint>
#include <string>

#include "raster/Image.h"

namespace kalligon::test {

class TTestImage : public TImage {
public:
    void LoadFromStream(TStream&) override {}
    void SaveToStream(TStream&) override {}
    void LoadFromFile(const std::string&) override {}
    void SaveToFile(const std::string&) override {}

    std::uint8_t* MutableData() { return FData; }
    std::uint8_t* MutablePalette() { return FPalette; }
};

}  // namespace kalligon::test
