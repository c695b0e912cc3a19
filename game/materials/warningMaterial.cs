// The material that stands in for a surface whose own material cannot be found: a magenta and black
// checker that is hard to miss.

new Material(WarningMaterial)
{
   diffuseMap[0] = "warnMat";
   emissive[0] = false;
   translucent = false;
};
