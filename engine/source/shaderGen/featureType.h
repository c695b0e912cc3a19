// Material feature types: the vocabulary of what a generated shader can do. Each type is one global
// object; the order in which the types are constructed gives their ids.
#pragma once

#include "core/util/str.h"
#include "core/util/tVector.h"

class FeatureSet;

class MaterialFeatureType
{
public:
   /// Appends the type to the global type list; its id is its position there.
   MaterialFeatureType(const char* name, S32 group, F32 order, bool inDefaultSet);
   MaterialFeatureType(const MaterialFeatureType&) = delete;
   MaterialFeatureType& operator=(const MaterialFeatureType&) = delete;

   const String& getName() const { return mName; }
   U32 getId() const { return mId; }
   /// Sorting compares the group as unsigned: group -1 (the flag types) sorts after every other group.
   S32 getGroup() const { return mGroup; }
   F32 getOrder() const { return mOrder; }
   bool isInDefaultSet() const { return mInDefaultSet; }

   /// Every type constructed so far, in construction order; never shrinks.
   static const Vector<MaterialFeatureType*>& getTypes();
   /// Adds every type of the default set with index -1, in type-list order.
   static void addDefaultTypes(FeatureSet& set);

private:
   String mName;
   U32 mId;
   S32 mGroup;
   F32 mOrder;
   bool mInDefaultSet;
};

// The material feature types, in id order (0 to 40).
extern MaterialFeatureType MFT_VertTransform;
extern MaterialFeatureType MFT_TexAnim;
extern MaterialFeatureType MFT_Parallax;
extern MaterialFeatureType MFT_DiffuseMap;
extern MaterialFeatureType MFT_OverlayMap;
extern MaterialFeatureType MFT_DetailMap;
extern MaterialFeatureType MFT_DiffuseColor;
extern MaterialFeatureType MFT_ColorMultiply;
extern MaterialFeatureType MFT_AlphaTest;
extern MaterialFeatureType MFT_SpecularMap;
extern MaterialFeatureType MFT_NormalMap;
extern MaterialFeatureType MFT_RTLighting;
extern MaterialFeatureType MFT_SubSurface;
extern MaterialFeatureType MFT_LightMap;
extern MaterialFeatureType MFT_ToneMap;
extern MaterialFeatureType MFT_VertLitTone;
extern MaterialFeatureType MFT_VertLit;
extern MaterialFeatureType MFT_EnvMap;
extern MaterialFeatureType MFT_CubeMap;
extern MaterialFeatureType MFT_PixSpecular;
extern MaterialFeatureType MFT_MinnaertShading;
extern MaterialFeatureType MFT_GlowMask;
extern MaterialFeatureType MFT_Visibility;
extern MaterialFeatureType MFT_Fog;
extern MaterialFeatureType MFT_HDROut;
extern MaterialFeatureType MFT_IsDXTnm;
extern MaterialFeatureType MFT_IsExposureX2;
extern MaterialFeatureType MFT_IsExposureX4;
extern MaterialFeatureType MFT_IsTranslucent;
extern MaterialFeatureType MFT_IsTranslucentZWrite;
extern MaterialFeatureType MFT_IsEmissive;
extern MaterialFeatureType MFT_GlossMap;
extern MaterialFeatureType MFT_ParaboloidVertTransform;
extern MaterialFeatureType MFT_IsSinglePassParaboloid;
extern MaterialFeatureType MFT_EyeSpaceDepthOut;
extern MaterialFeatureType MFT_DepthOut;
extern MaterialFeatureType MFT_PrePassConditioner;
extern MaterialFeatureType MFT_NormalsOut;
extern MaterialFeatureType MFT_LightbufferMRT;
extern MaterialFeatureType MFT_RenderTarget1_Zero;
extern MaterialFeatureType MFT_Foliage;
