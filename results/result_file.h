#pragma once

#include "base/error.h"
#include "platform/file_reader.h"
#include "results/participant.h"
#include "results/settings.h"

// Byte 26 (Ctrl-Z) ends the readable data of a result file: the reader's stop byte.
constexpr unsigned char kEndOfData = 26;

// Reads testCount tests into participant.results and adds up the points.
// Each test is three number tokens, after which the rest of its line is
// skipped. Fails with a read's error, kBadNumber for a token that is not an
// integer, or kBeyondLimit for more than 20 tests or a status or code beyond
// 16 bits.
Error readTests(FileReader& reader, const Settings& settings, Participant& participant);
