// The COLLADA DOM module's entry points: libSkelmoreCollada.so holds the DOM library (and libxml2) behind
// these plain functions, and the engine loads it when a document is first read, so that a start-up that
// reads none does not load the DOM and everything it links. Elements and documents are opaque handles;
// a text returned stays valid until the next call that returns one.
#pragma once

#include <cstddef>
#include <cstdint>

extern "C"
{
   /// Where the library's messages go (isWarning 0 for an error).
   typedef void (*ColladaDomMessageSink)(int isWarning, const char* text);
   /// Called once for each child, in document order.
   typedef void (*ColladaDomChildSink)(void* context, void* child);
}

/// The module's file, found beside the engine library.
#define SKELMORE_COLLADA_DOM_MODULE "libSkelmoreCollada.so"

/// Each entry as (name, return type, parameters); the module defines skelmoreCollada_<name>.
#define SKELMORE_COLLADA_DOM_ENTRIES(X)                                                                       \
   X(installSink, void, (ColladaDomMessageSink sink))                                                        \
   X(message, void, (int isWarning, const char* text))                                                      \
   X(open, void*, (const char* uri, const char* text, size_t length, void** root))                        \
   X(close, void, (void* document))                                                                        \
   X(toText, const char*, (void* document, size_t* length))                                               \
   X(elementName, const char*, (const void* element))                                                     \
   X(isFreeContent, int, (const void* element))                                                           \
   X(children, void, (void* element, ColladaDomChildSink sink, void* context))                           \
   X(parent, void*, (void* element))                                                                       \
   X(documentRoot, void*, (void* element))                                                                 \
   X(attribute, const char*, (void* element, const char* name, int* isSet))                             \
   X(charData, const char*, (void* element))                                                              \
   X(resolveUri, void*, (void* element, const char* uri))                                                 \
   X(resolveSid, void*, (void* element, const char* path))                                                \
   X(resolveId, void*, (void* element, const char* id))                                                   \
   X(uriText, const char*, (void* element))                                                               \
   X(uriParts, int, (void* element, const char** scheme, const char** authority, const char** path))     \
   X(floats, const double*, (void* element, uint32_t* count))                                             \
   X(integers, const uint64_t*, (void* element, uint32_t* count))                                         \
   X(stringCount, uint32_t, (void* element))                                                              \
   X(stringAt, const char*, (void* element, uint32_t index))                                              \
   X(addChild, void*, (void* element, const char* name))                                                  \
   X(setAttribute, int, (void* element, const char* name, const char* value))                           \
   X(setCharData, void, (void* element, const char* text))                                                \
   X(userData, void*, (void* element))                                                                     \
   X(setUserData, void, (void* element, void* data))
