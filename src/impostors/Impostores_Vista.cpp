// Impostores_Vista: the baking camera's axes, the eye found back through the model-view matrix,
// and the camera-facing square a baked view is drawn on.
#include "Impostores_Vista.h"

#include "Impostores.h"

#include <GL/gl.h>

#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Below this length the horizontal part of a direction counts as none: the direction is
// vertical and has no horizon of its own.
static const float SIN_HORIZONTAL = 1e-6f;

// Degrees per radian, for glRotatef.
static const float GRADOS = 57.29577951f;

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// The vertical made perpendicular to the view.
void Arriba_Vista(const float* d, float* arriba) {
    float l = Longitud(d);
    if (l == 0.0f || std::sqrt(d[0] * d[0] + d[2] * d[2]) <= SIN_HORIZONTAL * l) {
        arriba[0] = 0.0f, arriba[1] = 0.0f, arriba[2] = -1.0f;
        return;
    }
    // Y minus its component along d.
    float k = d[1] / (l * l);
    arriba[0] = -k * d[0];
    arriba[1] = 1.0f - k * d[1];
    arriba[2] = -k * d[2];
    Normaliza(arriba);
}

// The eye-space origin taken back through the model-view matrix.
void Ojo_Local(float* ojo) {
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The eye is the eye-space origin: solve B p + t = 0 for p, B being the orientation block,
    // by the adjugate (the block may carry scale, so its transpose is not its inverse).
    float a = m[0], b = m[4], c = m[8], d = m[1], e = m[5], f = m[9], g = m[2], h = m[6], k = m[10];
    float inv[9] = {e * k - f * h, c * h - b * k, b * f - c * e, f * g - d * k, a * k - c * g,
                    c * d - a * f, d * h - e * g, b * g - a * h, a * e - b * d};
    float det = a * inv[0] + b * inv[3] + c * inv[6];
    if (det == 0.0f) det = 1.0f;
    for (int r = 0; r < 3; r++)
        ojo[r] = -(inv[3 * r] * m[12] + inv[3 * r + 1] * m[13] + inv[3 * r + 2] * m[14]) / det;
}

// The baking camera's axes, multiplied into the model-view matrix.
void Plano_Vista(const float* centro, const float* direccion, const float* arriba) {
    float z[3] = {direccion[0], direccion[1], direccion[2]},
          y[3] = {arriba[0], arriba[1], arriba[2]}, x[3];
    Normaliza(z);
    ProdVectorial(y, z, x);
    Normaliza(x);
    ProdVectorial(z, x, y);
    const float m[16] = {x[0], x[1], x[2], 0.0f, y[0],      y[1],      y[2],      0.0f,
                         z[0], z[1], z[2], 0.0f, centro[0], centro[1], centro[2], 1.0f};
    glMultMatrixf(m);
}

// The angle from the eye's Y axis to the image of arriba, counter-clockwise.
float Giro_Vista(const float* m, const float* arriba) {
    float ax = m[0] * arriba[0] + m[4] * arriba[1] + m[8] * arriba[2];
    float ay = m[1] * arriba[0] + m[5] * arriba[1] + m[9] * arriba[2];
    if (ax == 0.0f && ay == 0.0f) return 0.0f;
    return std::atan2(-ax, ay);
}

// The spherical transform at the centre, turned about the eye's axis, the model's scale kept.
void Impostor_Vista(const float* centro, const float* arriba) {
    glTranslatef(centro[0], centro[1], centro[2]);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The model's scale, which the spherical transform drops.
    float escala = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    Impostor_Esferico();
    glRotatef(Giro_Vista(m, arriba) * GRADOS, 0.0f, 0.0f, 1.0f);
    glScalef(escala, escala, escala);
}

// One textured quad, counter-clockwise from the bottom left.
void Cuadrado_Vista(float medio_lado, float s0, float t0, float s1, float t1) {
    glBegin(GL_QUADS);
    glNormal3f(0.0f, 0.0f, 1.0f);
    glTexCoord2f(s0, t0);
    glVertex3f(-medio_lado, -medio_lado, 0.0f);
    glTexCoord2f(s1, t0);
    glVertex3f(medio_lado, -medio_lado, 0.0f);
    glTexCoord2f(s1, t1);
    glVertex3f(medio_lado, medio_lado, 0.0f);
    glTexCoord2f(s0, t1);
    glVertex3f(-medio_lado, medio_lado, 0.0f);
    glEnd();
}
