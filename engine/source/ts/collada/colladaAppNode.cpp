// COLLADA nodes: user properties split from the FCOLLADA text, transform elements multiplied from the
// root down, the mirror correction and the two-entry transform cache, and child nodes (nested or instanced
// library nodes, refusing an instance of the node itself or one of its ancestors).
#include "ts/collada/colladaAppNode.h"

#include "math/mAngAxis.h"
#include "math/mConstants.h"
#include "math/mMathFn.h"
#include "ts/collada/colladaAppMesh.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

// Turns a <node> element into a loader node. The constructor reads the names, the FCOLLADA extras,
// the user properties and the list of transform elements once; collectMeshes and collectChildren
// later walk the element again and append meshes and child nodes. For a world matrix, getTransform
// calls composeTransform, which recurses to the root and multiplies the elementMatrix results on
// the way back down, then corrects mirroring and caches the result. A node without a parent also
// holds the count of nodes created below it, which its descendants share.
ColladaExtension_node::ColladaExtension_node(ColladaDom::Element* node)
{
   technique = findProfileTechnique(node, "FCOLLADA");
   visibility.element = findProfileParam("visibility");
   visibility.defaultValue = 1.0f;
   readParam("user_properties", userPropertiesText, "");
}

namespace
{
   // These names must match the branches of elementMatrix: a kind listed here without a branch
   // there would count as an identity matrix.
   const char* const kTransformKinds[] = {"lookat", "matrix", "rotate", "scale", "skew", "translate"};

   bool isTransformElement(ColladaDom::Element* element)
   {
      for (const char* kind : kTransformKinds)
         if (ColladaDom::isNamed(element, kind))
            return true;
      return false;
   }

   /// Number i of values as F32; 0 past the end.
   F32 at(const Vector<F64>& values, U32 i)
   {
      return i < values.size() ? F32(values[i]) : 0.0f;
   }

   Point3F point(const Vector<F64>& values, U32 first)
   {
      return Point3F(at(values, first), at(values, first + 1), at(values, first + 2));
   }

   Point3F unit(Point3F v)
   {
      // A zero vector comes back unchanged instead of being divided by zero; lookatMatrix relies
      // on that to detect a missing frame.
      const F32 length = v.len();
      return length > 0.0f ? v * (1.0f / length) : v;
   }

   MatrixF skewMatrix(const Vector<F64>& values)
   {
      // The numbers are an angle in degrees, the vector a, then the vector e. For "45 1 0 0 0 1
      // 0", p is 0, q is 1 and k is -1, so m(0, 1) is -1 and x becomes x - y.
      const F32 theta = -at(values, 0) * F32(M_PI) / 180.0f;
      const Point3F a = point(values, 1);
      const Point3F e = unit(point(values, 4));
      const Point3F w = unit(a - e * mDot(a, e));
      // The length of a cancels out, since p and q both grow with it and k uses their ratios; e
      // and w have to be unit vectors. When a is parallel to e, q is 0 and the result is the
      // identity.
      const F32 p = mDot(a, e);
      const F32 q = mDot(a, w);
      const F32 c = std::cos(theta), s = std::sin(theta);
      const F32 denominator = c * q - p * s;
      // A skew angle that sends a onto e has no finite shear; it is left out rather than made infinite.
      const F32 k = q != 0.0f && denominator != 0.0f ? (c * p + s * q) / denominator - p / q : 0.0f;
      MatrixF m(true);
      for (S32 r = 0; r < 3; ++r)
         for (S32 col = 0; col < 3; ++col)
            m(r, col) = (r == col ? 1.0f : 0.0f) + k * w[r] * e[col];
      return m;
   }

   MatrixF lookatMatrix(const Vector<F64>& values)
   {
      const Point3F eye = point(values, 0);
      const Point3F f = unit(point(values, 3) - eye);
      const Point3F r = unit(mCross(f, point(values, 6)));
      // An eye on its target, or an up along the view, has no frame: only the eye is moved to.
      if (r.len() == 0.0f || f.len() == 0.0f)
      {
         MatrixF m(true);
         // This is the inverse of a plain move to the eye, matching the affineInverse at the end
         // of the normal path.
         m.setColumn(3, -eye);
         return m;
      }
      Point3F u = mCross(r, f);
      if (u.len() > 0.0001f)
         u = unit(u);
      MatrixF m(true);
      m.setColumn(0, r);
      m.setColumn(1, f);
      m.setColumn(2, u);
      m.setColumn(3, eye);
      m.affineInverse();
      return m;
   }
}

MatrixF ColladaAppNode::elementMatrix(ColladaDom::Element* element, const Vector<F64>& values)
{
   MatrixF m(true);
   if (ColladaDom::isNamed(element, "translate"))
      m.setColumn(3, point(values, 0));
   else if (ColladaDom::isNamed(element, "scale"))
      m.scale(point(values, 0));
   else if (ColladaDom::isNamed(element, "rotate"))
      AngAxisF(point(values, 0), -at(values, 3) * F32(M_PI) / 180.0f).setMatrix(&m);
   else if (ColladaDom::isNamed(element, "matrix"))
   {
      // The text is row by row while the translation sits in column 3: number 7 goes to row 1,
      // column 3.
      for (U32 i = 0; i < 16; ++i)
         m(S32(i / 4), S32(i % 4)) = at(values, i);
   }
   else if (ColladaDom::isNamed(element, "skew"))
      m = skewMatrix(values);
   else if (ColladaDom::isNamed(element, "lookat"))
      m = lookatMatrix(values);
   return m;
}

ColladaAppNode::ColladaAppNode(ColladaDom::Element* node, ColladaAppNode* parent)
   : nodeElement(node), parentNode(parent), nodeExtra(new ColladaExtension_node(node))
{
   // With neither a name nor an id the node is called "null", so names need not be unique.
   setString(name, colladaDisplayName(node).utf8());
   setString(parentName, parent ? parent->getName() : "ROOT");
   readUserProperties(nodeExtra->userPropertiesText);

   Vector<ColladaDom::Element*> children;
   ColladaDom::children(node, children);
   for (ColladaDom::Element* child : children)
      if (isTransformElement(child))
      {
         // The order of the children is kept because composeTransform multiplies in list order,
         // and matrices do not commute.
         ColladaAnimatedRealList value;
         value.element = child;
         transformElements.push_back(value);
      }
}

ColladaAppNode::~ColladaAppNode()
{
   delete nodeExtra;
}

void ColladaAppNode::readUserProperties(const String& text)
{
   // Tokens are separated by runs of '=', CR and LF and taken two at a time: a name (leading white space
   // skipped, trailing kept) and its value. The first value of a name wins; a last name alone is ignored.
   Vector<String> tokens;
   const char* at = text.utf8();
   while (*at)
   {
      // At the end of the text both scans return 0, so trailing separators add no empty token.
      // "lod=2\r\nsize =5" gives "lod", "2", "size " and "5", and the second name keeps its
      // trailing space.
      at += std::strspn(at, "=\r\n");
      const size_t length = std::strcspn(at, "=\r\n");
      if (length)
         tokens.push_back(String(at, U32(length)));
      at += length;
   }
   for (U32 i = 0; i + 1 < tokens.size(); i += 2)
   {
      const char* propertyName = tokens[i].utf8();
      while (*propertyName == ' ' || *propertyName == '\t')
         ++propertyName;
      // Interned names can be compared by pointer in the duplicate test below.
      const StringTableEntry interned = StringTable::insert(propertyName);
      bool known = false;
      for (const Property& property : mProperties)
         known = known || property.name == interned;
      if (!known)
         mProperties.push_back({interned, F32(std::strtod(tokens[i + 1].utf8(), nullptr))});
   }
}

// Asks the parent's composeTransform and not its getTransform, because the latter may have flipped
// an axis of a mirrored parent and the children would inherit that flip.
MatrixF ColladaAppNode::composeTransform(F32 time)
{
   MatrixF m(true);
   if (parentNode)
      m = parentNode->composeTransform(time);
   else
   {
      // Unit and up axis go in before the elements, so they act last on a point and apply once per
      // chain.
      const F32 unitScale = ColladaUtils::getOptions().unit;
      m.scale(Point3F(unitScale, unitScale, unitScale));
      ColladaUtils::convertTransform(m);
   }
   for (const ColladaAnimatedRealList& element : transformElements)
   {
      // Multiplying on the right makes the last element act first: with translate 10 0 0 followed
      // by scale 2 2 2, the point (1, 0, 0) lands on (12, 0, 0). Scale is removed per element,
      // which leaves the root's unit scale in place.
      MatrixF e = elementMatrix(element.element, element.valueAt(time));
      if (ColladaUtils::getOptions().ignoreNodeScale)
         TSShapeLoader::removeScale(e);
      m.mul(e);
   }
   return m;
}

MatrixF ColladaAppNode::getTransform(F32 time)
{
   // The time 0 result has its own slot, so asking for times 0, 1 and 0 composes twice, not three
   // times. It is not refreshed after that, so later changes to transformElements or the options
   // do not show at time 0.
   if (mRestTransformValid && time == 0.0f)
      return mRestTransform;
   if (!mCacheValid || time != mCachedTime)
   {
      mCachedTransform = composeTransform(time);
      // A negative determinant means an odd number of mirrored axes; flipping z makes it positive.
      // The mirrored flag is set here, so it says nothing until a transform has been asked for.
      if (mCachedTransform.determinant() < 0.0f)
      {
         mCachedTransform.scale(Point3F(1.0f, 1.0f, -1.0f));
         mirrored = true;
      }
      mCachedTime = time;
      mCacheValid = true;
      if (time == 0.0f)
      {
         mRestTransform = mCachedTransform;
         mRestTransformValid = true;
      }
   }
   return mCachedTransform;
}

// Compares elements, not objects: two instances of one library node are the same node here. A null
// or foreign AppNode gives false.
bool ColladaAppNode::isSameNode(AppNode* other)
{
   const ColladaAppNode* node = dynamic_cast<ColladaAppNode*>(other);
   return node && node->nodeElement == nodeElement;
}

// Leaves value alone when the property is missing; getInt and getBool depend on that to pass the
// caller's default through.
bool ColladaAppNode::getFloat(const char* property, F32& value)
{
   for (const Property& stored : mProperties)
      if (std::strcmp(stored.name, property) == 0)
      {
         value = stored.value;
         return true;
      }
   return false;
}

// 2147483520 is the largest F32 below 2^31, so from there up the result is S32_MAX. A NaN, which
// strtod can read, fails both range tests and becomes 0.
bool ColladaAppNode::getInt(const char* property, S32& value)
{
   F32 f = F32(value);
   const bool found = getFloat(property, f);
   // Clamped so that a stored number outside the integers cannot overflow the conversion.
   value = f >= 2147483520.0f ? S32_MAX : (f <= -2147483648.0f ? S32_MIN : (std::isnan(f) ? 0 : S32(f)));
   return found;
}

bool ColladaAppNode::getBool(const char* property, bool& value)
{
   F32 f = value ? 1.0f : 0.0f;
   const bool found = getFloat(property, f);
   value = f != 0.0f;
   return found;
}

// Appends without checking what is there, so a second call would add the same meshes again.
void ColladaAppNode::collectMeshes()
{
   Vector<ColladaDom::Element*> children;
   ColladaDom::children(nodeElement, children);
   for (ColladaDom::Element* child : children)
      if (ColladaDom::isNamed(child, "instance_geometry") || ColladaDom::isNamed(child, "instance_controller"))
         meshes.push_back(new ColladaAppMesh(child, this));
}

// Creates one level of children; deeper levels appear when collectChildren is called on the new
// nodes.
void ColladaAppNode::collectChildren()
{
   ColladaAppNode* root = this;
   while (root->parentNode)
      root = root->parentNode;
   // False once the root holds as many nodes as it may.
   auto room = [&]() {
      // A slot is taken before the node is created, so room() must be called once per new node and
      // after the tests that may skip it.
      if (root->mSceneNodes < MaxSceneNodes)
      {
         ++root->mSceneNodes;
         return true;
      }
      if (!root->mSceneLimitReported)
         ColladaDom::warning(String::ToString("Node \"%s\" holds more than %u nodes with its instances; the rest "
                                              "are ignored", root->name, MaxSceneNodes)
                                .utf8());
      root->mSceneLimitReported = true;
      return false;
   };

   Vector<ColladaDom::Element*> children;
   ColladaDom::children(nodeElement, children);
   for (ColladaDom::Element* child : children)
   {
      if (ColladaDom::isNamed(child, "node"))
      {
         if (!room())
            return;
         childNodes.push_back(new ColladaAppNode(child, this));
         continue;
      }
      if (!ColladaDom::isNamed(child, "instance_node"))
         continue;
      // An unresolved url gives null, which isNamed rejects.
      ColladaDom::Element* target = ColladaDom::resolveUri(child, "url");
      if (!ColladaDom::isNamed(target, "node"))
         continue;
      // If A instances B and B instances A, the walk up from B finds A and stops the loop.
      // Siblings may still instance the same library node.
      bool cycle = false;
      for (ColladaAppNode* ancestor = this; ancestor && !cycle; ancestor = ancestor->parentNode)
         cycle = ancestor->nodeElement == target;
      if (cycle)
      {
         ColladaDom::warning(String::ToString("Node \"%s\" instances itself or one of its parents; the "
                                              "instance is ignored", name).utf8());
         continue;
      }
      if (!room())
         return;
      // The instance hangs under this node, not under the target's own parent, and so takes this
      // node's world transform.
      childNodes.push_back(new ColladaAppNode(target, this));
   }
}
