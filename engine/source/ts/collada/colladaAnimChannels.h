// AnimChannel and AnimChannelList: the animation channels of a COLLADA document attached to the elements
// they animate (as the element's user data), and their evaluation at a time.
#pragma once

#include "ts/collada/colladaSourceReader.h"

class AnimChannel
{
public:
   ColladaSourceReader input;         ///< key times ("INPUT")
   ColladaSourceReader output;        ///< key values ("OUTPUT")
   ColladaSourceReader inTangent;     ///< "IN_TANGENT"
   ColladaSourceReader outTangent;    ///< "OUT_TANGENT"
   ColladaSourceReader interpolation; ///< per-key interpolation names ("INTERPOLATION")
   /// The first animated value of the target element and how many follow; a count of 0 animates
   /// nothing (a selector outside the target's values).
   S32 targetOffset = 0;
   S32 targetCount = 0;

   /// Picks the animated values from the target text's selector: "(n)" or "(a)(b)" (a matrix row and
   /// column) or a ".NAME" of names (ending with an empty string); the whole element without one.
   void parseTarget(const char* target, S32 valueCount, const char* const* names);
   /// The value of output number valueIndex at time x, over the keys whose times the input holds; 0
   /// without keys or for a number past the output's stride.
   F64 valueAt(F32 x, S32 valueIndex) const;
   /// The parameter in 0..1 at which the cubic Bezier of x0..x3 reaches x (by bisection).
   static F32 solveBezierParameter(F32 x, F32 x0, F32 x1, F32 x2, F32 x3);

private:
   F32 keyTime(S32 key) const { return F32(input.numberAt(key, 0)); }
   F32 keyValue(S32 key, S32 valueIndex) const { return F32(output.numberAt(key, valueIndex)); }
};

/// The channels of one animated element; it is the element's user data while it exists.
class AnimChannelList
{
public:
   explicit AnimChannelList(ColladaDom::Element* element);
   ~AnimChannelList();
   AnimChannelList(const AnimChannelList&) = delete;
   AnimChannelList& operator=(const AnimChannelList&) = delete;

   /// The list attached to an element, or null.
   static AnimChannelList* of(ColladaDom::Element* element);

   ColladaDom::Element* element;
   Vector<AnimChannel*> channels; ///< owned
};

/// The number of values of an element kind a channel can animate and their selector names (ending with an
/// empty string; null for none).
S32 animatedValueCount(ColladaDom::Element* target, const char* const** names);
