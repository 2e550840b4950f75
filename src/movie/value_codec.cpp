/*
 * Converts between bytes and the text of a header value. The prefix of a text selects Base64 or
 * hex, and anything else is read as a decimal number; in the other direction the byte count
 * selects decimal or Base64, so hex is read but not written. The length functions let a caller
 * size its buffer before TextToValue fills it.
 */
#include "movie/value_codec.h"

#include <algorithm>
#include <cstdlib>

namespace {

constexpr std::string_view kBase64Prefix = "base64:";
constexpr std::string_view kBase64Digits =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

bool IsHexText(std::string_view text) {
    return text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X"));
}

// Not checked: any character stands for some value.
int HexDigit(uint8_t c) {
    // Folding to upper case first lets one subtraction serve both: 'a' and 'A' give 10.
    if (c >= 'a' && c <= 'z')
        c -= 'a' - 'A';
    return c >= 'A' ? c - 'A' + 10 : c - '0';
}

std::string EncodeBase64(ByteView bytes) {
    std::string text(kBase64Prefix);
    for (size_t at = 0; at < bytes.size(); at += 3) {
        const size_t count = std::min<size_t>(3, bytes.size() - at);
        uint32_t group = 0;
        for (size_t i = 0; i < count; ++i)
            group |= bytes[at + i] << (16 - 8 * i);
        // A group of n bytes needs n + 1 digits and is padded to four: the single byte 0x4D gives
        // "TQ==".
        for (size_t i = 0; i < 4; ++i)
            text += i <= count ? kBase64Digits[group >> (18 - 6 * i) & 63] : '=';
    }
    return text;
}

// Ends well when either side runs out, so text beyond a full buffer is not checked.
bool DecodeBase64(std::string_view text, std::span<uint8_t> out) {
    for (; !text.empty() && !out.empty(); text.remove_prefix(4)) {
        if (text.size() < 4)
            return false;
        uint32_t group = 0;
        for (const char c : text.substr(0, 4)) {
            const size_t digit = c == '=' ? 0 : kBase64Digits.find(c);
            if (digit == std::string_view::npos)
                return false;
            group = group << 6 | uint32_t(digit);
        }
        // The padding tells how many bytes the group holds; the minimum below also stops inside a
        // group when the buffer is short.
        const size_t held = text[2] == '=' ? 1 : text[3] == '=' ? 2 : 3;
        const size_t count = std::min(held, out.size());
        for (size_t i = 0; i < count; ++i)
            out[i] = uint8_t(group >> (16 - 8 * i));
        out = out.subspan(count);
    }
    return true;
}

} // namespace

int32_t LeadingInteger(std::string_view text) {
    // strtoll needs a terminated string, which a view need not be.
    const long long value = std::strtoll(std::string(text).c_str(), nullptr, 10);
    return int32_t(std::clamp<long long>(value, INT32_MIN, INT32_MAX));
}

// One and two bytes are unsigned, four are signed: FF FF gives 65535, but FF FF FF FF gives -1.
std::string ValueToText(ByteView bytes) {
    switch (bytes.size()) {
    case 1: return std::to_string(bytes[0]);
    case 2: return std::to_string(ReadLe16(bytes.data()));
    case 4: return std::to_string(int32_t(ReadLe32(bytes.data())));
    default: return EncodeBase64(bytes);
    }
}

bool TextToValue(std::string_view text, std::span<uint8_t> out) {
    if (text.starts_with(kBase64Prefix))
        return DecodeBase64(text.substr(kBase64Prefix.size()), out);

    if (IsHexText(text)) {
        // An odd last digit is dropped: "0x1F2" gives one byte.
        const size_t count = std::min(text.size() / 2 - 1, out.size());
        for (size_t i = 0; i < count; ++i)
            out[i] = uint8_t(HexDigit(text[2 + 2 * i]) << 4 | HexDigit(text[3 + 2 * i]));
        return true;
    }

    if (out.size() != 1 && out.size() != 2 && out.size() != 4)
        return false;
    uint8_t number[4];
    // With the low byte first, a short copy keeps the low end: 300 in one byte leaves 44.
    WriteLe32(number, LeadingInteger(text));
    std::copy_n(number, out.size(), out.begin());
    return true;
}

int64_t Base64TextByteLength(std::string_view text) {
    if (!text.starts_with(kBase64Prefix))
        return -1;
    text.remove_prefix(kBase64Prefix.size());
    if (text.size() % 4 != 0)
        return -1;
    // "==" also ends with "=", so it takes off two: "TQ==" counts 3 - 1 - 1 = 1.
    return int64_t(text.size() / 4 * 3) - text.ends_with("=") - text.ends_with("==");
}

int64_t HexTextByteLength(std::string_view text) {
    return IsHexText(text) ? int64_t(text.size() / 2 - 1) : -1;
}
