#pragma once

// The contest every sweep runs, in memory, in a scratch folder and under
// strace alike, and the pages a swept run may leave besides the old one.

#include <string>
#include <utility>
#include <vector>

#include "test_support/directory_record.h"
#include "test_support/expected_page.h"

namespace sweep_contest {

// Three participants, two of them in the directory, and a file that is not
// a result file; a run finds the page from before at index.htm, of mode 0640.
inline const std::string kDirectory = directoryRecord("ANN", "Ann", "ann@example.org") +
                                      directoryRecord("cy", "Cy", "cy@example.org");
inline const std::vector<std::pair<std::string, std::string>> kResultFolder = {
    {"ANN.TXT", "1 0 0\r\n1 0 0\r\n0 0 -1\r\n"},
    {"notes.md", "not a result file"},
    {"BEN.TXT", "0 0 0\n1 0 0\n1 0 0\n"},
    {"CY.txt", "1 0 0\r1 0 0\r1 0 0\r"},
};
constexpr unsigned kPageMode = 0640;
// A run's command line, its program's name first.
inline const std::vector<const char*> kCommandLine = {"scoreboard", "3", "1", "5", "10"};
// The same arguments, for the built tool.
inline const std::vector<std::string> kArguments(kCommandLine.begin() + 1, kCommandLine.end());

inline std::string cell(const char* name, const char* email) {
  return std::string("<a href='mailto:") + email + "'>" + name + "</a>";
}

// Ranked: CY 25, BEN 20, ANN 15, whatever order the folder lists them in.
inline const std::string kCompletePage = expected_page::page(
    expected_page::row(cell("Cy", "cy@example.org"), expected_page::marks("..."), "25") +
    expected_page::row("BEN.TXT", expected_page::marks("F.."), "20") +
    expected_page::row(cell("Ann", "ann@example.org"), expected_page::marks("..T"), "15"));
// A directory file that cannot be opened for lack of rights counts as none.
inline const std::string kPageWithoutDirectory =
    expected_page::page(expected_page::row("CY.txt", expected_page::marks("..."), "25") +
                        expected_page::row("BEN.TXT", expected_page::marks("F.."), "20") +
                        expected_page::row("ANN.TXT", expected_page::marks("..T"), "15"));

// How a fatal stop's line with status begins: "Runtime error 106 at 000".
inline std::string stopLinePrefix(int status) {
  std::string number = std::to_string(status);
  number.insert(0, 3 - number.size(), '0');
  return "Runtime error " + number + " at 000";
}

}  // namespace sweep_contest
