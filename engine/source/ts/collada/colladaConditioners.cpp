// Document repairs made right after a parse, each through the DOM and most with a warning.
#include "ts/collada/colladaUtils.h"

#include "math/mMatrix.h"

#include <cstring>
#include <strings.h>

namespace
{
   /// The children of that tag name of every child of the root of the library's tag name, in order.
   Vector<ColladaDom::Element*> libraryItems(ColladaDom::Element* root, const char* library, const char* item)
   {
      // The result is a separate list, so callers can add elements to the document while they loop
      // over it. A missing library gives an empty list.
      Vector<ColladaDom::Element*> out;
      for (ColladaDom::Element* element : ColladaDom::childrenNamed(root, library))
         for (ColladaDom::Element* child : ColladaDom::childrenNamed(element, item))
            out.push_back(child);
      return out;
   }

   String idOf(ColladaDom::Element* element)
   {
      String id;
      ColladaDom::attribute(element, "id", id);
      return id;
   }

   /// A new child with the text, or null where the schema allows none.
   ColladaDom::Element* addText(ColladaDom::Element* parent, const char* name, const char* text)
   {
      // A null parent or a refused child passes through both calls without effect.
      ColladaDom::Element* child = ColladaDom::addChild(parent, name);
      ColladaDom::setCharData(child, text);
      return child;
   }

   // A <texture> should name a sampler parameter, which names a surface, which names the image.
   // Where it names the image directly, the two missing parameters are built: "wood" becomes
   // "wood-sampler", whose source is "wood-surface", whose init_from is "wood".
   void fixDiffuseTextures(ColladaDom::Element* root)
   {
      for (ColladaDom::Element* effect : libraryItems(root, "library_effects", "effect"))
      {
         ColladaDom::Element* texture = ColladaUtils::findEffectDiffuseTexture(effect);
         String name;
         if (!ColladaDom::attribute(texture, "texture", name) || name.isEmpty())
            continue;
         // The scoped lookup comes first, so a parameter whose sid equals the name wins over an
         // image with that id, and such an effect is left as it is.
         ColladaDom::Element* target = ColladaDom::resolveSid(effect, name.utf8());
         if (!target)
            target = ColladaDom::resolveId(effect, name.utf8());
         if (!ColladaDom::isNamed(target, "image"))
            continue;
         ColladaDom::warning(String::ToString("Fixup %s <diffuse>.<texture> pointing at <image> instead of <sampler2D>",
                                              idOf(effect).utf8())
                                .utf8());
         ColladaDom::Element* profile = ColladaUtils::findCommonProfile(effect);
         const String sampler = name + "-sampler", surface = name + "-surface";

         ColladaDom::Element* samplerParam = ColladaDom::addChild(profile, "newparam");
         ColladaDom::setAttribute(samplerParam, "sid", sampler.utf8());
         addText(ColladaDom::addChild(samplerParam, "sampler2D"), "source", surface.utf8());

         ColladaDom::Element* surfaceParam = ColladaDom::addChild(profile, "newparam");
         ColladaDom::setAttribute(surfaceParam, "sid", surface.utf8());
         ColladaDom::Element* surfaceElement = ColladaDom::addChild(surfaceParam, "surface");
         ColladaDom::setAttribute(surfaceElement, "type", "2D");
         addText(surfaceElement, "init_from", name.utf8());
         addText(surfaceElement, "format", "A8R8G8B8");

         // Redirected last, once both parameters that the new name leads to have been added.
         ColladaDom::setAttribute(texture, "texture", sampler.utf8());
      }
   }

   void fixImageUris(ColladaDom::Element* root)
   {
      for (ColladaDom::Element* image : libraryItems(root, "library_images", "image"))
      {
         ColladaDom::Element* from = ColladaDom::firstChild(image, "init_from");
         if (!from)
            continue;
         // The text is copied before the element is changed, since the warning and the repaired
         // string are both made from it.
         String uri = ColladaDom::uriText(from);
         String scheme, authority, path;
         ColladaDom::uriParts(from, scheme, authority, path);
         const char* report = "Fixup invalid URI in %s: \"%s\"";
         if (std::strchr(uri.utf8(), '\\'))
         {
            ColladaDom::warning(String::ToString(report, idOf(image).utf8(), uri.utf8()).utf8());
            std::string fixed(uri.utf8());
            for (char& c : fixed)
               c = c == '\\' ? '/' : c;
            ColladaDom::setCharData(from, fixed.c_str());
         }
         else if (scheme.equal("file") && path.isEmpty() && !authority.isEmpty())
         {
            ColladaDom::warning(String::ToString(report, idOf(image).utf8(), uri.utf8()).utf8());
            ColladaDom::setCharData(from, authority.utf8());
         }
      }
   }

   // Sets the opaque mode for documents of certain exporters, and there just where the document
   // leaves it out; an explicit value is kept.
   void fixTransparency(ColladaDom::Element* root)
   {
      String tool;
      // The first contributor with an authoring tool decides, even if a later one names a listed
      // exporter.
      for (ColladaDom::Element* contributor : ColladaDom::childrenNamed(ColladaDom::firstChild(root, "asset"), "contributor"))
         if (ColladaDom::Element* authoring = ColladaDom::firstChild(contributor, "authoring_tool"))
         {
            tool = ColladaDom::charData(authoring);
            break;
         }
      bool known = false;
      // Matched as a substring, so a version number or other text around the exporter's name does
      // not matter. Without an authoring tool nothing matches and the document is left alone.
      for (const char* exporter : {"FBX COLLADA exporter", "Google SketchUp", "Illusoft Collada Exporter", "FCollada"})
         known = known || std::strstr(tool.utf8(), exporter);
      if (!known)
         return;
      for (ColladaDom::Element* effect : libraryItems(root, "library_effects", "effect"))
      {
         // Each lookup accepts the null of the one before it, so an effect without a common
         // profile, technique or shading model ends at the test of transparent.
         ColladaDom::Element* technique = ColladaDom::firstChild(ColladaUtils::findCommonProfile(effect), "technique");
         ColladaDom::Element* shading = nullptr;
         for (const char* kind : {"constant", "lambert", "phong", "blinn"})
            if (!shading)
               shading = ColladaDom::firstChild(technique, kind);
         ColladaDom::Element* transparent = ColladaDom::firstChild(shading, "transparent");
         // attribute() is used here and not attributeValue(), because it reports false for a value
         // that is not set in the document, even when the library supplies text for it.
         String opaque;
         if (!transparent || ColladaDom::attribute(transparent, "opaque", opaque))
            continue;
         ColladaDom::warning(String::ToString("Setting <transparent> \"opaque\" attribute to RGB_ZERO for %s <effect>",
                                              idOf(effect).utf8())
                                .utf8());
         ColladaDom::setAttribute(transparent, "opaque", "RGB_ZERO");
      }
   }

   // Reports a problem but changes nothing; the inversion is done on a local copy.
   void checkBindShapes(ColladaDom::Element* root)
   {
      for (ColladaDom::Element* controller : libraryItems(root, "library_controllers", "controller"))
      {
         ColladaDom::Element* bindShape = ColladaDom::firstChild(ColladaDom::firstChild(controller, "skin"),
                                                                 "bind_shape_matrix");
         if (!bindShape)
            continue;
         Vector<F64> values;
         ColladaDom::textNumbers(bindShape, values);
         // Missing numbers count as 0, so a matrix with 12 numbers has a zero last row and is
         // reported as not invertible.
         MatrixF m(true);
         for (U32 i = 0; i < 16; ++i)
            m[i] = i < values.size() ? F32(values[i]) : 0.0f;
         if (!m.fullInverse())
            ColladaDom::warning(String::ToString("<bind_shape_matrix> in %s <controller> is not invertible (may cause "
                                                 "problems with skinning)", idOf(controller).utf8())
                                   .utf8());
      }
   }

   // The JOINT input of <vertex_weights> should lead to the same joint list as the one in
   // <joints>. When it leads to a source holding floats, which cannot be joint names, the url is
   // copied over from <joints>.
   void fixJointSources(ColladaDom::Element* root)
   {
      for (ColladaDom::Element* controller : libraryItems(root, "library_controllers", "controller"))
      {
         ColladaDom::Element* skin = ColladaDom::firstChild(controller, "skin");
         if (!skin)
            continue;
         for (ColladaDom::Element* input : ColladaDom::childrenNamed(ColladaDom::firstChild(skin, "vertex_weights"), "input"))
         {
            if (!ColladaDom::attributeValue(input, "semantic").equal("JOINT"))
               continue;
            ColladaDom::Element* source = ColladaDom::resolveUri(input, "source");
            // An input whose source does not resolve also ends here, because firstChild of null is
            // null; it is left unchanged.
            if (!ColladaDom::firstChild(source, "float_array"))
               continue;
            for (ColladaDom::Element* joint : ColladaDom::childrenNamed(ColladaDom::firstChild(skin, "joints"), "input"))
               if (ColladaDom::attributeValue(joint, "semantic").equal("JOINT"))
               {
                  String url;
                  ColladaDom::attribute(joint, "source", url);
                  ColladaDom::setAttribute(input, "source", url.utf8());
                  // The first JOINT input of <joints> is the one used.
                  break;
               }
         }
      }
   }

   // Gives a document that has animations but no clips one clip that plays them together, since
   // sequences are made from clips. If a single clip exists, nothing is added.
   void addAmbientClip(ColladaDom::Element* root)
   {
      if (!libraryItems(root, "library_animation_clips", "animation_clip").empty())
         return;
      const Vector<ColladaDom::Element*> animations = libraryItems(root, "library_animations", "animation");
      if (animations.empty())
         return;
      ColladaDom::warning("Creating cyclic animation clip to hold all animations");
      // An existing library without clips is reused, so that no second one is added beside it.
      ColladaDom::Element* library = ColladaDom::firstChild(root, "library_animation_clips");
      if (!library)
         library = ColladaDom::addChild(root, "library_animation_clips");
      ColladaDom::Element* clip = ColladaDom::addChild(library, "animation_clip");
      ColladaDom::setAttribute(clip, "name", "ambient");
      ColladaDom::setAttribute(clip, "id", "dummy_ambient_clip");
      ColladaDom::setAttribute(clip, "start", "0");
      ColladaDom::setAttribute(clip, "end", "0");
      for (U32 i = 0; i < animations.size(); ++i)
      {
         // An <instance_animation> refers to its target by id, so an animation without one is
         // given one first: the third in the list would get "dummy-animation-id2".
         String id = idOf(animations[i]);
         if (id.isEmpty())
         {
            id = String::ToString("dummy-animation-id%d", S32(i));
            ColladaDom::setAttribute(animations[i], "id", id.utf8());
         }
         ColladaDom::setAttribute(ColladaDom::addChild(clip, "instance_animation"), "url", ("#" + id).utf8());
      }
      // ColladaExtension_animation_clip looks for cyclic in a technique with this profile name, so
      // the two must agree.
      ColladaDom::Element* technique = ColladaDom::addChild(ColladaDom::addChild(clip, "extra"), "technique");
      ColladaDom::setAttribute(technique, "profile", "Varnok");
      addText(technique, "cyclic", "1");
   }

   // Exporters may animate "Cube/visibility" without writing the element it names. The missing
   // element is created in the node's extras with a matching sid, so that the channel has
   // something to drive.
   void addVisibilityTargets(ColladaDom::Element* animation)
   {
      static const char suffix[] = "/visibility";
      const size_t suffixLength = sizeof(suffix) - 1;
      for (ColladaDom::Element* channel : ColladaDom::childrenNamed(animation, "channel"))
      {
         if (!ColladaDom::isNamed(ColladaDom::resolveUri(channel, "source"), "sampler"))
            continue;
         String target;
         ColladaDom::attribute(channel, "target", target);
         // A target that already resolves needs nothing, which also keeps a second channel with
         // the same target from adding a duplicate.
         if (target.isEmpty() || ColladaDom::resolveSid(channel, target.utf8()))
            continue;
         const size_t length = target.length();
         // The length is tested first, because a shorter target would make the pointer start
         // before the text.
         if (length < suffixLength || strcasecmp(target.utf8() + length - suffixLength, suffix) != 0)
            continue;
         const String nodePath(target.utf8(), U32(length - suffixLength));
         ColladaDom::Element* node = ColladaDom::resolveSid(channel, nodePath.utf8());
         if (!ColladaDom::isNamed(node, "node"))
            continue;
         ColladaDom::warning(String::ToString("Creating missing visibility animation target: %s", target.utf8()).utf8());
         // ColladaExtension_node reads its visibility from this profile. The starting value 1
         // equals its default, so adding the element does not hide the node.
         ColladaDom::Element* technique = ColladaDom::addChild(ColladaDom::addChild(node, "extra"), "technique");
         ColladaDom::setAttribute(technique, "profile", "FCOLLADA");
         ColladaDom::Element* visibility = addText(technique, "visibility", "1");
         ColladaDom::setAttribute(visibility, "sid", "visibility");
      }
      // Animations can nest, and libraryItems returns just the outer ones, so the inner ones are
      // reached by recursion.
      for (ColladaDom::Element* child : ColladaDom::childrenNamed(animation, "animation"))
         addVisibilityTargets(child);
   }
}

// Changes the document in place, so it has to run before anything is read from it for the shape. A
// null root has no libraries and passes through unchanged.
void ColladaUtils::applyConditioners(ColladaDom::Element* root)
{
   fixDiffuseTextures(root);
   fixImageUris(root);
   fixTransparency(root);
   checkBindShapes(root);
   fixJointSources(root);
   addAmbientClip(root);
   for (ColladaDom::Element* animation : libraryItems(root, "library_animations", "animation"))
      addVisibilityTargets(animation);
}
