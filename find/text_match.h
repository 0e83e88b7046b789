// Matching a find pattern against a text, character by character: the
// any-character escape (11) matches anything; without match case both sides
// are compared in lower case, without match width a double-byte character
// in its half-width form.
#pragma once

#include "find/search_settings.h"
#include "platform/types.h"

constexpr WCHAR kAnyCharacter = 11;

bool CharsMatch(WCHAR pattern, WCHAR text, const SearchSettings& settings);
// The first place where the whole pattern matches, trying each start from
// the left: *start the first matching character, *end behind the last. An
// empty pattern matches at 0 with an empty span.
bool MatchPattern(const WCHAR* pattern, LONG patternLength, const WCHAR* text, LONG textLength,
                  const SearchSettings& settings, LONG* start, LONG* end);
