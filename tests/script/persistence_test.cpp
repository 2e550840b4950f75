/*
 * Checks how a script's global variables survive from one run to the next. Each test runs small
 * scripts under the same file name, so a later run finds the files that an earlier one left. One
 * file keeps the values and another the defaults they were declared with, and tests compare these
 * bytes, plant damaged ones or read the values back through print. What decides the outcome is
 * whether a run ends normally, fails, or is stopped.
 */
#include "kelmaron/files.h"
#include "script/data_blocks.h"
#include "support/file_size_limit.h"
#include "support/sandbox.h"
#include "support/script_console.h"

#include <gmock/gmock.h>

namespace {

using testing::HasSubstr;
using testing::StartsWith;

constexpr char kValues[] = "e.test.lua.luasav";
constexpr char kDefaults[] = "d.test.lua.luasav";

class Persistence : public testing::Test {
protected:
    std::string Run(const std::string& code) { return console.Run(box.Write("test.lua", code)); }
    // A missing file reads as no bytes, so a comparison fails plainly instead of ending the test
    // program.
    Bytes File(const std::string& name) { return KLRN_ReadFile(box.Path(name)).value_or(Bytes{}); }

    // A file whose only block holds this value for the variable v.
    static Bytes FileWith(Bytes value) {
        // The same two bytes lead each stored value, so cases list only what follows them.
        value.insert(value.begin(), {9, 1});
        return WriteDataBlocks({{DataKey("v"), value}});
    }

    const std::string persist = "emu.persistglobalvariables{'v'} ";
    Sandbox box;
    ScriptConsole console;
};

TEST_F(Persistence, AValueComesBackUntilItsDefaultChanges) {
    Run("emu.persistglobalvariables{score = 0} score = score + 7");
    // The two files differ in their last byte alone: 7 is what the script left behind, 0 the
    // default it declared.
    EXPECT_EQ(File(kValues), (Bytes{0x51, 0x37, 0x99, 0x32, 4, 0, 0, 0, 9, 1, 0x21, 7}));
    EXPECT_EQ(File(kDefaults), (Bytes{0x51, 0x37, 0x99, 0x32, 4, 0, 0, 0, 9, 1, 0x21, 0}));

    // The stored 7 counts only while the declared default is still 0. Once the script declares 1,
    // the old value is dropped and the new default shows.
    EXPECT_THAT(Run("emu.persistglobalvariables{score = 0} print(score)"), StartsWith("7\r\n"));
    EXPECT_THAT(Run("emu.persistglobalvariables{score = 1} print(score)"), StartsWith("1\r\n"));

    // A run that ends normally without declaring variables removes both files.
    Run("");
    EXPECT_FALSE(FileExists(box.Path(kValues)) || FileExists(box.Path(kDefaults)));
}

TEST_F(Persistence, ADefaultTableIsRecognisedWhateverItsOrder) {
    // The walk through a table's hash part has no fixed order, so the defaults may be written
    // differently each time. If that counted as a change, t.n would start from 0 again and print 1
    // instead of 2.
    const std::string code = "emu.persistglobalvariables{t = {n = 0, up = 1, down = 2, left = 3, "
                             "right = 4, [3] = 1, [2] = 1, [1] = 1}} t.n = t.n + 1 print(t.n)";
    Run(code);
    EXPECT_THAT(Run(code), StartsWith("2\r\n"));
}

TEST_F(Persistence, ValuesHaveTheirStoredForm) {
    const struct {
        std::string value;
        Bytes stored;
        // Defaults to the source text, and is given only where the value returns in another form,
        // such as text cut at its zero byte.
        std::string readBack = value;
    } cases[] = {
        {"true", {0x01, 1}},
        {"300", {0x1F, 0x2C, 0x01}},
        {"-1", {0x20, 0xFF, 0xFF}},
        {"-70000", {0x1E, 0x90, 0xEE, 0xFE, 0xFF}},
        {"2147483648", {0x03, 0, 0, 0, 0, 0, 0, 0xE0, 0x41}},
        {"0.5", {0x03, 0, 0, 0, 0, 0, 0, 0xE0, 0x3F}},
        {"'a\\0b'", {0x04, 'a', 0}, "a"},
        {"{1, x=2}", {0x45, 1, 1, 0x21, 1, 0x04, 'x', 0, 0x21, 2}},
        {"{1, nil, 3}", {0x41, 3, 0x21, 1, 0, 0x21, 3}, "{1, [3]=3}"},
        {"{1, 2, nil, nil, nil, nil, nil, nil, 9}",
         {0x41, 9, 0x21, 1, 0x21, 2, 0x22, 6, 0, 0, 0, 0x21, 9},
         "{1, 2, [9]=9}"},
        {"{} v[1] = v", {0x41, 1, 0x40}, "{{}}"},
    };
    for (const auto& [value, stored, readBack] : cases) {
        Run(persist + "v = " + value);
        EXPECT_EQ(File(kValues), FileWith(stored)) << value;
        EXPECT_EQ(Run(persist + "print(v)"), readBack + "\r\n" + console.kFinished);
    }
}

TEST_F(Persistence, NoPairIsLostWhenTheArrayLiesInTheHashPart) {
    // Keys written as [1] and [2] land in the table's hash part, where a reader that treats them
    // as array items could skip or double them. Five letters and three numbers make eight pairs.
    Run(persist + "v = {a = 1, b = 1, c = 1, d = 1, e = 1, [1] = 1, [2] = 1, [0] = 1}");
    EXPECT_THAT(Run(persist + "n = 0 for _ in pairs(v) do n = n + 1 end print(n)"),
                StartsWith("8\r\n"));
}

TEST_F(Persistence, WhatCannotBeStoredIsReported) {
    EXPECT_THAT(Run("emu.persistglobalvariables{f = print}"),
                HasSubstr("'string' = 'function' entries are not allowed"));
    // Only the pair with the function key is lost. The next run warns about it and still gets
    // kept=2.
    EXPECT_THAT(Run(persist + "v = {[print] = 1, kept = 2}"),
                HasSubstr("values of type \"function\" are not allowed to be returned"));
    EXPECT_THAT(Run(persist + "print(v)"), HasSubstr("might be corrupted.\r\n{kept=2}"));

    // The nesting goes far beyond what is stored; following v[1] after reloading finds 200 levels.
    EXPECT_THAT(Run(persist + "for _ = 1, 100000 do v = {v} end"), HasSubstr("too deep"));
    EXPECT_THAT(Run(persist + "n = 0 while v[1] do v, n = v[1], n + 1 end print(n)"),
                StartsWith("200\r\n"));
}

TEST_F(Persistence, ARunThatFailsKeepsWhatItDidNotReach) {
    const std::string second = "emu.persistglobalvariables{w = 0} ";
    Run(persist + second + "v, w = 1, 2");
    // Neither a script that does not compile nor one that fails before declaring anything touches
    // the files. The next run reaches only v before its error, so v becomes 3 while w keeps its 2.
    Run("typo typo");
    Run("error()");
    Run(persist + "v = 3 error()");
    EXPECT_THAT(Run(persist + second + "print(v, w)"), StartsWith("3 2\r\n"));
}

TEST_F(Persistence, AFailedWriteIsShownAndKeepsTheOldFiles) {
    Run(persist + "v = 1");
    const std::string script = box.Write("test.lua", persist + "v = ('x'):rep(100)");
    {
        // A value of 100 characters cannot fit in 64 bytes. The limit ends with this block, so the
        // run after it can write normally.
        const FileSizeLimit diskFull(64);
        EXPECT_THAT(console.Run(script),
                    HasSubstr("the script's variables could not be saved. Error writing to"));
    }
    EXPECT_THAT(Run(persist + "print(v)"), StartsWith("1\r\n"));
}

TEST_F(Persistence, FilesLieBesideTheirOwnScriptUnderItsKey) {
    // A key given to a save state function replaces the script's name in the file name. The
    // callbacks keep the script running, so its variables are not written until StopScript, after
    // a script from another folder has started. The file must still land beside the first one.
    Run("savestate.registersave(print, 'k') savestate.registerload(print, 'other') " + persist);
    Sandbox elsewhere;
    ScriptConsole later(2);
    later.Run(elsewhere.Write("other.lua", ""));
    StopScript(console.id);
    EXPECT_EQ(File("e.EEB86A80.luasav"), FileWith({0x00}));
}

TEST_F(Persistence, DamagedDataIsSurvived) {
    const std::string corrupt = "The save state's Lua save data file seems to be corrupted.\r\n";
    Bytes deep;
    // Each pair opens a table with one item, so this is 100,000 tables deep and would exhaust the
    // stack if reading simply recursed to the end.
    for (int level = 0; level < 100000; ++level)
        deep.insert(deep.end(), {0x41, 1});

    // Values that break off or claim far more data than follows give a warning, and what was read
    // before that is kept, as in {5}. An overlong run of nils and pairs whose key is nil or NaN,
    // which Lua forbids as keys, are skipped without one.
    const std::pair<Bytes, std::string> cases[] = {
        {{}, corrupt + "nil"},
        {{0x77}, corrupt + "nil"},
        {{0x03, 1, 2}, corrupt + "nil"},
        {{0x04, 'a'}, corrupt + "nil"},
        {{0x4C, 0xFF, 0xFF, 0xFF, 0x7F}, corrupt + "nil"},
        {{0x43, 0xFF, 0xFF, 0xFF, 0x7F, 0x21, 5}, corrupt + "{5}"},
        {{0x41, 9, 0x22, 0xFF, 0xFF, 0xFF, 0xFF}, "{}"},
        {{0x44, 2, 0x00, 0x21, 1, 0x03, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F, 0x21, 2}, "{}"}, // nil, NaN
        {deep, corrupt + "{{{"},
    };
    for (const auto& [value, shown] : cases) {
        box.Write(kValues, FileWith(value));
        EXPECT_THAT(Run(persist + "print(v)"), StartsWith(shown));
    }

    // Here the block itself is a byte short, not just the value inside it. It is treated as
    // absent, so v is nil and no warning appears.
    Bytes cut = FileWith({0x21, 5});
    cut.pop_back();
    box.Write(kValues, cut);
    EXPECT_EQ(Run(persist + "print(v)"), "nil\r\n" + console.kFinished);
}

} // namespace
