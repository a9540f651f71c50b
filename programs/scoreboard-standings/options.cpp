/*
 * Holds the help text and turns the command line into a StandingsOptions. One reader walks the
 * arguments: a flag sets its own field, the award rule is parsed straight into the result, and a
 * refusal leaves its words in the reader's problem text. After the loop the request and that text
 * are copied out, and only then are options that exclude each other compared. A caller has to look
 * at usageError before it relies on the other fields.
 */
#include "programs/scoreboard-standings/options.h"

#include <string>

#include "programs/common/option_reader.h"

std::string standingsUsage() {
  // The first literal is wrapped in a std::string so that each + after it joins strings; two bare
  // literals cannot be added. The paths go through shownPath, so the text is put together at run
  // time.
  return std::string(
             "Usage: scoreboard-standings [--awards=G,S,B | --awards=fractions] [--chart] "
             "[--pages]\n"
             "                            [--stats] [--list]\n"
             "Score every part of a contest as scoreboard in the part's folder would, and\n"
             "write the overall standings to standings.htm as one HTML table. Run it in the\n"
             "contest folder, which holds contest.tsv, db.dat and one folder per part.\n"
             "\n"
             "  --awards=G,S,B      gold to every place up to G, silver up to G+S, bronze\n"
             "                      up to G+S+B; a tie shares one place, so one award\n"
             "  --awards=fractions  at least a twelfth gold, at least a quarter gold or\n"
             "                      silver, at most a half any medal; a tie is never split\n"
             "  --chart             also write standings.svg, the participants at each total\n"
             "  --pages             also write each part's index.htm, as scoreboard in the\n"
             "                      part's folder with its arguments would, and the part's\n"
             "                      title into its title.htm, where the folder holds one\n"
             "  --stats             also write stats.htm and stats.svg, the jury's view of each\n"
             "                      part's tests: points, passed, each other reason, the share\n"
             "  --list              print the standings as tab-separated data and write nothing\n"
             "                      (with --stats, each test's counts instead)\n"
             "\n"
             "Reads   contest.tsv, one part a line: folder<TAB>title<TAB>arguments\n") +
         "        " + shownPath("FOLDER/NAME.TXT") + " of every part, and db.dat\n" +
         "Writes  standings.htm (and standings.svg, " + shownPath("FOLDER/index.htm") + " and\n" +
         "        title.htm, stats.htm and stats.svg), each replaced in one rename, all\n"
         "        made ready before the first is renamed\n"
         "\n"
         "Exit status: 0 written, 1 a wrong command line or contest.tsv, 2 a part that\n"
         "would stop scoreboard (the standings and its page keep the old ones, the other\n"
         "parts' pages are written), 3 the standings or a page could not be written,\n"
         "203 not enough memory (\"Runtime error 203 at PPPP:0000.\"; every file keeps\n"
         "its old content), 255 a keyboard break. Each is said in words on standard\n"
         "error.\n";
}

StandingsOptions readStandingsOptions(int argc, const char* const* argv) {
  StandingsOptions options;
  OptionReader reader = startOptions(argc, argv);
  // parseAwardRule writes its result only once the whole text is good, so a refused value such as
  // 2,x,6 leaves the awards as they were, not half set.
  auto awards = [&](std::string_view text) { return parseAwardRule(text, &options.awards); };
  // Built from kMostAwardCount, the bound parseAwardRule checks against, so that the range in the
  // message follows the one in force.
  static const std::string kAwardsTake =
      "G,S,B (three counts from 0 to " + std::to_string(kMostAwardCount) + ") or fractions";
  while (nextArgument(reader)) {
    // The value in "--awards 2,4,6" does not end up here, because takeValue uses up the argument
    // after the option as well.
    if (!isOption(argumentAt(reader))) {
      refuseArgument(reader, "unexpected argument ");
      appendQuoted(reader.problem, argumentAt(reader));
      append(reader.problem, " (a part's arguments go into contest.tsv)");
    } else if (takeFlag(reader, "--list")) {
      options.listing = true;
    } else if (takeFlag(reader, "--chart")) {
      options.chart = true;
    } else if (takeFlag(reader, "--pages")) {
      options.pages = true;
    } else if (takeFlag(reader, "--stats")) {
      options.stats = true;
    } else if (!takeValue(reader, "--awards", kAwardsTake, awards)) {
      // Reached only when no flag matched and takeValue did not take the argument either.
      refuseOption(reader);
    }
  }
  options.request = reader.request;
  options.usageError = reader.problem;
  // Checked after the loop since the two options can come in either order. An earlier problem or a
  // request skips it, so its words are not added to another message. --stats is left out on
  // purpose: with --list it chooses what is printed.
  if (options.usageError.length == 0 && options.request == Request::kNone && options.listing &&
      (options.chart || options.pages)) {
    append(options.usageError, "--list writes nothing, so it takes no ");
    // With both given, the message names --chart alone.
    append(options.usageError, options.chart ? "--chart" : "--pages");
  }
  return options;
}
