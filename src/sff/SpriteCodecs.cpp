#include "sff/SpriteCodecs.h"

#include <algorithm>
#include <cstring>

namespace kalligon::sff {

namespace {

// The input as the engine walks it: Take() gives the byte at the cursor and moves on, except
// that the cursor never passes the last byte (which is then read again and again).
class TCursor {
public:
    explicit TCursor(std::span<const std::uint8_t> data) : FData(data) {}
    std::uint8_t Peek() const { return FData[FAt]; }
    void Step() {
        if (FAt + 1 < FData.size()) {
            ++FAt;
        }
    }
    std::uint8_t Take() {
        const std::uint8_t value = Peek();
        Step();
        return value;
    }
    bool AtLast() const { return FAt + 1 >= FData.size(); }

private:
    std::span<const std::uint8_t> FData;
    std::size_t FAt = 0;
};

// Output that ignores what would run past its end, as the engine's decoders do.
class TOutput {
public:
    explicit TOutput(std::size_t size) : FPixels(size, 0) {}
    bool Full() const { return FAt >= FPixels.size(); }
    std::size_t Written() const { return FAt; }
    void PutRun(std::uint8_t value, std::size_t count) {
        count = std::min(count, FPixels.size() - FAt);
        std::memset(FPixels.data() + FAt, value, count);
        FAt += count;
    }
    // `count` pixels, each the one `distance` back from it (a copy may overlap what it
    // writes, and then repeats it).
    void Copy(std::size_t distance, std::size_t count) {
        count = std::min(count, FPixels.size() - FAt);
        if (count == 0) {
            return;
        }
        if (distance > FAt || distance == 0) {
            throw ESffError("the sprite's data copies pixels from before its first pixel");
        }
        while (count > 0) {
            const std::size_t chunk = std::min(count, distance);
            std::memcpy(FPixels.data() + FAt, FPixels.data() + FAt - distance, chunk);
            FAt += chunk;
            count -= chunk;
        }
    }
    // Every pixel from `from` on repeats, again and again, the pixels from `from` to what is
    // written now: once the input is spent, each round of a decoder that keeps no state gives
    // the same pixels, so the rest is known without decoding it.
    void RepeatFrom(std::size_t from) {
        if (FAt == from) {
            return;
        }
        // What stands from `from` on is a whole number of rounds: copied whole, it doubles.
        while (!Full()) {
            const std::size_t chunk = std::min(FAt - from, FPixels.size() - FAt);
            std::memcpy(FPixels.data() + FAt, FPixels.data() + from, chunk);
            FAt += chunk;
        }
    }
    std::vector<std::uint8_t> Take() { return std::move(FPixels); }

private:
    std::vector<std::uint8_t> FPixels;
    std::size_t FAt = 0;
};

}  // namespace

std::vector<std::uint8_t> DecodeRle8(std::span<const std::uint8_t> data, std::size_t pixels) {
    TOutput out(pixels);
    if (data.empty()) {
        return {};
    }
    TCursor in(data);
    while (!out.Full()) {
        const bool stuck = in.AtLast();
        const std::size_t from = out.Written();
        std::uint8_t value = in.Take();
        std::size_t count = 1;
        if ((value & 0xC0) == 0x40) {
            count = value & 0x3F;
            value = in.Take();
        }
        if (count == 0 && stuck) {
            // The engine reads the same empty run for ever here.
            throw ESffError("the sprite's data ends in an empty run");
        }
        out.PutRun(value, count);
        if (stuck) {
            out.RepeatFrom(from);
        }
    }
    return out.Take();
}

std::vector<std::uint8_t> DecodeRle5(std::span<const std::uint8_t> data, std::size_t pixels) {
    TOutput out(pixels);
    if (data.empty()) {
        return {};
    }
    TCursor in(data);
    while (!out.Full()) {
        const bool stuck = in.AtLast();
        const std::size_t from = out.Written();
        int runLength = in.Take();
        int packedRuns = in.Peek() & 0x7F;
        std::uint8_t colour = 0;
        if ((in.Peek() >> 7) != 0) {
            in.Step();
            colour = in.Peek();
        }
        in.Step();
        // The colour runLength + 1 times, then each packed run: a colour and its length - 1.
        out.PutRun(colour, static_cast<std::size_t>(runLength) + 1);
        for (; packedRuns > 0; --packedRuns) {
            colour = in.Peek() & 0x1F;
            runLength = in.Peek() >> 5;
            in.Step();
            out.PutRun(colour, static_cast<std::size_t>(runLength) + 1);
        }
        if (stuck) {
            out.RepeatFrom(from);
        }
    }
    return out.Take();
}

std::vector<std::uint8_t> DecodeLz5(std::span<const std::uint8_t> data, std::size_t pixels) {
    TOutput out(pixels);
    if (data.empty()) {
        return {};
    }
    TCursor in(data);
    std::uint8_t flags = in.Take();
    int flag = 0;
    std::uint8_t recycled = 0;  // the high bits of short copies, four make a distance
    int recycledBits = 0;
    while (!out.Full()) {
        int value = in.Take();
        if ((flags & (1 << flag)) != 0) {
            int count = 0;
            std::size_t distance = 0;
            if ((value & 0x3F) == 0) {
                distance = static_cast<std::size_t>((value << 2 | in.Take()) + 1);
                count = in.Take() + 2;
            } else {
                recycled = static_cast<std::uint8_t>(recycled | ((value & 0xC0) >> recycledBits));
                recycledBits += 2;
                count = value & 0x3F;
                if (recycledBits < 8) {
                    distance = static_cast<std::size_t>(in.Take()) + 1;
                } else {
                    distance = static_cast<std::size_t>(recycled) + 1;
                    recycled = 0;
                    recycledBits = 0;
                }
            }
            out.Copy(distance, static_cast<std::size_t>(count) + 1);
        } else {
            int count = 0;
            if ((value & 0xE0) == 0) {
                count = in.Take() + 8;
            } else {
                count = value >> 5;
                value &= 0x1F;
            }
            out.PutRun(static_cast<std::uint8_t>(value), static_cast<std::size_t>(count));
        }
        if (++flag >= 8) {
            flags = in.Take();
            flag = 0;
        }
    }
    return out.Take();
}

std::vector<std::uint8_t> EncodeRle8(std::span<const std::uint8_t> pixels) {
    std::vector<std::uint8_t> out;
    out.reserve(pixels.size());
    for (std::size_t at = 0; at < pixels.size();) {
        const std::uint8_t value = pixels[at];
        std::size_t run = 1;
        while (run < 63 && at + run < pixels.size() && pixels[at + run] == value) {
            ++run;
        }
        if (run == 1 && (value & 0xC0) != 0x40) {
            out.push_back(value);
        } else {
            out.push_back(static_cast<std::uint8_t>(0x40 | run));
            out.push_back(value);
        }
        at += run;
    }
    return out;
}

}  // namespace kalligon::sff
