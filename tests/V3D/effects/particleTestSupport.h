// What the particle tests share: the "ClientMissionCleanup" group emitters join, datablocks declared from
// script and deleted after each test, a datablock's trip through a packet into a fresh object, and the
// wire reader's answers as name -> value.
#pragma once

#include "../pythonReference.h"
#include "../../console/consoleCapture.h"
#include "V3D/effects/particle.h"
#include "V3D/effects/particleEmitter.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "core/stream/bitStream.h"
#include "math/mRandom.h"

#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace particleTest
{
   constexpr const char* WireScript = "effects/particleWire.py";

   class ParticleTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         cleanup = new SimGroup;
         ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
         globalRandom.setSeed(1);
         ParticleEmitter::windVelocity.set(0.0f, 0.0f, 0.0f);
      }
      void TearDown() override
      {
         if (cleanup && !cleanup->isRemoved())
            cleanup->deleteObject();
         for (auto it = declared.rbegin(); it != declared.rend(); ++it)
            if (SimObject* object = Sim::findObject(it->c_str()))
               object->deleteObject();
         declared.clear();
         ParticleEmitter::windVelocity.set(0.0f, 0.0f, 0.0f);
      }

      /// Declares `datablock <cls>(<name>) { <body> };` and returns it, or null when it did not register.
      template <class T>
      T* declare(const char* cls, const std::string& name, const std::string& body)
      {
         declared.push_back(name);
         // A datablock body needs a field: a dynamic one stands in for an empty body.
         const std::string script =
            "datablock " + std::string(cls) + "(" + name + ") { testMark = 1; " + body + " };";
         Con::evaluate(script.c_str());
         T* object = nullptr;
         Sim::findObject(name.c_str(), object);
         return object;
      }

      /// A registered emitter of the datablock.
      ParticleEmitter* makeEmitter(ParticleEmitterData* data)
      {
         ParticleEmitter* emitter = new ParticleEmitter;
         EXPECT_TRUE(emitter->onNewDataBlock(data));
         EXPECT_TRUE(emitter->registerObject());
         return emitter;
      }

      SimGroup* cleanup = nullptr;
      std::vector<std::string> declared;
   };

   /// The packet of a datablock, as bytes.
   template <class T>
   std::vector<U8> packed(T& block)
   {
      std::vector<U8> buffer(2048, 0);
      BitStream stream(buffer.data(), S32(buffer.size()));
      block.packData(&stream);
      EXPECT_FALSE(stream.hasError());
      buffer.resize(stream.getPosition());
      return buffer;
   }

   /// A fresh object read from the datablock's packet.
   template <class T>
   void unpackInto(const std::vector<U8>& bytes, T& into)
   {
      std::vector<U8> buffer(bytes);
      buffer.resize(bytes.size() + 8, 0);
      BitStream stream(buffer.data(), S32(bytes.size()));
      into.unpackData(&stream);
   }

   typedef std::map<std::string, std::string> Fields;

   /// The wire reader's answer to each "<kind> <hex>" request.
   inline std::vector<Fields> readWire(const std::vector<std::pair<std::string, std::vector<U8>>>& packets,
                                       const char* script = WireScript)
   {
      std::string requests;
      for (const auto& packet : packets)
         requests += packet.first + " " + reference::hex(packet.second.data(), packet.second.size()) + "\n";
      std::vector<Fields> out;
      for (const std::string& line : reference::run(script, requests))
      {
         Fields fields;
         std::istringstream in(line);
         for (std::string token; in >> token;)
         {
            const size_t eq = token.find('=');
            if (eq != std::string::npos)
               fields[token.substr(0, eq)] = token.substr(eq + 1);
         }
         out.push_back(fields);
      }
      return out;
   }

   inline double number(const Fields& fields, const std::string& key)
   {
      auto it = fields.find(key);
      EXPECT_NE(it, fields.end()) << key;
      return it == fields.end() ? -12345.0 : std::stod(it->second);
   }

   /// A model's answer to one request: its first line as name -> value, then one row of numbers a line.
   struct ModelAnswer
   {
      Fields fields;
      std::vector<std::vector<double>> rows;
   };

   inline ModelAnswer askModel(const char* script, const std::string& request)
   {
      ModelAnswer out;
      const std::vector<std::string> lines = reference::run(script, request + "\n");
      if (lines.empty())
         return out;
      std::istringstream first(lines[0]);
      for (std::string token; first >> token;)
         out.fields[token.substr(0, token.find('='))] = token.substr(token.find('=') + 1);
      for (size_t i = 1; i < lines.size(); i++)
      {
         std::istringstream in(lines[i]);
         std::vector<double> row;
         for (double v; in >> v;)
            row.push_back(v);
         out.rows.push_back(row);
      }
      return out;
   }
}
