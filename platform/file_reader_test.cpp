#include "platform/file_reader.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "test_support/fake_platform.h"
#include "test_support/faulty_platform.h"
#include "test_support/system_codes.h"

namespace {

constexpr unsigned char kStop = 26;

std::string readEverything(FakePlatform& platform, std::size_t chunk) {
  Handle file;
  EXPECT_FALSE(failed(platform.openForReading("data", &file)));
  static FileReader reader;
  startReading(reader, platform, file, kStop, Zeros::kData);
  std::string all;
  unsigned char piece[7];
  std::size_t got;
  do {
    EXPECT_FALSE(failed(readBytes(reader, piece, chunk, &got)));
    all.append(reinterpret_cast<char*>(piece), got);
  } while (got == chunk);
  EXPECT_TRUE(reader.ended);
  EXPECT_EQ(reader.buffer[reader.length], kStop);
  return all;
}

TEST(FileReaderTest, ReadsAcrossShortSystemReads) {
  std::string content;
  for (int i = 0; i < 10000; ++i) content += static_cast<char>('a' + i % 26);
  FakePlatform platform;
  platform.addFile("data", content);
  platform.readLimit = 5;
  EXPECT_EQ(readEverything(platform, 7), content);
}

TEST(FileReaderTest, PassesOnAReadError) {
  FakePlatform platform;
  platform.addFile("data", "abc");
  FaultyPlatform faulty(platform);
  faulty.fault = {Call::kRead, 1, Fault::kError, EIO};
  Handle file;
  ASSERT_FALSE(failed(faulty.openForReading("data", &file)));
  static FileReader reader;
  startReading(reader, faulty, file, kStop, Zeros::kData);
  Error error = refillIfEmpty(reader);
  EXPECT_EQ(error.number, kGeneralFailure);
  EXPECT_EQ(error.systemError, systemCode(EIO));
}

}  // namespace
