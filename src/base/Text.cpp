#include "base/Text.h"

#include <cstdio>

namespace dp {
namespace {

// Length of the well-formed UTF-8 sequence at text[at], or 0 when the bytes there are not one
// (a stray continuation byte, an overlong form, a surrogate, past U+10FFFF, cut short).
std::size_t Utf8SequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF;  // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

void AppendHex(std::string& out, unsigned char byte) {
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02x", byte);
    out += escaped;
}

// The spelled-out text, and whether it had to be cut to stay within maxBytes.
std::string Spell(std::string_view text, std::size_t maxBytes, bool quoted, bool* cut) {
    std::string out;
    *cut = false;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t before = out.size();
        const auto byte = static_cast<unsigned char>(text[at]);
        std::size_t consumed = 1;
        if (byte == '\n') {
            out += "\\n";
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\t') {
            out += "\\t";
        } else if (quoted && (byte == '"' || byte == '\\')) {
            out += '\\';
            out += static_cast<char>(byte);
        } else if (byte < 0x20 || byte == 0x7F) {
            AppendHex(out, byte);
        } else if (byte < 0x80) {
            out += static_cast<char>(byte);
        } else if (const std::size_t length = Utf8SequenceLength(text, at); length == 0) {
            AppendHex(out, byte);
        } else if (length == 2 && byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
            // U+0080..U+009F: terminals act on these as they do on the ASCII controls.
            AppendHex(out, byte);
            AppendHex(out, static_cast<unsigned char>(text[at + 1]));
            consumed = 2;
        } else {
            out.append(text.substr(at, length));
            consumed = length;
        }
        if (out.size() > maxBytes) {
            // Whole characters and whole escapes only: drop the one that went past the bound.
            out.resize(before);
            *cut = true;
            return out;
        }
        at += consumed;
    }
    return out;
}

std::string LengthNote(std::size_t bytes) { return " (" + std::to_string(bytes) + " bytes)"; }

}  // namespace

std::string OneLine(std::string_view text, std::size_t maxBytes) {
    bool cut = false;
    std::string out = Spell(text, maxBytes, false, &cut);
    return cut ? out + "..." + LengthNote(text.size()) : out;
}

std::string Quoted(std::string_view value, std::size_t maxBytes) {
    bool cut = false;
    const std::string out = Spell(value, maxBytes, true, &cut);
    // The length goes after the closing quote: it is not part of the value.
    return cut ? "\"" + out + "...\"" + LengthNote(value.size()) : "\"" + out + "\"";
}

}  // namespace dp
