// Parte_Luz: the pre-lit and relit rows under the circling light, and their cost.
#include "Parte_Luz.h"

#include "Captura_Laboratorio.h"
#include "Luces.h"
#include "Ordenes_Laboratorio.h"
#include "Parte_Coste.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The light circling: 12 positions round the vertical, 45 degrees above the horizon, at the
// laboratory's light's distance; the views they are measured from (every kind, three elevations,
// four azimuths); the rows compared, each pre-lit row beside its relit one (the nearest atlas
// cell, the blend of three, the best of the eight ways); the smallest field side their cost is
// taken on (the larger fields, up to 2304 trees).
static const int POSICIONES_LUZ = 12;
static const float ALTURA_LUZ_GRADOS = 45.0f;
static const float ELEVACIONES_LUZ[] = {0.0f, 30.0f, 60.0f};
static const float AZIMUTS_LUZ[] = {0.0f, 90.0f, 180.0f, 270.0f};
static const char* const PAREJAS_LUZ[][2] = {{"O12", "O12r"}, {"O12m", "O12rm"}, {"C2", "C2r"}};
static const int LADO_MINIMO_COSTE_LUZ = 24;

//----------------------------------------------------------------------------------------------
// The rows and the views
//----------------------------------------------------------------------------------------------

// The row of the table named nombre, or null.
static const t_tecnica* Fila(const std::vector<t_tecnica>& tecnicas, const char* nombre) {
    for (const t_tecnica& t : tecnicas)
        if (t.nombre == nombre) return &t;
    return nullptr;
}

// The rows of the pairs that the table holds, pair by pair.
static std::vector<const t_tecnica*> Filas_Luz(const std::vector<t_tecnica>& tecnicas) {
    std::vector<const t_tecnica*> filas;
    for (const auto& p : PAREJAS_LUZ)
        for (const char* nombre : p)
            if (const t_tecnica* t = Fila(tecnicas, nombre)) filas.push_back(t);
    return filas;
}

// Every kind's orbit at the light's elevations and azimuths.
static std::vector<t_vista> Vistas_Luz() {
    std::vector<t_vista> vistas;
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++)
        for (const t_vista& v : Vistas_Orbita(tipo, 0.0f))
            if (std::count(std::begin(ELEVACIONES_LUZ), std::end(ELEVACIONES_LUZ), v.elevacion) &&
                std::count(std::begin(AZIMUTS_LUZ), std::end(AZIMUTS_LUZ), v.azimut))
                vistas.push_back(v);
    return vistas;
}

//----------------------------------------------------------------------------------------------
// Measures
//----------------------------------------------------------------------------------------------

// Running sums of one row's pixel IoU and colour where both cover.
struct t_suma_luz {
    double iou = 0, rms = 0, peor_rms = 0;
    int n = 0;
    void suma(const t_medida& m) {
        iou += m.iou;
        rms += m.error_rms_comun;
        peor_rms = std::max(peor_rms, static_cast<double>(m.error_rms_comun));
        n++;
    }
};

// Every view under every position of the light, the truth and each row drawn by it.
void Mide_Luz_Circular(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                       const std::string& dir) {
    const std::vector<const t_tecnica*> filas = Filas_Luz(tecnicas);
    const std::vector<t_vista> vistas = Vistas_Luz();
    // The pre-lit pictures are baked under the fixed light, as they are everywhere else: each row
    // is shown once before the light moves.
    std::vector<unsigned char> verdad, otra;
    for (const t_tecnica* t : filas)
        for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++)
            Captura_Vista(lab, Vistas_Orbita(tipo, 0.0f)[0], *t, otra);
    const std::string ruta_luz = dir + "/luz.tsv";
    FILE* f = Abre_Informe(ruta_luz);
    fprintf(f, "luz\ttipo\televacion\tazimut\ttecnica\tiou\terror_rms\terror_rms_comun\n");
    float fija[4];
    std::copy(lab.luz->posicion, lab.luz->posicion + 4, fija);
    const float radio = std::sqrt(fija[0] * fija[0] + fija[1] * fija[1] + fija[2] * fija[2]);
    const float altura = ALTURA_LUZ_GRADOS * 3.14159265f / 180.0f;
    std::vector<t_suma_luz> resumen(filas.size());
    for (int l = 0; l < POSICIONES_LUZ; l++) {
        const float a = 2.0f * 3.14159265f * l / POSICIONES_LUZ;
        lab.luz->posicion[0] = radio * std::cos(altura) * std::cos(a);
        lab.luz->posicion[1] = radio * std::sin(altura);
        lab.luz->posicion[2] = radio * std::cos(altura) * std::sin(a);
        fprintf(stderr, "light %d of %d\n", l + 1, POSICIONES_LUZ);
        for (const t_vista& v : vistas) {
            SDL_PumpEvents();
            Captura_Vista(lab, v, tecnicas[0], verdad);
            for (size_t k = 0; k < filas.size(); k++) {
                Captura_Vista(lab, v, *filas[k], otra);
                const t_medida m = Compara(verdad, otra, FONDO_LABORATORIO);
                resumen[k].suma(m);
                fprintf(f, "%d\t%d\t%g\t%g\t%s\t%.5f\t%.5f\t%.5f\n", l, v.tipo, v.elevacion,
                        v.azimut, filas[k]->nombre.c_str(), m.iou, m.error_rms, m.error_rms_comun);
            }
        }
    }
    Cierra_Informe(f, ruta_luz);
    printf("\nCircling light (%d positions %g degrees up), %zu views each; colour RMS where both "
           "cover:\n%-8s %9s %9s %9s\n",
           POSICIONES_LUZ, ALTURA_LUZ_GRADOS, vistas.size(), "", "IoU", "RMS", "worst");
    for (size_t k = 0; k < filas.size(); k++)
        printf("%-8s %9.3f %9.3f %9.3f\n", filas[k]->nombre.c_str(), resumen[k].iou / resumen[k].n,
               resumen[k].rms / resumen[k].n, resumen[k].peor_rms);
    std::copy(fija, fija + 4, lab.luz->posicion);
}

// The pairs' rows on the larger fields.
void Mide_Coste_Luz(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                    const std::string& dir) {
    Mide_Costes(lab, Filas_Luz(tecnicas), LADO_MINIMO_COSTE_LUZ, false, dir, "coste_luz.tsv");
}
