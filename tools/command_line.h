// The command line every tool keeps. "--help" (or "-h") prints the tool's
// help on standard output and ends with status 0. An argument starting with
// '-' that the tool does not know, or a known option that lacks its value,
// prints what is wrong and the tool's usage on standard error and ends with
// status 2. Both are settled before the tool reads or writes anything, so a
// mistyped option never becomes the name of a file that gets written.
//
// An option's value is the argument after it, whatever it starts with.
#pragma once

#include <algorithm>
#include <iostream>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vlma1::tools {

struct KnownOption {
  std::string_view name;
  bool takesValue;
};

// The status to end with at once, or nothing when the tool goes on with
// `args` (the arguments after the program's name). --help anywhere wins
// over a refusal.
inline std::optional<int> AnswerHelpOrRefuse(const std::vector<std::string>& args, std::span<const KnownOption> known, std::string_view tool,
                                             std::string_view help, std::string_view usage) {
  std::string refusal;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << help;
      return 0;
    }
    if (!arg.starts_with('-')) continue;
    const auto option = std::find_if(known.begin(), known.end(), [&](const KnownOption& candidate) { return candidate.name == arg; });
    if (option == known.end()) {
      if (refusal.empty()) refusal = "unknown option " + arg;
    } else if (option->takesValue) {
      ++i;  // past its value
      if (i == args.size() && refusal.empty()) refusal = arg + " needs a value";
    }
  }
  if (refusal.empty()) return std::nullopt;
  std::cerr << tool << ": " << refusal << "\n" << usage;
  return 2;
}

}  // namespace vlma1::tools
