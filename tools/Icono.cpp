// Icono: the window icon, a 32 by 32 RGBA tree (round crown on a trunk) on a transparent ground.
#include "Generadores.h"

#include "Escritura_Imagenes.h"

#include <algorithm>
#include <cmath>

static const int LADO_ICONO = 32;
static const int SUBMUESTRAS = 4; // per axis, for anti-aliased edges

// Colour and coverage of one sample of the icon at (x, y) in [0, 32) pixels, y down.
static bool Muestra_Icono(float x, float y, float color[3]) {
    const float cx = 16.0f, cy = 12.0f, radio = 10.5f;
    float dx = x - cx, dy = y - cy;
    if (dx * dx + dy * dy <= radio * radio) {
        // Lit from the top left: lighter green there, darker towards the bottom right.
        float luz = 0.75f - 0.025f * (dx + dy);
        color[0] = 0.15f * luz;
        color[1] = 0.65f * luz + 0.1f;
        color[2] = 0.12f * luz;
        return true;
    }
    if (x >= 14.0f && x < 18.0f && y >= 20.0f && y < 31.0f) {
        color[0] = 0.42f;
        color[1] = 0.26f;
        color[2] = 0.12f;
        return true;
    }
    return false;
}

bool Genera_Icono(const std::string& directorio) {
    const std::string carpeta = directorio + "/Imagen/Icono";
    if (!Crea_Directorio(carpeta)) return false;
    t_imagen icono(LADO_ICONO, LADO_ICONO, 4);
    const float n = SUBMUESTRAS * SUBMUESTRAS;
    for (int y = 0; y < LADO_ICONO; y++) {
        for (int x = 0; x < LADO_ICONO; x++) {
            float suma[3] = {0, 0, 0}, cubierto = 0;
            for (int j = 0; j < SUBMUESTRAS; j++) {
                for (int i = 0; i < SUBMUESTRAS; i++) {
                    float c[3];
                    if (!Muestra_Icono(x + (i + 0.5f) / SUBMUESTRAS, y + (j + 0.5f) / SUBMUESTRAS, c))
                        continue;
                    for (int k = 0; k < 3; k++) suma[k] += c[k];
                    cubierto += 1;
                }
            }
            unsigned char* p = icono.en(x, y);
            for (int k = 0; k < 3; k++)
                p[k] = cubierto > 0 ? static_cast<unsigned char>(
                                          std::lround(std::min(1.0f, suma[k] / cubierto) * 255))
                                    : 0;
            p[3] = static_cast<unsigned char>(std::lround(cubierto / n * 255));
        }
    }
    return Escribe_PNG(carpeta + "/Icono.png", icono);
}
