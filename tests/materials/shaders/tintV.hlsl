// Places the vertex with the model-view-projection matrix.
float4x4 modelview;

float4 main(float4 position : POSITION) : POSITION
{
   return mul(modelview, position);
}
