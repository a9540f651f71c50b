#pragma once

#include <array>
#include <cstring>
#include <string>
#include <string_view>

// What the tools say and take that differs between the systems they run on,
// so that the help and the words speak of the system in front of the user.

#ifdef _WIN32
// The separator the words show in a path, whichever one it was written with.
inline constexpr char kPathSeparator = '\\';
// How cmd's own programs are asked for help, beside --help and -h: the
// slash forms in any letter case, as cmd's switches are.
inline constexpr std::array<std::string_view, 4> kSystemHelpRequests = {"/?", "/h", "/help", "-?"};
// Windows has no man pages: the README comes in the zip, beside the programs.
inline constexpr std::string_view kManualBefore = "README.md, beside ";
inline constexpr std::string_view kManualAfter = ".exe";
// cmd passes $14 as it is; PowerShell would read it as a variable.
#define SCOREBOARD_HEXADECIMAL_EXAMPLE "$14 is 20; in PowerShell, quote it: '$14'"
inline constexpr std::string_view kNoWriteBitWords = "has the read-only attribute";
inline constexpr std::string_view kSpecialFileWords =
    "is a device or a pipe (Windows reads names such as NUL as devices)";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr std::array<std::string_view, 0> kSystemHelpRequests = {};
inline constexpr std::string_view kManualBefore = "man ";
inline constexpr std::string_view kManualAfter = "";
#define SCOREBOARD_HEXADECIMAL_EXAMPLE "'$14' is 20; quote it in a shell"
inline constexpr std::string_view kNoWriteBitWords = "has no write permission bit";
inline constexpr std::string_view kSpecialFileWords = "is a FIFO, socket or device";
#endif

// The one place that decides how a name in a folder is written, for every
// path the tools make from a folder and a name and every word that names
// one: "apples/LUKAS.TXT".
inline constexpr char kFolderSeparator = '/';

// folder, the separator and name at to, which has room for them and a NUL,
// or name alone when folder is empty; returns the end, at the NUL.
inline char* writePathInFolder(char* to, std::string_view folder, std::string_view name) {
  if (!folder.empty()) {
    std::memcpy(to, folder.data(), folder.size());
    to += folder.size();
    *to++ = kFolderSeparator;
  }
  std::memcpy(to, name.data(), name.size());
  to += name.size();
  *to = '\0';
  return to;
}

inline std::string pathInFolder(std::string_view folder, std::string_view name) {
  std::string path(folder.size() + name.size() + 2, '\0');
  path.resize(static_cast<std::size_t>(writePathInFolder(path.data(), folder, name) - path.data()));
  return path;
}
