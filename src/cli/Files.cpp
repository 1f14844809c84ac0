/*
 * Turns any error met while working on a file into an EFileError that names that file, and writes
 * outputs either to the given std::ostream for "-" or through SaveFileAtomically. ForFile, in the
 * header, wraps each piece of work and calls RethrowForFile from its catch block; WriteFile,
 * WriteFiles, LoadFont and WriteFont all run inside it. WriteFiles nests one atomic save inside
 * another, so that no file is put in place until every file's temporary copy has been filled.
 */
#include "cli/Files.h"

#include "cli/FileError.h"
#include "cli/FontFile.h"
#include "platform/Convert.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Streams.h"

namespace kalligon::cli {

namespace {

// A write-only stream onto standard output's std::ostream: a failure to write is the stream's
// (reported by RunCli once the command is done).
class TOstreamWriter : public TStream {
public:
    explicit TOstreamWriter(std::ostream& out) : FOut(out) {}
    std::size_t Read(void*, std::size_t) override { return 0; }
    std::size_t Write(const void* buffer, std::size_t count) override {
        FOut.write(static_cast<const char*>(buffer), static_cast<std::streamsize>(count));
        FWritten += count;
        return count;
    }
    // Seek cannot move: every call reports the bytes written so far, and Read returns nothing, so
    // the stream only grows forward.
    std::uint64_t Seek(std::int64_t, TSeekOrigin) override { return FWritten; }
    std::uint64_t Size() override { return FWritten; }

private:
    std::ostream& FOut;
    std::uint64_t FWritten = 0;
};

}  // namespace

// Must be called from inside a catch block: the bare throw re-raises the exception being handled
// so that each branch can sort it by type.
void RethrowForFile(const std::string& file) {
    try {
        throw;
    } catch (const EFileError&) {
        throw;
    } catch (const EFileStreamError& e) {
        // A stream error already names its own file, which may not be `file`, so its message and
        // name are kept as they are.
        throw EFileError::Described(e.FileName(), e.what());
    } catch (const EWriteError& e) {
        // A write error that carries no file name is charged to `file`.
        if (!e.FileName().empty()) {
            throw EFileError::Described(e.FileName(), e.what());
        }
        throw EFileError(file, e.what());
    } catch (const std::exception& e) {
        throw EFileError(file, e.what());
    }
}

void WriteFile(const std::string& file, const std::function<void(const TByteSink&)>& produce,
               std::ostream& out) {
    // For "-" there is no temporary copy: pieces go straight to out as they are produced, so an
    // error midway can leave partial output.
    if (file == kStandardStream) {
        // A failure to write is reported once the command is done (RunCli).
        ForFile(file, [&] {
            produce([&](const void* data, std::size_t size) {
                out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
            });
        });
        return;
    }
    ForFile(file, [&] {
        SaveFileAtomically(file, [&](TStream& stream) {
            produce([&](const void* data, std::size_t size) { stream.WriteBuffer(data, size); });
        });
    });
}

void WriteFile(const std::string& file, const void* data, std::size_t size, std::ostream& out) {
    WriteFile(
        file, [&](const TByteSink& sink) { sink(data, size); }, out);
}

void WriteFiles(const TOutputs& outputs, std::ostream& out, std::size_t from) {
    std::size_t next = from;
    // Leading "-" outputs are skipped to find the first real file: for ("-", a.txt, b.txt), next
    // is 1.
    while (next < outputs.size() && outputs[next].first == kStandardStream) {
        ++next;
    }
    // With no real file left, every remaining output is "-", and each is written to out in order.
    if (next == outputs.size()) {
        for (std::size_t i = from; i < outputs.size(); ++i) {
            WriteFile(outputs[i].first, outputs[i].second.data(), outputs[i].second.size(), out);
        }
        return;
    }
    // Named references, not a structured binding: a lambda may not capture one in clang 14.
    const std::string& name = outputs[next].first;
    const auto& bytes = outputs[next].second;
    ForFile(name, [&] {
        SaveFileAtomically(name, [&](TStream& stream) {
            stream.WriteBuffer(bytes.data(), bytes.size());
            // Inside a.txt's save, before it is put in place, the rest (the skipped "-" entries
            // and everything after a.txt) are written by recursion. In the example, b.txt's copy
            // is filled next and "-" is written innermost, after every copy is filled.
            TOutputs rest(outputs.begin() + static_cast<std::ptrdiff_t>(from),
                          outputs.begin() + static_cast<std::ptrdiff_t>(next));
            rest.insert(rest.end(), outputs.begin() + static_cast<std::ptrdiff_t>(next) + 1,
                        outputs.end());
            WriteFiles(rest, out);
        });
    });
}

void LoadFont(TFNT& font, const std::string& file) {
    ForFile(file, [&] { font.LoadFromBytes(file, ReadFileBytes(file)); });
}

// For "-" the font is serialised straight into out through TOstreamWriter rather than collected
// first.
void WriteFont(TFNT& font, const std::string& output, std::ostream& out) {
    if (output == kStandardStream) {
        ForFile(output, [&] {
            TOstreamWriter stream(out);
            font.SaveToStream(stream);
        });
    } else {
        ForFile(output, [&] { font.SaveToFile(output); });
    }
}

void ParseDefinitionOf(const std::string& file, TFontModel& model, const TStringList& lines) {
    int failed = -1;
    try {
        model.ParseDefinition(lines, &failed);
    } catch (const EConvertError& e) {
        throw EFileError(
            file, "definition line " + std::to_string(failed + 1) + ": " + Printable(e.what()));
    }
}

}  // namespace kalligon::cli
