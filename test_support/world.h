#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"

// Where a platform works, for the tests that run over every platform alike
// (the platform contract, the fault sweeps): its files, set up and looked
// at from outside it. Names are relative to the working folder: "../NAME"
// is one folder up, "FOLDER/NAME" in a folder of it, made on the way.
class World {
 public:
  virtual ~World() = default;
  virtual Platform& platform() = 0;
  virtual void put(const std::string& name, const std::string& content) = 0;
  virtual void makeFolder(const std::string& name) = 0;
  virtual void setMode(const std::string& name, unsigned mode) = 0;
  // Without a write bit; on Windows, the read-only attribute.
  virtual void makeReadOnly(const std::string& name) = 0;
  // The file's bytes, or "<missing>".
  virtual std::string content(const std::string& name) = 0;
  virtual unsigned mode(const std::string& name) = 0;
  // Windows has no permission bits, so that there are none to keep.
  virtual bool hasModes() { return true; }
  // The working folder's names, or a folder's in it, sorted.
  virtual std::vector<std::string> names(const std::string& folder = ".") = 0;
  // Handles open now that were not before the world was made.
  virtual int openHandles() = 0;

  // Whether no file that a replacement makes beside its target is left in
  // any of the folders.
  bool noReplacementFiles(const std::vector<std::string>& folders = {"."});
};

enum class Where { kMemory, kMemoryWithNamedTemporaries, kSystem };

// A fresh world: the in-memory platform, with unnamed temporary files or
// without, or the system's own in a scratch folder that is the working
// folder for as long as the world lasts.
std::unique_ptr<World> makeWorld(Where where);

// "Memory", "MemoryWithNamedTemporaries" or "System", for a test's name.
const char* whereName(Where where);
