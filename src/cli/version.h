#pragma once

// The version this build of the program reports: the git description of its
// source tree when it was configured, or the project's version where git
// could not tell.
const char* tandemscanVersion();
