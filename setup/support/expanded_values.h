// Values of the setup settings file read with their macros expanded:
// "$$" one "$", "$n" a line feed, "$%NAME%" the environment variable NAME,
// "$(KEY)" the expanded value of KEY in the same section; "$" before any
// other character drops both. Names and keys may hold macros themselves.
#pragma once

#include <cstddef>

// The expansion's output over a caller's characters. Valid while length <
// capacity, so the text stays terminated.
struct TextBuffer {
    char* characters = nullptr;
    size_t capacity = 0;
    size_t length = 0;
};

// Clears the capacity bytes; false for a missing buffer or zero capacity.
bool TextBufferInit(TextBuffer* buffer, char* characters, size_t capacity);
// Stores one character while length < capacity; refuses a zero character.
bool TextBufferPutChar(TextBuffer* buffer, char c);
// Stores the whole text only when length plus its length stays below capacity.
bool TextBufferAppend(TextBuffer* buffer, const char* text);
bool TextBufferIsValid(const TextBuffer* buffer);

// The key's value with its macros expanded into out (size bytes); 1 on
// success, 0 for a missing or empty value, one of 254 characters or more, a
// key already being expanded, or an output that did not fit.
int ReadExpandedValue(const char* iniFile, const char* section, const char* key, char* out, size_t size);

// Calls callback(key, expanded value, user) for each key of the section whose
// value expands, until it returns non-zero; returns that value, or 0.
using ExpandedKeyCallback = int (*)(const char* key, const char* value, void* user);
int ForEachExpandedKey(const char* iniFile, const char* section, ExpandedKeyCallback callback, void* user);

// The names of all sections of the file, each ended by a zero byte; the
// count of bytes copied, as the profile functions give it.
unsigned ReadSectionNames(char* out, unsigned size, const char* iniFile);
