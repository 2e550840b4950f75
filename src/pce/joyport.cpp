/*
 * Answers the joypad port through a multitap. Rising edges on the two lines that the game writes
 * move a port index, and each read returns half of the selected pad's byte, inverted.
 * Joyport_Frame copies the bound pads into pce_jp_data, so reads between two copies see the same
 * buttons. The bindings are host pointers and are not part of a state.
 */
#include "pce/joyport.h"

#include "kelmaron/paths.h"
#include "kelmaron/state.h"
#include "pce/memory.h"

namespace {

template <typename T>
using PerPort = std::array<T, kJoyportCount>;

enum Line : uint8_t { kSel = 0x01, kClr = 0x02 };
enum Answer : uint8_t { kNibble = 0x0F, kAlwaysSet = 0x30, kNoCdUnit = 0x80 };

struct Multitap {
    uint8_t sel;        // the lines as last written
    uint8_t read_index; // the selected port; past the fifth, none
    // Flips when a port is read with SEL low; the answer does not depend on it.
    PerPort<uint8_t> AVPad6Which;

    // States have room for six-button pads and mice, which cannot be plugged in.
    PerPort<uint8_t> AVPad6Enabled;
    PerPort<int64_t> mlm;
    PerPort<int32_t> mouse_x, mouse_y;
    PerPort<uint16_t> mouse_rel;
    PerPort<uint8_t> pce_mouse_button, mouse_index;
};

Multitap g_tap;
PerPort<const uint8_t*> g_pads; // null for an empty port

uint8_t ReadSelectedPad() {
    const int port = g_tap.read_index;
    // A missing pad gives four zero bits, whereas a pad with nothing pressed gives 0x0F.
    if (port >= kJoyportCount || !g_pads[port])
        return 0;
    // SEL high returns the directions, low the buttons. With only Right held, 0x20, the high half
    // reads 0x0D.
    if (g_tap.sel & kSel)
        return ~pce_jp_data[port] >> 4 & kNibble;
    if (!PCE_PeekMode)
        g_tap.AVPad6Which[port] = !g_tap.AVPad6Which[port];
    return ~pce_jp_data[port] & kNibble;
}

} // namespace

void PCE_BindPort(int port, std::string_view device, const uint8_t* data) {
    // The pointer is kept, so the byte must outlive the binding. A port out of range makes at()
    // throw.
    g_pads.at(port) = EqualsNoCase(device, "gamepad") ? data : nullptr;
}

void Joyport_Init() {
    g_tap = {};
    pce_jp_data = {};
}

void Joyport_Power() {
    g_tap = {.AVPad6Enabled = g_tap.AVPad6Enabled, .pce_mouse_button = g_tap.pce_mouse_button};
}

void Joyport_Frame() {
    for (int port = 0; port < kJoyportCount; ++port)
        if (g_pads[port])
            pce_jp_data[port] = *g_pads[port];
}

uint8_t Joyport_Read() {
    // A tool's look at the port must not hide a lag frame.
    if (!PCE_PeekMode)
        g_onJoyportRead();
    // An idle pad reads 0x3F with a CD unit and 0xBF without one.
    return ReadSelectedPad() | kAlwaysSet | (PCE_HasCdUnit ? 0 : kNoCdUnit);
}

void Joyport_Write(uint8_t value) {
    const uint8_t rising = value & ~g_tap.sel;
    // CLR rising while SEL is high rewinds to port 0. It is tested first, so a write that raises
    // both lines rewinds instead of advancing. After that, each new rise of SEL moves on by one.
    // The index stops at 255, because wrapping to 0 would select the first pad again.
    if ((value & kSel) && (rising & kClr))
        g_tap.read_index = 0;
    else if ((rising & kSel) && g_tap.read_index != UINT8_MAX)
        ++g_tap.read_index;
    g_tap.sel = value & (kSel | kClr);
}

bool Joyport_TransferState(StateBuffer& buffer, bool load) {
    // A loaded read_index needs no range check here, since ReadSelectedPad treats 5 and above as
    // no port.
    return State_Transfer(buffer, load,
                          {"JOY",
                           {{"AVPad6Enabled", g_tap.AVPad6Enabled},
                            {"AVPad6Which", g_tap.AVPad6Which},
                            {"mlm_0", g_tap.mlm[0]},
                            {"mlm_1", g_tap.mlm[1]},
                            {"mlm_2", g_tap.mlm[2]},
                            {"mlm_3", g_tap.mlm[3]},
                            {"mlm_4", g_tap.mlm[4]},
                            {"mouse_x", g_tap.mouse_x},
                            {"mouse_y", g_tap.mouse_y},
                            {"mouse_rel", g_tap.mouse_rel},
                            {"pce_mouse_button", g_tap.pce_mouse_button},
                            {"mouse_index", g_tap.mouse_index},
                            {"pce_jp_data", pce_jp_data},
                            {"sel", g_tap.sel},
                            {"read_index", g_tap.read_index}}});
}
