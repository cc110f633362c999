/*
 * Two string checks on the SVG pictures the program writes. labels scans for the mark-label class
 * and keeps the text between the end of that tag and the next "<" when that "<" starts "</text>".
 * xmlProblem first checks every byte sequence as UTF-8 and for control characters. It then walks
 * the tags with a stack of open element names and a count of top-level elements, returning the
 * first problem as a message with its byte offset.
 */
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

// The text of every element whose start tag holds class="mark-label" and
// that ends in "</text>" with nothing but text between.
inline std::vector<std::string> labels(const std::string& svg) {
    std::vector<std::string> found;
    const std::string mark = "class=\"mark-label\"";
    for (std::size_t at = svg.find(mark); at != std::string::npos;) {
        // textStart is the first ">" after the mark, so for <text class="mark-label"
        // x="3">12</text> the label is "12"; with no ">" or no "<" after it the scan stops.
        const std::size_t textStart = svg.find('>', at + mark.size());
        const std::size_t textEnd = textStart == std::string::npos ? textStart : svg.find('<', textStart + 1);
        if (textEnd == std::string::npos) break;
        // Text ending in another tag, such as a nested <tspan>, is skipped, and the search goes on
        // from one byte past the mark.
        if (svg.compare(textEnd, 7, "</text>") != 0) {
            at = svg.find(mark, at + 1);
            continue;
        }
        found.push_back(svg.substr(textStart + 1, textEnd - textStart - 1));
        at = svg.find(mark, textEnd + 7);
    }
    return found;
}

// A strict check of well-formed XML, enough for the pictures the program
// writes: an optional declaration, one root element, matching tags, quoted
// attributes, character data without a bare "<" or "&" (only the five named
// entities and numeric ones), valid UTF-8, no control characters other than
// tab, line feed and carriage return. Returns "" when well-formed, else
// what is wrong and where.
inline std::string xmlProblem(std::string_view xml) {
    const auto at = [&](std::size_t i) { return " at byte " + std::to_string(i); };
    // UTF-8 and control characters first.
    for (std::size_t i = 0; i < xml.size();) {
        const auto c = static_cast<unsigned char>(xml[i]);
        // The lead byte gives the length: 0xxxxxxx 1, 110xxxxx 2, 1110xxxx 3, 11110xxx 4; a
        // continuation byte or another lead gives 0. For "é" as C3 A9, C3 >> 5 is 6, so the length
        // is 2, and A9 >> 6 is 2, a continuation.
        std::size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > xml.size()) return "invalid UTF-8" + at(i);
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(xml[i + k]) >> 6) != 2) return "invalid UTF-8" + at(i);
        }
        // Only lead bytes are tested here, since continuation bytes are all 0x80 or above.
        if (c < 0x20 && c != '\t' && c != '\n' && c != '\r') return "control character" + at(i);
        i += length;
    }
    // The entity name runs from after "&" to the next ";": "&amp;" and "&#38;" pass, while
    // "&#x26;" fails because only decimal digits follow "#".
    const auto entityOk = [&](std::size_t i) {
        const std::size_t semicolon = xml.find(';', i);
        if (semicolon == std::string_view::npos) return false;
        const std::string_view name = xml.substr(i + 1, semicolon - i - 1);
        if (name == "amp" || name == "lt" || name == "gt" || name == "quot" || name == "apos") return true;
        if (name.size() < 2 || name[0] != '#') return false;
        for (std::size_t k = 1; k < name.size(); ++k) {
            if (name[k] < '0' || name[k] > '9') return false;
        }
        return true;
    };
    const auto isNameChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == ':' || c == '.';
    };

    std::size_t i = 0;
    // The declaration is skipped whole up to "?>" without checking what it holds.
    if (xml.starts_with("<?xml")) {
        i = xml.find("?>");
        if (i == std::string_view::npos) return "unclosed declaration";
        i += 2;
    }
    std::vector<std::string> open;
    int roots = 0;
    while (i < xml.size()) {
        const char c = xml[i];
        if (c == '&') {
            if (!entityOk(i)) return "bare &" + at(i);
            // Only the "&" is stepped over; the entity's letters and ";" are then checked as
            // ordinary text.
            ++i;
        } else if (c == '<') {
            const bool closing = i + 1 < xml.size() && xml[i + 1] == '/';
            std::size_t k = i + (closing ? 2 : 1);
            const std::size_t nameStart = k;
            while (k < xml.size() && isNameChar(xml[k])) ++k;
            const std::string name(xml.substr(nameStart, k - nameStart));
            // Comments, "<!DOCTYPE" and CDATA sections start with "!" and are reported here as
            // tags without a name.
            if (name.empty()) return "tag without a name" + at(i);
            if (closing) {
                if (open.empty() || open.back() != name) return "unmatched </" + name + ">" + at(i);
                open.pop_back();
                while (k < xml.size() && xml[k] == ' ') ++k;
                // Spaces, and nothing else, may stand between an end tag's name and its ">".
                if (k >= xml.size() || xml[k] != '>') return "bad end tag" + at(i);
                i = k + 1;
                continue;
            }
            // Every start tag met with no element open counts as a root, self-closing ones
            // included.
            if (open.empty() && ++roots > 1) return "second root element" + at(i);
            // Attributes: name="value", value without "<", its "&" an entity.
            for (;;) {
                while (k < xml.size() && (xml[k] == ' ' || xml[k] == '\n' || xml[k] == '\r' || xml[k] == '\t')) ++k;
                if (k >= xml.size()) return "unclosed tag <" + name + ">";
                if (xml[k] == '>') {
                    open.push_back(name);
                    ++k;
                    break;
                }
                // A self-closing tag is not pushed, so it needs no end tag.
                if (xml.substr(k, 2) == "/>") {
                    k += 2;
                    break;
                }
                const std::size_t attributeStart = k;
                while (k < xml.size() && isNameChar(xml[k])) ++k;
                // An attribute needs a name, then "=" and a double quote directly after it; spaces
                // around "=" or single quotes are rejected.
                if (k == attributeStart || k + 1 >= xml.size() || xml[k] != '=' || xml[k + 1] != '"') {
                    return "bad attribute in <" + name + ">" + at(k);
                }
                k += 2;
                while (k < xml.size() && xml[k] != '"') {
                    if (xml[k] == '<') return "< in an attribute" + at(k);
                    if (xml[k] == '&' && !entityOk(k)) return "bare & in an attribute" + at(k);
                    ++k;
                }
                if (k >= xml.size()) return "unclosed attribute in <" + name + ">";
                ++k;
            }
            i = k;
        } else {
            // Only whitespace may stand before or after the root element.
            if (open.empty() && c != '\n' && c != '\r' && c != ' ' && c != '\t') return "text outside the root" + at(i);
            ++i;
        }
    }
    if (!open.empty()) return "unclosed <" + open.back() + ">";
    if (roots != 1) return "no root element";
    return "";
}

}  // namespace testsupport
