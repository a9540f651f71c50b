#include "test_support/world.h"

#include <algorithm>
#include <filesystem>

#include "platform/replacement.h"
#include "platform/system_platform.h"
#include "test_support/fake_platform.h"
#include "test_support/scratch.h"

namespace fs = std::filesystem;

bool World::noReplacementFiles(const std::vector<std::string>& folders) {
  for (const std::string& folder : folders) {
    for (const std::string& name : names(folder)) {
      if (isReplacementName(name)) return false;
    }
  }
  return true;
}

namespace {

class MemoryWorld : public World {
 public:
  explicit MemoryWorld(bool namedTemporaries) { fake_.namedTemporaries = namedTemporaries; }
  Platform& platform() override { return fake_; }
  void put(const std::string& name, const std::string& content) override {
    fake_.addFile(name, content);
  }
  void makeFolder(const std::string& name) override { fake_.addFolder(name); }
  void setMode(const std::string& name, unsigned mode) override { fake_.find(name)->mode = mode; }
  void makeReadOnly(const std::string& name) override { setMode(name, 0444); }
  std::string content(const std::string& name) override {
    return fake_.contentOf(name).value_or("<missing>");
  }
  unsigned mode(const std::string& name) override {
    FakeFile* file = fake_.find(name);
    return file != nullptr ? file->mode : 0;
  }
  std::vector<std::string> names(const std::string& folder) override {
    std::vector<std::string> names = fake_.names(folder);
    std::sort(names.begin(), names.end());
    return names;
  }
  int openHandles() override { return fake_.openHandles(); }

 private:
  FakePlatform fake_;
};

class SystemWorld : public World {
 public:
  SystemWorld() : before_(openHandleCount()), platform_(makeSystemPlatform()) {}
  // Windows deletes no read-only file, and so no scratch folder that holds one.
  ~SystemWorld() override {
    for (const std::string& name : readOnly_)
      fs::permissions(pathOf(name), fs::perms::owner_write, fs::perm_options::add);
  }
  Platform& platform() override { return *platform_; }
  void put(const std::string& name, const std::string& content) override {
    fs::path path = pathOf(name);
    if (path.has_parent_path()) fs::create_directories(path.parent_path());
    writeFile(path, content);
  }
  void makeFolder(const std::string& name) override { fs::create_directories(pathOf(name)); }
  void setMode(const std::string& name, unsigned mode) override {
    fs::permissions(pathOf(name), static_cast<fs::perms>(mode));
  }
  void makeReadOnly(const std::string& name) override {
    fs::permissions(pathOf(name),
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    readOnly_.push_back(name);
  }
  std::string content(const std::string& name) override { return readFile(pathOf(name)); }
  unsigned mode(const std::string& name) override { return modeOf(pathOf(name)); }
#ifdef _WIN32
  bool hasModes() override { return false; }
#endif
  std::vector<std::string> names(const std::string& folder) override {
    return listFolder(pathOf(folder));
  }
  int openHandles() override { return openHandleCount() - before_; }

 private:
  // Names are UTF-8, as the platform takes them, whatever Windows' code page.
  static fs::path pathOf(const std::string& name) {
    return fs::path(std::u8string(name.begin(), name.end()));
  }

  ContestAsWorkingFolder scope_;
  int before_;
  std::unique_ptr<Platform> platform_;
  std::vector<std::string> readOnly_;
};

}  // namespace

std::unique_ptr<World> makeWorld(Where where) {
  if (where == Where::kSystem) return std::make_unique<SystemWorld>();
  return std::make_unique<MemoryWorld>(where == Where::kMemoryWithNamedTemporaries);
}

const char* whereName(Where where) {
  switch (where) {
    case Where::kMemory:
      return "Memory";
    case Where::kMemoryWithNamedTemporaries:
      return "MemoryWithNamedTemporaries";
    case Where::kSystem:
      return "System";
  }
  return "";
}
