// The saved inputs of the game connection's fuzz targets, replayed.
#include "../../fuzz/gameConnectionTarget.h"
#include "../../fuzz/gameDemoTarget.h"
#include "support/fuzzReplay.h"

#include <gtest/gtest.h>

IMPLEMENT_GAME_CONNECTION_FUZZ_CLASSES;

TEST(FuzzReplay, WhatAGameConnectionsPeerSends)
{
   fuzzReplay::replay("gameconnection", fuzzGameConnectionTarget, 12);
}

TEST(FuzzReplay, GameConnectionRecordings)
{
   fuzzReplay::replay("gamedemo", fuzzGameDemoTarget, 4);
}
