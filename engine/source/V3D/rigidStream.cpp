// The state of a Rigid on the wire, shared by every object that sends one rigid body.
#include "V3D/rigidStream.h"

#include "core/stream/bitStream.h"

namespace
{
   // Components go out in the order x, y, z, w, which readQuat has to keep. Neither side
   // normalizes.
   void writeQuat(BitStream* stream, const QuatF& q)
   {
      stream->write(q.x);
      stream->write(q.y);
      stream->write(q.z);
      stream->write(q.w);
   }

   void readQuat(BitStream* stream, QuatF* q)
   {
      stream->read(&q->x);
      stream->read(&q->y);
      stream->read(&q->z);
      stream->read(&q->w);
   }

   void writeVector(BitStream* stream, const Point3F& p)
   {
      stream->write(p.x);
      stream->write(p.y);
      stream->write(p.z);
   }

   void readVector(BitStream* stream, Point3F* p)
   {
      stream->read(&p->x);
      stream->read(&p->y);
      stream->read(&p->z);
   }

   // Everything except the position, shared by the full and the compressed form so that both keep
   // one layout.
   void writeMotion(BitStream* stream, const Rigid& rigid)
   {
      writeQuat(stream, rigid.angPosition);
      writeVector(stream, rigid.linMomentum);
      writeVector(stream, rigid.angMomentum);
      stream->writeFlag(rigid.atRest);
   }

   // Fills in momenta but no velocities, so the caller has to run the Rigid's update methods
   // afterwards, as RigidShape does after both kinds of read.
   void readMotion(BitStream* stream, Rigid* rigid)
   {
      readQuat(stream, &rigid->angPosition);
      readVector(stream, &rigid->linMomentum);
      readVector(stream, &rigid->angMomentum);
      rigid->atRest = stream->readFlag();
   }
}

void writeRigidState(BitStream* stream, const Rigid& rigid)
{
   writeVector(stream, rigid.linPosition);
   writeMotion(stream, rigid);
}

// Overwrites the Rigid in place and doesn't check the stream for errors; that is left to the
// caller.
void readRigidState(BitStream* stream, Rigid* rigid)
{
   readVector(stream, &rigid->linPosition);
   readMotion(stream, rigid);
}

void writeCompressedRigidState(BitStream* stream, const Rigid& rigid, F32 positionScale)
{
   stream->writeCompressedPoint(rigid.linPosition, positionScale);
   writeMotion(stream, rigid);
}

// Needs the writer's positionScale and the same compression point on the stream. Only the position
// loses precision; the motion part is identical to the full form.
void readCompressedRigidState(BitStream* stream, Rigid* rigid, F32 positionScale)
{
   stream->readCompressedPoint(&rigid->linPosition, positionScale);
   readMotion(stream, rigid);
}
