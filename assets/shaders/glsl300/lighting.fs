#version 300 es

// The browser's (WebGL 2) copy of the GLSL 330 shader of the same name: keep the two alike.

precision highp float;
precision highp int;

// Korvendal scene fragment shader: the lit colour worked out per vertex, as it is

in vec4 fragColor;

out vec4 finalColor;

void main()
{
    finalColor = fragColor;
}
