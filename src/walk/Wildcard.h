// Wildcard patterns: * any run, ? one character, # one digit, [list], [a-z],
// [!list]; every other character matches itself by character code. A "["
// without its "]" stands for itself; "[]" matches no character.
#pragma once
#include <string_view>

bool MatchesWildcard(std::string_view text, std::string_view pattern);
