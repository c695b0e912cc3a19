// Attaching a document's animation channels to their target elements.
#include "ts/collada/colladaShapeLoader.h"

ColladaShapeLoader::~ColladaShapeLoader()
{
   for (AnimChannelList* list : animations)
      delete list;
   animations.clear();
}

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

      AnimChannelList* list = AnimChannelList::of(element);
      if (!list)
      {
         list = new AnimChannelList(element);
         animations.push_back(list);
      }
      AnimChannel* channel = new AnimChannel;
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

      const char* const* names = nullptr;
      const S32 values = animatedValueCount(element, &names);
      channel->parseTarget(target.utf8(), values, names);
   }

   for (ColladaDom::Element* child : children)
      if (ColladaDom::isNamed(child, "animation"))
         processAnimation(child, maxTime);
}
