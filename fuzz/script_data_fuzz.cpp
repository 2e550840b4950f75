// ".luasav" files, read by a script and written back.
#include "fuzz.h"

#include "support/sandbox.h"
#include "support/script_console.h"

namespace {

// Seed and test share this line, so both name the same two variables.
const std::string kPersist = "emu.persistglobalvariables{'v', w = {}} ";

} // namespace

// Runs a script that fills both variables, with gaps, fractions and a table as key, and takes the
// file it leaves.
std::vector<std::string> FuzzSeeds() {
    const Sandbox box;
    ScriptConsole().Run(box.Write(
        "s.lua", kPersist + "v = {1, -1, nil, nil, nil, nil, nil, nil, 300, x = {0.5, 'a', 1e6}} "
                            "w[{}] = true"));
    return {FileText(box.Path("e.s.lua.luasav"))};
}

void FuzzOne(std::string_view input) {
    const Sandbox box;
    ScriptConsole console;
    box.Write("e.s.lua.luasav", input);
    box.Write("d.s.lua.luasav", input);
    console.Run(box.Write("s.lua", kPersist + "print(v, w)"));
    // The events must match exactly, so an error reported as well would fail.
    Require(console.events == "start ok ", "damaged data does not stop a script");
}
