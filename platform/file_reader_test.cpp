#include "platform/file_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/dos_error.h"
#include "platform/fake_platform.h"

namespace {

std::string readEverything(FakePlatform& platform, std::size_t chunk) {
  Handle file;
  EXPECT_EQ(platform.openForReading("data", &file), kDosOk);
  static FileReader reader;
  startReading(reader, platform, file);
  std::string all;
  unsigned char piece[7];
  std::size_t got;
  do {
    EXPECT_EQ(readBytes(reader, piece, chunk, &got), kDosOk);
    all.append(reinterpret_cast<char*>(piece), got);
  } while (got == chunk);
  EXPECT_TRUE(reader.ended);
  EXPECT_EQ(reader.buffer[reader.length], kStopByte);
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
  platform.fault = {Call::kRead, 1, Fault::kError, kDosGeneralFailure};
  Handle file;
  ASSERT_EQ(platform.openForReading("data", &file), kDosOk);
  static FileReader reader;
  startReading(reader, platform, file);
  EXPECT_EQ(refillIfEmpty(reader), kDosGeneralFailure);
}

}  // namespace
