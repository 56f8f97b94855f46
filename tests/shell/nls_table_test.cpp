/*
 * Tests how the translation table is loaded, looked up, added to and saved, through the NlsTest
 * fixture. The fixture writes the table file and the chosen language under a test folder, and
 * printed() captures what a call prints. Each test writes a table text and calls nls_load, which
 * must run again after any file changes for them to take effect. It then checks the globals
 * nls_load fills and what nls_translate returns or prints. A text that is not found is appended to
 * the file, so several tests compare table() before and after. A table is a language count, locale
 * and name line pairs, an entry count, then per entry a separator line followed by one line per
 * language, with "|" standing for a newline inside a text.
 */
#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "nls_fixture.h"

namespace {

// Five entries for two languages. Entries one and four share the key "Layer". The third has "-" as
// its separator line. The fifth has a German text with one more %s than its key, so it is rejected
// on load.
const char* const two_languages =
    "2\n"
    "C.UTF-8\nenglish\n"
    "de_DE.UTF-8\ngerman\n"
    "5\n"
    "\nLayer\nEbene\n"
    "\nDrawing is altered and not saved!|Really quit without saving?\n"
    "Zeichnung ist geändert!|Wirklich beenden?\n"
    "-\nKAVRO  File: %s  Layer: %s  Scale: 1:%.0f\nKAVRO  Datei: %s  Ebene: %s  Maßstab: 1:%.0f\n"
    "\nLayer\nSchicht\n"
    "\nMove to %s :\nNach %s %s :\n";

// The language comes from the file in HOME, else from ./nls/language, else English. A name that is
// not in the table also gives English.
TEST_F(NlsTest, LooksUpTheChosenLanguage) {
  struct Case {
    const char* home_language;     // null: no file in HOME
    const char* install_language;  // null: no ./nls/language
    int index;
    const char* layer;
  };
  const Case cases[] = {
      {"german", nullptr, 1, "Ebene"},   {nullptr, "german", 1, "Ebene"},
      {"english", "german", 0, "Layer"},                                   // the file in HOME wins
      {nullptr, nullptr, 0, "Layer"},    {"french", nullptr, 0, "Layer"},  // not in the table: English
  };
  // Both language files are cleared first, so a case never sees the choice of the case before it.
  for (const Case& c : cases) {
    std::filesystem::remove_all(dir_ / "home" / ".kavro3");
    std::filesystem::remove(dir_ / "nls" / "language");
    if (c.home_language) choose_language(c.home_language);
    if (c.install_language) write_file(dir_ / "nls" / "language", std::string(c.install_language) + "\r\n");
    write_table(two_languages);

    // The load's output is swallowed, including the note about the rejected fifth entry.
    printed([] { nls_load(); });

    EXPECT_EQ(language_count, 2);
    EXPECT_EQ(languages, (std::vector<std::string>{"english", "german"}));
    EXPECT_EQ(language_locales, (std::vector<std::string>{"C.UTF-8", "de_DE.UTF-8"}));
    EXPECT_EQ(nls_entry_count, 5);
    EXPECT_EQ(language_index, c.index);
    EXPECT_EQ(nls_text_language, c.index);
    // With two equal keys, the German of entry one ("Ebene") is used, not that of entry four.
    EXPECT_STREQ(nls_translate("Layer"), c.layer);  // the first of two equal keys
  }
}

// The file stores a newline inside a text as "|", so a lookup with "\n" must match the bar form of
// the key.
TEST_F(NlsTest, TextWithNewlineIsFoundByItsBarForm) {
  write_table(two_languages);
  choose_language("german");
  nls_load();
  EXPECT_STREQ(nls_translate("Drawing is altered and not saved!\nReally quit without saving?"),
               "Zeichnung ist geändert!\nWirklich beenden?");
}

// Each "|" becomes "\n" and each "\n" becomes "|", so a second swap restores the text. This works
// in place on a char array and on a std::string.
TEST_F(NlsTest, SwapBarsBothWays) {
  char text[] = "a|b\nc||";
  nls_swap_bars(text);
  EXPECT_STREQ(text, "a\nb|c\n\n");
  std::string s = text;
  nls_swap_bars(s);
  EXPECT_EQ(s, "a|b\nc||");
}

// Entry five's German has "%s %s" where its key has one %s, so the load names its key and the
// English text stays. Entry three keeps the same three conversions and is used.
TEST_F(NlsTest, TranslationWithOtherConversionsFallsBackToEnglish) {
  write_table(two_languages);
  choose_language("german");
  std::string out = printed([] { nls_load(); });
  EXPECT_NE(out.find("Move to %s :"), std::string::npos) << out;
  EXPECT_STREQ(nls_translate("Move to %s :"), "Move to %s :");
  EXPECT_STREQ(nls_translate("KAVRO  File: %s  Layer: %s  Scale: 1:%.0f"),
               "KAVRO  Datei: %s  Ebene: %s  Maßstab: 1:%.0f");

  struct Case {
    const char* text;
    std::vector<std::string> conversions;
  };
  const Case cases[] = {
      {"plain", {}},           {"100%% done", {}},
      {"%s %d", {"%s", "%d"}}, {"1:%.0f and %-10ld and %5.2lf", {"%.0f", "%-10ld", "%5.2lf"}},
      {"50 %", {"%"}},         {"%*d", {"%*d"}},
  };
  // "%%" is no conversion. A lone "%" at the end counts as one. Flags, width, "*", precision and
  // length are part of the conversion they precede.
  for (const Case& c : cases) EXPECT_EQ(nls_conversions(c.text), c.conversions) << c.text;
}

// Tables made of entries whose German text has the same conversions as the
// English one, or other ones (one dropped, one added, two swapped, one of
// another kind) or a NUL that cuts the text short: only the first kind is
// used, each other one is named and the English text is used in its place.
TEST_F(NlsTest, OnlyTranslationsWithTheConversionsOfTheirKeyAreUsed) {
  // Random tables in which each German text either keeps its key's conversions or breaks them in
  // one of six ways.
  static const char* const conversions[] = {"%s", "%d", "%.2f", "%ld", "%c", "%5.1lf", "%u", "%x"};
  enum Change { SAME, DROPPED, ADDED, SWAPPED, OTHER_KIND, NUL_BEFORE, NUL_AFTER, CHANGES };
  // A fixed seed keeps every run of the 40 rounds the same.
  std::mt19937 rng(94);
  auto pick = [&rng](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  choose_language("german");
  for (int round = 0; round < 40; ++round) {
    struct Entry {
      std::string english, german;
      bool used;
    };
    std::vector<Entry> entries;
    // The header declares 2 languages and 12 entries, which matches the loop below.
    std::string file = "2\nC.UTF-8\nenglish\nde_DE.UTF-8\ngerman\n" + std::to_string(12) + "\n";
    for (int k = 0; k < 12; ++k) {
      std::vector<std::string> key_convs;
      // Each key gets one to three distinct conversions drawn from the eight above.
      const std::size_t n = 1 + pick(3);
      while (key_convs.size() < n) {
        const std::string c = conversions[pick(8)];
        // Distinct conversions, so that a swap changes the order.
        if (std::find(key_convs.begin(), key_convs.end(), c) == key_convs.end()) key_convs.push_back(c);
      }
      std::vector<std::string> german_convs = key_convs;
      // Each of the seven kinds of change, SAME included, is equally likely.
      const auto change = static_cast<Change>(pick(CHANGES));
      std::size_t nul_at = std::string::npos;
      switch (change) {
        case DROPPED:
          german_convs.erase(german_convs.begin() + static_cast<std::ptrdiff_t>(pick(n)));
          break;
        case ADDED:
          // "%d" may be inserted at any position, the end included.
          german_convs.insert(german_convs.begin() + static_cast<std::ptrdiff_t>(pick(n + 1)), "%d");
          break;
        case SWAPPED:
          // With one conversion a swap would change nothing, so an extra "%s" is appended instead
          // to make the German differ.
          if (n == 1)
            german_convs.push_back("%s");
          else
            std::swap(german_convs[0], german_convs[n - 1]);
          break;
        case OTHER_KIND: {
          std::string& c = german_convs[pick(n)];
          // A "%s" becomes "%d" and anything else becomes "%s", so the kind always changes.
          c = c == "%s" ? "%d" : "%s";
          break;
        }
        case NUL_BEFORE:
          // The NUL goes before conversion nul_at, so the text read up to it lacks that conversion
          // and all later ones.
          nul_at = pick(n);
          break;
        case NUL_AFTER:
          // The NUL comes after all conversions and is followed by "x". The cut still makes the
          // entry count as changed.
          nul_at = n;
          break;
        default:
          break;
      }
      std::string english = "Entry " + std::to_string(k) + ":", german = "Eintrag " + std::to_string(k) + ":";
      // "100%%" adds a literal percent, which must not count as a conversion.
      for (const std::string& c : key_convs) english += " " + c + " 100%% and";
      for (std::size_t i = 0; i < german_convs.size(); ++i) {
        if (i == nul_at) german += std::string(1, '\0');
        german += " " + german_convs[i] + " 100%% und";
      }
      if (nul_at == german_convs.size()) german += std::string(1, '\0') + "x";
      // Only an unchanged entry is expected to be used.
      entries.push_back({english, german, change == SAME});
      file += "\n" + english + "\n" + german + "\n";
    }
    write_table(file);
    const std::string out = printed([] { nls_load(); });
    for (const Entry& e : entries) {
      SCOPED_TRACE(e.english);
      // A rejected entry gives back its English key.
      EXPECT_EQ(std::string(nls_translate(e.english.c_str())), e.used ? e.german : e.english);
      // The load prints this note for each rejected entry and never for a used one.
      const std::string note =
          "nls entry *" + e.english + "*: the translation has other conversions, the English text is used\n";
      EXPECT_EQ(out.find(note) != std::string::npos, !e.used) << out;
    }
  }
}

TEST_F(NlsTest, MissingTextIsAppendedOnceAndFoundAgainAfterARestart) {
  write_table(two_languages);
  nls_load();
  const std::string before = table();
  // The key is printed and appended in bar form, "Really dissolve|the pattern?".
  const char* text = "Really dissolve\nthe pattern?";

  std::string out = printed([&] { EXPECT_STREQ(nls_translate(text), text); });
  EXPECT_EQ(out, "nls entry *Really dissolve|the pattern?* added ... num = 6\n");
  // One entry is appended: an empty separator, the key, and the key with a leading "*" as the
  // German line. "num = 6" is the five loaded entries plus this one.
  EXPECT_EQ(table(), before + "\nReally dissolve|the pattern?\n*Really dissolve|the pattern?\n");
  EXPECT_EQ(nls_appended, 1);

  // In the same session the appended text is found, so nothing is appended again.
  out = printed([&] { nls_translate(text); });
  EXPECT_EQ(out, "nls entry *Really dissolve\nthe pattern?* _NOT_ added ... num = 6\n");
  const std::string after = table();

  // After the reload only the five counted entries are in memory. The lookup still finds the text
  // in the file and does not append it a second time.
  nls_load();  // a restart: the count line was not changed, so it is not loaded
  out = printed([&] { EXPECT_STREQ(nls_translate(text), text); });
  EXPECT_EQ(out, "nls entry *Really dissolve\nthe pattern?* _NOT_ added ... num = 5\n");
  EXPECT_EQ(table(), after);

  // A line of any language counts as present.
  out = printed([] { nls_translate("Ebene"); });
  EXPECT_NE(out.find("_NOT_ added"), std::string::npos) << out;
}

// Without the final line feed, the append first ends the last line so that its separator starts a
// line of its own.
TEST_F(NlsTest, AppendStartsOnItsOwnLineWhenTheFileLacksTheLastLineFeed) {
  write_table("1\nC.UTF-8\nenglish\n1\n\nLayer");
  nls_load();
  printed([] { nls_translate("Yes"); });
  // There is one language, so the entry has only its key line and no "*" line.
  EXPECT_EQ(table(), "1\nC.UTF-8\nenglish\n1\n\nLayer\n\nYes\n");
  nls_load();
  // The count line still says 1, so the appended entry is not loaded.
  EXPECT_EQ(nls_entry_count, 1);
}

TEST_F(NlsTest, TableThatCannotBeWrittenIsNotReportedAsAdded) {
  write_table(two_languages);
  nls_load();
  const std::string before = table();
  // Even root cannot grow a file past the size limit.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit limit = old;
  // The limit equals the current size, so any append fails.
  limit.rlim_cur = before.size();
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &limit), 0);
  std::string out = printed([] { nls_translate("Cannot open file"); });
  // The limit is restored right after the one call, so the test's later reads and writes are not
  // cut short.
  setrlimit(RLIMIT_FSIZE, &old);

  EXPECT_EQ(out, "nls entry *Cannot open file* NOT written (table not writable)\n");
  EXPECT_EQ(nls_appended, 0);
  EXPECT_EQ(table(), before);
}

// No table was written, so nls_load leaves the lookup inactive. Each call prints and returns its
// key, and no file is created.
TEST_F(NlsTest, NoTableReportsEveryLookupAndAppendsNothing) {
  nls_load();
  std::string out = printed([] {
    EXPECT_STREQ(nls_translate("Layer"), "Layer");
    EXPECT_STREQ(nls_translate("Layer"), "Layer");
  });
  EXPECT_EQ(out, "nls is not active!\nnls is not active!\n");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "nls" / "kav.nls"));
}

TEST_F(NlsTest, DamagedCounts) {
  struct Case {
    const char* table;
    bool active;
    int entries;
  };
  // A first line that is not a number, a count of zero or less, or languages cut short leave the
  // lookup inactive. A bad entry count still activates it: a negative count loads nothing, a huge
  // count loads the entries that exist, and a cut-off entry is not counted. CRLF line ends are
  // accepted.
  const Case cases[] = {
      {"", false, 0},
      {"abc\nC\nenglish\n0\n", false, 0},
      {"0\n1\n", false, 0},
      {"-3\nC\nenglish\n", false, 0},
      {"2\nC\nenglish\n", false, 0},                                        // ends within the languages
      {"1\nC\nenglish\n-5\n\nLayer\n", true, 0},                            // negative entry count
      {"1\nC\nenglish\n1000000000\n\nLayer\n\nList\n", true, 2},            // ends early
      {"2\nC\nenglish\nde\ngerman\n3\n\nLayer\nEbene\n\nList\n", true, 1},  // entry cut off
      {"1\r\nC\r\nenglish\r\n1\r\n\r\nLayer\r\n", true, 1},
  };
  for (const Case& c : cases) {
    write_table(c.table);
    printed([] { nls_load(); });
    EXPECT_EQ(nls_entry_count, c.entries) << c.table;
    std::string out = printed([] { nls_translate("Layer"); });
    EXPECT_EQ(out.find("nls is not active!") != std::string::npos, !c.active) << c.table << ": " << out;
  }
  // The last case is the CRLF table with English only, so the key comes back unchanged.
  EXPECT_STREQ(nls_translate("Layer"), "Layer");
}

// Of 22 languages only the first 20 are kept. Their lines are read from each entry by position.
TEST_F(NlsTest, AtMostTwentyLanguagesAreKept) {
  std::string t = "22\n";
  for (int i = 0; i < 22; ++i) t += "loc" + std::to_string(i) + "\nlang" + std::to_string(i) + "\n";
  t += "1\n\n";
  for (int i = 0; i < 22; ++i) t += "text" + std::to_string(i) + "\n";
  write_table(t);

  // "lang21" is not among the 20 kept, so the English index 0 is used.
  choose_language("lang21");
  std::string out = printed([] { nls_load(); });
  EXPECT_NE(out.find("more than 20 languages"), std::string::npos) << out;
  EXPECT_EQ(language_count, 20);
  EXPECT_EQ(language_index, 0);
  EXPECT_EQ(nls_entry_count, 1);
  EXPECT_STREQ(nls_translate("text0"), "text0");

  choose_language("lang19");
  printed([] { nls_load(); });
  EXPECT_EQ(language_index, 19);
  EXPECT_STREQ(nls_translate("text0"), "text19");

  // An appended entry has a line for every language of the file.
  printed([] { nls_translate("new"); });
  std::string expected = t + "\nnew\n";
  for (int i = 1; i < 22; ++i) expected += "*new\n";
  EXPECT_EQ(table(), expected);
}

// A line that is not valid UTF-8 is read as Latin-1, so the German line's single byte comes back
// as two UTF-8 bytes.
TEST_F(NlsTest, Latin1LinesAreReadAsUtf8) {
  write_table(
      "2\nC\nenglish\nde\ngerman\n1\n\nArea\nFl\xe4"
      "che\n");
  choose_language("german");
  nls_load();
  EXPECT_STREQ(nls_translate("Area"),
               "Fl\xc3\xa4"
               "che");
}

TEST_F(NlsTest, ChosenLanguageIsWrittenBackOnlyWhenChanged) {
  const auto file = dir_ / "home" / ".kavro3" / "language";
  write_table(two_languages);

  choose_language("german");
  nls_load();
  // Saving an unchanged language leaves the file untouched, so its time stamp is kept.
  auto stamp = std::filesystem::last_write_time(file);
  nls_save_language();
  EXPECT_EQ(read_file(file), "german\n");
  EXPECT_EQ(std::filesystem::last_write_time(file), stamp);

  nls_load();
  language_index = 0;
  nls_save_language();
  EXPECT_EQ(read_file(file), "english\n");
  EXPECT_STREQ(nls_translate("Layer"), "Layer");  // released

  // Without a language file the folder is made for it.
  std::filesystem::remove_all(dir_ / "home" / ".kavro3");
  nls_load();
  language_index = 1;
  nls_save_language();
  EXPECT_EQ(read_file(file), "german\n");
}

}  // namespace
