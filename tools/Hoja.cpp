// Hoja: the leaf picture of the 3D tree models.
//
// One pointed leaf on a transparent ground, its stalk on the bottom edge, drawn in pale
// near-white tones with a darker midrib and side veins: the models tint it with the material of
// each kind of tree (the texture modulates the lit colour), so one picture serves the broad
// leaves, the birch's small ones and the fir's needle sprays alike. Edges are supersampled.
//
// Needs: the image writers.
#include "Generadores.h"

#include "Escritura_Imagenes.h"

#include <algorithm>
#include <cmath>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const int LADO_HOJA = 64;
static const int SUBMUESTREO_HOJA = 4; // samples per pixel and axis

// The leaf's outline: half width at height v (0 at the stalk, 1 at the tip), in picture widths.
static const float ANCHO_MAXIMO = 0.36f;
static const float BASE_HOJA = 0.12f; // where the blade begins above the stalk's end
static const float ANCHO_PECIOLO = 0.025f;

// Tones of the blade, the veins and the stalk (0..1, before the material tints them).
static const float TONO_HOJA[3] = {0.93f, 0.97f, 0.88f};
static const float TONO_NERVIO[3] = {0.72f, 0.78f, 0.62f};

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

// Half width of the blade at height v, zero below its base and at its tip.
static float Medio_Ancho(float v) {
    if (v < BASE_HOJA || v > 1.0f) return 0.0f;
    const float t = (v - BASE_HOJA) / (1.0f - BASE_HOJA);
    // Widest a third of the way up, narrowing to a point.
    return ANCHO_MAXIMO * std::pow(std::sin(3.14159265f * std::pow(t, 0.75f)), 0.9f);
}

// Coverage and vein darkness of the point (u, v): u across from -0.5 to 0.5, v up from 0 to 1.
static void Muestra(float u, float v, float& cubre, float& nervio) {
    const float m = Medio_Ancho(v);
    const bool peciolo = v >= 0.0f && v < BASE_HOJA + 0.02f && std::fabs(u) < ANCHO_PECIOLO;
    cubre = (std::fabs(u) < m || peciolo) ? 1.0f : 0.0f;
    // The midrib, and side veins rising at 45 degrees from it every eighth of the blade.
    const float central = std::fabs(u) < 0.012f ? 1.0f : 0.0f;
    const float fase = (v - BASE_HOJA - 0.9f * std::fabs(u)) * 8.0f;
    const float lateral = std::fabs(fase - std::round(fase)) < 0.06f ? 0.6f : 0.0f;
    nervio = peciolo ? 1.0f : std::max(central, lateral);
}

// "Imagen/Arboles/Hoja.png": the leaf, RGBA.
bool Genera_Hoja(const std::string& directorio) {
    const std::string carpeta = directorio + "/Imagen/Arboles";
    if (!Crea_Directorio(carpeta)) return false;
    t_imagen hoja(LADO_HOJA, LADO_HOJA, 4);
    const int n = SUBMUESTREO_HOJA;
    for (int y = 0; y < LADO_HOJA; y++) {
        for (int x = 0; x < LADO_HOJA; x++) {
            float cubre = 0.0f, nervio = 0.0f;
            for (int sy = 0; sy < n; sy++) {
                for (int sx = 0; sx < n; sx++) {
                    const float u = (x + (sx + 0.5f) / n) / LADO_HOJA - 0.5f;
                    // Row 0 is the picture's top: the tip.
                    const float v = 1.0f - (y + (sy + 0.5f) / n) / LADO_HOJA;
                    float c, nv;
                    Muestra(u, v, c, nv);
                    cubre += c;
                    nervio += c * nv;
                }
            }
            unsigned char* p = hoja.en(x, y);
            const float muestras = static_cast<float>(n * n);
            const float k = cubre > 0.0f ? nervio / cubre : 0.0f;
            for (int c = 0; c < 3; c++)
                p[c] = static_cast<unsigned char>(
                    std::lround(255.0f * (TONO_HOJA[c] * (1.0f - k) + TONO_NERVIO[c] * k)));
            p[3] = static_cast<unsigned char>(std::lround(255.0f * cubre / muestras));
        }
    }
    return Escribe_PNG(carpeta + "/Hoja.png", hoja);
}
