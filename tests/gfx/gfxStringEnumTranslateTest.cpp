/*
 * Pins down the names the graphics enums have as text, in both directions. The translate tests
 * read name tables indexed by value and formatter tables indexed by state, both after
 * GFXStringEnumTranslate::init(). The console tests convert script text to values and back through
 * Con::setData() and Con::getData() with an enum table. Expected names and numbers are written out
 * as literals in many cases, so a renumbered enum or a corrected spelling fails here.
 */
#include "console/consoleCapture.h"
#include "console/consoleTypes.h"
#include "gfx/gfxConsoleEnums.h"
#include "gfx/gfxStringEnumTranslate.h"

#include <gtest/gtest.h>

#include <string>

TEST(GFXStringEnumTranslate, InitIsQuietAndOnlyOnce)
{
   // With every table filled as listed no gap is reported, and the second call does nothing at all.
   ConsoleCapture capture;
   GFXStringEnumTranslate::init();
   GFXStringEnumTranslate::init();
   EXPECT_TRUE(capture.all().empty()) << capture.text();
}

TEST(GFXStringEnumTranslate, NamesKeepTheirValuesAndHistoricalSpellings)
{
   // Each test that reads these tables calls init() itself, so it also works when run alone or in
   // another order. Repeated calls do no harm.
   GFXStringEnumTranslate::init();
   struct Case
   {
      const char* const* table;
      U32 value;
      const char* name;
   };
   // The value is the index into the table. Odd spellings such as "GFXRSdaptiveTess_Z" are the
   // expected results and must not be tidied up here.
   const Case cases[] = {
      {GFXStringRenderState, 0, "GFXRSZEnable"},
      {GFXStringRenderState, 59, "GFXRSMultiSampleantiAlias"},
      {GFXStringRenderState, 63, "GFXRSPointSize_Max"},
      {GFXStringRenderState, 77, "GFXRSdaptiveTess_Z"},
      {GFXStringRenderState, 87, "GFXRSolorWriteEnable3"},
      {GFXStringRenderState, 90, "GFXRSDepthBias"},
      {GFXStringRenderState, 98, "GFXRSWrap15"},
      {GFXStringRenderState, 102, "GFXRSBlendOpAlpha"},
      {GFXStringTextureAddress, 4, "GFXAddressMirrorOnce"},
      {GFXStringTextureOp, 15, "GFXTOPBlendCURRENTALPHA"},
      {GFXStringTextureOp, 24, "GFXTOPLERP"},
      {GFXStringTextureStageState, 11, "GFXTSSBumpEnvlScale"},
      {GFXStringTextureStageState, 17, "GFXTSSConstant"},
      {GFXStringSamplerState, 12, "GFXSAMPDMapOffset"},
      {GFXStringTextureFormat, 0, "GFXFormatA8"},
      {GFXStringTextureFormat, 17, "GFXFormatD24S8"},
      {GFXStringTextureFormat, 26, "GFXFormatDXT5"},
      {GFXStringStencilOp, 2, "GFXStencilOpReplace"},
      {GFXStringCmpFunc, 6, "GFXCmpGreaterEqual"},
      {GFXStringFillMode, 3, "GFXFillSolid"},
      {GFXStringPrimType, 5, "GFXTriangleFan"},
      {GFXStringIndexFormat, 1, "GFXIndexFormat32"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.table[c.value], c.name);
   // Tables can hold null entries for values without a name, so code that prints a name has to
   // check for that.
   EXPECT_EQ(GFXStringFillMode[0], nullptr) << "there is no fill mode 0";
}

TEST(GFXStringEnumTranslate, FormattersNameTheirStatesValuesAndPrintOthersAsNumbers)
{
   GFXStringEnumTranslate::init();
   // The table holds one function per state, and that function gets a pointer to the value. The
   // same number therefore reads differently by state: 3 is "GFXAddressBorder" for GFXSAMPAddressW
   // but "GFXTOPModulate" for GFXTSSAlphaOp.
   struct Case
   {
      StringValueLookupFn* table;
      U32 state;
      S32 value;
      const char* text;
   };
   const Case cases[] = {
      {GFXStringRenderStateValueLookup, GFXRSDestBlend, 5, "GFXBlendInvSrcAlpha"},
      {GFXStringRenderStateValueLookup, GFXRSAlphaRef, 128, "128"},
      {GFXStringRenderStateValueLookup, GFXRSCullMode, 1, "GFXCullCW"},
      {GFXStringRenderStateValueLookup, GFXRSStencilFunc, 7, "GFXCmpAlways"},
      {GFXStringRenderStateValueLookup, GFXRSStencilZFail, 2, "GFXStencilOpReplace"},
      {GFXStringRenderStateValueLookup, GFXRSBlendOpAlpha, 4, "GFXBlendOpMax"},
      {GFXStringRenderStateValueLookup, GFXRSZEnable, -3, "-3"},
      {GFXStringSamplerStateValueLookup, GFXSAMPAddressW, 3, "GFXAddressBorder"},
      {GFXStringSamplerStateValueLookup, GFXSAMPMipFilter, 1, "GFXTextureFilterPoint"},
      {GFXStringSamplerStateValueLookup, GFXSAMPMaxAnisotropy, 8, "8"},
      {GFXStringTextureStageStateValueLookup, GFXTSSAlphaOp, 3, "GFXTOPModulate"},
      {GFXStringTextureStageStateValueLookup, GFXTSSTexCoordIndex, 2, "2"},
      // A value outside the named table prints as its number instead of reading past the table.
      {GFXStringRenderStateValueLookup, GFXRSSrcBlend, 11, "11"},
      {GFXStringTextureStageStateValueLookup, GFXTSSColorOp, 4096, "4096"},
   };
   for (const Case& c : cases)
      EXPECT_STREQ(c.table[c.state](&c.value), c.text) << "state " << c.state << " value " << c.value;
}

namespace
{
   S32 setEnum(S32 type, const EnumTable& table, const char* text)
   {
      // Starts at -1 so that a conversion that stores nothing can be told from one that stores 0,
      // the result expected below for an unknown name.
      S32 value = -1;
      const char* argv[] = {text};
      Con::setData(type, &value, 0, 1, argv, &table);
      return value;
   }
}

TEST(GFXConsoleEnums, TextureArgumentsTakeModifiersOnlyWhereTheFieldAllowsThem)
{
   // The first word picks the base argument and each further word adds a modifier bit. This pair
   // is the value 18 that the sampler7Arg case of the state block tests uses.
   EXPECT_EQ(setEnum(TypeModifiedEnum, GFXTextureArgumentModifiedTable, "GFXTATexture OneMinus"),
             S32(GFXTATexture | GFXTAComplement));
   EXPECT_EQ(setEnum(TypeModifiedEnum, GFXTextureArgumentModifiedTable, "GFXTATFactor AlphaReplicate OneMinus"),
             S32(GFXTATFactor | GFXTAAlphaReplicate | GFXTAComplement));
   // The way back: the combined value has to be split into its base name and modifier again.
   S32 value = GFXTATexture | GFXTAComplement;
   EXPECT_STREQ(Con::getData(TypeModifiedEnum, &value, 0, &GFXTextureArgumentModifiedTable),
                "GFXTATexture OneMinus");
   // The result argument knows the seven base names only.
   EXPECT_EQ(setEnum(TypeEnum, GFXTextureArgumentTable, "GFXTASpecular"), S32(GFXTASpecular));
   // The plain enum type looks up the whole text as one name. With the modifier attached nothing
   // matches, and the result is 0, not the -1 it started from.
   EXPECT_EQ(setEnum(TypeEnum, GFXTextureArgumentTable, "GFXTATexture OneMinus"), 0);
   EXPECT_EQ(GFXTextureArgumentTable.count, 7);
}

TEST(GFXConsoleEnums, TablesListEveryNameWithItsValue)
{
   EXPECT_EQ(setEnum(TypeEnum, GFXFormatTable, "GFXFormatR8G8B8"), S32(GFXFormatR8G8B8));
   // Names are matched without regard to case.
   EXPECT_EQ(setEnum(TypeEnum, GFXFormatTable, "gfxformatdxt3"), S32(GFXFormatDXT3));
   // The first entry is not the format with value 0, which is GFXFormatA8 in the name table above.
   // A position in this table therefore says nothing about the value.
   EXPECT_STREQ(GFXFormatTable.entries[0].label, "GFXFormatR8G8B8");
   EXPECT_EQ(setEnum(TypeEnum, GFXBlendTable, "GFXBlendSrcAlphaSat"), S32(GFXBlendSrcAlphaSat));
   EXPECT_EQ(setEnum(TypeEnum, GFXTextureTransformFlagsTable, "GFXTTFProjected"), 256);
   EXPECT_EQ(setEnum(TypeEnum, GFXTextureOpTable, "GFXTOPLERP"), 24);
   EXPECT_EQ(setEnum(TypeEnum, GFXStencilOpTable, "GFXStencilOpDecr"), 7);
   const EnumTable* tables[] = {&GFXBlendTable,    &GFXCmpFuncTable,   &GFXTextureAddressTable,
                                &GFXTextureFilterTable, &GFXTextureOpTable, &GFXCullModeTable,
                                &GFXStencilOpTable, &GFXBlendOpTable};
   // Each count belongs to the table at the same position above. A new table needs an entry in
   // both arrays and a higher loop bound.
   const S32 counts[] = {11, 8, 5, 6, 25, 3, 8, 5};
   for (U32 i = 0; i < 8; ++i)
      EXPECT_EQ(tables[i]->count, counts[i]);
}
