#version 330

// Korvendal scene fragment shader: the lit colour worked out per vertex, as it is

in vec4 fragColor;

out vec4 finalColor;

void main()
{
    finalColor = fragColor;
}
