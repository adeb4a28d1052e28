#pragma once

#include <string>
#include <vector>

// Every package file in `folder` (by its kind's extension), and with
// `withSubfolders` those of its subfolders too, as full paths: a folder's own
// files by name, then each subfolder's in turn, subfolders by name, letter
// case aside. Folders that cannot be read are passed over, and so are linked
// folders, which could lead back up the tree. None when `folder` is no folder.
std::vector<std::string> PackagesInFolder(const std::string& folder, bool withSubfolders);
