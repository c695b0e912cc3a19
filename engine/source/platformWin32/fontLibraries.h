// fontconfig and FreeType, bound when the first font is opened: most runs open none, and the two bring
// the XML, compression and PNG libraries they read with. Each entry is named as the library's function.
#pragma once

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H
#include <fontconfig/fontconfig.h>

#define SKELMORE_FONTCONFIG_ENTRIES(X)                                                                       \
   X(FcInitLoadConfigAndFonts) X(FcConfigDestroy) X(FcConfigSubstitute) X(FcDefaultSubstitute) X(FcFontMatch) \
   X(FcPatternCreate) X(FcPatternDestroy) X(FcPatternAddString) X(FcPatternAddInteger) X(FcPatternAddBool)   \
   X(FcPatternGetString) X(FcPatternGetInteger) X(FcPatternGetMatrix)

#define SKELMORE_FREETYPE_ENTRIES(X)                                                                         \
   X(FT_Init_FreeType) X(FT_New_Face) X(FT_Done_Face) X(FT_Select_Charmap) X(FT_Set_Char_Size)             \
   X(FT_Set_Transform) X(FT_Get_Char_Index) X(FT_Load_Glyph) X(FT_Render_Glyph) X(FT_GlyphSlot_Embolden)

#define SKELMORE_FONT_LIBRARY_SLOT(name) decltype(&::name) name = nullptr;

struct FontConfigLibrary
{
   SKELMORE_FONTCONFIG_ENTRIES(SKELMORE_FONT_LIBRARY_SLOT)

   /// The bound library, loading it on the first call; null (reported once) when it cannot be loaded.
   static const FontConfigLibrary* get();
};

struct FreeTypeLibrary
{
   SKELMORE_FREETYPE_ENTRIES(SKELMORE_FONT_LIBRARY_SLOT)

   /// The bound library, loading it on the first call; null (reported once) when it cannot be loaded.
   static const FreeTypeLibrary* get();
};

#undef SKELMORE_FONT_LIBRARY_SLOT
