#pragma once

#include <cstddef>
#include <string_view>

#include "base/error.h"
#include "platform/windows_platform.h"

// What the Windows platform's files share.

constexpr std::size_t kWidePathCapacity = 32768;  // the longest path Win32 takes

// The error of the Win32 call that just failed.
Error lastError();

// UTF-8 to UTF-16 and back, NUL-terminated; false when it does not fit or
// is not valid.
bool toWide(std::string_view utf8, wchar_t* out, std::size_t capacity);
bool toUtf8(const wchar_t* wide, char* out, std::size_t capacity, std::size_t* length);

// All bytes or an error; a disk that takes fewer is kShortWrite.
Error writeAll(HANDLE file, const char* data, std::size_t size);

inline std::string_view nameOf(const EntryName& name) { return {name.bytes, name.length}; }

inline HANDLE handleOf(Handle handle) { return reinterpret_cast<HANDLE>(handle); }
inline Handle handleFrom(HANDLE handle) { return reinterpret_cast<Handle>(handle); }
