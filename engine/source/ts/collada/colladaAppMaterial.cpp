// COLLADA materials: the effect's common profile read into colours, power and transparency flags, the
// sampler and MAYA/MAX3D/GOOGLEEARTH/FCOLLADA extras, the texture-coordinate transform with its noise,
// and the material's block of the materials script.
#include "ts/collada/colladaAppMaterial.h"

#include "console/console.h"
#include "core/stream/stream.h"
#include "math/mRandom.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

namespace
{
   // Building a ColladaAppMaterial resolves the material's effect, reads that effect's extras, and
   // then folds them with the sampler and shading elements into the flags, colours and map paths
   // that writeMaterialDefinition prints. While the extras are read, technique acts as a cursor:
   // it has to point at a profile before the params of that profile are looked up, and values
   // found later replace earlier ones. The texture transform is not evaluated at that point,
   // because its parameters may be animated; it is built when a coordinate is transformed at a
   // given time.
   Vector<F64> numbers(ColladaDom::Element* element)
   {
      Vector<F64> out;
      ColladaDom::textNumbers(element, out);
      return out;
   }

   // Entries past the end read as 0, so a colour given with three numbers gets alpha 0.
   F32 numberAt(const Vector<F64>& values, U32 i) { return i < values.size() ? F32(values[i]) : 0.0f; }

   /// The colour of a colour-or-texture child when it holds a <color>; colour is left otherwise.
   void readColor(ColladaDom::Element* shading, const char* name, ColorF& color)
   {
      ColladaDom::Element* color4 = ColladaDom::firstChild(ColladaDom::firstChild(shading, name), "color");
      if (!color4)
         return;
      const Vector<F64> v = numbers(color4);
      color = ColorF(numberAt(v, 0), numberAt(v, 1), numberAt(v, 2), numberAt(v, 3));
   }

   /// The number of a float-or-parameter child when it holds a <float>.
   bool readFloat(ColladaDom::Element* shading, const char* name, F32& value)
   {
      ColladaDom::Element* number = ColladaDom::firstChild(ColladaDom::firstChild(shading, name), "float");
      if (!number)
         return false;
      value = numberAt(numbers(number), 0);
      return true;
   }

   // Gives the value that readShading sorts into blend modes. With a transparent colour, RGB_ZERO
   // yields t times the mean of the first three components; any other mode yields 1 - t * alpha,
   // so a transparency of 0.25 with alpha 1 gives 0.75. Without a colour the plain number is
   // returned, or 0 when that is missing too.
   F32 transparency(ColladaDom::Element* shading)
   {
      F32 t = 0.0f;
      readFloat(shading, "transparency", t);
      ColladaDom::Element* transparent = ColladaDom::firstChild(shading, "transparent");
      if (ColladaDom::Element* color = ColladaDom::firstChild(transparent, "color"))
      {
         const Vector<F64> v = numbers(color);
         const String opaque = ColladaDom::attributeValue(transparent, "opaque");
         if (opaque.equal("RGB_ZERO"))
            t = t * (numberAt(v, 0) + numberAt(v, 1) + numberAt(v, 2)) / 3.0f;
         else
            t = 1.0f - t * numberAt(v, 3);
      }
      return t;
   }

   /// Whether an addressing element leaves wrapping on (absent, WRAP or MIRROR), and whether it mirrors.
   void readWrap(ColladaDom::Element* sampler, const char* name, bool& wrap, bool& mirror)
   {
      ColladaDom::Element* element = ColladaDom::firstChild(sampler, name);
      const String mode = element ? String(ColladaDom::charData(element)).trim() : String();
      mirror = element && mode.equal("MIRROR");
      wrap = !element || mode.equal("WRAP") || mode.equal("MIRROR");
   }

   /// Letters, digits and "_" kept, anything else "_".
   String identifierPart(const String& text)
   {
      std::string out(text.utf8());
      // The cast matters: std::isalnum is undefined for the negative values a plain char can hold
      // for bytes above 127. One byte becomes one character, so the length stays the same.
      for (char& c : out)
         if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_')
            c = '_';
      return String(out.c_str());
   }
}

ColladaExtension_effect::ColladaExtension_effect(ColladaDom::Element* effect)
{
   technique = findProfileTechnique(effect, "MAX3D");
   readParam("double_sided", doubleSided, false);

   ColladaDom::Element* profile = effect ? ColladaUtils::findCommonProfile(effect) : nullptr;
   technique = findProfileTechnique(profile, "GOOGLEEARTH");
   // Read only when present, so that the MAX3D answer stands when this profile says nothing.
   if (findProfileParam("double_sided"))
      readParam("double_sided", doubleSided, false);

   ColladaDom::Element* diffuse = effect ? ColladaUtils::findEffectDiffuseTexture(effect) : nullptr;
   if (ColladaDom::Element* sampler = diffuse ? ColladaUtils::findTextureSampler(effect, diffuse) : nullptr)
   {
      // The sampler's addressing is the base; the MAYA params below replace it one by one where
      // they are present.
      readWrap(sampler, "wrap_s", wrapU, mirrorU);
      readWrap(sampler, "wrap_t", wrapV, mirrorV);
   }

   technique = findProfileTechnique(diffuse, "MAYA");
   if (findProfileParam("wrapU"))
      readParam("wrapU", wrapU, true);
   if (findProfileParam("wrapV"))
      readParam("wrapV", wrapV, true);
   if (findProfileParam("mirrorU"))
      readParam("mirrorU", mirrorU, false);
   if (findProfileParam("mirrorV"))
      readParam("mirrorV", mirrorV, false);
   // These keep the element instead of its number, so that channels can be applied at any time
   // later. The defaults amount to no change: repeat 1, and offset, rotation and noise 0.
   readAnimated("repeatU", repeatU, 1.0f);
   readAnimated("repeatV", repeatV, 1.0f);
   readAnimated("offsetU", offsetU, 0.0f);
   readAnimated("offsetV", offsetV, 0.0f);
   readAnimated("rotateUV", rotateUV, 0.0f);
   readAnimated("noiseU", noiseU, 0.0f);
   readAnimated("noiseV", noiseV, 0.0f);

   technique = profile ? findProfileTechnique(ColladaDom::firstChild(profile, "technique"), "FCOLLADA") : nullptr;
   ColladaDom::Element* bump = findProfileParam("bump");
   Vector<ColladaDom::Element*> children;
   if (bump)
      ColladaDom::children(bump, children);
   // The first usable texture child ends the loop, even when its name does not lead to a newparam;
   // bumpSampler then stays null.
   for (ColladaDom::Element* texture : children)
   {
      String sid;
      if (!ColladaDom::isFreeContent(texture) || !ColladaDom::isNamed(texture, "texture") ||
          !ColladaDom::attribute(texture, "texture", sid))
         continue;
      ColladaDom::Element* param = ColladaDom::resolveSid(effect, sid.utf8());
      if (ColladaDom::isNamed(param, "newparam"))
         bumpSampler = ColladaDom::firstChild(param, "sampler2D");
      break;
   }
}

void ColladaExtension_effect::readAnimated(const char* name, ColladaAnimatedReal& value, F32 defaultValue) const
{
   // A missing param leaves the element null, and valueAt then returns the default.
   value.element = findProfileParam(name);
   value.defaultValue = defaultValue;
}

bool ColladaExtension_effect::isTextureTransformAnimated(F32 start, F32 end) const
{
   for (const ColladaAnimatedReal* value : {&repeatU, &repeatV, &offsetU, &offsetV, &rotateUV, &noiseU, &noiseV})
      if (value->isAnimated(start, end))
         return true;
   return false;
}

// One matrix is cached for the last time asked, so consecutive vertices at the same time share one
// noise offset. Going back to an earlier time draws new noise and does not restore the old.
void ColladaExtension_effect::transformTexCoord(Point2F& uv, F32 time)
{
   if (!mTextureTransformValid || time != mTextureTransformTime)
   {
      mTextureTransform = MatrixF(Point3F(0.0f, 0.0f, rotateUV.valueAt(time)));
      // The factor is 2^-31, so 2^30 becomes 0.5. Both numbers are drawn on every rebuild, even
      // with noise 0, which advances the global generator.
      const F32 ra = F32(globalRandom.randI()) * (1.0f / 2147483648.0f);
      const F32 rb = F32(globalRandom.randI()) * (1.0f / 2147483648.0f);
      mTextureTransform.setColumn(3, Point3F(offsetU.valueAt(time) + noiseU.valueAt(time) * rb,
                                             offsetV.valueAt(time) + noiseV.valueAt(time) * ra, 0.0f));
      mTextureTransform.scale(Point3F(repeatU.valueAt(time), repeatV.valueAt(time), 1.0f));
      mTextureTransformTime = time;
      mTextureTransformValid = true;
   }
   const MatrixF& m = mTextureTransform;
   uv = Point2F(m(0, 0) * uv.x + m(0, 1) * uv.y + m(0, 3), m(1, 0) * uv.x + m(1, 1) * uv.y + m(1, 3));
}

// The order of steps matters: the extras come before the flags derived from them, and readShading
// comes before the specularPower test and before the diffuse map check that can override emissive.
ColladaAppMaterial::ColladaAppMaterial(ColladaDom::Element* material) : materialElement(material)
{
   reflectance = 1.0f;
   name = ColladaUtils::getOptions().matNamePrefix + colladaDisplayName(material);

   ColladaDom::Element* effect = ColladaDom::resolveUri(ColladaDom::firstChild(material, "instance_effect"), "url");
   // A url that leads to another kind of element counts as no effect, which leaves the extras at
   // their defaults.
   effectElement = ColladaDom::isNamed(effect, "effect") ? effect : nullptr;
   effectExtra = new ColladaExtension_effect(effectElement);

   ColladaDom::Element* profile = effectElement ? ColladaUtils::findCommonProfile(effectElement) : nullptr;
   ColladaDom::Element* diffuse = effectElement ? ColladaUtils::findEffectDiffuseTexture(effectElement) : nullptr;
   ColladaDom::Element* specular = effectElement ? ColladaUtils::findEffectSpecularTexture(effectElement) : nullptr;
   ColladaDom::Element* diffuseSampler = diffuse ? ColladaUtils::findTextureSampler(effectElement, diffuse) : nullptr;
   ColladaDom::Element* specularSampler =
      specular ? ColladaUtils::findTextureSampler(effectElement, specular) : nullptr;

   if (effectExtra->wrapU)
      flags |= WrapU;
   if (effectExtra->wrapV)
      flags |= WrapV;
   if (diffuseSampler)
   {
      ColladaDom::Element* maxLevel = ColladaDom::firstChild(diffuseSampler, "mipmap_maxlevel");
      // The element has to exist for the flag to be set, but one without a number reads as 0 and
      // sets it too.
      if (maxLevel && numberAt(numbers(maxLevel), 0) == 0.0f)
         flags |= NoMipMap;
      if (ColladaDom::Element* border = ColladaDom::firstChild(diffuseSampler, "border_color"))
      {
         const Vector<F64> v = numbers(border);
         // Alpha is not considered, so a black border of any alpha sets the flag.
         if (numberAt(v, 0) == 0.0f && numberAt(v, 1) == 0.0f && numberAt(v, 2) == 0.0f)
            flags |= MipMapZeroBorder;
      }
   }

   if (profile)
      readShading(ColladaDom::firstChild(profile, "technique"));
   // readShading may have replaced the default power of 8, so this test has to follow it.
   if (specularPower == 0.0f)
      flags |= NeverEnvMap;
   // collectPrimitives may still turn this on later, when a double-sided geometry uses the
   // material.
   doubleSided = effectExtra->doubleSided;
   pixelSpecular = false;

   diffuseMap = ColladaUtils::findTextureImagePath(effectElement, diffuseSampler);
   specularMap = ColladaUtils::findTextureImagePath(effectElement, specularSampler);
   normalMap = ColladaUtils::findTextureImagePath(effectElement, effectExtra->bumpSampler);
   // Overrides the choice made in readShading: without a diffuse image path the material is
   // emissive whatever its shading model.
   if (diffuseMap.isEmpty())
      emissive = true;
}

ColladaAppMaterial::~ColladaAppMaterial()
{
   delete effectExtra;
}

// Uses the first model found in the order constant, lambert, phong, blinn. Values the model does
// not give keep their defaults.
void ColladaAppMaterial::readShading(ColladaDom::Element* technique)
{
   ColladaDom::Element* shading = nullptr;
   F32 t = 0.0f;
   if ((shading = ColladaDom::firstChild(technique, "constant")))
   {
      diffuseColor = ColorF(1, 1, 1, 1);
      // The constant and lambert models have no specular term, so their reflective colour and
      // reflectivity fill the specular fields.
      readColor(shading, "reflective", specularColor);
      readFloat(shading, "reflectivity", specularPower);
      flags |= SelfIlluminating;
      emissive = true;
   }
   else if ((shading = ColladaDom::firstChild(technique, "lambert")))
   {
      readColor(shading, "diffuse", diffuseColor);
      readColor(shading, "reflective", specularColor);
      readFloat(shading, "reflectivity", specularPower);
      emissive = false;
   }
   else if ((shading = ColladaDom::firstChild(technique, "phong")) ||
            (shading = ColladaDom::firstChild(technique, "blinn")))
   {
      readColor(shading, "diffuse", diffuseColor);
      readColor(shading, "specular", specularColor);
      readFloat(shading, "shininess", specularPower);
      emissive = false;
   }
   else
   {
      diffuseColor.alpha = 1.0f;
      return;
   }
   t = transparency(shading);
   if (t == 0.0f)
   {
      // Alpha is reset because the diffuse colour read above may have brought another one.
      diffuseColor.alpha = 1.0f;
      return;
   }
   flags |= Translucent;
   // The part beyond 0..1 becomes the alpha of a special blend: 1.25 is additive with alpha 0.25,
   // and -0.25 is subtractive with alpha 0.25.
   if (t > 1.0f)
   {
      flags |= Additive;
      diffuseColor.alpha = t - 1.0f;
   }
   else if (t < 0.0f)
   {
      flags |= Subtractive;
      diffuseColor.alpha = -t;
   }
   else
      diffuseColor.alpha = t;
}

String ColladaAppMaterial::scriptObjectName(const String& shapeFileName, const String& materialName)
{
   // The shape "my-tree" with the material "bark 1" gives my_tree_bark_1.
   String objectName = identifierPart(shapeFileName) + "_" + identifierPart(materialName);
   // An identifier cannot start with a digit, so "2door" and "red" give _2door_red. The joining
   // underscore means the string is never empty here, so reading its first character is valid.
   if (std::isdigit(static_cast<unsigned char>(objectName.utf8()[0])))
      objectName = String("_") + objectName;
   return objectName;
}

void ColladaAppMaterial::writeMaterialDefinition(Stream& stream) const
{
   const char* yes = "true";
   const char* no = "false";
   // String values from the document belong in this helper, because plain below writes its value
   // without quotes or escapes.
   auto quoted = [&](const char* field, const String& value) {
      stream.writeLine(String::ToString("\t%s = \"%s\";", field, Con::escapedText(value.utf8()).utf8()).utf8());
   };
   auto color = [&](const char* field, const ColorF& c) {
      stream.writeLine(
         String::ToString("\t%s = \"%g %g %g %g\";", field, c.red, c.green, c.blue, c.alpha).utf8());
   };
   auto plain = [&](const char* field, const char* value) {
      stream.writeLine(String::ToString("\t%s = %s;", field, value).utf8());
   };

   // The shape path is static loader state, so it must already name the current shape when
   // definitions are written.
   const String shapeName = Varnok::Path(TSShapeLoader::shapePath).getFileName();
   stream.writeLine(String::ToString("singleton Material(%s)", scriptObjectName(shapeName, name).utf8()).utf8());
   stream.writeLine("{");
   // The mapping keeps the material's own name, while the object name above has its characters
   // replaced.
   quoted("mapTo", name);
   stream.writeLine("");
   quoted("diffuseMap[0]", diffuseMap);
   quoted("normalMap[0]", normalMap);
   quoted("specularMap[0]", specularMap);
   stream.writeLine("");
   color("diffuseColor[0]", diffuseColor);
   color("specular[0]", specularColor);
   stream.writeLine(String::ToString("\t%s = %g;", "specularPower[0]", specularPower).utf8());
   plain("pixelSpecular[0]", pixelSpecular ? yes : no);
   plain("emissive[0]", emissive ? yes : no);
   stream.writeLine("");
   plain("doubleSided", doubleSided ? yes : no);
   plain("translucent", (flags & Translucent) ? yes : no);
   // readShading sets at most one of the two flags, so the order of the tests does not change the
   // result.
   quoted("translucentBlendOp", (flags & Additive) ? "Add" : ((flags & Subtractive) ? "Sub" : "None"));
   stream.writeLine("};");
   stream.writeLine("");
}
