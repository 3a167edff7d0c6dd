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
// Crowds of actors are drawn instanced: each instance brings the matrices and colour that a
// plain draw of it would set as uniforms (instanceMvp, instanceTransform, instanceNormal,
// instanceColor), and the uniforms hold identities. Actors whose meshes are one shape at
// different sizes share a draw: instanceScale, a power of two, gives each its own size. A
// plain draw leaves the instance attributes at the identities (and scale 1) the game sets
// as their default values. Multiplying by an identity or a power of two is exact, so both
// ways give the same vertices to the bit.

#define MAX_LIGHTS 4
#define LIGHT_DIRECTIONAL 0

struct Light {
    int enabled;
    int type;
    vec3 position;
    vec3 target;
    vec4 color;
};

// The instance inputs sit where the meshes bring no data of their own (raylib's colour,
// tangent and bone slots and those after its instance transform): a mesh's vertex array
// feeds positions, texture coordinates and normals only
in vec3 vertexPosition;
in vec3 vertexNormal;
layout(location = 9) in mat4 instanceTransform;
layout(location = 4) in mat4 instanceMvp;
layout(location = 13) in mat3 instanceNormal;
layout(location = 3) in vec4 instanceColor;
layout(location = 8) in float instanceScale;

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
    vec3 shape = vertexPosition*instanceScale;
    vec4 local = instanceTransform*vec4(shape, 1.0);
    vec3 position = vec3(matModel*local);
    vec3 normal = normalize(vec3(matNormal*vec4(instanceNormal*vertexNormal, 0.0)));
    // The eye is far from every model: one view direction per model, taken at its origin,
    // keeps the highlight from smearing across the large flat faces of the field
    vec3 origin = vec3(matModel*instanceTransform[3]);
    vec3 viewDir = normalize(viewPos - origin);
    vec4 material = colDiffuse*instanceColor;
    vec3 diffuse = vec3(0.0);
    vec3 specular = vec3(0.0);

    // Only the enabled lights are visited, in slot order. The software renderer runs both
    // sides of every branch for a batch of vertices, but leaves a loop as soon as no vertex
    // goes round again: tested at the end, the loop visits each enabled light once.
    int pending = 0;
    for (int i = 0; i < MAX_LIGHTS; i++)
        if (lights[i].enabled != 0) pending |= 1 << i;

    if (pending != 0)
    {
        do
        {
            // The lowest pending slot
            int i = (pending & 1) != 0 ? 0 : (pending & 2) != 0 ? 1 : (pending & 4) != 0 ? 2 : 3;
            pending &= pending - 1;

            // Toward the light: against a directional light's beam, else toward its position
            vec3 away = lights[i].type == LIGHT_DIRECTIONAL ? lights[i].target : position;
            vec3 toLight = normalize(lights[i].position - away);

            float facing = max(dot(normal, toLight), 0.0);
            diffuse += lights[i].color.rgb*facing;

            // A faint highlight where the light glances toward the eye, on the round shots
            // and the column; flat faces get at most a trace of it, evenly
            if (facing > 0.0)
            {
                vec3 halfway = normalize(toLight + viewDir);
                specular += lights[i].color.rgb*0.12*pow(max(dot(normal, halfway), 0.0), 64.0);
            }
        } while (pending != 0);
    }

    vec3 light = ambient.rgb + (vec3(1.0) - ambient.rgb)*diffuse;
    fragColor = vec4(min(material.rgb*light + specular, vec3(1.0)), material.a);
    gl_Position = mvp*(instanceMvp*vec4(shape, 1.0));
}
