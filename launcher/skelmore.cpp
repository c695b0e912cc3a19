// The stand-alone Skelmore program.
#include <cstdio>

int main(int argc, char** argv)
{
   std::printf("Skelmore 2009\n");
   return 0;
}
