#pragma once

#include <dirent.h>

#include "platform/platform.h"

// The platform on Linux. One directory search at a time, which is all the run needs.
class PosixPlatform : public Platform {
 public:
  int openForReading(const char* path, Handle* file) override;
  int read(Handle file, unsigned char* buffer, std::size_t capacity, std::size_t* got) override;
  int close(Handle file) override;
  int openSearch(Handle* search) override;
  int nextEntry(Handle search, EntryName* name, bool* found) override;
  void closeSearch(Handle search) override;
  int prepareReplacement(const char* path, ReplaceTarget* target) override;
  int createTemporaryBeside(const char* path, char (&temporaryPath)[kPathCapacity],
                            Handle* file) override;
  int write(Handle file, const char* data, std::size_t size) override;
  int sync(Handle file) override;
  int setMode(Handle file, unsigned mode) override;
  int rename(const char* from, const char* to) override;
  void discardFile(Handle file) override;
  void remove(const char* path) override;
  void writeConsole(std::string_view text) override;
  void writeDiagnostic(std::string_view text) override;
  bool ctrlBreakPressed() override;

 private:
  DIR* search_ = nullptr;
};

// SIGINT, SIGTERM and SIGHUP become the Ctrl-C that ends the run at its next
// platform call; SIGQUIT becomes the Ctrl-Break the run shows at its end.
// A signal the parent told us to ignore stays ignored.
void installBreakHandlers();
