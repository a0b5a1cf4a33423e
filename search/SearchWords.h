#pragma once
// How a search text meets a name: both are reduced to lower-case words, so that case, runs of
// blanks and underscores, and the order of the words do not matter ("my song" finds My  Song.mp3
// and Song_of_my_Life.wav).
#include <string>
#include <string_view>
#include <vector>

// The text in lower case (ASCII letters; other bytes unchanged) with every run of white space and
// underscores written as one blank, without blanks at either end.
std::string SearchKey(std::string_view text);

// The words of a search text; none for a text of blanks only.
std::vector<std::string> SearchWords(std::string_view text);

// True when every word occurs in the name's key; false for no words.
bool NameMatches(std::string_view name, const std::vector<std::string>& words);
