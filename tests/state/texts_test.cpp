// The two text tables: their size, and the entries whose spaces, quotes and accents are
// easy to lose when the tables are edited.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "state/countdown_text.h"
#include "state/exchange.h"

namespace {

// The number of spaces right before the first line break; -1 without a line break.
int SpacesBeforeLineBreak(const std::string& text) {
  const auto br = text.find('\n');
  // With -1 kept for a text without a break, 0 can still mean a break with no space in front of
  // it.
  if (br == std::string::npos) return -1;
  int n = 0;
  // Walks back from the break, so spaces elsewhere in the text don't count: "earn     \n" gives 5
  // and stops at the n. The i > 0 test keeps text[i - 1] inside the string when the text starts
  // with the break or with nothing but spaces.
  for (auto i = br; i > 0 && text[i - 1] == ' '; --i) ++n;
  return n;
}

// An added or removed entry means changing 49 here and in the placeholder loop further down. The
// loop takes its bound from the English table and uses it for the Italian one too, so it relies on
// both having the same size.
TEST(Texts, BothTablesHoldAllEntries) {
  EXPECT_EQ(Exchange::language_en.size(), 49u);
  EXPECT_EQ(Exchange::language_it.size(), 49u);
  for (std::size_t i = 0; i < Exchange::language_en.size(); ++i) {
    EXPECT_FALSE(Exchange::language_en[i].empty()) << "English text " << i;
    EXPECT_FALSE(Exchange::language_it[i].empty()) << "Italian text " << i;
  }
}

// Whole texts are compared, so one lost trailing space fails. Runs of spaces stand as literals of
// their own, which the compiler joins to their neighbours, to keep them visible. Accents are
// written as UTF-8 bytes; a hex escape swallows any hex digit right after it, so a letter from a
// to f must not follow one directly in the same literal.
TEST(Texts, EntriesWithSpacesQuotesAndAccentsAreExact) {
  struct Case {
    int index;
    const char* en;
    const char* it;
  };
  // Written out again on purpose, so a slip in either copy shows up here.
  const Case cases[] = {
      {0, "PLAY", "GIOCA"},
      {15, "You need more points to buy this item!\nWould you earn now 15pt?",
       "Hai bisogno di pi\xC3\xB9 punti per comprare\nquesto elemento!\nVorresti guadagnare 15pt ora?"},
      {16,
       "You have to wait 00:00 to earn"
       "     "
       "\nagain free points.",
       "Devi aspettera altri 00:00 per"
       "      "
       "\nguadagnare altri 15pt gratis."},
      {17,
       "Would you earn now 15pt?"
       "          ",
       "Vorresti guadagnare ora 15pt gratis?"},
      {23, "Increase duration to ",
       "Aumentare la durata a"
       "  "},
      {24, "Increase probability to take this at ", "Aumentare la probabilit\xC3\xA0 di prendere il bonus al "},
      {25, " seconds.", " secondi."},
      {26, "Decrease duration to ", "Diminuire la durata a "},
      {27, " shoots.", " tiri."},
      {28, "Problem occurred trying to load an ad!",
       "Si \xC3\xA8 verificato un problema nel"
       "      "
       "\ncaricamento della pubblicit\xC3\xA0!"},
      {29,
       "You have just earned 15pt!"
       "  ",
       "Hai appena guadagnato 15pt!"
       "  "},
      {39, "your ball is immune, you can't lose lifes.", "la tua palla sar\xC3\xA0 immune, non perderai vite."},
      {48, "Are you sure that you want to exit from the game?", "Sei sicuro di voler uscire dal gioco?"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Exchange::language_en.at(c.index), c.en) << "English text " << c.index;
    EXPECT_EQ(Exchange::language_it.at(c.index), c.it) << "Italian text " << c.index;
  }
}

// These entries are long, so only telling fragments and the number of line breaks are pinned;
// wording outside the fragments can change without failing here.
TEST(Texts, LongTextsKeepTheirQuotesAndLineBreaks) {
  const std::string& en32 = Exchange::language_en.at(32);
  EXPECT_NE(en32.find("the \"earn free points\" button"), std::string::npos);
  // Position 0 means the text has to begin with these words, not merely contain them.
  EXPECT_EQ(en32.find("In the top left part"), 0u);
  EXPECT_EQ(std::count(en32.begin(), en32.end(), '\n'), 2);

  const std::string& it34 = Exchange::language_it.at(34);
  EXPECT_NE(it34.find("il pulsante \"GIOCA\", o \"RIPRENDI\" in caso hai gi\xC3\xA0 cominciato"), std::string::npos);
  EXPECT_NE(it34.find("aumenter\xC3\xA0, ti appariranno"), std::string::npos);
  EXPECT_EQ(std::count(it34.begin(), it34.end(), '\n'), 1);

  EXPECT_NE(Exchange::language_en.at(45).find("the \"BACKBORDERS\" button"), std::string::npos);
  EXPECT_NE(Exchange::language_it.at(47).find("in caso il tiro \xC3\xA8 da 3pt."), std::string::npos);

  // Only text 16 carries the countdown's placeholder.
  for (std::size_t i = 0; i < 49; ++i) {
    // Checks both ways: text 16 fails if it loses the placeholder, and another text fails if it
    // gains one.
    const bool expected = i == 16;
    EXPECT_EQ(Exchange::language_en[i].find("00:00") != std::string::npos, expected) << i;
    EXPECT_EQ(Exchange::language_it[i].find("00:00") != std::string::npos, expected) << i;
  }
}

TEST(Texts, CountdownKeepsTheSpacesBeforeTheLineBreak) {
  struct Case {
    const Exchange::Texts* table;
    int spaces;
    const char* expected;
  };
  const Case cases[] = {
      {&Exchange::language_en, 5, "You have to wait 09:05 to earn     \nagain free points."},
      {&Exchange::language_it, 6, "Devi aspettera altri 09:05 per      \nguadagnare altri 15pt gratis."},
  };
  for (const Case& c : cases) {
    // 545 seconds become "09:05", as wide as the "00:00" it replaces, so the padding before the
    // break must come through unchanged.
    const std::string text = CountdownText(c.table->at(16), 9 * 60 + 5);
    EXPECT_EQ(text, c.expected);
    EXPECT_EQ(SpacesBeforeLineBreak(text), c.spaces);
    // Counting in the table entry as well tells a space lost in the table from one lost while the
    // time was filled in.
    EXPECT_EQ(SpacesBeforeLineBreak(c.table->at(16)), c.spaces);
  }
}

TEST(CountdownText, MinutesAndSecondsHaveAtLeastTwoDigits) {
  struct Case {
    int seconds_left;
    const char* time;
  };
  // 7400 is 123 * 60 + 20, hence "123:20". For -65 the division gives -1 minute and -5 seconds,
  // and each part carries its own sign in front of two digits.
  const Case cases[] = {
      {600, "10:00"},  // the start of a fresh wait
      {599, "09:59"},   {545, "09:05"}, {60, "01:00"},    {59, "00:59"},
      {1, "00:01"},     {0, "00:00"},   {7400, "123:20"},  // more than 99 minutes widens the minutes
      {-5, "00:-05"},                                      // a clock past the end: cut off towards zero, sign kept
      {-65, "-01:-05"},
  };
  // The words on both sides of the placeholder show that the text around it survives, also when
  // the time grows wider than five characters.
  for (const Case& c : cases) {
    EXPECT_EQ(CountdownText("wait 00:00 now", c.seconds_left), std::string("wait ") + c.time + " now")
        << c.seconds_left;
  }
}

TEST(CountdownText, OnlyThePlaceholderChanges) {
  EXPECT_EQ(CountdownText("no placeholder here", 42), "no placeholder here");
  EXPECT_EQ(CountdownText("00:00", 61), "01:01");
  // Only the first placeholder is filled in; a second one stays as it is.
  EXPECT_EQ(CountdownText("00:00 and 00:00", 61), "01:01 and 00:00");
  EXPECT_EQ(CountdownText("", 61), "");
}

}  // namespace
