#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Expected words with each of paths as the words show it on this system:
// "../db.dat" is "..\db.dat" on Windows, "apples/" is "apples\".
std::string withShownPaths(std::string words, std::initializer_list<std::string_view> paths);
