// Medidas_Atlas: one read of the atlas's texture gives, in the cells nearest the horizon, the
// covered rows' heights.
#include "Medidas_Atlas.h"

#include "Octaedrico.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

// Alpha above which a texel counts as covered: the alpha test's cut of one half.
static const int ALFA_CUBIERTO = 127;

// Cells whose centre's elevation is within this (in sine) of the lowest are read for the height.
static const float MARGEN_HORIZONTE = 1e-4f;

// One line on standard error.
static bool Falla(const char* motivo) {
    fprintf(stderr, "Falla Medidas_Atlas: %s\n", motivo);
    fflush(stderr);
    return false;
}

bool Mide_Atlas(const c_atlas_octaedrico& a, t_medidas_atlas& m) {
    if (a.id_textura == 0 || a.n < 1 || a.lado_celda < 1)
        return Falla("atlas sin textura o sin celdas");
    const int lado = a.n * a.lado_celda, c = a.lado_celda;
    std::vector<unsigned char> texeles(4 * static_cast<size_t>(lado) * lado);
    GLint antes = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &antes);
    glBindTexture(GL_TEXTURE_2D, a.id_textura);
    // An atlas never baked nor loaded has no picture of its size to read.
    GLint ancho = 0, alto = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &ancho);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &alto);
    const bool entera = ancho == lado && alto == lado;
    if (entera) {
        glPushClientAttrib(GL_CLIENT_PIXEL_STORE_BIT);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texeles.data());
        glPopClientAttrib();
    }
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(antes));
    if (!entera) return Falla("la textura del atlas no es de sus celdas por su lado de celda");

    // The lowest elevation among the cells' centres: the ring nearest the horizon.
    float menor = 1.0f;
    for (int i = 0; i < a.n; i++)
        for (int j = 0; j < a.n; j++) {
            float d[3];
            Centro_Celda_Octaedrica(i, j, a.n, d);
            menor = std::min(menor, d[1]);
        }
    // A picture seen from elevation e shows a height h above the centre at h cos e from the
    // picture's middle (orthographic cells; the model's depth adds a little where e > 0).
    m.pie = 1e30f, m.techo = -1e30f;
    for (int i = 0; i < a.n; i++) {
        for (int j = 0; j < a.n; j++) {
            float d[3];
            Centro_Celda_Octaedrica(i, j, a.n, d);
            if (d[1] > menor + MARGEN_HORIZONTE) continue;
            const float coseno = std::sqrt(std::max(1e-6f, 1.0f - d[1] * d[1]));
            for (int y = 0; y < c; y++) {
                bool fila = false;
                for (int x = 0; x < c && !fila; x++)
                    fila = texeles[(static_cast<size_t>(j * c + y) * lado + i * c + x) * 4 + 3] >
                           ALFA_CUBIERTO;
                if (!fila) continue;
                const float abajo = (2.0f * y / c - 1.0f) * a.medio_lado / coseno;
                const float arriba = (2.0f * (y + 1) / c - 1.0f) * a.medio_lado / coseno;
                m.pie = std::min(m.pie, abajo);
                m.techo = std::max(m.techo, arriba);
            }
        }
    }
    if (m.pie > m.techo) return Falla("las vistas del horizonte no cubren nada");
    return true;
}
