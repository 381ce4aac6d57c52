// The README's command table and the console's own table name the same commands, so neither can
// gain or lose one without the other.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

#include "platform/automation/Console.h"

namespace kb {
namespace {

std::set<std::string> readmeCommands() {
  std::ifstream in(std::filesystem::path(KB_TEST_DATA_DIR).parent_path().parent_path() / "README.md");
  std::stringstream text;
  text << in.rdbuf();
  const std::string readme = text.str();
  const std::size_t start = readme.find("## Automation console");
  const std::size_t end = readme.find("\n## ", start + 1);
  const std::string section = readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
  std::set<std::string> names;
  // {"cmd":"name"} anywhere in the section, and `name` after "/" or "," in a table row's first cell.
  const std::regex json("\"cmd\":\"(\\w+)\""), bare("(?:/|,)\\s*`(\\w+)`");
  for (auto it = std::sregex_iterator(section.begin(), section.end(), json); it != std::sregex_iterator(); ++it)
    names.insert((*it)[1]);
  std::istringstream rows(section);
  for (std::string row; std::getline(rows, row);) {
    if (row.rfind("| `", 0) != 0) continue;
    const std::string first = row.substr(0, row.find(" | "));
    for (auto it = std::sregex_iterator(first.begin(), first.end(), bare); it != std::sregex_iterator(); ++it)
      names.insert((*it)[1]);
  }
  return names;
}

TEST(ConsoleTable, TheReadmeListsEveryCommandOfTheConsoleAndNoOther) {
  const std::set<std::string> readme = readmeCommands();
  ASSERT_GT(readme.size(), 10u) << "the README's command table was not found";
  const std::vector<std::string> table = AutomationConsole::commandNames();
  const std::set<std::string> console(table.begin(), table.end());
  EXPECT_EQ(console.size(), table.size()) << "a command is in the console's table twice";
  for (const auto& name : console) EXPECT_TRUE(readme.count(name)) << "'" << name << "' is missing from the README";
  for (const auto& name : readme) EXPECT_TRUE(console.count(name)) << "the README lists '" << name << "', the console has none";
}

}  // namespace
}  // namespace kb
