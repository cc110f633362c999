#pragma once

#include <string>

namespace testsupport {

// The RTF text of letters, written out independently of the writer: A, C, G
// and T switch colour, any other letter is an N in the colour in force.
inline std::string coloured(const std::string& letters) {
    std::string out;
    for (const char c : letters) {
        switch (c) {
            case 'A': out += "\\cf1 A"; break;
            case 'C': out += "\\cf2 C"; break;
            case 'G': out += "\\cf3 G"; break;
            case 'T': out += "\\cf4 T"; break;
            default: out += "N"; break;
        }
    }
    return out;
}

}  // namespace testsupport
