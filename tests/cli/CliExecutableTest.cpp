// Runs the built kalligon-cli as a script would: its exit status, its standard output and
// error, and the files it leaves behind.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "CliTestUtil.h"

namespace kalligon::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Builds one argument for the POSIX shell that std::system runs: the text goes inside single
// quotes, where nothing is expanded, and each single quote in it becomes '\'' (close, escaped
// quote, reopen). For example, it's becomes 'it'\''s', so spaces, $ and * in paths reach the tool
// unchanged.
std::string Quote(const std::string& arg) {
    std::string quoted = "'";
    for (const char c : arg) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

// How to start the tool: which executable, with what in its environment and on standard input.
struct TStart {
    // Defaults to the built executable; WithoutThePictureModuleOnlyPicturesFail swaps in a copy
    // elsewhere.
    std::string Program = KALLIGON_CLI;
    // Put in front of the command unquoted, so the shell takes each NAME=value as an assignment
    // for that one command only; empty leaves only a leading space.
    std::string Environment;  // "NAME=value ..." before the command
    // Empty means no redirection, and the tool shares the test's own standard input.
    std::string Input;        // a file for standard input
};

// Standard output goes to `stdoutTo` when given (and is then not read back).
TRun Exec(const ScratchDir& dir, const std::vector<std::string>& args,
          const std::string& stdoutTo = "", const TStart& start = {}) {
    std::string command = start.Environment + " " + Quote(start.Program);
    for (const std::string& arg : args) {
        command += " " + Quote(arg);
    }
    if (!start.Input.empty()) {
        command += " <" + Quote(start.Input);
    }
    // Standard error always goes to the scratch .err file; redirecting standard output to a path
    // such as /dev/full lets a test watch the tool's own write failures.
    command +=
        " >" + Quote(stdoutTo.empty() ? dir / ".out" : stdoutTo) + " 2>" + Quote(dir / ".err");
    // std::system returns a wait status, not the exit code; a run ended by a signal becomes -1,
    // which matches no expected status.
    const int raw = std::system(command.c_str());
    TRun run;
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    // When standard output went elsewhere, nothing is read back and out stays empty.
    const Bytes out = stdoutTo.empty() ? ReadBytes(dir / ".out") : Bytes();
    const Bytes err = ReadBytes(dir / ".err");
    run.out.assign(out.begin(), out.end());
    run.err.assign(err.begin(), err.end());
    // Both capture files are removed after every run, also when .out was never made, so the
    // scratch directory holds only what the tool wrote; ExtractThenPackEveryFixtureFont counts on
    // that.
    std::remove((dir / ".out").c_str());
    std::remove((dir / ".err").c_str());
    return run;
}

// Each fixture font goes out as PCX, text and PNG, and the PCX and text are packed back into a
// font whose image and text sections must equal the original's.
TEST(CliExecutable, ExtractThenPackEveryFixtureFont) {
    ScratchDir dir;
    for (const std::string& name : kFixtureFonts) {
        SCOPED_TRACE(name);
        const std::string font = kFonts + name + ".fnt";
        // A successful extract prints nothing on either stream.
        const TRun extract = Exec(dir, {"extract", font, "--pcx", dir / (name + ".pcx"), "--text",
                                        dir / (name + ".txt"), "--png", dir / (name + ".png")});
        ASSERT_EQ(extract.status, 0) << extract.err;
        EXPECT_THAT(extract.out, IsEmpty());
        EXPECT_THAT(extract.err, IsEmpty());

        const TRun pack = Exec(dir, {"pack", "--text", dir / (name + ".txt"), "--pcx",
                                     dir / (name + ".pcx"), "-o", dir / (name + ".fnt")});
        ASSERT_EQ(pack.status, 0) << pack.err;
        const Bytes original = ReadBytes(font);
        const Bytes packed = ReadBytes(dir / (name + ".fnt"));
        EXPECT_EQ(ImageSection(packed), ImageSection(original));
        EXPECT_EQ(TextSection(packed), TextSection(original));

        // The packed font checks the same as the original, apart from the file name.
        const TRun before = Exec(dir, {"check", font});
        const TRun after = Exec(dir, {"check", dir / (name + ".fnt")});
        EXPECT_EQ(after.status, before.status);
        std::string expected = before.out;
        // Every occurrence of the original path in the report is replaced by the packed path, so
        // the two reports may differ only in the file name; at gets its value in the condition
        // before each use.
        for (std::size_t at; (at = expected.find(font)) != std::string::npos;) {
            expected.replace(at, font.size(), dir / (name + ".fnt"));
        }
        EXPECT_EQ(after.out, expected);
    }
    // The PNGs and text files are all there, nothing else was left behind (no temporary files).
    EXPECT_EQ(dir.Files().size(), 4 * kFixtureFonts.size());
}

// The cases set the exit codes: 0 for success, 1 when check finds problems in a readable font
// (jg.fnt), and 2 for usage errors and unreadable input, which wins even when another file gave 1.
TEST(CliExecutable, ExitStatusAndStreams) {
    ScratchDir dir;
    struct Case {
        std::vector<std::string> args;
        int status;
        bool out;  // something on standard output
        bool err;  // something on standard error
    };
    const std::vector<Case> cases = {
        {{"--help"}, 0, true, false},
        {{}, 2, false, true},
        {{"bogus"}, 2, false, true},
        {{"check", kFonts + "name1.fnt", kFonts + "wins.fnt"}, 0, false, false},
        {{"check", kFonts + "jg.fnt"}, 1, true, false},
        {{"check", kFonts + "jg.fnt", dir / "missing.fnt"}, 2, true, true},
        {{"info", kFonts + "wins.fnt"}, 0, true, false},
        {{"info", "--json", kFonts + "wins.fnt"}, 0, true, false},
        {{"info", dir / "missing.fnt"}, 2, false, true},
        {{"convert", kPictures + "icon-8x1.pcx", dir / "icon.gif"}, 0, false, false},
        {{"convert", kPictures + "rgb-8x3.pcx", dir / "rgb.gif"}, 2, false, true},
        {{"convert", kPictures + "cga-2x1.pcx", dir / "cga.png"}, 2, false, true},
    };
    for (const Case& c : cases) {
        // Joins the arguments into a label for the failure messages.
        std::string label;
        for (const std::string& arg : c.args) {
            label += arg + " ";
        }
        const TRun run = Exec(dir, c.args);
        EXPECT_EQ(run.status, c.status) << label << "\n" << run.err;
        EXPECT_EQ(!run.out.empty(), c.out) << label;
        EXPECT_EQ(!run.err.empty(), c.err) << label;
        // Only failures that got past the command name must carry the tool's prefix; no arguments
        // or a lone unknown command are not held to it.
        if (c.err && c.status == 2 && c.args.size() > 1) {
            EXPECT_THAT(run.err, HasSubstr("kalligon-cli: ")) << label;
        }
    }
}

TEST(CliExecutable, StandardOutputNamedAsAFileAndAFullDisk) {
    ScratchDir dir;
    const std::string font = kFonts + "rush.fnt";
    // /dev/stdout is a link into /proc: written through, never replaced by a file.
    const TRun text = Exec(dir, {"extract", font, "--text", "/dev/stdout"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_EQ(Bytes(text.out.begin(), text.out.end()), TextSection(ReadBytes(font)));
    // The previous step only proves anything while /dev/stdout is a link, so that is checked as
    // well.
    EXPECT_TRUE(std::filesystem::is_symlink("/dev/stdout"));

    // The message the C library gives for ENOSPC.
    const std::string full = "No space left on device";
    for (const std::vector<std::string>& args : {std::vector<std::string>{"info", font},
                                                 {"check", kFonts + "jg.fnt"},
                                                 {"extract", font, "--png", "-"}}) {
        SCOPED_TRACE(args[0]);
        // Every write to /dev/full fails with ENOSPC; each command that prints to standard output,
        // including a PNG sent to "-", must report it as standard output and exit 2.
        const TRun run = Exec(dir, args, "/dev/full");
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.err, "kalligon-cli: standard output: " + full + "\n");
    }
    // Named as the output file itself, /dev/full must be reported under its own path instead.
    const TRun direct = Exec(dir, {"extract", font, "--text", "/dev/full"});
    EXPECT_EQ(direct.status, 2);
    EXPECT_EQ(direct.err, "kalligon-cli: Cannot write file \"/dev/full\". " + full + "\n");
    // The device must still be a character file, not a regular file the tool put in its place.
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/full"));
}

// The libraries the dynamic loader reports loading (LD_DEBUG=files), one name per line.
std::string LoadedLibraries(const std::string& loaderLog) {
    std::string names;
    std::size_t at = 0;
    while ((at = loaderLog.find("file=", at)) != std::string::npos) {
        // Steps past the five characters of "file=".
        at += 5;
        // When no space or line break follows, find_first_of gives npos and substr takes the rest
        // of the log.
        names += loaderLog.substr(at, loaderLog.find_first_of(" \n", at) - at) + "\n";
    }
    return names;
}

TEST(CliExecutable, CommandsWithoutPngBmpOrGifLoadNoQt) {
    ScratchDir dir;
    const std::string font = kFonts + "name1.fnt";
    // Makes the PCX and text that the pack and convert cases read.
    const TRun extract =
        Exec(dir, {"extract", font, "--pcx", dir / "a.pcx", "--text", dir / "a.txt"});
    ASSERT_EQ(extract.status, 0) << extract.err;
    struct Case {
        std::vector<std::string> args;
        bool qt;  // PNG, BMP or GIF: Qt comes in with the picture module
    };
    const std::vector<Case> cases = {
        {{"info", font}, false},
        {{"info", "--json", font}, false},
        {{"check", font}, false},
        {{"set", font, "--colors", "200", "-o", dir / "set.fnt"}, false},
        {{"slice", font, "-o", "-"}, false},
        {{"extract", font, "--pcx", dir / "b.pcx", "--text", dir / "b.txt"}, false},
        {{"pack", "--text", dir / "a.txt", "--pcx", dir / "a.pcx", "-o", dir / "p.fnt"}, false},
        {{"convert", dir / "a.pcx", dir / "c.pcx"}, false},
        {{"convert", dir / "a.pcx", dir / "c.png"}, true},
        {{"extract", font, "--png", dir / "e.png"}, true},
        {{"render", font, "AB", "-o", dir / "r.png"}, true},
    };
    for (const Case& c : cases) {
        // The loader log goes to standard error, so run.err holds it mixed with the tool's own
        // messages.
        const TRun run = Exec(dir, c.args, "", {KALLIGON_CLI, "LD_DEBUG=files", ""});
        const std::string loaded = LoadedLibraries(run.err);
        EXPECT_EQ(run.status, 0) << c.args[0] << "\n" << run.err;
        // Qt and the picture module must both be loaded exactly when a PNG, BMP or GIF is read or
        // written.
        EXPECT_EQ(loaded.find("libQt6") != std::string::npos, c.qt) << c.args[0] << "\n" << loaded;
        EXPECT_EQ(loaded.find("libkalligon_cli_pictures.so") != std::string::npos, c.qt)
            << c.args[0];
    }
}

TEST(CliExecutable, WithoutThePictureModuleOnlyPicturesFail) {
    // The executable alone, away from the module built beside it.
    ScratchDir dir;
    const std::string alone = dir / "kalligon-cli";
    // The owner execute bit is added so the copy runs whatever permissions copy_file carried over.
    std::filesystem::copy_file(KALLIGON_CLI, alone);
    std::filesystem::permissions(alone, std::filesystem::perms::owner_exec,
                                 std::filesystem::perm_options::add);
    // The copied program, with no extra environment and no standard input redirection.
    const TStart start{alone, "", ""};
    const std::string font = kFonts + "name1.fnt";

    // Commands that touch only FNT and PCX still work without the module.
    const TRun info = Exec(dir, {"info", font}, "", start);
    EXPECT_EQ(info.status, 0) << info.err;
    const TRun pcx = Exec(dir, {"extract", font, "--pcx", dir / "a.pcx"}, "", start);
    EXPECT_EQ(pcx.status, 0) << pcx.err;

    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"extract", font, "--png", dir / "a.png"},
          {"convert", dir / "a.pcx", dir / "a.gif"},
          {"render", font, "AB", "-o", dir / "r.png"}}) {
        const TRun run = Exec(dir, args, "", start);
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_THAT(run.err, HasSubstr("picture module")) << args[0];
    }
    // A failed picture command leaves no partial output file behind.
    EXPECT_FALSE(std::filesystem::exists(dir / "a.png"));
    EXPECT_FALSE(std::filesystem::exists(dir / "a.gif"));
    EXPECT_FALSE(std::filesystem::exists(dir / "r.png"));
}

TEST(CliExecutable, RenderTakesItsTextFromStandardInput) {
    ScratchDir dir;
    const std::string font = kFonts + "name1.fnt";
    // CR LF and LF line breaks both read as line breaks from standard input.
    WriteText(dir / "text", "AB\r\nCD\n");
    const TRun piped = Exec(dir, {"render", font, "--text-file", "-", "-o", dir / "piped.png"}, "",
                            {KALLIGON_CLI, "", dir / "text"});
    ASSERT_EQ(piped.status, 0) << piped.err;
    // The argument holds a backslash and an n, not a line break; it must draw the same two lines
    // as the piped file.
    const TRun given = Exec(dir, {"render", font, "AB\\nCD", "-o", dir / "given.png"});
    ASSERT_EQ(given.status, 0) << given.err;
    EXPECT_EQ(ReadBytes(dir / "piped.png"), ReadBytes(dir / "given.png"));
}

}  // namespace
}  // namespace kalligon::testing
