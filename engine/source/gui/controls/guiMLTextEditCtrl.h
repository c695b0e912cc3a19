// The markup text controls' text helper that other code uses: removing markup tags from a text.
#pragma once

/// A copy of text without its markup tags and control characters, at most 63 characters, in a console
/// return buffer. Every tag the markup layout would act on is removed, so names and chat lines passed
/// through it cannot bring styles or links of their own.
const char* StripMLControlChars(const char* text);
