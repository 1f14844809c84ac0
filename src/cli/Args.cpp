/*
 * Splits a command's arguments into file names, options with a value and flags, then reads typed
 * results from them. ParseArgs walks the arguments once from `from`, checking each against the
 * caller's tables of valued options and flags, and builds a TArgs. Value, OptionalOutput,
 * RequiredOutput and OptionNumber only look things up in that TArgs, raising EUsage on a conflict
 * or a bad number.
 */
#include "cli/Args.h"

#include <string_view>

namespace kalligon::cli {

TArgs ParseArgs(const std::vector<std::string>& args, std::size_t from,
                const std::vector<TValued>& valued, const std::vector<std::string>& flags) {
    TArgs parsed;
    const auto valuedOption = [&](const std::string& name) -> const TValued* {
        for (const TValued& option : valued) {
            if (option.Name == name) {
                return &option;
            }
        }
        return nullptr;
    };
    const auto isFlag = [&](const std::string& name) {
        for (const std::string& flag : flags) {
            if (flag == name) {
                return true;
            }
        }
        return false;
    };
    // Decides whether an argument would itself read as an option, so that a file option refuses to
    // take it as its value. That holds for "--", for a known flag or valued name (compared on the
    // text before any '='), and for any argument starting with "--" even if unknown. An unknown
    // short "-x" and a lone "-" do not count, so both can be file names.
    const auto isOption = [&](const std::string& arg) {
        const std::string name = arg.substr(0, arg.find('='));
        return arg.size() >= 2 && arg[0] == '-' &&
               (arg == "--" || isFlag(name) || valuedOption(name) != nullptr ||
                arg.rfind("--", 0) == 0);
    };
    bool optionsEnded = false;
    for (std::size_t i = from; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // After "--", and for "-" or any argument not starting with '-', the argument is a file
        // name; "-" lands here because it is shorter than two characters.
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            parsed.Positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> value;
        const std::size_t equals = arg.find('=');
        // Only long options split at '=': "--pcx=a.pcx" gives name "--pcx" and value "a.pcx",
        // while "-o=x" keeps the whole text as its name and is reported as unknown.
        if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
        }
        const TValued* option = valuedOption(name);
        // A flag written with '=' has a value, so it falls through to the valued lookup and,
        // unless it is also declared valued, to the unknown-option error.
        if (isFlag(name) && !value) {
            parsed.Flags[name] = true;
        } else if (option != nullptr) {
            if (!value) {
                const bool isFile = std::string_view(option->Needs) == kFileName;
                // A separated value is missing at the end of the arguments. For a file option it
                // is also refused when the next argument reads as an option, so "-o --json" fails
                // instead of writing a file named "--json".
                if (i + 1 >= args.size() || (isFile && isOption(args[i + 1]))) {
                    throw EUsage("option " + name + " needs " + option->Needs);
                }
                value = args[++i];
            }
            // An empty value, from "--name=" or an empty next argument, is refused like a missing
            // one.
            if (value->empty()) {
                throw EUsage("option " + name + " needs " + option->Needs);
            }
            // The same name given twice is an error rather than the last one winning. -o and
            // --output are distinct names here, so that pair is checked by OptionalOutput.
            if (parsed.Values.count(name) != 0) {
                throw EUsage("option " + name + " given twice");
            }
            parsed.Values[name] = *value;
        } else {
            throw EUsage("unknown option " + arg);
        }
    }
    return parsed;
}

std::optional<std::string> Value(const TArgs& args, const std::string& name) {
    const auto found = args.Values.find(name);
    if (found == args.Values.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::optional<std::string> OptionalOutput(const TArgs& args) {
    const auto output = Value(args, "-o");
    const auto longOutput = Value(args, "--output");
    if (output && longOutput) {
        throw EUsage("give the output file once");
    }
    return output ? output : longOutput;
}

std::string RequiredOutput(const TArgs& args, const char* missing) {
    const auto output = OptionalOutput(args);
    if (!output) {
        throw EUsage(missing);
    }
    return *output;
}

std::int32_t OptionNumber(const TArgs& args, const std::string& name, std::int32_t fallback,
                          std::int32_t low, std::int32_t high, const std::string& range) {
    const auto value = Value(args, name);
    if (!value) {
        return fallback;
    }
    std::size_t used = 0;
    long number = 0;
    try {
        // stol skips leading spaces and stops at the first character it cannot read: "12x" gives
        // used 2 against size 3 and is refused. Text it cannot read at all, or a number beyond
        // long's range, throws and is treated as used 0.
        number = std::stol(*value, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // With low 1 and high 16, "0" and "17" are refused, and so is "", which never reaches here
    // because ParseArgs refuses empty values.
    if (used == 0 || used != value->size() || number < low || number > high) {
        throw EUsage("option " + name + " takes " + range + ", not '" + *value + "'");
    }
    // The cast keeps the value, since it already lies within [low, high], both of them int32.
    return static_cast<std::int32_t>(number);
}

}  // namespace kalligon::cli
