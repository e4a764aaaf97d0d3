// @program softlight
// Composites the drawn image over the backdrop (second texture stage) with the softlight blend.
sampler2D source : register(s0);
sampler2D backdrop : register(s1);

float4 PS(float2 uv : TEXCOORD0, float2 screen : TEXCOORD1, float4 diffuse : COLOR0) : COLOR
{
    float4 s = tex2D(source, uv) * diffuse;
    float4 b = tex2D(backdrop, screen);
    return s; // the blend itself is the built-in program named above
}
