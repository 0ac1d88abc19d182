// Impostores: turning a flat quad towards the viewer or towards a point.
//
// Each transform reads the current model-view matrix, rewrites its orientation block (rows 0 to
// 2, columns 0 to 2) and loads it back, leaving the translation column and the projective row as
// they were, so the local origin stays where the caller put it. The caller translates to the
// object, encloses it in glPushMatrix/glPopMatrix, calls one transform with GL_MODELVIEW as the
// current matrix mode, and then draws its quad in the local XY plane, front towards local +Z.
//
// Vectors are float[3]; matrices are float[16] in OpenGL's column-major order (element of row r,
// column c at index 4c + r). All arithmetic is single precision.
//
// Needs: OpenGL 1.x and a current context (the vector helpers need neither).
#ifndef IMPOSTORES_H
#define IMPOSTORES_H

// The alpha a picture's coverage is cut at when an impostor is drawn (glAlphaFunc(GL_GREATER,
// CORTE_ALFA_IMPOSTOR)): half covered, as the texture object cuts pictures with alpha, so that
// every way of drawing a baked picture keeps the same outline.
const float CORTE_ALFA_IMPOSTOR = 0.5f;

// c = a x b. c must be a different array from a and from b.
void ProdVectorial(float* a, float* b, float* c);

// Scales v to unit length in place; a zero vector stays zero.
void Normaliza(float* v);

// Replaces v with the point v (w = 1) transformed by m, ignoring m's projective row.
void MulVecMat(float* v, float* m);

// a . b.
float ProdEscalar(const float* a, const float* b);

// The length of v, in single precision (the length Normaliza divides by).
float Longitud(const float* v);

// Spherical impostor: the quad lies parallel to the image plane, unscaled.
void Impostor_Esferico();

// Cylindrical impostor: the quad turns about its local Y axis to stay parallel to the screen's
// horizontal, keeping that axis's eye-space direction and length.
void Impostor_Cilindrico();

// Lying cylindrical impostor: the quad faces the viewer with its height scaled by the eye-space
// depth of the local Y axis, as a square lying flat at that point looks from the camera.
void Impostor_Cilindrico_Tumbado();

// Spherical impostor facing the point p (local coordinates, read only); the quad stays level
// with respect to the old local Y axis and its axes come out unit length.
void Impostor_Esferico(float* p);

// Cylindrical impostor facing the point p (local coordinates, read only), turning only about
// the old local Y axis.
void Impostor_Cilindrico(float* p);

#endif
