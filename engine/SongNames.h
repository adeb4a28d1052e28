#pragma once

#include <string>
#include <vector>

// The game's tool writes each song's stored tracker data whatever extension
// it is asked for; these name the files by what they hold.

// The extension a song's data calls for: "it" (Impulse Tracker), "xm"
// (FastTracker 2), "s3m" (Scream Tracker 3) or "mod" (ProTracker and its
// kin); empty for data of no known kind or a file that cannot be read.
std::string TrackerExtensionOf(const std::string& file);

// Gives each of the files the tool said it wrote the extension of its data,
// never in place of a file already there. Only files directly in `folder` are
// touched; relative names are taken against `workingFolder`. Returns one log
// line per file renamed or left as it is for a reason the user should know.
std::vector<std::string> NameSongsByContent(const std::vector<std::string>& files, const std::string& folder,
                                            const std::string& workingFolder);
