#version 300 es

// The browser's (WebGL 2) copy of the GLSL 330 shader of the same name: keep the two alike.

precision highp float;
precision highp int;

// Korvendal scene vertex shader: the material colour under an ambient term and up to four
// lights, worked out once per vertex. Type 0 is a directional light shining along
// target - position. The ambient term is the floor of every face and a light adds the
// remaining share, so a face turned fully toward a white light shows its material colour
// and nothing washes out to white. The faces of the scene are flat and the light is
// directional, so lighting per vertex gives the same faces as lighting per pixel at a
// fraction of the cost on a software renderer.
//
// Crowds of identical actors are drawn instanced: each instance brings its own transform in
// instanceTransform, and matModel / mvp hold the rest. A plain draw leaves that attribute at
// the identity the game sets as its default value.

#define MAX_LIGHTS 4
#define LIGHT_DIRECTIONAL 0

struct Light {
    int enabled;
    int type;
    vec3 position;
    vec3 target;
    vec4 color;
};

in vec3 vertexPosition;
in vec3 vertexNormal;
in mat4 instanceTransform;

uniform mat4 mvp;
uniform mat4 matModel;
uniform mat4 matNormal;
uniform vec4 colDiffuse;
uniform vec4 ambient;
uniform vec3 viewPos;
uniform Light lights[MAX_LIGHTS];

out vec4 fragColor;

void main()
{
    // Instances are moved and turned, never stretched: their rotation turns normals as is
    vec4 local = instanceTransform*vec4(vertexPosition, 1.0);
    vec3 position = vec3(matModel*local);
    vec3 normal = normalize(vec3(matNormal*(instanceTransform*vec4(vertexNormal, 0.0))));
    // The eye is far from every model: one view direction per model, taken at its origin,
    // keeps the highlight from smearing across the large flat faces of the field
    vec3 origin = vec3(matModel*instanceTransform[3]);
    vec3 viewDir = normalize(viewPos - origin);
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);

    for (int i = 0; i < MAX_LIGHTS; i++)
    {
        if (lights[i].enabled == 0) continue;

        vec3 toLight;
        if (lights[i].type == LIGHT_DIRECTIONAL) toLight = -normalize(lights[i].target - lights[i].position);
        else toLight = normalize(lights[i].position - position);

        float facing = max(dot(normal, toLight), 0.0);
        diffuse += lights[i].color.rgb*facing;

        // A faint highlight where the light glances toward the eye, on the round shots and
        // the column; flat faces get at most a trace of it, evenly
        if (facing > 0.0)
        {
            vec3 halfway = normalize(toLight + viewDir);
            specular += lights[i].color.rgb*0.12*pow(max(dot(normal, halfway), 0.0), 64.0);
        }
    }

    vec3 light = ambient.rgb + (vec3(1.0) - ambient.rgb)*diffuse;
    fragColor = vec4(min(colDiffuse.rgb*light + specular, vec3(1.0)), colDiffuse.a);
    gl_Position = mvp*local;
}
