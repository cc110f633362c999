#pragma once

#include <string>

// Standard input kept in a temporary file while it is analysed, so that it
// is read like any file: its kind by content, compressed or not, several
// records split. The file lies in the folder of the outputs and goes when
// the object goes (or when a signal ends the run).
class SpooledInput {
public:
    SpooledInput() = default;
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    // Copies standard input into a new file in `folderPrefix` ("" = the
    // current folder). False, with `error` set, when it cannot be made or
    // standard input cannot be read.
    bool spool(const std::string& folderPrefix);

    const std::string& path() const { return path_; }
    int error() const { return error_; }

private:
    std::string path_;
    int slot_ = -1;
    int error_ = 0;
};
