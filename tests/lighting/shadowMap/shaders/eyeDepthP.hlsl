// Eye-space depth over the far distance: vEye is the view's forward direction divided by it.
float3 vEye;

float4 main(float3 wsEyeVec : TEXCOORD0) : COLOR
{
   float depth = dot(vEye, wsEyeVec);
   return float4(depth, depth, depth, 1.0);
}
