#include "common/markup_text.h"

#include <cstdint>

namespace markup {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD

// Length of the valid UTF-8 sequence that starts at text[at], or 0 when the
// byte there starts none (overlong forms, surrogates and values above
// U+10FFFF are not valid).
std::size_t validSequenceLength(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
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
    for (std::size_t i = 2; i < length; ++i) {
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    }
    return length;
}

// Hands `text` over piece by piece: runs of bytes that `plain` accepts (all
// of them ASCII) in one piece to out.append, every other ASCII byte to
// ascii(c), each valid multi-byte sequence to other(bytes), and each byte
// that starts no valid sequence to other() as U+FFFD.
template <typename Plain, typename Ascii, typename Other>
void forEachCharacter(std::string& out, std::string_view text, Plain plain, Ascii ascii, Other other) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && plain(text[end])) ++end;
        if (end > at) {
            out.append(text.substr(at, end - at));
            at = end;
            continue;
        }
        const std::size_t length = validSequenceLength(text, at);
        if (length == 1) {
            ascii(text[at]);
        } else if (length == 0) {
            other(kReplacement);
        } else {
            other(text.substr(at, length));
        }
        at += length == 0 ? 1 : length;
    }
}

}  // namespace

void appendText(std::string& out, std::string_view text) {
    forEachCharacter(
        out, text,
        [](char c) {
            return c >= 0x20 && c < 0x7F && c != '&' && c != '<' && c != '>' && c != '"' && c != '\'';
        },
        [&](char c) {
            switch (c) {
                case '&': out += "&amp;"; break;
                case '<': out += "&lt;"; break;
                case '>': out += "&gt;"; break;
                case '"': out += "&quot;"; break;
                case '\'': out += "&#39;"; break;
                case '\t':
                case '\n':
                case '\r': out += c; break;
                default:
                    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                        out += kReplacement;
                    } else {
                        out += c;
                    }
            }
        },
        [&](std::string_view sequence) { out += sequence; });
}

void appendJsonBytes(std::string& out, std::string_view bytes) {
    constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && c != '"' && c != '\\' && c != '<' && c != '>' && c != '&') {
            out += c;
        } else {
            out += "\\u00";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
    }
    out += '"';
}

}  // namespace markup
