#pragma once
// What the commands share for their files: errors that name the file worked on, outputs written
// only once complete (standard output for "-"), and a font read for editing and written back.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "document/Fnt.h"
#include "document/FontModel.h"
#include "platform/StringList.h"

namespace kalligon::cli {

inline constexpr const char* kProgram = "kalligon-cli";

// Any error raised while working on `file`, as an EFileError: one that already carries its
// file keeps it (an open error may concern another file than the one being worked on).
[[noreturn]] void RethrowForFile(const std::string& file);

template <class F>
auto ForFile(const std::string& file, F&& work) -> decltype(work()) {
    try {
        return work();
    } catch (...) {
        RethrowForFile(file);
    }
}

// Receives an output file's bytes piece by piece, in order.
using TByteSink = std::function<void(const void* data, std::size_t size)>;

// Writes an output that `produce` hands to its sink piece by piece: "-" is standard output, any
// other name goes through SaveFileAtomically. An error while producing names the file, and
// leaves a file that existed as it was.
void WriteFile(const std::string& file, const std::function<void(const TByteSink&)>& produce,
               std::ostream& out);
void WriteFile(const std::string& file, const void* data, std::size_t size, std::ostream& out);

// Output files and their bytes, held by the caller until they are written.
using TOutputs = std::vector<std::pair<std::string, std::string_view>>;

// Writes several outputs, all or none: each file's temporary copy is made and filled inside the
// one before it, so that any that cannot be made or written leaves every file as it was; only
// once all are made are they put in place, and standard output written.
void WriteFiles(const TOutputs& outputs, std::ostream& out, std::size_t from = 0);

// Reads the font file `file` once into `font` (TFNT::LoadFromBytes). Raises EFileError.
void LoadFont(TFNT& font, const std::string& file);
// The font as a file, or on standard output for "-" (written as it is made).
void WriteFont(TFNT& font, const std::string& output, std::ostream& out);

// Reads `lines` into `model` as the editor does. A [Def] value the editor cannot read is an
// error naming the file and the line: nothing is made from a text read only in part.
void ParseDefinitionOf(const std::string& file, TFontModel& model, const TStringList& lines);

}  // namespace kalligon::cli
