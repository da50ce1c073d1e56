#version 440

// One pass of the glass blur: a Gaussian of sigma 14 over 57 texels along
// `dirstep` (one texel of the source in texture coordinates, horizontal or
// vertical), taken as 29 samples: the centre texel, and each pair of
// neighbouring texels as one linearly filtered sample between them, placed
// by the pair's weights. The offsets (in texels) and the weights (normalised
// to a sum of 1) are printed to six significant digits, the precision the
// blur has always been drawn with.

layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;

layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float spread;
    vec2 dirstep;
};

out gl_PerVertex { vec4 gl_Position; };

layout(location = 0) out vec2 tL13;
layout(location = 1) out vec2 tL12;
layout(location = 2) out vec2 tL11;
layout(location = 3) out vec2 tL10;
layout(location = 4) out vec2 tL9;
layout(location = 5) out vec2 tL8;
layout(location = 6) out vec2 tL7;
layout(location = 7) out vec2 tL6;
layout(location = 8) out vec2 tL5;
layout(location = 9) out vec2 tL4;
layout(location = 10) out vec2 tL3;
layout(location = 11) out vec2 tL2;
layout(location = 12) out vec2 tL1;
layout(location = 13) out vec2 tL0;
layout(location = 14) out vec2 tC;
layout(location = 15) out vec2 tR0;
layout(location = 16) out vec2 tR1;
layout(location = 17) out vec2 tR2;
layout(location = 18) out vec2 tR3;
layout(location = 19) out vec2 tR4;
layout(location = 20) out vec2 tR5;
layout(location = 21) out vec2 tR6;
layout(location = 22) out vec2 tR7;
layout(location = 23) out vec2 tR8;
layout(location = 24) out vec2 tR9;
layout(location = 25) out vec2 tR10;
layout(location = 26) out vec2 tR11;
layout(location = 27) out vec2 tR12;
layout(location = 28) out vec2 tR13;

void main() {
    gl_Position = qt_Matrix * qt_Vertex;

    tL13 = qt_MultiTexCoord0 + spread * dirstep * float(27.465);
    tL12 = qt_MultiTexCoord0 + spread * dirstep * float(25.4675);
    tL11 = qt_MultiTexCoord0 + spread * dirstep * float(23.4701);
    tL10 = qt_MultiTexCoord0 + spread * dirstep * float(21.4726);
    tL9 = qt_MultiTexCoord0 + spread * dirstep * float(19.4751);
    tL8 = qt_MultiTexCoord0 + spread * dirstep * float(17.4777);
    tL7 = qt_MultiTexCoord0 + spread * dirstep * float(15.4802);
    tL6 = qt_MultiTexCoord0 + spread * dirstep * float(13.4828);
    tL5 = qt_MultiTexCoord0 + spread * dirstep * float(11.4853);
    tL4 = qt_MultiTexCoord0 + spread * dirstep * float(9.48789);
    tL3 = qt_MultiTexCoord0 + spread * dirstep * float(7.49043);
    tL2 = qt_MultiTexCoord0 + spread * dirstep * float(5.49299);
    tL1 = qt_MultiTexCoord0 + spread * dirstep * float(3.49554);
    tL0 = qt_MultiTexCoord0 + spread * dirstep * float(1.49809);
    tC = qt_MultiTexCoord0;
    tR0 = qt_MultiTexCoord0 + spread * dirstep * float(-1.49809);
    tR1 = qt_MultiTexCoord0 + spread * dirstep * float(-3.49554);
    tR2 = qt_MultiTexCoord0 + spread * dirstep * float(-5.49299);
    tR3 = qt_MultiTexCoord0 + spread * dirstep * float(-7.49043);
    tR4 = qt_MultiTexCoord0 + spread * dirstep * float(-9.48789);
    tR5 = qt_MultiTexCoord0 + spread * dirstep * float(-11.4853);
    tR6 = qt_MultiTexCoord0 + spread * dirstep * float(-13.4828);
    tR7 = qt_MultiTexCoord0 + spread * dirstep * float(-15.4802);
    tR8 = qt_MultiTexCoord0 + spread * dirstep * float(-17.4777);
    tR9 = qt_MultiTexCoord0 + spread * dirstep * float(-19.4751);
    tR10 = qt_MultiTexCoord0 + spread * dirstep * float(-21.4726);
    tR11 = qt_MultiTexCoord0 + spread * dirstep * float(-23.4701);
    tR12 = qt_MultiTexCoord0 + spread * dirstep * float(-25.4675);
    tR13 = qt_MultiTexCoord0 + spread * dirstep * float(-27.465);
}
