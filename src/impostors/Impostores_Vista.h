// Impostores_Vista: the square a picture baked from one direction is drawn on, turned towards
// the camera.
//
// A picture baked looking along a direction, with its up along a chosen vector, shows the model
// as that camera saw it. These helpers find where such a camera stands (the eye in local
// coordinates, the picture's up for a direction), turn the local axes so that a square in the
// local XY plane lies where the picture was taken (Plano_Vista) or faces the viewer with the
// picture standing the way the scene does (Impostor_Vista), and draw that textured square. The
// octahedral atlas and the dynamic impostors are built on them.
//
// Vectors are float[3]; matrices float[16] in OpenGL's column-major order, as in Impostores.h.
//
// Needs: OpenGL 1.x and a current context for the functions that read or change the model-view
// matrix or draw (Arriba_Vista and Giro_Vista need neither).
#ifndef IMPOSTORES_VISTA_H
#define IMPOSTORES_VISTA_H

// The "up" of the picture baked from direction d: the part of the local Y axis across d, or -Z
// when d is vertical and has none.
void Arriba_Vista(const float* d, float* arriba);

// The eye's position in the local coordinates of the current model-view matrix.
void Ojo_Local(float* ojo);

// Turns the local axes into those of a camera that looked at the local point centro from the
// direction direccion with the up arriba: X to its right, Y its up, Z towards it. A picture that
// camera baked, drawn on a square in the local XY plane, then lies where the camera saw it.
void Plano_Vista(const float* centro, const float* direccion, const float* arriba);

// The turn in the image plane, in radians, that takes the local Y axis of a spherical impostor
// onto the image of the local vector arriba under the model-view matrix m; 0 when arriba is
// seen end-on, where any turn does as well as another.
float Giro_Vista(const float* m, const float* arriba);

// Spherical impostor about the local point centro, turned in the image plane so that the
// quad's local Y lies along the image of the local vector arriba: a picture baked looking along
// a direction with that up then stands the way the scene does.
void Impostor_Vista(const float* centro, const float* arriba);

// Draws a square of half side medio_lado centred on the local origin in the XY plane, front and
// normal towards +Z, showing the part (s0, t0) to (s1, t1) of the bound texture.
void Cuadrado_Vista(float medio_lado, float s0, float t0, float s1, float t1);

#endif
