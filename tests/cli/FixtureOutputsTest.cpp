// What the tool gives for every fixture font, held against the record of what it gave before:
// the header and parameters (`info`), the findings (`check`), the text as the game draws it
// (`render`, compared by its pixels and colours, not by the PNG's bytes), and the bytes saved
// after edits (`set`, `slice`). A change of any of them, on purpose or not, shows here.
//
// To record new outputs after a deliberate change:
//     KALLIGON_RECORD_OUTPUTS=1 ./cli_output_tests
// rewrites tests/data/golden/fixture-outputs.txt, to be reviewed in the commit.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <QColor>
#include <QImage>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace kalligon::testing {
namespace {

const std::string kRecord = std::string(KALLIGON_TEST_DATA) + "/golden/fixture-outputs.txt";

std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// Runs the executable; returns its exit status, standard output and error.
TRun Exec(const ScratchDir& dir, const std::vector<std::string>& args) {
    std::string command = Quote(KALLIGON_CLI);
    for (const std::string& arg : args) {
        command += " " + Quote(arg);
    }
    command += " >" + Quote(dir / ".out") + " 2>" + Quote(dir / ".err");
    const int raw = std::system(command.c_str());
    TRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    const Bytes out = ReadBytes(dir / ".out");
    const Bytes err = ReadBytes(dir / ".err");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    return run;
}

// FNV-1a, 64 bits, in hex: short enough for the record, and any change of a byte shows.
class THash {
public:
    void Add(const void* data, std::size_t size) {
        const auto* bytes = static_cast<const std::uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            FValue = (FValue ^ bytes[i]) * 1099511628211ULL;
        }
    }
    void Add(const std::string& text) { Add(text.data(), text.size()); }
    std::string Hex() const {
        std::ostringstream out;
        out << std::hex << FValue;
        return out.str();
    }

private:
    std::uint64_t FValue = 14695981039346656037ULL;
};

std::string HashOf(const std::string& text) {
    THash hash;
    hash.Add(text);
    return hash.Hex();
}

std::string HashOfFile(const std::filesystem::path& file) {
    const Bytes bytes = ReadBytes(file);
    THash hash;
    hash.Add(bytes.data(), bytes.size());
    return std::to_string(bytes.size()) + ":" + hash.Hex();
}

// A picture by what it shows: size, and every pixel's index and that index's colour.
std::string HashOfPicture(const std::filesystem::path& file) {
    const QImage image(QString::fromStdString(file.string()));
    if (image.isNull()) {
        return "unreadable";
    }
    THash hash;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const int index =
                image.format() == QImage::Format_Indexed8 ? image.pixelIndex(x, y) : -1;
            const QRgb colour = image.pixel(x, y);
            hash.Add(&index, sizeof index);
            hash.Add(&colour, sizeof colour);
        }
    }
    return std::to_string(image.width()) + "x" + std::to_string(image.height()) + ":" + hash.Hex();
}

// One line of the record: "font what: status output-hash [file-hash]".
using TOutputs = std::map<std::string, std::string>;

void Record(TOutputs& outputs, const std::string& font, const std::string& what, const TRun& run,
            const std::string& file = "") {
    std::string value = std::to_string(run.status) + " " + HashOf(run.out);
    if (!file.empty()) {
        value += " " + file;
    }
    outputs[font + " " + what] = value;
}

TOutputs Produce() {
    TOutputs outputs;
    const ScratchDir dir;
    // Every printable ASCII character, on three lines, so that each font draws what it maps.
    std::string sample;
    for (char c = '!'; c <= '~'; ++c) {
        sample += c;
        if (c == '?' || c == '_') {
            sample += "\\n";
        }
    }
    for (const std::string& name : kFixtureFonts) {
        const std::string font = kFonts + name + ".fnt";
        const std::filesystem::path out = dir / "out";

        // The outputs that name the font name it by its path, which depends on the checkout.
        const auto withoutPath = [&font](TRun run) {
            for (std::size_t at = run.out.find(font); at != std::string::npos;
                 at = run.out.find(font, at)) {
                run.out.replace(at, font.size(), "FONT");
            }
            return run;
        };
        Record(outputs, name, "info", withoutPath(Exec(dir, {"info", font, "--json"})));
        Record(outputs, name, "check", withoutPath(Exec(dir, {"check", font, "--json"})));

        const struct {
            const char* What;
            std::vector<std::string> Options;
        } renders[] = {
            {"render", {}},
            {"render-bank1", {"--bank", "1"}},
            {"render-center-x3", {"--align", "center", "--scale", "3"}},
            {"render-right-bank2", {"--align", "right", "--bank", "2"}},
        };
        for (const auto& render : renders) {
            std::vector<std::string> args = {"render", font, "-o", out.string() + ".png"};
            args.insert(args.end(), render.Options.begin(), render.Options.end());
            args.insert(args.end(), {"--", sample});
            const TRun run = Exec(dir, args);
            Record(outputs, name, render.What, run,
                   run.status == 0 ? HashOfPicture(out.string() + ".png") : "");
            std::filesystem::remove(out.string() + ".png");
        }

        const struct {
            const char* What;
            std::vector<std::string> Options;
        } edits[] = {
            {"set-nothing", {}},
            {"set-size", {"--size", "9,13"}},
            {"set-spacing-offset", {"--spacing", "2,3", "--offset", "-1,4"}},
            {"set-colors", {"--colors", "16"}},
            {"set-variable", {"--type", "variable"}},
            {"set-fixed", {"--type", "fixed"}},
            {"set-chars", {"--char", "A=3,5", "--char", "new=0,2"}},
        };
        for (const auto& edit : edits) {
            std::vector<std::string> args = {"set", font};
            args.insert(args.end(), edit.Options.begin(), edit.Options.end());
            args.insert(args.end(), {"-o", out.string() + ".fnt"});
            const TRun run = Exec(dir, args);
            Record(outputs, name, edit.What, run,
                   run.status == 0 ? HashOfFile(out.string() + ".fnt") : "");
            std::filesystem::remove(out.string() + ".fnt");
        }

        for (const char* gap : {"1", "3"}) {
            const TRun run = Exec(dir, {"slice", font, "-o", out.string() + ".fnt", "--gap", gap});
            Record(outputs, name, std::string("slice-gap") + gap, run,
                   run.status == 0 ? HashOfFile(out.string() + ".fnt") : "");
            std::filesystem::remove(out.string() + ".fnt");
        }

        const TRun extract = Exec(dir, {"extract", font, "--pcx", out.string() + ".pcx", "--text",
                                        out.string() + ".txt", "--png", out.string() + ".png"});
        Record(outputs, name, "extract", extract,
               extract.status == 0
                   ? HashOfFile(out.string() + ".pcx") + " " + HashOfFile(out.string() + ".txt") +
                         " " + HashOfPicture(out.string() + ".png")
                   : "");
    }
    return outputs;
}

TOutputs ReadRecord() {
    TOutputs outputs;
    std::ifstream in(kRecord);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(": ");
        if (colon != std::string::npos) {
            outputs[line.substr(0, colon)] = line.substr(colon + 2);
        }
    }
    return outputs;
}

TEST(FixtureOutputs, EveryFixtureFontGivesWhatItGaveBefore) {
    const TOutputs produced = Produce();
    if (std::getenv("KALLIGON_RECORD_OUTPUTS") != nullptr) {
        std::ofstream out(kRecord, std::ios::binary | std::ios::trunc);
        for (const auto& [key, value] : produced) {
            out << key << ": " << value << "\n";
        }
        GTEST_SKIP() << "recorded " << produced.size() << " outputs in " << kRecord;
    }
    const TOutputs recorded = ReadRecord();
    ASSERT_FALSE(recorded.empty()) << "no record in " << kRecord;
    for (const auto& [key, value] : recorded) {
        const auto found = produced.find(key);
        if (found == produced.end()) {
            ADD_FAILURE() << key << ": no longer produced";
            continue;
        }
        EXPECT_EQ(found->second, value) << key;
    }
    for (const auto& [key, value] : produced) {
        EXPECT_TRUE(recorded.count(key) == 1) << key << ": not in the record (" << value << ")";
    }
}

}  // namespace
}  // namespace kalligon::testing
