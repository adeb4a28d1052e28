#pragma once

#include <string>
#include <vector>

#include "engine/PackageRowList.h"

// Adds a row as the file dialog would: Package (the file's path too), "Class" and an empty Export To.
IPackageRow& AddPackage(IPackageList& list, const std::string& package, const std::string& exportType = "Class",
                        const std::string& exportTo = "");
// Each row's caption, Export Type and Export To joined by "|", and "*" for
// selected ones: for comparing whole lists as the list commands change them.
std::vector<std::string> Snapshot(IPackageList& list);
