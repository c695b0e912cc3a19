// The markup text controls' text helper that other code uses: removing markup tags from a text. The markup
// text controls are not built yet, so no tag is recognised: the text comes back as it is, cut to the
// helper's 63 characters.
#pragma once

/// A copy of text without its markup tags, at most 63 characters, in a console return buffer.
const char* StripMLControlChars(const char* text);
