#version 440

// One pass of the glass blur: a Gaussian of sigma 14 over 57 texels along
// `dirstep` (one texel of the source in texture coordinates, horizontal or
// vertical), taken as 29 samples: the centre texel, and each pair of
// neighbouring texels as one linearly filtered sample between them, placed
// by the pair's weights. The offsets (in texels) and the weights (normalised
// to a sum of 1) are printed to six significant digits, the precision the
// blur has always been drawn with.

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float spread;
    vec2 dirstep;
};

layout(binding = 1) uniform sampler2D source;
layout(location = 0) out vec4 fragColor;

layout(location = 0) in vec2 tL13;
layout(location = 1) in vec2 tL12;
layout(location = 2) in vec2 tL11;
layout(location = 3) in vec2 tL10;
layout(location = 4) in vec2 tL9;
layout(location = 5) in vec2 tL8;
layout(location = 6) in vec2 tL7;
layout(location = 7) in vec2 tL6;
layout(location = 8) in vec2 tL5;
layout(location = 9) in vec2 tL4;
layout(location = 10) in vec2 tL3;
layout(location = 11) in vec2 tL2;
layout(location = 12) in vec2 tL1;
layout(location = 13) in vec2 tL0;
layout(location = 14) in vec2 tC;
layout(location = 15) in vec2 tR0;
layout(location = 16) in vec2 tR1;
layout(location = 17) in vec2 tR2;
layout(location = 18) in vec2 tR3;
layout(location = 19) in vec2 tR4;
layout(location = 20) in vec2 tR5;
layout(location = 21) in vec2 tR6;
layout(location = 22) in vec2 tR7;
layout(location = 23) in vec2 tR8;
layout(location = 24) in vec2 tR9;
layout(location = 25) in vec2 tR10;
layout(location = 26) in vec2 tR11;
layout(location = 27) in vec2 tR12;
layout(location = 28) in vec2 tR13;

void main() {
    fragColor = (
        + float(0.00865511) * texture(source, tL13)
        + float(0.0113386) * texture(source, tL12)
        + float(0.0145544) * texture(source, tL11)
        + float(0.0183054) * texture(source, tL10)
        + float(0.0225585) * texture(source, tL9)
        + float(0.0272389) * texture(source, tL8)
        + float(0.0322268) * texture(source, tL7)
        + float(0.0373588) * texture(source, tL6)
        + float(0.0424344) * texture(source, tL5)
        + float(0.0472269) * texture(source, tL4)
        + float(0.0515003) * texture(source, tL3)
        + float(0.0550274) * texture(source, tL2)
        + float(0.0576097) * texture(source, tL1)
        + float(0.0590963) * texture(source, tL0)
        + float(0.029737) * texture(source, tC)
        + float(0.0590963) * texture(source, tR0)
        + float(0.0576097) * texture(source, tR1)
        + float(0.0550274) * texture(source, tR2)
        + float(0.0515003) * texture(source, tR3)
        + float(0.0472269) * texture(source, tR4)
        + float(0.0424344) * texture(source, tR5)
        + float(0.0373588) * texture(source, tR6)
        + float(0.0322268) * texture(source, tR7)
        + float(0.0272389) * texture(source, tR8)
        + float(0.0225585) * texture(source, tR9)
        + float(0.0183054) * texture(source, tR10)
        + float(0.0145544) * texture(source, tR11)
        + float(0.0113386) * texture(source, tR12)
        + float(0.00865511) * texture(source, tR13)
    ) * qt_Opacity;
}
