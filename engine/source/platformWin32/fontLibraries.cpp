// Binding fontconfig and FreeType at their first use.
#include "platformWin32/fontLibraries.h"

#include "platform/platformLazyLibrary.h"

// Run over an entries list inside a lambda whose parameters are named library and table, it ties
// each slot to the symbol spelled like it, so one list entry both declares and binds a function.
#define SKELMORE_FONT_LIBRARY_BIND(name) library.bind(table.name, #name);

const FontConfigLibrary* FontConfigLibrary::get()
{
   return LazyLibrary::bindTable<FontConfigLibrary>("libfontconfig.so.1", [](LazyLibrary& library, FontConfigLibrary& table) {
      SKELMORE_FONTCONFIG_ENTRIES(SKELMORE_FONT_LIBRARY_BIND)
   });
}

const FreeTypeLibrary* FreeTypeLibrary::get()
{
   return LazyLibrary::bindTable<FreeTypeLibrary>("libfreetype.so.6", [](LazyLibrary& library, FreeTypeLibrary& table) {
      SKELMORE_FREETYPE_ENTRIES(SKELMORE_FONT_LIBRARY_BIND)
   });
}
