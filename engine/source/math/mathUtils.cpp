// MathUtils: the shared geometry functions.
#include "math/mathUtils.h"

#include "math/mAngAxis.h"
#include "math/mFrustum.h"
#include "math/mRandom.h"

namespace MathUtils
{
   // One generator shared by callers through the reference, so drawing from it or reseeding it
   // changes what randomDir returns next. The fixed seed makes the sequence start the same in each
   // run.
   MRandomLCG& getRandomDirGenerator()
   {
      static MRandomLCG generator((S32)0xDEADBEEFu);
      return generator;
   }

   // Crosses v with the coordinate axis of its smallest component, the one furthest from parallel,
   // so the product does not vanish for a non-zero v. For (0, 0, 1) the y axis is taken and the
   // result is (-1, 0, 0).
   Point3F perpendicularVector(const Point3F& v)
   {
      const F32 ax = mFabs(v.x), ay = mFabs(v.y), az = mFabs(v.z);
      Point3F axis;
      if (ay > ax)
         axis = ax < az ? Point3F(1, 0, 0) : Point3F(0, 0, 1);
      else
         axis = ay < az ? Point3F(0, 1, 0) : Point3F(0, 0, 1);
      Point3F out = mCross(v, axis);
      out.normalize();
      return out;
   }

   // Builds a right-handed frame with the normal as its z column. The normal is stored as passed,
   // so it must have unit length for the columns to match. The fourth column is not set here. How
   // the frame is turned about the normal follows from perpendicularVector.
   void createOrientFromNormal(const Point3F& normal, MatrixF& out)
   {
      Point3F x = mCross(perpendicularVector(normal), normal);
      x.normalize();
      Point3F y = mCross(normal, x);
      y.normalize();
      out.setColumn(0, x);
      out.setColumn(1, y);
      out.setColumn(2, normal);
   }

   // The same construction with the direction as the y column, the forward axis in this code. It
   // too needs a unit vector and leaves the fourth column to the caller.
   void createOrientFromForward(const Point3F& direction, MatrixF& out)
   {
      Point3F x = mCross(direction, perpendicularVector(direction));
      x.normalize();
      Point3F z = mCross(x, direction);
      z.normalize();
      out.setColumn(0, x);
      out.setColumn(1, direction);
      out.setColumn(2, z);
   }

   // Unlike the two functions above, this one ties x to the world's up axis, so x stays
   // horizontal. The direction (0, 1, 0) gives x = (1, 0, 0) and z = (0, 0, 1), the identity.
   MatrixF createOrientFromDir(const Point3F& direction)
   {
      MatrixF out(true);
      Point3F x = mCross(direction, Point3F(0, 0, 1));
      // A vertical direction is parallel to up and the cross product is zero, so a fixed
      // horizontal x stands in.
      if (x.lenSafe() == 0.0f)
         x.set(0, -1, 0);
      if (x.lenSafe() > POINT_EPSILON)
         x.normalize();
      out.setColumn(0, x);
      out.setColumn(1, direction);
      out.setColumn(2, mCross(x, direction));
      return out;
   }

   void getAnglesFromVector(const Point3F& v, F32& yaw, F32& pitch)
   {
      yaw = mAtan(v.x, v.y);
      // Moves a negative yaw up by a full turn, so -pi/2 comes out as 3 pi/2.
      if (yaw < 0.0f)
         yaw += M_2PI_F;
      // The size of the pitch comes from absolute values; the sign of z is put back afterwards, so
      // upward vectors have a positive pitch.
      pitch = mAtan(mFabs(v.z), getMax(mFabs(v.x), mFabs(v.y)));
      if (v.z < 0.0f)
         pitch = -pitch;
   }

   void getVectorFromAngles(Point3F& out, F32 yaw, F32 pitch)
   {
      // (0, 1, 0) pitched up about x, then turned about z.
      Point3F v(0, 1, 0);
      // The pitch must come first, while v still lies along y. After the turn about z, a rotation
      // about x would no longer be a pure pitch.
      MatrixF(Point3F(-pitch, 0, 0)).mulV(v);
      MatrixF(Point3F(0, 0, yaw)).mulV(v);
      out = v;
   }

   // Tilts the axis by a random angle and then spins the result around the axis; the limits are in
   // degrees. Each call takes two numbers from the shared generator, tilt first, so changing the
   // order or number of draws changes later results. The axis should be a unit vector, since it
   // also serves as a rotation axis.
   Point3F randomDir(const Point3F& axis, F32 minTilt, F32 maxTilt, F32 minSpin, F32 maxSpin)
   {
      MRandomLCG& generator = getRandomDirGenerator();
      const F32 r1 = generator.randF();
      const F32 r2 = generator.randF();
      // The factor is pi / 180: a tilt of 90 becomes 1.5708.
      const F32 tilt = (minTilt + (maxTilt - minTilt) * r1) * 0.017453292f;
      const F32 spin = (minSpin + (maxSpin - minSpin) * r2) * 0.017453292f;

      // This column is perpendicular to the axis, so turning about it by tilt moves the vector
      // exactly that angle away.
      const Point3F x = createOrientFromDir(axis).getColumn3F(0);
      Point3F out = axis;
      MatrixF turn(false);
      AngAxisF(x, tilt).setMatrix(&turn);
      turn.mulV(out);
      // Spinning about the axis itself keeps the tilt, which is why this turn comes second.
      AngAxisF(axis, spin).setMatrix(&turn);
      turn.mulV(out);
      return out;
   }

   bool mProjectWorldToScreen(const Point3F& in, Point3F& out, const RectI& viewport, const MatrixF& world,
                              const MatrixF& projection)
   {
      MatrixF m(false);
      gMathRoutines.matrixMultiply(projection, world, m);
      Point4F c;
      gMathRoutines.matrixMulPoint4F(m, Point4F(in, 1.0f), c);
      // The perspective divide. The x and y that are visible now run from -1 to 1.
      const Point3F ndc(c.x / c.w, c.y / c.w, c.z / c.w);
      out.x = (ndc.x + 1.0f) * 0.5f * (F32)viewport.extent.x + (F32)viewport.point.x;
      // Screen y grows downwards, hence the flip: in an 800 by 600 viewport at the origin, ndc (0,
      // 0) lands on (400, 300) and ndc y = 1 on row 0.
      out.y = (1.0f - ndc.y) * 0.5f * (F32)viewport.extent.y + (F32)viewport.point.y;
      out.z = ndc.z;
      // The result only tells whether the point is within the viewport, borders included, and the
      // depth range; out has been filled in either case.
      return out.z >= 0.0f && out.z <= 1.0f && out.x >= (F32)viewport.point.x &&
             out.x <= (F32)(viewport.point.x + viewport.extent.x) && out.y >= (F32)viewport.point.y &&
             out.y <= (F32)(viewport.point.y + viewport.extent.y);
   }

   void mProjectScreenToWorld(const Point3F& in, Point3F& out, const RectI& viewport, const MatrixF& world,
                              const MatrixF& projection, F32 farDist, F32 nearDist)
   {
      MatrixF m(false);
      gMathRoutines.matrixMultiply(projection, world, m);
      // Multiplying projection by world first means a single inverse undoes both.
      gMathRoutines.matrixAffineInverse(m);
      // Reverses the viewport mapping of mProjectWorldToScreen: x = 400 in a viewport 800 wide at
      // 0 gives 0. The third component rises linearly from nearDist / farDist at in.z = 0 to 1 at
      // in.z = 1.
      const Point3F n((in.x - (F32)viewport.point.x) * 2.0f / (F32)viewport.extent.x - 1.0f,
                      1.0f - (in.y - (F32)viewport.point.y) * 2.0f / (F32)viewport.extent.y,
                      (nearDist + (farDist - nearDist) * in.z) / farDist);
      Point3F v;
      m.mulV(n, &v);
      const F32 k = farDist * in.z + 1.0f;
      out = m.getPosition() + v * k;
   }

   void getZBiasProjectionMatrix(F32 bias, const Frustum& frustum, MatrixF& out, bool rotate)
   {
      // Recovers the horizontal half angle so that the sides can be rebuilt for the shifted near
      // distance. Because they scale with it, x and y are projected as before and the bias acts on
      // depth alone: near 1, left -1 and a bias of 0.1 give l = -1.1 and still 2n / (r - l) = 1.
      const F32 halfAngle = (2.0f * mAtan(frustum.getNearDist(), frustum.getNearLeft()) - M_PI_F) / 2.0f;
      const F32 n = frustum.getNearDist() + bias;
      const F32 f = frustum.getFarDist();
      const F32 l = -mTan(halfAngle) * n;
      // The frustum is taken as symmetric, so the off-centre terms (0, 2) and (1, 2) below come
      // out as zero.
      const F32 r = -l;
      const F32 aspect = frustum.getNearLeft() / frustum.getNearBottom();
      const F32 b = l / aspect;
      const F32 t = -b;

      out.identity();
      out(0, 0) = 2.0f * n / (r - l);
      out(0, 2) = (r + l) / (r - l);
      out(1, 1) = 2.0f * n / (t - b);
      out(1, 2) = (t + b) / (t - b);
      // With w = -z from the last row, a point at z = -n gets depth 0 and one at z = -f gets depth
      // 1.
      out(2, 2) = f / (n - f);
      out(2, 3) = n * f / (n - f);
      out(3, 2) = -1.0f;
      out(3, 3) = 0.0f;
      if (rotate)
         out.mul(MatrixF(Point3F(M_HALFPI_F, 0, 0)));
   }

   void mClosestPointOnSegment(Point3F& out, const Point3F& a, const Point3F& b, const Point3F& p)
   {
      Point3F d = b - a;
      const F32 length = d.len();
      d.normalize();
      // As d has unit length, s is a distance along the segment and can be compared with its
      // length. From (0, 0, 0) to (10, 0, 0), the point (4, 3, 0) gives s = 4 and the result (4,
      // 0, 0).
      const F32 s = mDot(d, p - a);
      if (s < 0.0f)
         out = a;
      else if (s > length)
         out = b;
      else
         out = a + d * s;
   }

   // Treats both lines as infinite; the directions need not be unit vectors. The x axis and a line
   // along y through (3, -2, 5) give s = 3 and t = 2, so the points are (3, 0, 0) and (3, 0, 5).
   void mShortestSegmentBetweenLines(const Line& line1, const Line& line2, LineSegment& out)
   {
      const Point3F& d1 = line1.direction;
      const Point3F& d2 = line2.direction;
      const Point3F w = line1.origin - line2.origin;
      const F32 a = mDot(d1, d1), b = mDot(d1, d2), c = mDot(d2, d2);
      const F32 det = a * c - b * b;
      // det is |d1|^2 |d2|^2 sin^2 of the angle between the lines, so for unit directions this
      // catches angles below about 1.8 degrees. It also keeps the divisions below away from zero.
      if (det >= -0.001f && det <= 0.001f)
      {
         out.p0 = line1.origin;
         // Parallel lines have no single nearest pair, so line1's origin is projected onto line2.
         // A zero direction makes line2 a point, which is used as it is.
         out.p1 = c > 0.0f ? line2.origin + d2 * (mDot(d2, w) / c) : line2.origin;
         return;
      }
      const F32 d = mDot(d1, w), e = mDot(d2, w);
      const F32 s = (b * e - c * d) / det;
      const F32 t = (a * e - b * d) / det;
      out.p0 = line1.origin + d1 * s;
      out.p1 = line2.origin + d2 * t;
   }

   namespace
   {
      // A triangle whose sides are (nearly) parallel is a segment: the nearest of its three edges.
      F32 degenerateTriangleDistance(const Point3F& A, const Point3F& B, const Point3F& C, const Point3F& p,
                                     TriangleDistanceResult* result)
      {
         const Point3F* corners[3] = {&A, &B, &C};
         F32 best = F32_MAX;
         for (U32 i = 0; i < 3; ++i)
         {
            const Point3F& from = *corners[i];
            const Point3F& to = *corners[(i + 1) % 3];
            Point3F closest;
            mClosestPointOnSegment(closest, from, to, p);
            const F32 dist = (closest - p).lenSquared();
            // On a tie the earlier edge wins, in the order AB, BC, CA.
            if (dist >= best)
               continue;
            best = dist;
            if (result)
            {
               const F32 edgeSq = (to - from).lenSquared();
               // The fraction of the way from one corner to the next, which splits the weight
               // between these two. An edge of zero length puts it on the first corner.
               const F32 along = edgeSq > 0.0f ? mSqrt((closest - from).lenSquared() / edgeSq) : 0.0f;
               F32 w[3] = {0.0f, 0.0f, 0.0f};
               w[i] = 1.0f - along;
               w[(i + 1) % 3] = along;
               result->point = p;
               result->closest = closest;
               result->weightA = w[0];
               result->weightB = w[1];
               result->weightC = w[2];
            }
         }
         return best;
      }
   }

   // Returns the squared distance. Points of the plane are written A + s E0 + t E1, and the signs
   // of s, t and det - s - t tell which region p projects into. Each region then needs only the
   // edges or corners that can be nearest. For A (0, 0, 0), B (1, 0, 0), C (0, 1, 0) and p (0.25,
   // 0.25, 2), s = t = 0.25 and the result is 4.
   F32 mTriangleDistance(const Point3F& A, const Point3F& B, const Point3F& C, const Point3F& p,
                         TriangleDistanceResult* result)
   {
      const Point3F E0 = C - A, E1 = B - A, D = A - p;
      const F32 a = mDot(E0, E0), b = mDot(E0, E1), c = mDot(E1, E1);
      const F32 d = mDot(E0, D), e = mDot(E1, D), f = mDot(D, D);
      const F32 det = mFabs(a * c - b * b);
      // Relative to the edge lengths, so the size of the triangle does not matter. Zero-length
      // edges at A are caught too, which keeps a, c and det non-zero below.
      if (det <= 1e-6f * a * c)
         return degenerateTriangleDistance(A, B, C, p, result);

      // Both are still multiplied by det, so the region tests compare with det rather than 1.
      F32 s = b * e - c * d;
      F32 t = b * d - a * e;
      F32 dist;
      // The squared distance from p to A + ss E0 + tt E1.
      auto Q = [&](F32 ss, F32 tt) { return f + ss * (a * ss + b * tt + 2.0f * d) + tt * (b * ss + c * tt + 2.0f * e); };
      // The s = 0 edge.
      auto edgeS0 = [&]() {
         s = 0.0f;
         // Callers make sure that e < 0, so t is positive and only the upper end, corner B, needs
         // a clamp.
         if (-e >= c)
         {
            t = 1.0f;
            dist = c + 2.0f * e + f;
         }
         else
         {
            t = -e / c;
            dist = f + e * t;
         }
      };
      // The s + t = 1 edge, given numer = (a + d) - (b + e) > 0.
      auto edgeDiagonal = [&](F32 numer) {
         // The squared length of BC. When numer reaches it, the minimum lies at or past B.
         const F32 denom = a - 2.0f * b + c;
         if (denom <= numer)
         {
            s = 0.0f;
            t = 1.0f;
            dist = c + 2.0f * e + f;
         }
         else
         {
            t = numer / denom;
            s = 1.0f - t;
            dist = Q(s, t);
         }
      };

      if (s + t <= det)
      {
         if (t < 0.0f)
         {
            // Beyond corner A, the sign of e tells whether moving along E1 brings the point
            // nearer; if not, the t = 0 edge is tried, with A as its lower end.
            if (s < 0.0f && e < 0.0f)
               edgeS0();
            else
            {
               t = 0.0f;
               if (d >= 0.0f)
               {
                  s = 0.0f;
                  dist = f;
               }
               else if (-d >= a)
               {
                  s = 1.0f;
                  dist = a + 2.0f * d + f;
               }
               else
               {
                  s = -d / a;
                  dist = f + d * s;
               }
            }
         }
         else if (s >= 0.0f)
         {
            // p projects inside the triangle, the one case in which s and t themselves are the
            // answer.
            s /= det;
            t /= det;
            dist = Q(s, t);
         }
         else if (e >= 0.0f)
         {
            s = t = 0.0f;
            dist = f;
         }
         else
            edgeS0();
      }
      else if (t < 0.0f)
      {
         // Beyond corner C. h0 < h1 means that the distance falls on the way from C to B, so the
         // diagonal is searched; otherwise the minimum is on the t = 0 edge.
         const F32 h0 = b + e, h1 = a + d;
         if (h0 < h1)
            edgeDiagonal(h1 - h0);
         else
         {
            t = 0.0f;
            if (h1 <= 0.0f)
            {
               s = 1.0f;
               dist = a + 2.0f * d + f;
            }
            else if (d >= 0.0f)
            {
               s = 0.0f;
               dist = f;
            }
            else
            {
               s = -d / a;
               dist = f + d * s;
            }
         }
      }
      else if (s < 0.0f)
      {
         // The mirror case beyond corner B, with s as the parameter along the diagonal, running
         // from B to C.
         const F32 h0 = b + d, h1 = c + e;
         if (h0 < h1)
         {
            const F32 denom = a - 2.0f * b + c;
            const F32 numer = h1 - h0;
            if (denom <= numer)
            {
               s = 1.0f;
               t = 0.0f;
               dist = a + 2.0f * d + f;
            }
            else
            {
               s = numer / denom;
               t = 1.0f - s;
               dist = Q(s, t);
            }
         }
         else
         {
            s = 0.0f;
            if (h1 <= 0.0f)
            {
               t = 1.0f;
               dist = c + 2.0f * e + f;
            }
            else if (e >= 0.0f)
            {
               t = 0.0f;
               dist = f;
            }
            else
            {
               t = -e / c;
               dist = f + e * t;
            }
         }
      }
      else
      {
         const F32 numer = a + d - b - e;
         if (numer <= 0.0f)
         {
            s = 1.0f;
            t = 0.0f;
            dist = a + 2.0f * d + f;
         }
         else
            edgeDiagonal(numer);
      }

      // Rounding can push the distance of a point on the triangle slightly below zero, which would
      // upset a caller taking the root.
      if (dist < 0.0f)
         dist = 0.0f;
      if (result)
      {
         result->point = p;
         result->closest = A + E0 * s + E1 * t;
         // E1 leads to B and E0 to C, so t belongs to B and s to C.
         result->weightB = t;
         result->weightC = s;
         result->weightA = 1.0f - s - t;
      }
      return dist;
   }

   // Counts the edges to the right of p: an odd number means inside, in either winding order. j
   // trails i by one, so the first edge joins the last vertex to the first.
   bool pointInPolygon(const Point2F* vertices, U32 count, const Point2F& p)
   {
      bool inside = false;
      if (count == 0)
         return false;
      for (U32 i = 0, j = count - 1; i < count; j = i++)
      {
         const Point2F& vi = vertices[i];
         const Point2F& vj = vertices[j];
         // The strict comparison on both ends counts a vertex level with p for one side only, so a
         // crossing there is not counted twice. Horizontal edges fail it, so the division is never
         // by zero. In the square from (0, 0) to (2, 2), the point (1, 1) has one edge to its
         // right.
         if ((p.y < vi.y) != (p.y < vj.y) && p.x < vi.x + (vj.x - vi.x) * (p.y - vi.y) / (vj.y - vi.y))
            inside = !inside;
      }
      return inside;
   }

   bool mIntersectSegmentTriangle(const Point3F& p, const Point3F& q, const Point3F& a, const Point3F& b,
                                  const Point3F& c, Point3F* barycentric, F32* t)
   {
      const Point3F ab = b - a, ac = c - a, qp = p - q;
      const Point3F n = mCross(ab, ac);
      const F32 d = mDot(qp, n);
      // One-sided: only a segment running against the normal ab x ac can hit. Parallel segments
      // and degenerate triangles give d = 0 and stop here too.
      if (d <= 0.0f)
         return false;
      const Point3F ap = p - a;
      // tt, v and w stay multiplied by d until the tests are passed, so a miss costs no division.
      // The outputs are written only on a hit.
      F32 tt = mDot(ap, n);
      if (tt < 0.0f || tt > d)
         return false;
      const Point3F e = mCross(qp, ap);
      F32 v = mDot(ac, e);
      if (v < 0.0f || v > d)
         return false;
      F32 w = -mDot(ab, e);
      if (w < 0.0f || v + w > d)
         return false;
      const F32 invD = 1.0f / d;
      tt *= invD;
      v *= invD;
      w *= invD;
      if (t)
         *t = tt;
      if (barycentric)
         barycentric->set(1.0f - v - w, v, w);
      return true;
   }

   bool mRayQuadCollide(const Point3F& v00, const Point3F& v01, const Point3F& v10, const Point3F& v11,
                        const Line& ray, F32 uv[2], F32* t)
   {
      const F32 eps = 0.00001f;
      const Point3F& O = ray.origin;
      const Point3F& D = ray.direction;

      // Barycentric coordinates of the hit with respect to the triangle (v00, v10, v01).
      const Point3F e01 = v10 - v00;
      const Point3F e03 = v01 - v00;
      const Point3F P = mCross(D, e03);
      const F32 det = mDot(e01, P);
      if (mFabs(det) < eps)
         return false;
      const Point3F T = O - v00;
      const F32 alpha = mDot(T, P) / det;
      // Only the lower bounds are tested here; the far sides are left to the second triangle.
      if (alpha < 0.0f)
         return false;
      const Point3F Q = mCross(T, e01);
      const F32 beta = mDot(D, Q) / det;
      if (beta < 0.0f)
         return false;

      // The hit lies across the diagonal from v10 to v01, so the two edges meeting at v11 bound
      // it. alpha and beta keep their values from the first triangle, as the bilinear step needs
      // them.
      if (alpha + beta > 1.0f)
      {
         // Past the diagonal: test the triangle (v11, v01, v10) from v11.
         const Point3F e23 = v01 - v11;
         const Point3F e21 = v10 - v11;
         const Point3F P2 = mCross(D, e21);
         const F32 det2 = mDot(e23, P2);
         if (mFabs(det2) < eps)
            return false;
         const Point3F T2 = O - v11;
         const F32 alpha2 = mDot(T2, P2) / det2;
         if (alpha2 < 0.0f)
            return false;
         const Point3F Q2 = mCross(T2, e23);
         const F32 beta2 = mDot(D, Q2) / det2;
         if (beta2 < 0.0f)
            return false;
      }

      const F32 tt = mDot(e03, Q) / det;
      if (tt < 0.0f)
         return false;

      // The barycentric coordinates of v11.
      const Point3F e02 = v11 - v00;
      // Expresses v11 as v00 + alpha11 e01 + beta11 e03; for a parallelogram both are 1. Dividing
      // by the largest component of the normal avoids a zero or tiny divisor.
      const Point3F N = mCross(e01, e03);
      F32 alpha11, beta11;
      if (mFabs(N.x) >= mFabs(N.y) && mFabs(N.x) >= mFabs(N.z))
      {
         alpha11 = (e02.y * e03.z - e02.z * e03.y) / N.x;
         beta11 = (e01.y * e02.z - e01.z * e02.y) / N.x;
      }
      else if (mFabs(N.y) >= mFabs(N.z))
      {
         alpha11 = (e02.z * e03.x - e02.x * e03.z) / N.y;
         beta11 = (e01.z * e02.x - e01.x * e02.z) / N.y;
      }
      else
      {
         alpha11 = (e02.x * e03.y - e02.y * e03.x) / N.z;
         beta11 = (e01.x * e02.y - e01.y * e02.x) / N.z;
      }

      // The bilinear coordinates of the hit.
      F32 u, v;
      // With alpha11 at 1 the equation for u is linear. If beta11 is 1 as well, alpha and beta are
      // already the answer.
      if (mFabs(alpha11 - 1.0f) < eps)
      {
         u = alpha;
         v = mFabs(beta11 - 1.0f) < eps ? beta : beta / (u * (beta11 - 1.0f) + 1.0f);
      }
      else if (mFabs(beta11 - 1.0f) < eps)
      {
         // For alpha11 = 2 and beta11 = 1, the corner v11 itself (alpha 2, beta 1) gives v = 1 and
         // u = 2 / (1 + 1) = 1.
         v = beta;
         u = alpha / (v * (alpha11 - 1.0f) + 1.0f);
      }
      else
      {
         // In the general case u solves A u^2 + B u + C = 0. Giving the root the sign of B avoids
         // subtracting nearly equal numbers; q / A is one solution and C / q the other, taken when
         // the first is outside 0 to 1.
         const F32 A = -(beta11 - 1.0f);
         const F32 B = alpha * (beta11 - 1.0f) - beta * (alpha11 - 1.0f) - 1.0f;
         const F32 C = alpha;
         const F32 disc = B * B - 4.0f * A * C;
         const F32 q = -0.5f * (B + (B < 0.0f ? -1.0f : 1.0f) * mSqrt(disc));
         u = q / A;
         if (u < 0.0f || u > 1.0f)
            u = C / q;
         v = beta / (u * (beta11 - 1.0f) + 1.0f);
      }

      // u runs from v00 towards v10, and v from v00 towards v01.
      uv[0] = u;
      uv[1] = v;
      if (t)
         *t = tt;
      return true;
   }
}

// Tests the stretch from origin to origin + dir against both faces of the triangle. uv are the
// weights of B and C, so the hit is A + u (B - A) + v (C - A). Both t and uv must point to
// storage, as they are written without a test.
bool castRayTriangle(const Point3F& origin, const Point3F& dir, const Point3F& A, const Point3F& B,
                     const Point3F& C, F32* t, F32 uv[2])
{
   const Point3F e1 = B - A, e2 = C - A;
   const Point3F P = mCross(dir, e2);
   const F32 det = mDot(e1, P);
   const Point3F T = origin - A;
   F32 u = mDot(T, P);
   const Point3F Q = mCross(T, e1);
   F32 v = mDot(dir, Q);

   // u and v are still multiplied by det, so the bounds are 0 and det. A negative det, from the
   // other face, reverses the comparisons in the next branch.
   if (det > 0.00001f)
   {
      if (u < 0.0f || u > det || v < 0.0f || u + v > det)
         return false;
   }
   else if (det < -0.00001f)
   {
      if (u > 0.0f || u < det || v > 0.0f || u + v < det)
         return false;
   }
   else
      return false;

   const F32 invDet = 1.0f / det;
   const F32 tt = mDot(e2, Q) * invDet;
   u *= invDet;
   v *= invDet;
   *t = tt;
   uv[0] = u;
   uv[1] = v;
   // t and uv have been written by now, even when the plane is hit outside the stretch and the
   // result is false. The earlier returns leave them untouched.
   return tt >= 0.0f && tt <= 1.0f;
}
