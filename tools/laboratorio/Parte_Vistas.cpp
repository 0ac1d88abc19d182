// Parte_Vistas: the views against the truth (medidas.tsv), their strips, and the trees' pictures.
#include "Parte_Vistas.h"

#include "Captura_Laboratorio.h"
#include "Escritura_Imagenes.h"
#include "Ordenes_Laboratorio.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cstdio>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Views whose pictures go into strips: the pictures' own view, edge-on, from above, at a slant,
// rolled, and walking among the trees.
struct t_vista_tira {
    const char* nombre;
    int grupo, tipo;
    float elevacion, azimut;
    int paso;
};
static const t_vista_tira TIRAS[] = {
    {"frente", GRUPO_ORBITA, ARBOL_FRONDOSO, 0, 0, 0},
    {"canto", GRUPO_ORBITA, ARBOL_FRONDOSO, 0, 90, 0},
    {"oblicua", GRUPO_ORBITA, ARBOL_ABETO, 45, 30, 0},
    {"cenital", GRUPO_ORBITA, ARBOL_FRONDOSO, 90, 0, 0},
    {"girada", GRUPO_GIRADA, ARBOL_ABEDUL, 15, 30, 0},
    {"paseo", GRUPO_PASEO, -1, 0, 0, 5},
};

// The heights on screen, in pixels, that the orbit is measured at besides its usual distance.
static const float ALTOS_LEJOS[] = {128.0f, 64.0f, 32.0f};

// Supersampling: 4 by 4 samples a pixel, 8 by 8 for a tree below this many pixels tall.
static const int K_FINO = 4, K_MUY_FINO = 8;
static const float ALTO_MUY_FINO = 64.0f;

// Pixels of margin round the covered rectangle for the supersampled pictures.
static const int MARGEN_FINO = 2;

// The README's picture of the three trees: a little above the horizon, a little round.
static const float ELEVACION_RETRATO = 10.0f, AZIMUT_RETRATO = 30.0f;

static const int HUECO_TIRA = 4; // white pixels between the pictures of a strip

//----------------------------------------------------------------------------------------------
// Pictures
//----------------------------------------------------------------------------------------------

// A window capture laid over the background, cropped to a centred square (the whole window for
// a walk) and shrunk by an integer factor, top row first.
static t_imagen Panel(const std::vector<unsigned char>& rgba, bool campo, int factor) {
    const int x0 = campo ? 0 : (ANCHO_VENTANA - ALTO_VENTANA) / 2;
    const int ancho = campo ? ANCHO_VENTANA : ALTO_VENTANA, alto = ALTO_VENTANA;
    t_imagen p(ancho / factor, alto / factor, 3);
    for (int y = 0; y < p.alto; y++) {
        for (int x = 0; x < p.ancho; x++) {
            float suma[3] = {0, 0, 0};
            for (int dy = 0; dy < factor; dy++) {
                for (int dx = 0; dx < factor; dx++) {
                    // Captures keep the bottom row first.
                    const int fy = ALTO_VENTANA - 1 - (y * factor + dy);
                    const unsigned char* q =
                        &rgba[(static_cast<size_t>(fy) * ANCHO_VENTANA + x0 + x * factor + dx) * 4];
                    const float a = q[3] / 255.0f;
                    for (int c = 0; c < 3; c++)
                        suma[c] += q[c] * a + 255.0f * FONDO_LABORATORIO[c] * (1.0f - a);
                }
            }
            for (int c = 0; c < 3; c++)
                p.en(x, y)[c] = static_cast<unsigned char>(suma[c] / (factor * factor) + 0.5f);
        }
    }
    return p;
}

// The strip a view belongs to, or null.
static const t_vista_tira* Tira_De(const t_vista& v) {
    for (const t_vista_tira& t : TIRAS)
        if (t.grupo == v.grupo && t.tipo == v.tipo && t.elevacion == v.elevacion &&
            t.azimut == v.azimut && (v.grupo != GRUPO_PASEO || t.paso == v.paso))
            return &t;
    return nullptr;
}

// The three true trees side by side, for the README.
static void Retrata_Arboles(t_laboratorio& lab, const t_tecnica& verdad, const std::string& dir) {
    std::vector<t_imagen> paneles;
    std::vector<unsigned char> rgba;
    for (int t = 0; t < TIPOS_ARBOL_3D; t++) {
        t_vista v = Vistas_Orbita(t, 0.0f)[0];
        v.elevacion = ELEVACION_RETRATO;
        v.azimut = AZIMUT_RETRATO;
        v.rotacion[0] = ELEVACION_RETRATO;
        v.rotacion[1] = -AZIMUT_RETRATO;
        Captura_Vista(lab, v, verdad, rgba);
        paneles.push_back(Panel(rgba, false, 2));
    }
    Escribe_Entera(dir + "/imagenes/arboles.png", Tira(paneles, HUECO_TIRA));
}

// The baked pictures of each kind, then the portrait of the three.
void Escribe_Imagenes(t_laboratorio& lab, const t_tecnica& verdad, const std::string& dir) {
    for (int t = 0; t < TIPOS_ARBOL_3D; t++) {
        const std::string prefijo = dir + "/imagenes/arbol_" + std::to_string(t + 1);
        c_escritura_entera entera;
        Comprueba_Escritura(Hornea_Imagenes(lab, t, prefijo), prefijo + "_*.png");
    }
    Retrata_Arboles(lab, verdad, dir);
}

//----------------------------------------------------------------------------------------------
// Views against the truth
//----------------------------------------------------------------------------------------------

// Running sums of the measures of one technique: the views with a tree in them only (a walk's
// step that looks out of the field at nothing is no test of a picture).
struct t_resumen {
    double iou = 0, rms = 0, peor_iou = 1, peor_rms = 0, fina = 0, peor_fina = 1, f = 0;
    int n = 0, n_fina = 0;
    void suma(const t_medidas_fila& m) {
        iou += m.pixel.iou;
        rms += m.pixel.error_rms;
        peor_iou = std::min(peor_iou, static_cast<double>(m.pixel.iou));
        peor_rms = std::max(peor_rms, static_cast<double>(m.pixel.error_rms));
        f += m.f;
        n++;
        if (m.fina.iou < 0.0f) return;
        fina += m.fina.iou;
        peor_fina = std::min(peor_fina, static_cast<double>(m.fina.iou));
        n_fina++;
    }
};

// The views measured: each kind's orbit and rolled orbit at the usual distance, its orbit at the
// farther heights on screen, and the walk; with --rapido every fourth azimuth.
static std::vector<t_vista> Vistas_Medidas(const t_laboratorio& lab, bool rapido) {
    std::vector<t_vista> todas, vistas;
    for (int t = 0; t < TIPOS_ARBOL_3D; t++) {
        for (float balanceo : {0.0f, BALANCEO})
            for (const t_vista& v : Vistas_Orbita(t, balanceo))
                todas.push_back(v);
        for (float alto : ALTOS_LEJOS)
            for (const t_vista& v :
                 Vistas_Orbita(t, 0.0f, Distancia_Para_Alto(*lab.arboles[t], alto), alto))
                todas.push_back(v);
    }
    for (const t_vista& v : todas) {
        const int a = static_cast<int>(v.azimut * AZIMUTS / 360.0f + 0.5f);
        const bool tira = v.alto_pantalla == ALTO_ORBITA && Tira_De(v);
        if (!rapido || a % 4 == 0 || tira) vistas.push_back(v);
    }
    for (const t_vista& v : Vistas_Paseo())
        vistas.push_back(v);
    return vistas;
}

// Prints the mean and worst of every row's measures over the views with a tree in them.
static void Escribe_Resumen(const std::vector<t_tecnica>& tecnicas,
                            const std::vector<t_resumen>& resumen, size_t vistas) {
    printf("%zu views; mean and worst over those with a tree in them:\n", vistas);
    printf("%-8s %9s %9s %9s %9s %9s %9s %9s\n", "", "IoU", "worst", "RMS", "worst", "cov.IoU",
           "worst", "F 1px");
    for (size_t k = 1; k < tecnicas.size(); k++) {
        const t_resumen& r = resumen[k];
        if (r.n == 0) continue;
        printf("%-8s %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f %9.3f\n", tecnicas[k].nombre.c_str(),
               r.iou / r.n, r.peor_iou, r.rms / r.n, r.peor_rms, r.n_fina ? r.fina / r.n_fina : 0.0,
               r.peor_fina, r.f / r.n);
    }
}

// Every row, then the truth supersampled over the rectangle where any picture covers something.
void Fotografia(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas, const t_vista& v,
                t_fotos_vista& f) {
    for (size_t k = 0; k < tecnicas.size(); k++)
        Captura_Vista(lab, v, tecnicas[k], f.fotos[k]);
    Cobertura(f.fotos[0], ANCHO_VENTANA, ALTO_VENTANA, f.pixeles_verdad, f.alto_verdad);
    const bool lejos = v.tipo >= 0 && v.alto_pantalla < ALTO_MUY_FINO;
    f.k_fino = lejos ? K_MUY_FINO : K_FINO;
    // The rolled orbit keeps pixel IoU alone: it asks whether a way follows a leaning scene,
    // which the pixels answer, and its supersampled pictures would cost as much again as the
    // orbit's.
    f.algo = v.grupo != GRUPO_GIRADA && Rectangulo_Cubierto(f.fotos, ANCHO_VENTANA, ALTO_VENTANA,
                                                            MARGEN_FINO, f.x0, f.y0, f.x1, f.y1);
    if (f.algo)
        Captura_Fina(lab, v, tecnicas[0], f.k_fino, f.x0, f.y0, f.x1 - f.x0 + 1, f.y1 - f.y0 + 1,
                     f.verdad_fina);
}

// Pixel, supersampled (-1 where not measured, which leaves them out of the report's supersampled
// figures) and the F-score.
t_medidas_fila Mide_Fila(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                         const t_vista& v, const t_fotos_vista& f, size_t k) {
    t_medidas_fila m;
    m.pixel = Compara(f.fotos[0], f.fotos[k], FONDO_LABORATORIO);
    if (v.grupo == GRUPO_GIRADA) m.fina.iou = m.fina.error_rms = -1.0f;
    if (f.algo) {
        t_imagen_fina otra_fina;
        Captura_Fina(lab, v, tecnicas[k], f.k_fino, f.x0, f.y0, f.x1 - f.x0 + 1, f.y1 - f.y0 + 1,
                     otra_fina);
        m.fina = Compara_Fina(f.verdad_fina, otra_fina);
    }
    m.f = Puntuacion_F(f.fotos[0], f.fotos[k], ANCHO_VENTANA, ALTO_VENTANA);
    return m;
}

// The view, the row's name, its measures and the truth's coverage.
void Escribe_Linea(FILE* f, const t_vista& v, const std::string& nombre, const t_fotos_vista& fotos,
                   const t_medidas_fila& m) {
    fprintf(f, "%s\t%d\t%g\t%g\t%d\t%s\t%.5f\t%.5f\t%.5f\t%d\t%g\t%d\t%d\t%d\t%.5f\t%.5f\t%.5f\n",
            NOMBRES_GRUPO[v.grupo], v.tipo, v.elevacion, v.azimut, v.paso, nombre.c_str(),
            m.pixel.iou, m.pixel.error_rms, m.pixel.error_rms_comun, m.pixel.union_pixeles,
            v.alto_pantalla, fotos.alto_verdad, fotos.pixeles_verdad, fotos.k_fino, m.fina.iou,
            m.fina.error_rms, m.f);
}

const char* const CABECERA_MEDIDAS =
    "grupo\ttipo\televacion\tazimut\tpaso\ttecnica\tiou\terror_rms\terror_rms_comun\t"
    "union\talto\talto_verdad\tpixeles_verdad\tk\tiou_fina\terror_rms_fina\tf_silueta\n";

// Every view against every technique; writes medidas.tsv and the strips, prints the summary.
void Mide_Vistas(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas, const std::string& dir,
                 bool rapido) {
    const std::vector<t_vista> vistas = Vistas_Medidas(lab, rapido);
    const std::string ruta_medidas = dir + "/medidas.tsv";
    FILE* f = Abre_Informe(ruta_medidas);
    fprintf(f, "%s", CABECERA_MEDIDAS);
    std::vector<t_resumen> resumen(tecnicas.size());
    t_fotos_vista fotos;
    fotos.fotos.resize(tecnicas.size());
    for (size_t i = 0; i < vistas.size(); i++) {
        const t_vista& v = vistas[i];
        SDL_PumpEvents();
        Fotografia(lab, tecnicas, v, fotos);
        const t_vista_tira* tira =
            v.alto_pantalla == ALTO_ORBITA || v.tipo < 0 ? Tira_De(v) : nullptr;
        const int factor = v.tipo < 0 ? 4 : 3;
        std::vector<t_imagen> paneles;
        if (tira) paneles.push_back(Panel(fotos.fotos[0], v.tipo < 0, factor));
        for (size_t k = 1; k < tecnicas.size(); k++) {
            const t_medidas_fila m = Mide_Fila(lab, tecnicas, v, fotos, k);
            if (fotos.pixeles_verdad > 0) resumen[k].suma(m);
            Escribe_Linea(f, v, tecnicas[k].nombre, fotos, m);
            if (tira) paneles.push_back(Panel(fotos.fotos[k], v.tipo < 0, factor));
        }
        if (tira)
            Escribe_Entera(dir + "/imagenes/tira_" + tira->nombre + ".png",
                           Tira(paneles, HUECO_TIRA));
        if ((i + 1) % 20 == 0) fprintf(stderr, "%zu / %zu views\n", i + 1, vistas.size());
    }
    Cierra_Informe(f, ruta_medidas);
    Escribe_Resumen(tecnicas, resumen, vistas.size());
}
