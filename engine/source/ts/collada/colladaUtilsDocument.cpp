// The ColladaUtils helpers over a document: the up-axis conversion, image paths, the common profile's
// texture lookups, the primitive readers' factory and the typed element checks.
#include "ts/collada/colladaUtils.h"

#include "platform/platformFileIO.h"
#include "platform/platformPaths.h"
#include "ts/collada/colladaPrimitive.h"
#include "ts/loader/tsShapeLoader.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace
{
   // Walks down one child per name without testing the steps, so it relies on firstChild answering
   // null for a null element; a missing step then makes the whole path null.
   ColladaDom::Element* childPath(ColladaDom::Element* element, std::initializer_list<const char*> names)
   {
      for (const char* name : names)
         element = ColladaDom::firstChild(element, name);
      return element;
   }

   /// The shading element (lambert, phong, blinn or constant) of the profile's technique.
   ColladaDom::Element* shader(ColladaDom::Element* effect, const char* kind)
   {
      return childPath(ColladaUtils::findCommonProfile(effect), {"technique", kind});
   }

   String replaceAll(String text, const char* from, const char* to)
   {
      std::string work(text.utf8());
      const size_t length = std::strlen(from);
      // The search resumes behind the inserted text, so a replacement containing the searched text
      // is not replaced again. The searched text must not be empty, since an empty one matches at
      // every position.
      for (size_t at = work.find(from); at != std::string::npos; at = work.find(from, at + std::strlen(to)))
         work.replace(at, length, to);
      return String(work.c_str());
   }
}

void ColladaUtils::convertTransform(MatrixF& m)
{
   // Starts as the identity, so each case writes only the entries that differ from it.
   MatrixF conversion(true);
   switch (getOptions().upAxis)
   {
   case ImportOptions::XAxis:
      conversion(0, 0) = 0.0f, conversion(0, 2) = 1.0f;
      conversion(1, 0) = 1.0f, conversion(1, 1) = 0.0f;
      conversion(2, 1) = 1.0f, conversion(2, 2) = 0.0f;
      break;
   case ImportOptions::YAxis:
      // Takes (x, y, z) to (-x, z, y), so the up vector (0, 1, 0) becomes (0, 0, 1). Swapping two
      // axes alone would mirror the shape; negating x makes it a rotation with determinant 1.
      conversion(0, 0) = -1.0f;
      conversion(1, 1) = 0.0f, conversion(1, 2) = 1.0f;
      conversion(2, 1) = 1.0f, conversion(2, 2) = 0.0f;
      break;
   default:
      return;
   }
   // The order of the factors matters: the conversion multiplies from the left, and swapping them
   // would give a different transform.
   m = conversion * m;
}

String ColladaUtils::resolveImagePath(ColladaDom::Element* image)
{
   String text = ColladaDom::uriText(ColladaDom::firstChild(image, "init_from"));
   if (text.utf8()[0] && std::strncmp(text.utf8(), "file://", 7) == 0)
   {
      text = String(text.utf8() + 7);
      const char* rest = text.utf8();
      const char* colon = std::strchr(rest, ':');
      if (rest[0] == '/' && colon == rest + 2)
         text = String(rest + 1);
   }
   text = replaceAll(text, "%20", " ");

   Varnok::Path path;
   if (Platform::isFullPath(text.utf8()))
   {
      path = Varnok::Path(Platform::makeRelativePath(text.utf8(), Platform::getExecutablePath()));
      const String relative = path.getFullPath();
      // A path that still has a root, starts with a slash or climbs with "../" lies outside the
      // program's directory, so its root and directories are dropped and only the name is left.
      if (!path.getRoot().isEmpty() || relative.utf8()[0] == '/' || std::strncmp(relative.utf8(), "../", 3) == 0)
      {
         path.setRoot(String());
         path.setPath(String());
      }
   }
   else
   {
      // The shape's path supplies the base and the image's own name and extension replace the
      // shape's before its directories are appended. TSShapeLoader::shapePath must therefore
      // already name the shape being loaded.
      const Varnok::Path written(text);
      path = Varnok::Path(TSShapeLoader::shapePath);
      path.setFileName(written.getFileName());
      path.setExtension(written.getExtension());
      path.appendPath(written);
   }

   // Only an exact match of the directories is cut: "hull.png" beside "art/tank.dae" ends as
   // "hull", while an image in a subdirectory keeps its directories.
   if (path.getPath() == Varnok::Path(TSShapeLoader::shapePath).getPath())
      path.setPath(String());
   path.setExtension(String());
   return path.getFullPath();
}

ColladaDom::Element* ColladaUtils::findCommonProfile(ColladaDom::Element* effect)
{
   return ColladaDom::firstChild(effect, "profile_COMMON");
}

ColladaDom::Element* ColladaUtils::findEffectDiffuseTexture(ColladaDom::Element* effect)
{
   // The first shading element present decides, even when it has no diffuse texture: a lambert
   // with a plain color gives null and a phong after it is not tried.
   for (const char* kind : {"lambert", "phong", "blinn"})
      if (ColladaDom::Element* found = shader(effect, kind))
         return childPath(found, {"diffuse", "texture"});
   return nullptr;
}

ColladaDom::Element* ColladaUtils::findEffectSpecularTexture(ColladaDom::Element* effect)
{
   // A lambert has no specular term in COLLADA, so its presence ends the search before phong and
   // blinn are tried.
   if (shader(effect, "lambert"))
      return nullptr;
   for (const char* kind : {"phong", "blinn"})
      if (ColladaDom::Element* found = shader(effect, kind))
         return childPath(found, {"specular", "texture"});
   return nullptr;
}

ColladaDom::Element* ColladaUtils::findTextureSampler(ColladaDom::Element* effect, ColladaDom::Element* texture)
{
   String name;
   if (!texture || !ColladaDom::attribute(texture, "texture", name))
      return nullptr;
   // The texture attribute holds the sid of a newparam, not an image id, so this is the first step
   // of the chain that findTextureImagePath follows to the file.
   ColladaDom::Element* param = ColladaDom::resolveSid(effect, name.utf8());
   return ColladaDom::isNamed(param, "newparam") ? ColladaDom::firstChild(param, "sampler2D") : nullptr;
}

String ColladaUtils::findTextureImagePath(ColladaDom::Element* effect, ColladaDom::Element* sampler)
{
   ColladaDom::Element* profile = findCommonProfile(effect);
   if (!profile || !sampler)
      return String();
   // Follows the sampler's source to a second newparam, which holds the surface. The surface's
   // init_from then gives the id of an image, and that image's own init_from gives the path.
   const String surfaceName = ColladaDom::charData(ColladaDom::firstChild(sampler, "source"));
   ColladaDom::Element* param = ColladaDom::resolveSid(profile, surfaceName.utf8());
   ColladaDom::Element* surface = ColladaDom::isNamed(param, "newparam") ? ColladaDom::firstChild(param, "surface") : nullptr;
   if (!surface)
      return String();
   // The first reference of the surface's init_from.
   const String references = ColladaDom::charData(ColladaDom::firstChild(surface, "init_from"));
   // The init_from text can hold several ids separated by whitespace. The scan skips leading
   // whitespace and stops at the next, and its width of 255 leaves room for the terminator. Empty
   // text gives EOF rather than 0, hence the comparison with 1.
   char first[256] = {};
   if (std::sscanf(references.utf8(), "%255s", first) != 1)
      return String();
   ColladaDom::Element* image = ColladaDom::resolveId(surface, first);
   // An image may carry embedded data instead of a file reference; without an init_from there is
   // no path to resolve.
   if (!asImage(image) || !ColladaDom::firstChild(image, "init_from"))
      return String();
   return resolveImagePath(image);
}

ColladaPrimitive* ColladaUtils::createPrimitive(ColladaDom::Element* element)
{
   if (ColladaDom::isNamed(element, "polygons"))
      return new ColladaPrimitive(element, ColladaPrimitive::Polygons);
   if (ColladaDom::isNamed(element, "polylist"))
      return new ColladaPrimitive(element, ColladaPrimitive::Polylist);
   if (ColladaDom::isNamed(element, "triangles"))
      return new ColladaPrimitive(element, ColladaPrimitive::Triangles);
   return nullptr;
}

ColladaDom::Element* ColladaUtils::asImage(ColladaDom::Element* element)
{
   return ColladaDom::isNamed(element, "image") ? element : nullptr;
}

ColladaDom::Element* ColladaUtils::asExtra(ColladaDom::Element* element)
{
   return ColladaDom::isNamed(element, "extra") ? element : nullptr;
}

ColladaDom::Element* ColladaUtils::asTechnique(ColladaDom::Element* element)
{
   return ColladaDom::isNamed(element, "technique") ? element : nullptr;
}
