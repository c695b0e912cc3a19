// The COLLADA shape loader: the document's unit and up axis, its scene's clips and root nodes, the detail
// size mode, the bounds node, the names the options leave out and the shape offset; and the attachment of
// the document's animation channels to the elements they animate.
#include "ts/collada/colladaShapeLoader.h"

#include "core/strings/findMatch.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaAppNode.h"
#include "ts/collada/colladaAppSequence.h"
#include "ts/collada/colladaUtils.h"

#include <cstdlib>
#include <strings.h>

namespace
{
   bool nameBegins(ColladaDom::Element* element, const char* prefix)
   {
      return AppNode::nameBegins(colladaDisplayName(element).utf8(), prefix);
   }
}

// Reads the unit and up axis from the document first, then stores them in the shared import
// options where those leave the choice open. Values stored here stay in the options, so a later
// loader takes them as already chosen unless the options are reset in between.
ColladaShapeLoader::ColladaShapeLoader(ColladaDom::Element* root) : mRoot(root)
{
   F32 unit = 1.0f;
   S32 upAxis = ColladaUtils::ImportOptions::ZAxis;
   if (ColladaDom::Element* asset = ColladaDom::firstChild(root, "asset"))
   {
      if (ColladaDom::Element* unitElement = ColladaDom::firstChild(asset, "unit"))
         unit = F32(std::strtod(ColladaDom::attributeValue(unitElement, "meter").utf8(), nullptr));
      if (ColladaDom::Element* up = ColladaDom::firstChild(asset, "up_axis"))
      {
         const String text = ColladaDom::charData(up);
         upAxis = text.equal("X_UP") ? ColladaUtils::ImportOptions::XAxis
                                     : (text.equal("Y_UP") ? ColladaUtils::ImportOptions::YAxis
                                                           : ColladaUtils::ImportOptions::ZAxis);
      }
   }
   ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   // Written as a negated comparison so that NaN counts as unset along with zero and negative
   // values. With a document unit of 0.01, an option of 0 becomes 0.01 while an option of 2 stays
   // 2.
   if (!(options.unit > 0.0f))
      options.unit = unit;
   if (options.upAxis == ColladaUtils::ImportOptions::DefaultAxis)
      options.upAxis = upAxis;
}

// The loaded document can be used again by the next import. A list left attached to one of its
// elements would be found there by AnimChannelList::of, and the new import's channels would be
// added to the old ones.
ColladaShapeLoader::~ColladaShapeLoader()
{
   for (AnimChannelList* list : animations)
      delete list;
   animations.clear();
}

// Works in a fixed order: clips and their animation channels, then the detail size mode, then the
// root nodes, and last a bounds node if none of the roots supplied one.
void ColladaShapeLoader::enumerateScene()
{
   for (ColladaDom::Element* library : ColladaDom::childrenNamed(mRoot, "library_animation_clips"))
      for (ColladaDom::Element* clip : ColladaDom::childrenNamed(library, "animation_clip"))
         sequenceList.push_back(new ColladaAppSequence(clip));

   for (AppSequence* sequence : sequenceList)
   {
      // The cast holds because the loop above fills sequenceList with ColladaAppSequence objects.
      ColladaAppSequence* clipSequence = static_cast<ColladaAppSequence*>(sequence);
      for (ColladaDom::Element* instance : ColladaDom::childrenNamed(clipSequence->clip, "instance_animation"))
      {
         ColladaDom::Element* animation = ColladaDom::resolveUri(instance, "url");
         if (!ColladaDom::isNamed(animation, "animation"))
            continue;
         F32 maxTime = 0.0f;
         processAnimation(animation, maxTime);
         if (clipSequence->endTime == 0.0f)
            clipSequence->endTime = maxTime;
      }
   }

   Vector<ColladaDom::Element*> scenes, roots;
   for (ColladaDom::Element* library : ColladaDom::childrenNamed(mRoot, "library_visual_scenes"))
      for (ColladaDom::Element* scene : ColladaDom::childrenNamed(library, "visual_scene"))
      {
         scenes.push_back(scene);
         for (ColladaDom::Element* node : ColladaDom::childrenNamed(scene, "node"))
            roots.push_back(node);
      }

   const ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   // TrailingNumber turns the fixed size off and other modes start with it on. DetectDTS then
   // turns it off again when a root whose name begins with "base" has a direct child whose name
   // begins with "start"; deeper nodes are not searched.
   bool fixedSize = options.lodType != ColladaUtils::ImportOptions::TrailingNumber;
   if (options.lodType == ColladaUtils::ImportOptions::DetectDTS)
      for (ColladaDom::Element* root : roots)
         if (nameBegins(root, "base"))
            for (ColladaDom::Element* child : ColladaDom::childrenNamed(root, "node"))
               if (nameBegins(child, "start"))
                  fixedSize = false;
   // Both are static members of ColladaAppMesh, so they hold for all meshes and not just this
   // loader's. They are set before the first node is created below.
   ColladaAppMesh::fixedSizeEnabled = fixedSize;
   ColladaAppMesh::fixedSize = options.singleDetailSize;

   for (ColladaDom::Element* root : roots)
   {
      ColladaAppNode* node = new ColladaAppNode(root, nullptr);
      // A true result hands the node over to the loader. On false it still belongs to this
      // function and has to be deleted here.
      if (!addSceneRoot(node))
         delete node;
   }

   // This can be tested only after all roots have been offered, since any of them may be the
   // bounds node.
   if (boundsNode)
      return;
   // The bounds node goes into the first visual scene of the first library; a document whose first
   // library has none gets no bounds node.
   ColladaDom::Element* firstLibrary = ColladaDom::firstChild(mRoot, "library_visual_scenes");
   ColladaDom::Element* scene = ColladaDom::firstChild(firstLibrary, "visual_scene");
   // This changes the document in memory, not just the loader's view of it. A later walk over the
   // same loaded document meets the added node as an ordinary root. A null library or scene is
   // passed down the chain and caught by the one test that follows.
   ColladaDom::Element* bounds = ColladaDom::addChild(scene, "node");
   if (!bounds)
      return;
   ColladaDom::setAttribute(bounds, "name", "bounds");
   ColladaAppNode* node = new ColladaAppNode(bounds, nullptr);
   if (!addSceneRoot(node))
      delete node;
}

// The always list is asked first and wins: a name that matches both lists is imported. A name that
// matches neither is imported too.
bool ColladaShapeLoader::ignoreName(const String& name)
{
   const ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   if (FindMatch::isMatchMultipleExprs(options.alwaysImport.utf8(), name.utf8(), false))
      return false;
   return FindMatch::isMatchMultipleExprs(options.neverImport.utf8(), name.utf8(), false);
}

void ColladaShapeLoader::computeShapeOffset()
{
   // Reset first, so that each early return below leaves a zero offset and not the one from an
   // earlier call.
   shapeOffset.set(0.0f, 0.0f, 0.0f);
   const ColladaUtils::ImportOptions& options = ColladaUtils::getOptions();
   if (!options.adjustCenter && !options.adjustFloor)
      return;
   Box3F box;
   computeBounds(box);
   // A maximum below its minimum marks a box that nothing was added to; an offset taken from it
   // would be meaningless. A flat box, with equal extents on an axis, still passes.
   if (box.maxExtents.x < box.minExtents.x || box.maxExtents.y < box.minExtents.y ||
       box.maxExtents.z < box.minExtents.z)
      return;
   // The floor step comes second because it replaces the z that centring has set. For a box from
   // (0, 0, 2) to (4, 2, 6), centring gives (-2, -1, -4), and the floor option then changes z to
   // -2, which puts the lowest point at 0.
   if (options.adjustCenter)
      shapeOffset = -(box.minExtents + box.maxExtents) * 0.5f;
   if (options.adjustFloor)
      shapeOffset.z = -box.minExtents.z;
}

// Handles the animation's own channels first and then calls itself for nested <animation>
// elements. maxTime is passed by reference through all levels and is only ever raised, so the
// caller sets the starting value. Channels whose sampler or target cannot be resolved are skipped
// and add nothing to it.
void ColladaShapeLoader::processAnimation(ColladaDom::Element* animation, F32& maxTime)
{
   Vector<ColladaDom::Element*> children;
   ColladaDom::children(animation, children);
   for (ColladaDom::Element* channelElement : children)
   {
      if (!ColladaDom::isNamed(channelElement, "channel"))
         continue;
      ColladaDom::Element* sampler = ColladaDom::resolveUri(channelElement, "source");
      if (!ColladaDom::isNamed(sampler, "sampler"))
         continue;
      String target;
      ColladaDom::attribute(channelElement, "target", target);
      ColladaDom::Element* element = ColladaDom::resolveSid(channelElement, target.utf8());
      if (!element)
      {
         ColladaDom::warning(String::ToString("Failed to resolve animation target: %s", target.utf8()).utf8());
         continue;
      }

      // An element has one list however many channels drive it, so two channels for the x and y of
      // one translation end up together. Only a list created here is recorded in animations, which
      // is what the destructor deletes; recording a list that was found would risk deleting it
      // twice.
      AnimChannelList* list = AnimChannelList::of(element);
      if (!list)
      {
         list = new AnimChannelList(element);
         animations.push_back(list);
      }
      AnimChannel* channel = new AnimChannel;
      // The channel joins its list before its sources are bound, so it stays there even if the
      // sampler lacks some of its inputs.
      list->channels.push_back(channel);

      Vector<ColladaDom::Element*> inputs;
      ColladaDom::children(sampler, inputs);
      for (ColladaDom::Element* input : inputs)
      {
         if (!ColladaDom::isNamed(input, "input"))
            continue;
         ColladaDom::Element* source = ColladaDom::resolveUri(input, "source");
         if (!ColladaDom::isNamed(source, "source"))
            continue;
         String semantic;
         ColladaDom::attribute(input, "semantic", semantic);
         // INPUT holds the key times and is the one semantic that can raise maxTime. The branches
         // below bind their source and nothing more, and a semantic not named here is ignored.
         if (semantic.equal("INPUT"))
         {
            channel->input.bind(source);
            const F32 last = F32(channel->input.numberAt(channel->input.count() - 1, 0));
            if (channel->input.count() > 0 && last > maxTime)
               maxTime = last;
         }
         else if (semantic.equal("OUTPUT"))
            channel->output.bind(source);
         else if (semantic.equal("IN_TANGENT"))
            channel->inTangent.bind(source);
         else if (semantic.equal("OUT_TANGENT"))
            channel->outTangent.bind(source);
         else if (semantic.equal("INTERPOLATION"))
            channel->interpolation.bind(source);
      }

      // The target string is used twice: resolveSid above found the element with it, and
      // parseTarget now works out which of the element's values are meant. That needs the
      // element's value count and its value names, and names stays null unless animatedValueCount
      // sets it.
      const char* const* names = nullptr;
      const S32 values = animatedValueCount(element, &names);
      channel->parseTarget(target.utf8(), values, names);
   }

   for (ColladaDom::Element* child : children)
      if (ColladaDom::isNamed(child, "animation"))
         processAnimation(child, maxTime);
}
