/*
 * Turns the keys bound to each pad into pad words, and loads and saves those bindings. One table
 * ties each ini key to a mapping field, its buttons and its traits, and loading, saving, pressing,
 * autohold and counting all walk it. ApplyAutoholdKey flips bits in g_autohold as keys go down,
 * and ComputePadStates later combines them with the keys then pressed.
 */
#include "app/pad_mapping.h"

#include "kelmaron/format.h"
#include "kelmaron/ini_file.h"

JoypadTable g_joypadMapping;
std::array<uint32_t, kMappedPads> g_padStates;
std::array<uint32_t, kMappedPads> g_autohold;

namespace {

constexpr int kAutoholds = 1;    // the key toggles its button while the Autohold key is held
constexpr int kHasSecondKey = 2; // the turbo row's field presses the same button

struct FieldInfo {
    const char* iniKey;
    JoypadField field;
    uint32_t buttons;
    int traits;
};

// The directions lack kHasSecondKey because the turbo row keeps other keys in those fields: with
// it, the clear-all key would also press Right.
constexpr FieldInfo kFields[] = {
    {"Left", &JoypadMapping::Left, Pad::Left, kAutoholds},
    {"Right", &JoypadMapping::Right, Pad::Right, kAutoholds},
    {"Up", &JoypadMapping::Up, Pad::Up, kAutoholds},
    {"Down", &JoypadMapping::Down, Pad::Down, kAutoholds},
    {"Left_Up", &JoypadMapping::Left_Up, Pad::Left | Pad::Up, 0},
    {"Left_Down", &JoypadMapping::Left_Down, Pad::Left | Pad::Down, 0},
    {"Right_Up", &JoypadMapping::Right_Up, Pad::Right | Pad::Up, 0},
    {"Right_Down", &JoypadMapping::Right_Down, Pad::Right | Pad::Down, 0},
    {"Run", &JoypadMapping::Run, Pad::Run, kAutoholds | kHasSecondKey},
    {"Select", &JoypadMapping::Select, Pad::Select, kAutoholds | kHasSecondKey},
    {"Lid", &JoypadMapping::Lid, Pad::Down, kHasSecondKey},
    {"Debug", &JoypadMapping::Debug, Pad::Left, kHasSecondKey},
    {"I", &JoypadMapping::I, Pad::I, kAutoholds | kHasSecondKey},
    {"II", &JoypadMapping::II, Pad::II, kAutoholds | kHasSecondKey},
    {"X", &JoypadMapping::X, Pad::X, kAutoholds | kHasSecondKey},
    {"Y", &JoypadMapping::Y, Pad::Y, kAutoholds | kHasSecondKey},
    {"L", &JoypadMapping::L, Pad::L, kAutoholds | kHasSecondKey},
    {"R", &JoypadMapping::R, Pad::R, kAutoholds | kHasSecondKey},
};

constexpr JoypadMapping kFirstPadDefaults = {
    .Left = Key::Left,
    .Right = Key::Right,
    .Up = Key::Up,
    .Down = Key::Down,
    .Run = Key::Enter,
    .Select = Key::RightShift,
    .I = 'F',
    .II = 'D',
    .X = 'S',
    .Y = 'A',
    .L = 'Q',
    .R = 'W',
};

std::string SectionName(int record) {
    return Format("Controller%d", record);
}

const JoypadMapping& TurboRow(int pad) {
    return g_joypadMapping[kMappedPads + pad];
}

bool IsPressed(KeyCode key) {
    // The tapped bit catches a key that went down and up between two reads. Joystick codes lie
    // past the bitset, hence the range check.
    return !IsKeyUp(key) || (key < kKeyboardKeys && g_keyboard.tapped[key]);
}

uint32_t PadWord(int pad) {
    const JoypadMapping& keys = g_joypadMapping[pad];
    const JoypadMapping& turbo = TurboRow(pad);
    if (!keys.Enabled)
        return 0;

    uint32_t word = g_autohold[pad];
    // Keys pressed along with Autohold choose buttons to hold, so they do not reach the game
    // themselves.
    if (IsPressed(turbo.*kAutoholdKey))
        return word;
    // Exclusive-or, so that pressing an autoheld button lets it go.
    for (const auto& [iniKey, field, buttons, traits] : kFields)
        if (IsPressed(keys.*field) || ((traits & kHasSecondKey) && IsPressed(turbo.*field)))
            word ^= buttons;
    return word;
}

} // namespace

void LoadJoypadMapping() {
    const IniBatch batch;
    // The other records start with every key at None.
    g_joypadMapping = {kFirstPadDefaults};
    for (int record = 0; record < std::ssize(g_joypadMapping); ++record) {
        JoypadMapping& keys = g_joypadMapping[record];
        keys.Enabled = record < kMappedPads;
        // Here -1 means that the ini file has no entry, so a stored 0 still unbinds a default key.
        for (const FieldInfo& info : kFields)
            if (const int key = ReadIniInt(SectionName(record), info.iniKey, -1); key != -1)
                keys.*info.field = static_cast<KeyCode>(key);
    }
}

// Enabled is not written, since loading derives it from the record's index.
void SaveJoypadMapping() {
    const IniBatch batch;
    for (int record = 0; record < std::ssize(g_joypadMapping); ++record)
        for (const FieldInfo& info : kFields)
            WriteIniInt(SectionName(record), info.iniKey, g_joypadMapping[record].*info.field);
}

void ComputePadStates() {
    for (int pad = 0; pad < kMappedPads; ++pad)
        g_padStates[pad] = PadWord(pad);
    // Cleared only after the last pad, so that one tap reaches every pad that shares the key.
    g_keyboard.tapped.reset();
}

void ApplyAutoholdKey(KeyCode key) {
    // Unbound fields hold None, which would otherwise match them all.
    if (IsDisabledKey(key))
        return;
    for (int pad = 0; pad < kMappedPads; ++pad) {
        const JoypadMapping& keys = g_joypadMapping[pad];
        if (keys.Enabled && !IsKeyUp(TurboRow(pad).*kAutoholdKey))
            for (const FieldInfo& info : kFields)
                if ((info.traits & kAutoholds) && keys.*info.field == key)
                    g_autohold[pad] ^= info.buttons;
        // Needs no Autohold key, and comes after the toggling so that clearing wins when one key
        // does both.
        if (key == TurboRow(pad).*kClearAllKey)
            g_autohold[pad] = 0;
    }
}

int CountPadUses(KeyCode key) {
    if (IsDisabledKey(key))
        return 0;
    int uses = 0;
    // A turbo row's own Enabled is false, so the remainder finds its pad: record 7 belongs to pad
    // 2.
    for (int record = 0; record < std::ssize(g_joypadMapping); ++record)
        if (g_joypadMapping[record % kMappedPads].Enabled)
            for (const FieldInfo& info : kFields)
                uses += g_joypadMapping[record].*info.field == key;
    return uses;
}
