// ColladaAppMaterial: a COLLADA <material> as the shape loader sees it: its effect's common-profile
// colours, transparency, maps and sampler flags, and its definition in the materials script.
// ColladaExtension_effect: the effect's profile extras (sides, wrapping and the texture transform).
#pragma once

#include "core/color.h"
#include "math/mMatrix.h"
#include "math/mPoint2.h"
#include "ts/collada/colladaAnimatedValue.h"
#include "ts/collada/colladaExtension.h"
#include "ts/loader/appMaterial.h"

class Stream;

class ColladaExtension_effect : public ColladaExtension
{
public:
   /// effect may be null: then wrapping is on in both directions and everything else is default.
   explicit ColladaExtension_effect(ColladaDom::Element* effect);

   bool doubleSided = false;
   bool wrapU = true, wrapV = true;
   bool mirrorU = false, mirrorV = false;
   ColladaAnimatedReal repeatU, repeatV, offsetU, offsetV, rotateUV, noiseU, noiseV;
   /// The <sampler2D> of the FCOLLADA bump texture, or null.
   ColladaDom::Element* bumpSampler = nullptr;

   bool isTextureTransformAnimated(F32 start, F32 end) const;
   /// Moves a texture coordinate by the transform at the time (rebuilt, with fresh noise, only when the
   /// time changes).
   void transformTexCoord(Point2F& uv, F32 time);

private:
   void readAnimated(const char* name, ColladaAnimatedReal& value, F32 defaultValue) const;

   MatrixF mTextureTransform;
   F32 mTextureTransformTime = -1.0f;
   bool mTextureTransformValid = false;
};

class ColladaAppMaterial : public AppMaterial
{
public:
   enum Flags : U32
   {
      WrapU = 0x1,
      WrapV = 0x2,
      Translucent = 0x4,
      Additive = 0x8,
      Subtractive = 0x10,
      SelfIlluminating = 0x20,
      NeverEnvMap = 0x40,
      NoMipMap = 0x80,
      MipMapZeroBorder = 0x100,
   };

   explicit ColladaAppMaterial(ColladaDom::Element* material);
   ~ColladaAppMaterial() override;

   ColladaDom::Element* materialElement;
   ColladaDom::Element* effectElement = nullptr;
   ColladaExtension_effect* effectExtra = nullptr;
   String name;
   String diffuseMap, normalMap, specularMap;
   ColorF diffuseColor = ColorF(1, 1, 1, 1);
   ColorF specularColor = ColorF(1, 1, 1, 1);
   F32 specularPower = 8.0f;
   bool pixelSpecular = false;
   bool emissive = false;
   bool doubleSided = false;

   String getName() const override { return name; }

   /// Writes the material's block of the materials script (CR LF lines). Quoted values are escaped and
   /// the object name is made an identifier, so no document text can run as script.
   void writeMaterialDefinition(Stream& stream) const;
   /// The script object name of a material of that name in a shape file of that bare name.
   static String scriptObjectName(const String& shapeFileName, const String& materialName);

private:
   void readShading(ColladaDom::Element* technique);
};
