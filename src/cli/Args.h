#pragma once
// The arguments of one kalligon-cli command: its file names, and its options with or without a
// value.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/Exceptions.h"

namespace kalligon::cli {

// A wrong command line: reported with a pointer to --help.
class EUsage : public Exception {
public:
    using Exception::Exception;
};

struct TArgs {
    std::vector<std::string> Positional;
    std::map<std::string, std::string> Values;  // options that take a value
    std::map<std::string, bool> Flags;

    bool Flag(const std::string& name) const { return Flags.count(name) != 0; }
};

// An option that takes a value, and what its value is ("a file name", "a number"...).
struct TValued {
    std::string Name;
    const char* Needs;
};
inline constexpr const char* kFileName = "a file name";

// `valued` options take the next argument (or "--name=value"); `flags` take none. "--" ends the
// options. The value of a file option is never taken from an argument that is itself an option
// ("-" alone, standard output, is a value). Arguments before `from` (the command) are skipped.
// Raises EUsage.
TArgs ParseArgs(const std::vector<std::string>& args, std::size_t from,
                const std::vector<TValued>& valued, const std::vector<std::string>& flags);

std::optional<std::string> Value(const TArgs& args, const std::string& name);

// The file -o or --output names (given once); `missing` is the usage error without one.
std::string RequiredOutput(const TArgs& args, const char* missing);
// The same when a command checks for the output itself: nothing when neither is given.
std::optional<std::string> OptionalOutput(const TArgs& args);

// A whole number from an option, within [low, high]; `range` words them for the error.
std::int32_t OptionNumber(const TArgs& args, const std::string& name, std::int32_t fallback,
                          std::int32_t low, std::int32_t high, const std::string& range);

}  // namespace kalligon::cli
