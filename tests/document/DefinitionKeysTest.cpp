// The [Def] keys are read and written through their rows of the key table: every row reads its
// numbers (or the type) into its parameters and writes them back keeping the line's spelling,
// blanks and comment.

#include "document/DefinitionKeys.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "document/FontModel.h"
#include "platform/Exceptions.h"

namespace kalligon {
namespace {

// Starts from New() so any key the text lacks keeps the value New gives, then reads the definition
// lines into the model.
TFontModel Opened(const std::string& bytes) {
    TStringList lines;
    lines.SetText(bytes);
    TFontModel model;
    model.New();
    model.ParseDefinition(lines);
    return model;
}

// Composes the model's whole definition and joins its lines, so tests can compare it byte for byte
// with the text that was read.
std::string Written(const TFontModel& model) {
    TStringList lines;
    model.ComposeDefinition(lines);
    return lines.Text();
}

// "Spacing" as "sPaCiNg": a key is found whatever its capitals.
std::string OddCase(std::string name) {
    // Even positions go to lower case and odd ones to upper, so "Size" becomes "sIzE".
    for (std::size_t i = 0; i < name.size(); ++i) {
        name[i] = static_cast<char>(i % 2 == 0 ? std::tolower(name[i]) : std::toupper(name[i]));
    }
    return name;
}

// The key line sits between a commented line before [Def] and a BankType line with its own
// comment, followed by a map, so a write must carry every neighbouring line through unchanged.
std::string WithKeyLine(const std::string& line) {
    return "; credits\r\n[Def]\r\n" + line +
           "\r\nBankType = palette ;kept\r\n\r\n[Map]\r\nA 0 4\r\n";
}

TEST(DefinitionKeysTest, EveryKeyReadsAndRewritesItsOwnLine) {
    for (const TDefKeyInfo& info : kDefKeys) {
        // Both the odd capitals and the tab after the equals sign must come back unchanged on
        // write.
        const std::string key = OddCase(info.Name) + " =\t";
        std::string value;
        std::string edited;
        // edited is the line after the first field becomes 10 (or the type becomes Fixed): "3, -4"
        // must give "10, -4", keeping the blank after the comma.
        switch (info.Value) {
            case TDefValue::Pair:
                value = "3, -4";
                edited = "10, -4";
                break;
            case TDefValue::Number:
                value = "7";
                edited = "10";
                break;
            case TDefValue::FontType:
                value = "variable";
                edited = "fixed";
                break;
        }
        const std::string text = WithKeyLine(key + value + " ; note");
        TFontModel m = Opened(text);
        switch (info.Value) {
            case TDefValue::Pair:
                EXPECT_EQ(ParameterValue(m, info.Fields[0]), 3) << info.Name;
                EXPECT_EQ(ParameterValue(m, info.Fields[1]), -4) << info.Name;
                break;
            case TDefValue::Number:
                EXPECT_EQ(ParameterValue(m, info.Fields[0]), 7) << info.Name;
                break;
            case TDefValue::FontType:
                EXPECT_EQ(m.FFontType, TFontType::Variable);
                break;
        }
        // An unchanged model writes back exactly the bytes it read, including the trailing " ;
        // note".
        EXPECT_EQ(Written(m), text) << info.Name;

        if (info.Value == TDefValue::FontType) {
            m.SetFontType(TFontType::Fixed);
        } else {
            // Only the first field changes, so a pair's second number must be written as it stood.
            ParameterField(m, info.Fields[0]) = 10;
        }
        EXPECT_EQ(Written(m), WithKeyLine(key + edited + " ; note")) << info.Name;
        // Reading the written text again must give the same parameters the model holds.
        EXPECT_EQ(Opened(Written(m)).Parameters(), m.Parameters()) << info.Name;
    }
}

TEST(DefinitionKeysTest, APairWrittenAsOneNumberStaysOneWhileItsSecondIsZero) {
    for (const TDefKeyInfo& info : kDefKeys) {
        if (info.Value != TDefValue::Pair) {
            continue;
        }
        const std::string key = std::string(info.Name) + " = ";
        // The pair is given as one number, with no comma.
        TFontModel m = Opened(WithKeyLine(key + "-200"));
        EXPECT_EQ(ParameterValue(m, info.Fields[0]), -200) << info.Name;
        EXPECT_EQ(ParameterValue(m, info.Fields[1]), 0) << info.Name;
        ParameterField(m, info.Fields[0]) = 5;
        EXPECT_EQ(Written(m), WithKeyLine(key + "5")) << info.Name;
        ParameterField(m, info.Fields[1]) = 1;
        // Once the second field is nonzero the pair gets a comma; with no blank in the original
        // line to copy, none is written.
        EXPECT_EQ(Written(m), WithKeyLine(key + "5,1")) << info.Name;
    }
}

TEST(DefinitionKeysTest, AKeyATextLacksGetsALineOfItsOwnOnceItsValueIsNotTheDefault) {
    for (const TDefKeyInfo& info : kDefKeys) {
        // A text with no keys writes back unchanged, because values from New() add no line.
        TFontModel m = Opened("[Def]\r\n[Map]\r\nA\r\n");
        EXPECT_EQ(Written(m), "[Def]\r\n[Map]\r\nA\r\n") << info.Name;
        std::string line = std::string(info.Name) + " = ";
        if (info.Value == TDefValue::FontType) {
            m.SetFontType(TFontType::Variable);
            line += "Variable";
        } else {
            ParameterField(m, info.Fields[0]) = 2;
            // A pair whose second field is still 0 is written in full, as "2,0".
            line += info.Value == TDefValue::Pair ? "2,0" : "2";
        }
        const std::string expected = "[Def]\r\n" + line + "\r\n[Map]\r\n";
        // Only the head up to [Map] is compared, because the new line must land directly after the
        // [Def] header.
        EXPECT_EQ(Written(m).substr(0, expected.size()), expected) << info.Name;
    }
}

// What a command line prints and takes for a key: the fixed layout's value text, read back as
// the definition text reads it.
TEST(DefinitionKeysTest, AValueTextReadsBackThroughItsRow) {
    TFontParameters parameters;
    parameters.FCharWidth = 8;
    parameters.FCharHeight = 12;
    parameters.FSpacingX = -1;
    parameters.FColors = 16;
    parameters.FOffsetY = 3;
    // Assumes kDefKeys holds five rows in this order: Size, Spacing, Colors, Offset, Type. Here a
    // pair is always written with both numbers, e.g. SpacingX -1 with SpacingY 0 gives "-1,0".
    const std::string expected[] = {"8,12", "-1,0", "16", "0,3", "Variable"};
    for (std::size_t i = 0; i < kDefKeys.size(); ++i) {
        const std::string text = DefValueText(kDefKeys[i], parameters, TFontType::Variable);
        EXPECT_EQ(text, expected[i]);
        TFontParameters read;
        // The type starts as Fixed, so reading "Variable" must actually change it.
        TFontType type = TFontType::Fixed;
        ReadDefValue(kDefKeys[i], text, read, type);
        EXPECT_EQ(DefValueText(kDefKeys[i], read, type), text);
    }
    struct Case {
        TDefKey key;
        const char* value;
        TFontParameters expected;
    };
    // Blanks, tabs and a trailing ";" comment are skipped. A pair given as one number fills its
    // first field and leaves the second at 0.
    const Case cases[] = {
        {TDefKey::Spacing, " -200 ", {0, 0, -200, 0, 0, 0, 0}},
        {TDefKey::Size, "8 , 9 ;size", {8, 9, 0, 0, 0, 0, 0}},
        {TDefKey::Offset, "\t1,\t-2", {0, 0, 0, 0, 1, -2, 0}},
    };
    for (const Case& c : cases) {
        TFontParameters read;
        TFontType type = TFontType::Fixed;
        ReadDefValue(DefKeyInfo(c.key), c.value, read, type);
        EXPECT_EQ(read, c.expected) << c.value;
    }
    TFontParameters read;
    TFontType type = TFontType::Variable;
    ReadDefValue(DefKeyInfo(TDefKey::Type), "other", read, type);
    EXPECT_EQ(type, TFontType::Variable);  // names no type: nothing changes
    // A non-number for a number key throws EConvertError.
    EXPECT_THROW(ReadDefValue(DefKeyInfo(TDefKey::Colors), "x", read, type), EConvertError);
}

// The rows hold each parameter once, each with the name of the step that changes it.
TEST(DefinitionKeysTest, EveryParameterBelongsToOneKey) {
    // The multiset keeps duplicates, so a parameter held by two rows shows a count of 2.
    std::multiset<TFontParameter> held;
    for (const TDefKeyInfo& info : kDefKeys) {
        for (const TFontParameter parameter : KeyParameters(info)) {
            held.insert(parameter);
            EXPECT_EQ(ParameterKey(parameter), info.Key);
        }
        // Looking a row up by its key must return this very row, so addresses are compared.
        EXPECT_EQ(&DefKeyInfo(info.Key), &info);
    }
    for (const TParameterInfo& info : kParameterInfos) {
        EXPECT_EQ(held.count(info.Parameter), 1U) << info.StepKey;
        EXPECT_EQ(&ParameterInfo(info.Parameter), &info);
        EXPECT_NE(std::string(info.StepKey), "");
    }
    // Each parameter counted once and a total equal to kParameterCount means no row holds anything
    // outside kParameterInfos.
    EXPECT_EQ(held.size(), kParameterCount);
}

}  // namespace
}  // namespace kalligon
