// MeshRoad collision: the tetrahedral pieces of a query box against python, their support points,
// features and poly lists, reuse through the working list, the road's poly list, ray casts against a
// brute force over every face triangle, and the editor's picking.
#include "meshRoadTestSupport.h"

#include "math/mMathFn.h"
#include "sceneGraph/collision/concretePolyList.h"
#include "sceneGraph/rayInfo.h"

#include <map>
#include <tuple>

using namespace meshroadtest;

namespace
{
   /// A bend, a climb and a tilt, away from the origin so that node 0's placement matters.
   std::string curvedRoad()
   {
      return "breakAngle = 2; " + node(100, 50, 10, 8, 2) + node(130, 55, 12, 8, 2) + node(150, 80, 12, 10, 3, 0.2f, 0, 1) +
             node(150, 110, 20, 6, 1.5f);
   }

   using PieceKey = std::tuple<S32, S32, S32>;

   /// The reference's pieces by segment, face and triangle: the four vertices.
   std::map<PieceKey, std::vector<double>> referencePieces(const MeshRoad* r)
   {
      const std::vector<std::string> answer = reference("pieces " + roadWords(r) + "\n");
      std::map<PieceKey, std::vector<double>> out;
      if (answer.size() != 1)
         return out;
      for (const std::string& piece : split(answer[0], " ; "))
      {
         const std::vector<double> v = numbers(piece);
         if (v.size() == 15)
            out[PieceKey(S32(v[0]), S32(v[1]), S32(v[2]))] = std::vector<double>(v.begin() + 3, v.end());
      }
      return out;
   }

   U32 listLength(Convex* head)
   {
      U32 n = 0;
      for (Convex* c = head->getNext(); c && c != head; c = c->getNext())
         ++n;
      return n;
   }
}

class MeshRoadCollisionTest : public MeshRoadTest
{
};

TEST_F(MeshRoadCollisionTest, PiecesOfAQueryBoxMatchTheReference)
{
   MeshRoad* r = road(curvedRoad());
   ASSERT_NE(r, nullptr);
   const std::map<PieceKey, std::vector<double>> want = referencePieces(r);
   ASSERT_FALSE(want.empty());

   // A box around the first segments only.
   const Box3F box(Point3F(95, 40, 0), Point3F(106, 60, 20));
   Convex mover;
   r->buildConvex(box, &mover);
   ASSERT_FALSE(r->mConvexes.empty());
   U32 expected = 0;
   for (U32 j = 0; j < r->mSegments.size(); ++j)
      if (r->mSegments[j].worldBox.isOverlapped(box))
         expected += 8 + (j == 0 ? 2 : 0) + (j + 1 == r->mSegments.size() ? 2 : 0);
   EXPECT_EQ(r->mConvexes.size(), expected);
   EXPECT_LT(r->mConvexes.size(), want.size()) << "only the segments in the box";

   for (MeshRoadConvex* piece : r->mConvexes)
   {
      const auto found = want.find(PieceKey(piece->segmentId, piece->faceId, piece->triangleId));
      ASSERT_NE(found, want.end());
      const std::string what = std::to_string(piece->segmentId) + "/" + std::to_string(piece->faceId) + "/" +
                               std::to_string(piece->triangleId);
      for (U32 v = 0; v < 4; ++v)
         expectNear(piece->verts[v], found->second.data() + 3 * v, 2e-4f, what + " vertex " + std::to_string(v));
      EXPECT_EQ(piece->getType(), 9u);
      EXPECT_EQ(piece->getObject(), r);
      EXPECT_EQ(piece->road, r);
      // The apex lies inside the road, behind the face.
      const PlaneF outward(piece->verts[0], piece->verts[1], piece->verts[2]);
      EXPECT_NEAR(outward.distToPlane(piece->verts[3]), -0.15f, 1e-4f) << what;
      for (U32 v = 0; v < 4; ++v)
         EXPECT_TRUE(piece->getBoundingBox().isContained(piece->verts[v]));
   }
   EXPECT_EQ(listLength(r->mConvexList), r->mConvexes.size());

   // A second query with the same mover finds every piece in its working list.
   r->buildConvex(box, &mover);
   EXPECT_TRUE(r->mConvexes.empty());
   EXPECT_EQ(listLength(r->mConvexList), expected);

   // A box away from the road makes nothing; pieces no working list names are collected.
   Convex other;
   r->buildConvex(Box3F(Point3F(-50, -50, -50), Point3F(-40, -40, -40)), &other);
   EXPECT_TRUE(r->mConvexes.empty());
   EXPECT_EQ(listLength(r->mConvexList), expected);
}

TEST_F(MeshRoadCollisionTest, APieceAnswersSupportFeaturesAndPolygonsFromItsVertices)
{
   MeshRoad* r = road(curvedRoad());
   ASSERT_NE(r, nullptr);
   Convex mover;
   r->buildConvex(r->getWorldBox(), &mover);
   ASSERT_FALSE(r->mConvexes.empty());
   MeshRoadConvex* piece = r->mConvexes[0];

   EXPECT_TRUE(piece->getTransform().isIdentity()) << "the vertices are in world space";
   EXPECT_EQ(piece->getScale(), Point3F(1, 1, 1));
   for (const Point3F& dir : {Point3F(1, 0, 0), Point3F(0, -1, 0), Point3F(0, 0, 1), Point3F(0, 0, -1),
                              Point3F(-0.3f, 0.5f, -0.8f)})
   {
      const Point3F s = piece->support(dir);
      for (const Point3F& v : piece->verts)
         EXPECT_LE(mDot(v, dir), mDot(s, dir) + 1e-5f);
   }
   ContactFeature features;
   MatrixF moved(true);
   moved.setPosition(Point3F(1, 2, 3));
   piece->getFeatures(moved, Point3F(0, 0, 1), &features);
   ASSERT_EQ(features.vertices.size(), 4u);
   ASSERT_EQ(features.edges.size(), 6u);
   ASSERT_EQ(features.faces.size(), 4u);
   EXPECT_EQ(features.object, r);
   for (U32 v = 0; v < 4; ++v)
      EXPECT_EQ(features.vertices[v], piece->verts[v] + Point3F(1, 2, 3));
   const U32 edges[6][2] = {{0, 1}, {1, 2}, {2, 0}, {3, 0}, {3, 1}, {3, 2}};
   for (U32 e = 0; e < 6; ++e)
   {
      EXPECT_EQ(features.edges[e].vertex[0], edges[e][0]);
      EXPECT_EQ(features.edges[e].vertex[1], edges[e][1]);
   }
   U32 seen = 0;
   for (const ContactFeature::Face& face : features.faces)
   {
      // Each face leaves out one vertex, which lies behind its outward normal.
      U32 missing = 6 - face.vertex[0] - face.vertex[1] - face.vertex[2];
      ASSERT_LT(missing, 4u);
      seen |= 1u << missing;
      const PlaneF plane(features.vertices[face.vertex[0]], features.vertices[face.vertex[1]],
                         features.vertices[face.vertex[2]]);
      EXPECT_NEAR((plane.getNormal() - face.normal).len(), 0.0f, 1e-5f);
      EXPECT_LT(mDot(face.normal, features.vertices[missing] - features.vertices[face.vertex[0]]), 0.0f);
   }
   EXPECT_EQ(seen, 15u) << "four different faces";

   ConcretePolyList list;
   piece->getPolyList(&list);
   EXPECT_EQ(list.mPoints.size(), 4u);
   ASSERT_EQ(list.mPolygons.size(), 4u);
   for (const ConcretePolyList::Polygon& poly : list.mPolygons)
   {
      EXPECT_EQ(poly.object, r);
      ASSERT_EQ(poly.vertexCount, 3u);
      const Point3F& a = list.mPoints[list.mIndices[poly.vertexStart]];
      const Point3F& b = list.mPoints[list.mIndices[poly.vertexStart + 1]];
      const Point3F& c = list.mPoints[list.mIndices[poly.vertexStart + 2]];
      EXPECT_NEAR((PlaneF(a, b, c).getNormal() - poly.plane.getNormal()).len(), 0.0f, 1e-5f);
   }
}

TEST_F(MeshRoadCollisionTest, ThePolyListHoldsEveryFaceTriangle)
{
   MeshRoad* r = road(curvedRoad());
   ASSERT_NE(r, nullptr);
   const std::vector<std::string> answer = reference("pieces " + roadWords(r) + "\n");
   ASSERT_EQ(answer.size(), 1u);
   const std::vector<std::string> pieces = split(answer[0], " ; ");

   ConcretePolyList list;
   // The query box is not used: a box away from the road still gets every face.
   EXPECT_TRUE(r->buildPolyList(&list, Box3F(Point3F(-5, -5, -5), Point3F(-4, -4, -4)), SphereF()));
   EXPECT_EQ(list.mPoints.size(), 4 * r->mSlices.size()) << "consecutive segments share their slice";
   ASSERT_EQ(list.mPolygons.size(), pieces.size());
   for (U32 p = 0; p < pieces.size(); ++p)
   {
      const std::vector<double> want = numbers(pieces[p]);
      ASSERT_EQ(want.size(), 15u);
      const ConcretePolyList::Polygon& poly = list.mPolygons[p];
      ASSERT_EQ(poly.vertexCount, 3u);
      EXPECT_EQ(poly.object, r);
      Point3F corners[3];
      for (U32 v = 0; v < 3; ++v)
      {
         corners[v] = list.mPoints[list.mIndices[poly.vertexStart + v]];
         expectNear(corners[v], want.data() + 3 + 3 * v, 2e-4f, "polygon " + std::to_string(p));
      }
      EXPECT_NEAR((PlaneF(corners[0], corners[1], corners[2]).getNormal() - poly.plane.getNormal()).len(), 0.0f,
                  1e-5f);
      EXPECT_NEAR(poly.plane.distToPlane(corners[1]), 0.0f, 1e-3f);
   }

   MeshRoad* single = road(node(0, 0, 0, 4, 2));
   ASSERT_NE(single, nullptr);
   ConcretePolyList none;
   EXPECT_FALSE(single->buildPolyList(&none, Box3F(), SphereF()));
   EXPECT_TRUE(none.mPolygons.empty());
}

TEST_F(MeshRoadCollisionTest, RayCastsFindTheNearestFaceTriangle)
{
   MeshRoad* r = road(curvedRoad());
   ASSERT_NE(r, nullptr);
   // Rays from above, from the sides, from below, along the road through many segment boxes (where a
   // farther triangle lies in a box the ray enters first), ones that miss and ones that end short.
   std::vector<std::pair<Point3F, Point3F>> rays = {
      {Point3F(110, 52, 40), Point3F(110, 52, -40)},  {Point3F(140, 70, -30), Point3F(140, 70, 40)},
      {Point3F(60, 50, 11), Point3F(200, 60, 11)},    {Point3F(150, 140, 25), Point3F(150, 40, 5)},
      {Point3F(90, 52, 30), Point3F(160, 100, 0)},    {Point3F(0, 0, 100), Point3F(10, 10, 100)},
      {Point3F(110, 52, 40), Point3F(110, 52, 20)},   {Point3F(150, 95, 60), Point3F(148, 96, -20)},
      {Point3F(100, 50, 11), Point3F(100, 50, -30)},  {Point3F(120, 20, 11), Point3F(125, 90, 11.5f)},
   };
   // A fan of rays across the bend.
   for (U32 i = 0; i < 24; ++i)
   {
      const F32 a = F32(i) * 0.26f;
      rays.push_back({Point3F(140, 75, 35), Point3F(140 + 60 * mCos(a), 75 + 60 * mSin(a), -10)});
   }
   // Steep rays through a point inside each segment's top, away from its diagonal, and shallow ones that
   // skim the top over several segments.
   auto inside = [&](U32 k) {
      Point3F a, b, p;
      a.interpolate(r->mSlices[k].leftTop, r->mSlices[k].rightTop, 0.8f);
      b.interpolate(r->mSlices[k + 1].leftTop, r->mSlices[k + 1].rightTop, 0.8f);
      p.interpolate(a, b, 0.3f);
      return p;
   };
   for (U32 k = 0; k + 1 < r->mSlices.size(); ++k)
   {
      const Point3F p = inside(k);
      rays.push_back({p + Point3F(1.5f, -1, 20), p - Point3F(1.5f, -1, 20)});
      if (k + 4 < r->mSlices.size())
         rays.push_back({p + Point3F(0, 0, 0.5f), inside(k + 3) - Point3F(0, 0, 0.5f)});
   }
   std::string request = "rays " + roadWords(r) + " " + std::to_string(rays.size());
   char text[128];
   for (const auto& ray : rays)
   {
      std::snprintf(text, sizeof(text), " %.9g %.9g %.9g %.9g %.9g %.9g", ray.first.x, ray.first.y, ray.first.z,
                    ray.second.x, ray.second.y, ray.second.z);
      request += text;
   }
   const std::vector<std::string> answer = reference(request + "\n");
   ASSERT_EQ(answer.size(), 1u);
   const std::vector<std::string> hits = split(answer[0], " ; ");
   ASSERT_EQ(hits.size(), rays.size());

   // The container passes object-space ends: the road sits at node 0 without rotation.
   const Point3F origin = r->getTransform().getPosition();
   U32 hitCount = 0, tied = 0;
   for (U32 i = 0; i < rays.size(); ++i)
   {
      RayInfo info;
      const bool hit = r->castRay(rays[i].first - origin, rays[i].second - origin, &info);
      if (hits[i] == "miss")
      {
         EXPECT_FALSE(hit) << "ray " << i << " hit at " << info.t;
         continue;
      }
      ++hitCount;
      const std::vector<double> want = numbers(hits[i]);
      ASSERT_EQ(want.size(), 8u);
      ASSERT_TRUE(hit) << "ray " << i;
      EXPECT_NEAR(info.t, want[0], 1e-4f) << "ray " << i;
      if (want[7] == 0)
         expectNear(info.normal, want.data() + 1, 1e-3f, "ray " + std::to_string(i) + " normal");
      else
         ++tied;
      expectNear(info.point, want.data() + 4, 1e-2f, "ray " + std::to_string(i) + " world point");
      EXPECT_EQ(info.object, r);
      EXPECT_EQ(info.face, -1);
   }
   EXPECT_GT(hitCount, 20u);
   EXPECT_LT(hitCount, rays.size());
   EXPECT_LT(tied * 4, hitCount) << "most hits are inside one face";
}

TEST_F(MeshRoadCollisionTest, PickingFindsTheTopAndItsNode)
{
   MeshRoad* r = road(curvedRoad());
   ASSERT_NE(r, nullptr);
   // Straight down onto the top at a point of each span.
   const struct
   {
      Point3F from;
      U32 node;
   } cases[] = {{Point3F(115, 52.5f, 60), 0}, {Point3F(148, 90, 60), 2}};
   for (const auto& c : cases)
   {
      U32 node = 99;
      Point3F point;
      ASSERT_TRUE(r->collideRay(c.from, Point3F(0, 0, -1), &node, &point)) << c.from.x;
      EXPECT_EQ(node, c.node);
      EXPECT_NEAR(point.x, c.from.x, 1e-3f);
      EXPECT_NEAR(point.y, c.from.y, 1e-3f);
      // The point lies on the top: a ray cast from just above meets it there.
      RayInfo info;
      const Point3F origin = r->getTransform().getPosition();
      ASSERT_TRUE(r->castRay(c.from - origin, Point3F(c.from.x, c.from.y, -100) - origin, &info));
      EXPECT_NEAR(point.z, info.point.z, 0.05f);
   }
   U32 node = 99;
   EXPECT_FALSE(r->collideRay(Point3F(0, 0, 60), Point3F(0, 0, -1), &node, nullptr));
   EXPECT_FALSE(r->collideRay(Point3F(115, 52.5f, -60), Point3F(0, 0, -1), nullptr, nullptr)) << "pointing away";
   EXPECT_EQ(node, 99u);
}
