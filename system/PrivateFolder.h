#pragma once

#include <string>

// Makes a new folder, which only its owner can reach, in this machine's
// temporary folder (Linux: $TMPDIR, else /tmp; Windows: the user's), and
// returns its path; throws EInOutError when it cannot.
std::string MakePrivateTempFolder();
