// Impostores: vector helpers, view-aligned and point-facing impostor transforms.
//
// Every transform works on a copy of the model-view matrix and touches only the upper-left 3 by 3
// block; the translation column (M[12], M[13], M[14]) and the projective row (M[3], M[7], M[11],
// M[15]) go back to OpenGL exactly as they were read.
#include "Impostores.h"

#include <GL/gl.h>

#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The eye's axes, as columns of the orientation block.
static const float EJE_X[3] = {1.0f, 0.0f, 0.0f};
static const float EJE_Y[3] = {0.0f, 1.0f, 0.0f};
static const float EJE_Z[3] = {0.0f, 0.0f, 1.0f};

//----------------------------------------------------------------------------------------------
// Vector helpers
//----------------------------------------------------------------------------------------------

// Cross product, written component by component.
void ProdVectorial(float* a, float* b, float* c) {
    c[0] = a[1] * b[2] - a[2] * b[1];
    c[1] = a[2] * b[0] - a[0] * b[2];
    c[2] = a[0] * b[1] - a[1] * b[0];
}

// Normalises in place; the length is taken in single precision.
void Normaliza(float* v) {
    float l = Longitud(v);
    // A zero vector is divided by 1 instead of 0, so it stays zero rather than turning to NaN.
    if (l == 0.0f) l = 1.0f;
    v[0] /= l;
    v[1] /= l;
    v[2] /= l;
}

// Point transform by a column-major matrix; all three results are formed before v is written.
void MulVecMat(float* v, float* m) {
    float x = m[0] * v[0] + m[4] * v[1] + m[8] * v[2] + m[12];
    float y = m[1] * v[0] + m[5] * v[1] + m[9] * v[2] + m[13];
    float z = m[2] * v[0] + m[6] * v[1] + m[10] * v[2] + m[14];
    v[0] = x;
    v[1] = y;
    v[2] = z;
}

// Dot product, summed from x to z.
float ProdEscalar(const float* a, const float* b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Square root of v . v.
float Longitud(const float* v) {
    return std::sqrt(ProdEscalar(v, v));
}

//----------------------------------------------------------------------------------------------
// Matrix helpers
//----------------------------------------------------------------------------------------------

// Writes column c (0, 1 or 2) of the orientation block of m: the eye-space image of local X, Y
// or Z.
static void Pon_Columna(float* m, int c, const float* v) {
    m[4 * c] = v[0];
    m[4 * c + 1] = v[1];
    m[4 * c + 2] = v[2];
}

// Writes the new images of local X, Y and Z into m (a null column is kept as read) and loads m
// as the current matrix. Column 3 and row 3 go back untouched.
static void Carga_Orientacion(float* m, const float* x, const float* y, const float* z) {
    if (x) Pon_Columna(m, 0, x);
    if (y) Pon_Columna(m, 1, y);
    if (z) Pon_Columna(m, 2, z);
    glLoadMatrixf(m);
}

// The two axes both point-facing transforms share: n, the unit eye-space direction from the
// local origin towards the local point p (zero when p is the origin), and r = up x n normalised,
// up being local Y as read. Transforming p as a point and taking the translation off again
// leaves only the turn and scale of m acting on it, so n does not depend on where the object is.
static void Ejes_Hacia(float* p, float* m, float* n, float* r) {
    n[0] = p[0];
    n[1] = p[1];
    n[2] = p[2];
    MulVecMat(n, m);
    n[0] -= m[12];
    n[1] -= m[13];
    n[2] -= m[14];
    Normaliza(n);
    float arriba[3] = {m[4], m[5], m[6]};
    ProdVectorial(arriba, n, r);
    Normaliza(r);
}

//----------------------------------------------------------------------------------------------
// View-aligned impostors
//----------------------------------------------------------------------------------------------

// Orientation block becomes the identity: local axes are the eye's axes, any scale dropped.
void Impostor_Esferico() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    Carga_Orientacion(m, EJE_X, EJE_Y, EJE_Z);
}

// Local X and Z become the eye's X and Z; local Y keeps its eye-space direction and length, so
// a quad whose Y is the scene's vertical stays upright with it.
void Impostor_Cilindrico() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    Carga_Orientacion(m, EJE_X, nullptr, EJE_Z);
}

// The quad faces the viewer with its height scaled by s, the eye-space depth of local Y: the
// sine of the angle the camera looks down by when local Y is the scene's vertical. Row 2 of the
// block becomes zero, so everything drawn lies in the plane of the local origin parallel to the
// image plane; local Z is sent to the eye's Y axis.
void Impostor_Cilindrico_Tumbado() {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    const float y_escalado[3] = {0.0f, m[6], 0.0f};
    Carga_Orientacion(m, EJE_X, y_escalado, EJE_Y);
}

//----------------------------------------------------------------------------------------------
// Point-facing impostors
//----------------------------------------------------------------------------------------------

// Local Z turns towards p, local X stays level with respect to the old local Y axis and local Y
// completes an orthonormal frame. A point along the old local Y axis, or at the origin,
// collapses the quad (the cross products are zero and stay zero).
void Impostor_Esferico(float* p) {
    float m[16], n[3], r[3], u[3];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    Ejes_Hacia(p, m, n, r);
    ProdVectorial(n, r, u);
    Normaliza(u);
    Carga_Orientacion(m, r, u, n);
}

// Turns only about the old local Y axis, which keeps its length. Column 2 is the facing
// direction even where it is not perpendicular to local Y: it does not move the corners of a
// quad drawn at z = 0.
void Impostor_Cilindrico(float* p) {
    float m[16], n[3], r[3];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    Ejes_Hacia(p, m, n, r);
    Carga_Orientacion(m, r, nullptr, n);
}
