// Octaedrico: hemi-octahedral mapping, blending weights of the nearest cells, and the oriented
// camera-facing square a baked view is drawn on.
//
// The grid's cell centres lie at u, w = (2k + 1) / n - 1; between them the square is cut into
// triangles of three neighbouring centres, and a direction is blended from the corners of its
// triangle by barycentric weights, so the weights change continuously as the view turns.
#include "Octaedrico.h"

#include "Impostores.h"

#include <GL/gl.h>

#include <algorithm>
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
// Mapping
//----------------------------------------------------------------------------------------------

void Coordenadas_Octaedricas(const float* d, float* u, float* w) {
    // Below the horizon the vertical part is dropped, which leaves the horizon's direction.
    float y = std::max(d[1], 0.0f);
    float s = std::fabs(d[0]) + y + std::fabs(d[2]);
    if (s == 0.0f) {
        // Straight down (or no direction at all) has no horizon beneath it; its silhouette is
        // the one seen from straight up, mirrored, so it takes that cell.
        *u = 0.0f;
        *w = 0.0f;
        return;
    }
    float px = d[0] / s, pz = d[2] / s;
    *u = px + pz;
    *w = px - pz;
}

void Direccion_Octaedrica(float u, float w, float* d) {
    float px = (u + w) / 2.0f, pz = (u - w) / 2.0f;
    d[0] = px;
    d[1] = std::max(1.0f - std::fabs(px) - std::fabs(pz), 0.0f);
    d[2] = pz;
    Normaliza(d);
}

// The grid index (0 to n - 1) of the coordinate c in [-1, 1]; the far edge belongs to the last.
static int Indice(float c, int n) {
    int k = (int)std::floor((c + 1.0f) / 2.0f * n);
    return std::min(std::max(k, 0), n - 1);
}

void Celda_Octaedrica(const float* d, int n, int* i, int* j) {
    float u, w;
    Coordenadas_Octaedricas(d, &u, &w);
    *i = Indice(u, n);
    *j = Indice(w, n);
}

// The coordinate in [-1, 1] of the centre of the k-th cell of n.
static float Centro(int k, int n) {
    return (2.0f * k + 1.0f) / n - 1.0f;
}

void Centro_Celda_Octaedrica(int i, int j, int n, float* d) {
    Direccion_Octaedrica(Centro(i, n), Centro(j, n), d);
}

void Mezcla_Octaedrica(const float* d, int n, t_mezcla_octaedrica* mezcla) {
    float u, w;
    Coordenadas_Octaedricas(d, &u, &w);
    // Position in units of cells, measured from the first cell's centre.
    float fu = (u + 1.0f) / 2.0f * n - 0.5f, fw = (w + 1.0f) / 2.0f * n - 0.5f;
    int i0 = (int)std::floor(fu), j0 = (int)std::floor(fw);
    float a = fu - i0, b = fw - j0;
    int ci[3], cj[3];
    float p[3];
    if (a + b < 1.0f) {
        ci[0] = i0, cj[0] = j0, p[0] = 1.0f - a - b;
        ci[1] = i0 + 1, cj[1] = j0, p[1] = a;
        ci[2] = i0, cj[2] = j0 + 1, p[2] = b;
    } else {
        ci[0] = i0 + 1, cj[0] = j0 + 1, p[0] = a + b - 1.0f;
        ci[1] = i0, cj[1] = j0 + 1, p[1] = 1.0f - a;
        ci[2] = i0 + 1, cj[2] = j0, p[2] = 1.0f - b;
    }
    // Heaviest first; beyond the outermost centres the nearest cell of the border stands in.
    int orden[3] = {0, 1, 2};
    std::sort(orden, orden + 3, [&](int x, int y) { return p[x] > p[y]; });
    for (int k = 0; k < 3; k++) {
        mezcla->i[k] = std::min(std::max(ci[orden[k]], 0), n - 1);
        mezcla->j[k] = std::min(std::max(cj[orden[k]], 0), n - 1);
        mezcla->peso[k] = p[orden[k]];
    }
}

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

void Arriba_Vista(const float* d, float* arriba) {
    float l = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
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

void Impostor_Vista(const float* centro, const float* arriba) {
    glTranslatef(centro[0], centro[1], centro[2]);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // The picture's up in eye space, and the model's scale, which the spherical transform drops.
    float ax = m[0] * arriba[0] + m[4] * arriba[1] + m[8] * arriba[2];
    float ay = m[1] * arriba[0] + m[5] * arriba[1] + m[9] * arriba[2];
    float escala = std::sqrt(m[4] * m[4] + m[5] * m[5] + m[6] * m[6]);
    Impostor_Esferico();
    // Seen along the up itself the turn is undefined, and any turn does as well as another.
    if (ax != 0.0f || ay != 0.0f) glRotatef(std::atan2(-ax, ay) * GRADOS, 0.0f, 0.0f, 1.0f);
    glScalef(escala, escala, escala);
}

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
