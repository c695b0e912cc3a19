/* A library without hooks. */
__attribute__((visibility("default"))) int answer(void)
{
   return 7;
}
