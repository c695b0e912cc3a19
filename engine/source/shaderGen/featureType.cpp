// Material feature types (the global type list and the 41 types of the materials)
#include "shaderGen/featureType.h"

#include "shaderGen/featureSet.h"

namespace
{
   Vector<MaterialFeatureType*>& typeList()
   {
      // Being local to the function, the list is constructed when the first type asks for it,
      // whatever order the program's global objects are initialized in.
      static Vector<MaterialFeatureType*> types;
      return types;
   }
}

// The id is the list size before this type is appended, so the first type gets 0 and each id
// equals the type's position in the list.
MaterialFeatureType::MaterialFeatureType(const char* name, S32 group, F32 order, bool inDefaultSet)
   : mName(name), mId(typeList().size()), mGroup(group), mOrder(order), mInDefaultSet(inDefaultSet)
{
   // The list keeps a bare pointer and nothing removes it, so a type must live as long as the list
   // is used; the types below are globals for that reason.
   typeList().push_back(this);
}

const Vector<MaterialFeatureType*>& MaterialFeatureType::getTypes()
{
   return typeList();
}

void MaterialFeatureType::addDefaultTypes(FeatureSet& set)
{
   // Since addFeature skips equal entries, calling this again on the same set adds nothing.
   for (MaterialFeatureType* type : typeList())
      if (type->isInDefaultSet())
         set.addFeature(*type);
}

// Construction order is the id order: keep these in one file, in this order.
MaterialFeatureType MFT_VertTransform("MFT_VertTransform", 1, 0.0f, true);
MaterialFeatureType MFT_TexAnim("MFT_TexAnim", 3, 1.0f, true);
MaterialFeatureType MFT_Parallax("MFT_Parallax", 3, 2.0f, true);
MaterialFeatureType MFT_DiffuseMap("MFT_DiffuseMap", 4, 2.0f, true);
MaterialFeatureType MFT_OverlayMap("MFT_OverlayMap", 4, 3.0f, true);
MaterialFeatureType MFT_DetailMap("MFT_DetailMap", 4, 4.0f, true);
MaterialFeatureType MFT_DiffuseColor("MFT_DiffuseColor", 4, 5.0f, true);
MaterialFeatureType MFT_ColorMultiply("MFT_ColorMultiply", 4, 6.0f, true);
MaterialFeatureType MFT_AlphaTest("MFT_AlphaTest", 4, 7.0f, true);
MaterialFeatureType MFT_SpecularMap("MFT_SpecularMap", 4, 8.0f, true);
MaterialFeatureType MFT_NormalMap("MFT_NormalMap", 6, 1.0f, true);
MaterialFeatureType MFT_RTLighting("MFT_RTLighting", 6, 2.0f, true);
MaterialFeatureType MFT_SubSurface("MFT_SubSurface", 6, 3.0f, true);
MaterialFeatureType MFT_LightMap("MFT_LightMap", 6, 4.0f, true);
MaterialFeatureType MFT_ToneMap("MFT_ToneMap", 6, 5.0f, true);
// Left out of the default set, so it must be added to a feature set explicitly.
MaterialFeatureType MFT_VertLitTone("MFT_VertLitTone", 6, 6.0f, false);
MaterialFeatureType MFT_VertLit("MFT_VertLit", 6, 7.0f, true);
MaterialFeatureType MFT_EnvMap("MFT_EnvMap", 6, 8.0f, true);
MaterialFeatureType MFT_CubeMap("MFT_CubeMap", 6, 9.0f, true);
MaterialFeatureType MFT_PixSpecular("MFT_PixSpecular", 6, 10.0f, true);
MaterialFeatureType MFT_MinnaertShading("MFT_MinnaertShading", 6, 12.0f, true);
MaterialFeatureType MFT_GlowMask("MFT_GlowMask", 7, 1.0f, true);
MaterialFeatureType MFT_Visibility("MFT_Visibility", 7, 2.0f, true);
MaterialFeatureType MFT_Fog("MFT_Fog", 8, 3.0f, true);
// The high order puts this after MFT_PrePassConditioner (1) and MFT_Fog (3) in group 8, when their
// indices are equal.
MaterialFeatureType MFT_HDROut("MFT_HDROut", 8, 999.0f, true);
// The flag types share group -1 and order -1, so at equal index only their ids arrange them.
MaterialFeatureType MFT_IsDXTnm("MFT_IsDXTnm", -1, -1.0f, true);
MaterialFeatureType MFT_IsExposureX2("MFT_IsExposureX2", -1, -1.0f, true);
MaterialFeatureType MFT_IsExposureX4("MFT_IsExposureX4", -1, -1.0f, true);
MaterialFeatureType MFT_IsTranslucent("MFT_IsTranslucent", -1, -1.0f, true);
MaterialFeatureType MFT_IsTranslucentZWrite("MFT_IsTranslucentZWrite", -1, -1.0f, true);
MaterialFeatureType MFT_IsEmissive("MFT_IsEmissive", -1, -1.0f, true);
MaterialFeatureType MFT_GlossMap("MFT_GlossMap", -1, -1.0f, true);
// Order -1 places this ahead of MFT_VertTransform (order 0) in group 1, although its id is higher.
MaterialFeatureType MFT_ParaboloidVertTransform("MFT_ParaboloidVertTransform", 1, -1.0f, false);
MaterialFeatureType MFT_IsSinglePassParaboloid("MFT_IsSinglePassParaboloid", -1, -1.0f, false);
// Ties with MFT_Visibility on group 7 and order 2; the lower id puts MFT_Visibility first.
MaterialFeatureType MFT_EyeSpaceDepthOut("MFT_EyeSpaceDepthOut", 7, 2.0f, false);
MaterialFeatureType MFT_DepthOut("MFT_DepthOut", 7, 3.0f, false);
MaterialFeatureType MFT_PrePassConditioner("MFT_PrePassConditioner", 8, 1.0f, false);
MaterialFeatureType MFT_NormalsOut("MFT_NormalsOut", 5, 1.0f, false);
// Same group and order as MFT_NormalsOut, so swapping these two definitions would swap their
// sorted places.
MaterialFeatureType MFT_LightbufferMRT("MFT_LightbufferMRT", 5, 1.0f, false);
MaterialFeatureType MFT_RenderTarget1_Zero("MFT_RenderTarget1_Zero", 3, 1.0f, false);
// The only type in group 0: it sorts before all the others despite having the last id, 40.
MaterialFeatureType MFT_Foliage("MFT_Foliage", 0, 1.0f, false);
