/*
 * Turns a Qt key event into the program's own key code and modifier mask. KeyCodeOf() tries the
 * sources in order of trust: a letter as Qt reports it, then, for XKB events, the native key
 * symbol and the key's place on the keyboard, with the symbol that Qt names as the fallback. The
 * lookups give Key::None for a miss, and the callers test it as false to go on to the next source.
 */
#include "windows/key_translation.h"

#include <QGuiApplication>
#include <QKeyEvent>

#include <cstddef>

// Qt names the symbol that a key types, not the key: Shift+3 arrives as '#', and both Shifts alike.
// Letters follow the user's layout; digits, punctuation and the numeric pad are told by their
// place.

namespace {

// What from holds depends on the table: an XKB key symbol in kKeySymbols, a Qt key in the others.
struct Translation {
    uint32_t from;
    KeyCode to;
};

// clang-format off
// XKB key symbols that Qt merges or loses. Alt turns into Meta while Shift is held.
constexpr Translation kKeySymbols[] = {
    {0xFFE1, Key::LeftShift}, {0xFFE2, Key::RightShift},
    {0xFFE3, Key::LeftControl}, {0xFFE4, Key::RightControl},
    {0xFFE7, Key::LeftAlt}, {0xFFE8, Key::RightAlt}, {0xFFE9, Key::LeftAlt}, {0xFFEA, Key::RightAlt},
    {0xFFEB, Key::LeftWindows}, {0xFFEC, Key::RightWindows}, {0xFF6B, Key::Pause},
};

// XKB key codes run along the rows of the keyboard.
struct KeyRow {
    // The code of keys[0]; each further column is one code higher. In the row that starts at 24,
    // code 26 is column 2, the E. Unfilled columns are zero and count as no key.
    uint32_t firstCode;
    KeyCode keys[13];
};

constexpr KeyRow kKeyRows[] = {
    {10, {'1', '2', '3', '4', '5', '6', '7', '8', '9', '0', Key::Minus, Key::Equals}},
    {24, {'Q', 'W', 'E', 'R', 'T', 'Y', 'U', 'I', 'O', 'P', Key::LeftBracket, Key::RightBracket}},
    {38, {'A', 'S', 'D', 'F', 'G', 'H', 'J', 'K', 'L', Key::Semicolon, Key::Apostrophe, Key::Grave}},
    {51, {Key::Backslash, 'Z', 'X', 'C', 'V', 'B', 'N', 'M', Key::Comma, Key::Period, Key::Slash}},
    {63, {Key::NumpadTimes}},
    {79, {Key::Numpad(7), Key::Numpad(8), Key::Numpad(9), Key::NumpadMinus,
          Key::Numpad(4), Key::Numpad(5), Key::Numpad(6), Key::NumpadPlus,
          Key::Numpad(1), Key::Numpad(2), Key::Numpad(3), Key::Numpad(0), Key::NumpadPoint}},
    {94, {Key::ExtraBackslash}},
    {106, {Key::NumpadDivide}},
};

// Qt has one value for both sides of a modifier, so the left one stands for either here.
// KeyCodeOf() asks kKeySymbols first, which can tell them apart. Shift+Tab arrives as Key_Backtab
// and must still be Tab.
constexpr Translation kNamedKeys[] = {
    {Qt::Key_Backspace, Key::Backspace}, {Qt::Key_Tab, Key::Tab}, {Qt::Key_Backtab, Key::Tab},
    {Qt::Key_Clear, Key::Clear}, {Qt::Key_Return, Key::Enter}, {Qt::Key_Enter, Key::Enter},
    {Qt::Key_Shift, Key::LeftShift}, {Qt::Key_Control, Key::LeftControl},
    {Qt::Key_Alt, Key::LeftAlt}, {Qt::Key_Meta, Key::LeftWindows}, {Qt::Key_Menu, Key::Apps},
    {Qt::Key_Pause, Key::Pause}, {Qt::Key_Escape, Key::Escape}, {Qt::Key_Space, Key::Space},
    {Qt::Key_PageUp, Key::PageUp}, {Qt::Key_PageDown, Key::PageDown}, {Qt::Key_End, Key::End},
    {Qt::Key_Home, Key::Home}, {Qt::Key_Left, Key::Left}, {Qt::Key_Up, Key::Up},
    {Qt::Key_Right, Key::Right}, {Qt::Key_Down, Key::Down}, {Qt::Key_Select, Key::Select},
    {Qt::Key_Execute, Key::Execute}, {Qt::Key_Print, Key::PrintScreen},
    {Qt::Key_SysReq, Key::PrintScreen}, {Qt::Key_Insert, Key::Insert},
    {Qt::Key_Delete, Key::Delete}, {Qt::Key_Help, Key::Help}, {Qt::Key_Sleep, Key::Sleep},
    {Qt::Key_CapsLock, Key::CapsLock}, {Qt::Key_NumLock, Key::NumLock},
    {Qt::Key_ScrollLock, Key::ScrollLock},
};

// Kept apart from kSymbols because the same character means another key there: '*' is the 8 key on
// the main block.
constexpr Translation kNumpadSymbols[] = {
    {'*', Key::NumpadTimes}, {'+', Key::NumpadPlus}, {',', Key::Separator},
    {'-', Key::NumpadMinus}, {'.', Key::NumpadPoint}, {'/', Key::NumpadDivide},
};

// The keys that type these on a US keyboard.
constexpr Translation kSymbols[] = {
    {'!', '1'}, {'@', '2'}, {'#', '3'}, {'$', '4'}, {'%', '5'},
    {'^', '6'}, {'&', '7'}, {'*', '8'}, {'(', '9'}, {')', '0'},
    {';', Key::Semicolon}, {':', Key::Semicolon}, {'=', Key::Equals}, {'+', Key::Equals},
    {',', Key::Comma}, {'<', Key::Comma}, {'-', Key::Minus}, {'_', Key::Minus},
    {'.', Key::Period}, {'>', Key::Period}, {'/', Key::Slash}, {'?', Key::Slash},
    {'`', Key::Grave}, {'~', Key::Grave}, {'[', Key::LeftBracket}, {'{', Key::LeftBracket},
    {'\\', Key::Backslash}, {'|', Key::Backslash}, {']', Key::RightBracket},
    {'}', Key::RightBracket}, {'\'', Key::Apostrophe}, {'"', Key::Apostrophe},
};
// clang-format on

template <size_t N>
KeyCode Translate(const Translation (&table)[N], uint32_t from) {
    for (const Translation& entry : table)
        if (entry.from == from)
            return entry.to;
    return Key::None;
}

// Serves Qt keys and key codes alike, since both use the capital's character value, with or
// without Shift.
bool IsLetter(int key) {
    return key >= 'A' && key <= 'Z';
}

KeyCode KeyAtPlace(uint32_t xkbCode) {
    // A code below firstCode wraps round to a huge column and fails the size test. The spans of 13
    // may overlap, so an empty column must let the search go on: 63 is column 12 of the row at 51,
    // which is empty, and is then found in its own row.
    for (const auto& [firstCode, keys] : kKeyRows)
        if (const uint32_t column = xkbCode - firstCode; column < std::size(keys) && keys[column])
            return keys[column];
    return Key::None;
}

KeyCode KeyOfSymbol(int symbol, bool onNumpad) {
    if (symbol >= '0' && symbol <= '9')
        return onNumpad ? Key::Numpad(symbol - '0') : symbol;
    if (symbol >= Qt::Key_F1 && symbol <= Qt::Key_F24)
        return Key::F(symbol - Qt::Key_F1 + 1);
    // Goes before the character tables, so a numeric pad key that arrives as Home with NumLock off
    // gives Key::Home here. For XKB events its place then overrules that with Key::Numpad(7).
    if (const KeyCode key = Translate(kNamedKeys, symbol))
        return key;
    return onNumpad ? Translate(kNumpadSymbols, symbol) : Translate(kSymbols, symbol);
}

} // namespace

KeyCode KeyCodeOf(const QKeyEvent& event) {
    if (IsLetter(event.key()))
        return event.key();
    const KeyCode bySymbol = KeyOfSymbol(event.key(), event.modifiers() & Qt::KeypadModifier);
    if (!IsXkbEvent(event))
        return bySymbol;
    // Must come before the place and the symbol: right Shift has the symbol FFE2, but Qt calls it
    // Key_Shift, which would give the left one.
    if (const KeyCode key = Translate(kKeySymbols, event.nativeVirtualKey()))
        return key;
    // Punctuation in a letter's place must not pass for that letter, which lies elsewhere.
    const KeyCode byPlace = KeyAtPlace(event.nativeScanCode());
    // On a French layout code 10 types '&' and its place gives '1', which wins. Code 58 types ','
    // in the place of M, so the symbol wins and gives Key::Comma. If the symbol is in no table,
    // the letter of the place is better than nothing.
    return !byPlace || (IsLetter(byPlace) && bySymbol) ? bySymbol : byPlace;
}

uint16_t ModifierMaskOf(const QKeyEvent& event) {
    return (event.modifiers() & Qt::AltModifier ? Modifier::Alt : 0) |
           (event.modifiers() & Qt::ControlModifier ? Modifier::Control : 0) |
           (event.modifiers() & Qt::ShiftModifier ? Modifier::Shift : 0);
}

// A key event built without native fields has a scan code of zero. The windows and cocoa platforms
// fill the fields with codes of their own, which the XKB tables would misread.
bool IsXkbEvent(const QKeyEvent& event) {
    const QString platform = QGuiApplication::platformName();
    return event.nativeScanCode() != 0 && platform != "windows" && platform != "cocoa";
}
