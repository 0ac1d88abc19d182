// Principal_Laboratorio: the main function of the program laboratorio. It measures every view of
// the true trees against every technique, and the cost of fields of trees drawn each way; writes
// the figures and the pictures that the quality report is made of, and prints the summaries. Each
// view is measured by pixel IoU (a diagnostic), by supersampled coverage IoU and colour (drawn at
// 4 or 8 times the resolution and folded back) and by the one-pixel-tolerant F-score; the orbit
// at its usual distance and at three more, where the tree is 128, 64 and 32 pixels tall. It
// asserts nothing: it is a measurement, not a test.
//
// Usage: laboratorio DIRECTORY [--rapido | --coste | --vistas | --luz | --bosque]. Runs from the
// run directory. Writes into DIRECTORY: medidas.tsv (one line per view and technique), coste.tsv
// (one line per field size and technique), tecnicas.tsv (the rows of the table), and under
// imagenes/ the baked pictures, the strips of telling views (truth beside every technique) and the
// three true trees. With
// --rapido every fourth azimuth and the two smaller fields only, for a quick look; with --coste
// the cost alone (coste.tsv and tecnicas.tsv), to measure it again on a quieter machine; with
// --vistas the views alone (everything but coste.tsv and coste_luz.tsv). Every run but --coste
// and --rapido also measures the pre-lit rows beside their relit ones (the atlas's nearest cell,
// its blend of three, the crossed squares of C2) under a light circling as in the
// demonstration's modes 6 and 7 (luz.tsv, and their cost on the larger fields in coste_luz.tsv);
// --luz does that alone. The full run (no option) ends with the forest of 100,000 trees against
// the truth along its path (bosque.tsv, saltos.tsv, bosque_ajustes.tsv and the strips
// imagenes/bosque_NN.png; Bosque_Laboratorio); --bosque does that alone, and with
// LABORATORIO_BOSQUE_CORTO=1 in the environment on a small forest and a few frames.
// A bad command line or folder is refused before any work with status 2;
// SIGINT and SIGTERM stop the run at once, leaving every file it wrote whole; a file that cannot be
// written ends the run with status 1 (Ordenes_Laboratorio).
#include "Bosque_Laboratorio.h"
#include "Escritura_Imagenes.h"
#include "Laboratorio.h"
#include "Ordenes_Laboratorio.h"
#include "Tecnicas_Por_Vista.h"
#include "Luces.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Field sides for the cost: 36, 576 and 2304 trees; frames timed for each.
struct t_campo {
    int lado;
    int frames;
};
static const t_campo CAMPOS[] = {{6, 20}, {24, 8}, {48, 4}};
static const int RONDAS_COSTE = 3;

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


//----------------------------------------------------------------------------------------------
// Runs
//----------------------------------------------------------------------------------------------

// The strip a view belongs to, or null.
static const t_vista_tira* Tira_De(const t_vista& v) {
    for (const t_vista_tira& t : TIRAS)
        if (t.grupo == v.grupo && t.tipo == v.tipo && t.elevacion == v.elevacion &&
            t.azimut == v.azimut && (v.grupo != GRUPO_PASEO || t.paso == v.paso))
            return &t;
    return nullptr;
}

// Running sums of the measures of one technique: the views with a tree in them only (a walk's
// step that looks out of the field at nothing is no test of a picture).
struct t_resumen {
    double iou = 0, rms = 0, peor_iou = 1, peor_rms = 0, fina = 0, peor_fina = 1, f = 0;
    int n = 0, n_fina = 0;
    void suma(const t_medida& m, const t_medida_fina& mf, float puntuacion) {
        iou += m.iou;
        rms += m.error_rms;
        peor_iou = std::min(peor_iou, static_cast<double>(m.iou));
        peor_rms = std::max(peor_rms, static_cast<double>(m.error_rms));
        f += puntuacion;
        n++;
        if (mf.iou < 0.0f) return;
        fina += mf.iou;
        peor_fina = std::min(peor_fina, static_cast<double>(mf.iou));
        n_fina++;
    }
};

// The heights on screen, in pixels, that the orbit is measured at besides its usual distance.
static const float ALTOS_LEJOS[] = {128.0f, 64.0f, 32.0f};

// Supersampling: 4 by 4 samples a pixel, 8 by 8 for a tree below this many pixels tall.
static const int K_FINO = 4, K_MUY_FINO = 8;
static const float ALTO_MUY_FINO = 64.0f;

// Pixels of margin round the covered rectangle for the supersampled pictures.
static const int MARGEN_FINO = 2;

// The rectangle of the window where any of the pictures covers something, grown by the margin;
// false when none does.
static bool Rectangulo_Cubierto(const std::vector<std::vector<unsigned char>>& fotos, int& x0,
                                int& y0, int& x1, int& y1) {
    x0 = ANCHO_VENTANA, y0 = ALTO_VENTANA, x1 = -1, y1 = -1;
    for (const std::vector<unsigned char>& rgba : fotos) {
        for (int y = 0; y < ALTO_VENTANA; y++) {
            for (int x = 0; x < ANCHO_VENTANA; x++) {
                if (rgba[(static_cast<size_t>(y) * ANCHO_VENTANA + x) * 4 + 3] == 0) continue;
                x0 = std::min(x0, x), y0 = std::min(y0, y);
                x1 = std::max(x1, x), y1 = std::max(y1, y);
            }
        }
    }
    if (x1 < 0) return false;
    x0 = std::max(0, x0 - MARGEN_FINO), y0 = std::max(0, y0 - MARGEN_FINO);
    x1 = std::min(ANCHO_VENTANA - 1, x1 + MARGEN_FINO);
    y1 = std::min(ALTO_VENTANA - 1, y1 + MARGEN_FINO);
    return true;
}

// The truth's covered pixels and its height on screen in rows.
static void Cobertura_Verdad(const std::vector<unsigned char>& rgba, int& pixeles, int& filas) {
    pixeles = 0;
    int bajo = ALTO_VENTANA, alto = -1;
    for (int y = 0; y < ALTO_VENTANA; y++) {
        for (int x = 0; x < ANCHO_VENTANA; x++) {
            if (rgba[(static_cast<size_t>(y) * ANCHO_VENTANA + x) * 4 + 3] < UMBRAL_COBERTURA)
                continue;
            pixeles++;
            bajo = std::min(bajo, y), alto = std::max(alto, y);
        }
    }
    filas = alto < 0 ? 0 : alto - bajo + 1;
}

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

// Every view against every technique; writes medidas.tsv and the strips, prints the summary.
static void Mide_Vistas(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                        const std::string& dir, bool rapido) {
    const std::vector<t_vista> vistas = Vistas_Medidas(lab, rapido);
    const std::string ruta_medidas = dir + "/medidas.tsv";
    FILE* f = Abre_Informe(ruta_medidas);
    fprintf(f, "grupo\ttipo\televacion\tazimut\tpaso\ttecnica\tiou\terror_rms\terror_rms_comun\t"
               "union\talto\talto_verdad\tpixeles_verdad\tk\tiou_fina\terror_rms_fina\t"
               "f_silueta\n");
    std::vector<t_resumen> resumen(tecnicas.size());
    std::vector<std::vector<unsigned char>> fotos(tecnicas.size());
    for (size_t i = 0; i < vistas.size(); i++) {
        const t_vista& v = vistas[i];
        SDL_PumpEvents();
        for (size_t k = 0; k < tecnicas.size(); k++)
            Captura_Vista(lab, v, tecnicas[k], fotos[k]);
        int pixeles_verdad, alto_verdad;
        Cobertura_Verdad(fotos[0], pixeles_verdad, alto_verdad);
        // The supersampled pictures over the rectangle where any picture covers something.
        const bool lejos = v.tipo >= 0 && v.alto_pantalla < ALTO_MUY_FINO;
        const int k_fino = lejos ? K_MUY_FINO : K_FINO;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        // The rolled orbit keeps pixel IoU alone: it asks whether a way follows a leaning
        // scene, which the pixels answer, and its supersampled pictures would cost as much
        // again as the orbit's.
        const bool algo = v.grupo != GRUPO_GIRADA && Rectangulo_Cubierto(fotos, x0, y0, x1, y1);
        t_imagen_fina verdad_fina, otra_fina;
        if (algo)
            Captura_Fina(lab, v, tecnicas[0], k_fino, x0, y0, x1 - x0 + 1, y1 - y0 + 1,
                         verdad_fina);
        const t_vista_tira* tira =
            v.alto_pantalla == ALTO_ORBITA || v.tipo < 0 ? Tira_De(v) : nullptr;
        const int factor = v.tipo < 0 ? 4 : 3;
        std::vector<t_imagen> paneles;
        if (tira) paneles.push_back(Panel(fotos[0], v.tipo < 0, factor));
        for (size_t k = 1; k < tecnicas.size(); k++) {
            const t_medida m = Compara(fotos[0], fotos[k], FONDO_LABORATORIO);
            // Not measured: -1, left out of the report's supersampled figures.
            t_medida_fina mf;
            if (v.grupo == GRUPO_GIRADA) mf.iou = mf.error_rms = -1.0f;
            if (algo) {
                Captura_Fina(lab, v, tecnicas[k], k_fino, x0, y0, x1 - x0 + 1, y1 - y0 + 1,
                             otra_fina);
                mf = Compara_Fina(verdad_fina, otra_fina);
            }
            const float puntuacion = Puntuacion_F(fotos[0], fotos[k], ANCHO_VENTANA, ALTO_VENTANA);
            if (pixeles_verdad > 0) resumen[k].suma(m, mf, puntuacion);
            fprintf(f,
                    "%s\t%d\t%g\t%g\t%d\t%s\t%.5f\t%.5f\t%.5f\t%d\t%g\t%d\t%d\t%d\t%.5f\t%.5f\t"
                    "%.5f\n",
                    NOMBRES_GRUPO[v.grupo], v.tipo, v.elevacion, v.azimut, v.paso,
                    tecnicas[k].nombre.c_str(), m.iou, m.error_rms, m.error_rms_comun,
                    m.union_pixeles, v.alto_pantalla, alto_verdad, pixeles_verdad, k_fino, mf.iou,
                    mf.error_rms, puntuacion);
            if (tira) paneles.push_back(Panel(fotos[k], v.tipo < 0, factor));
        }
        if (tira) Escribe_Entera(dir + "/imagenes/tira_" + tira->nombre + ".png", Tira(paneles, HUECO_TIRA));
        if ((i + 1) % 20 == 0) fprintf(stderr, "%zu / %zu views\n", i + 1, vistas.size());
    }
    Cierra_Informe(f, ruta_medidas);
    printf("%zu views; mean and worst over those with a tree in them:\n", vistas.size());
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

// The cost of the techniques on the fields, in rounds that take turns through the techniques so
// that a burst of other work on the machine does not fall on one of them alone; the least of the
// rounds. Writes archivo (in dir) and prints it.
static void Mide_Costes(t_laboratorio& lab, const std::vector<const t_tecnica*>& tecnicas,
                        const std::vector<const t_campo*>& campos, const std::string& dir,
                        const char* archivo) {
    std::vector<std::vector<t_coste>> menor(tecnicas.size(), std::vector<t_coste>(campos.size()));
    for (int ronda = 0; ronda < RONDAS_COSTE; ronda++) {
        fprintf(stderr, "cost, round %d of %d\n", ronda + 1, RONDAS_COSTE);
        for (size_t t = 0; t < tecnicas.size(); t++) {
            for (size_t c = 0; c < campos.size(); c++) {
                SDL_PumpEvents();
                const t_coste coste =
                    Mide_Coste(lab, *tecnicas[t], campos[c]->lado, campos[c]->frames);
                t_coste& m = menor[t][c];
                m.ms_frame = ronda == 0 ? coste.ms_frame : std::min(m.ms_frame, coste.ms_frame);
                m.ms_cpu = ronda == 0 ? coste.ms_cpu : std::min(m.ms_cpu, coste.ms_cpu);
            }
        }
    }

    const std::string ruta_coste = dir + "/" + archivo;
    FILE* f = Abre_Informe(ruta_coste);
    fprintf(f, "tecnica\tarboles\tms_frame\tms_cpu\n");
    printf("\nleast ms of a frame (processor ms) by trees in the field:\n%-8s", "");
    for (const t_campo* c : campos)
        printf(" %17d", c->lado * c->lado);
    printf("\n");
    for (size_t t = 0; t < tecnicas.size(); t++) {
        printf("%-8s", tecnicas[t]->nombre.c_str());
        for (size_t c = 0; c < campos.size(); c++) {
            const t_coste& m = menor[t][c];
            fprintf(f, "%s\t%d\t%.3f\t%.3f\n", tecnicas[t]->nombre.c_str(),
                    campos[c]->lado * campos[c]->lado, m.ms_frame, m.ms_cpu);
            printf(" %8.2f (%6.2f)", m.ms_frame, m.ms_cpu);
        }
        printf("\n");
    }
    Cierra_Informe(f, ruta_coste);
}

// The fields at least this many trees a side, or all but the largest for a quick look.
static std::vector<const t_campo*> Campos(int desde, bool rapido) {
    std::vector<const t_campo*> campos;
    for (const t_campo& c : CAMPOS)
        if (c.lado >= desde && (!rapido || c.lado < 48)) campos.push_back(&c);
    return campos;
}

// The row of the table named nombre, or null.
static const t_tecnica* Fila(const std::vector<t_tecnica>& tecnicas, const char* nombre) {
    for (const t_tecnica& t : tecnicas)
        if (t.nombre == nombre) return &t;
    return nullptr;
}

// The pre-lit and relit rows against the truth under every position of the circling light, then
// (con_coste) their cost on the larger fields under the fixed light; writes luz.tsv and
// coste_luz.tsv, prints both.
static void Mide_Luz_Circular(t_laboratorio& lab, const std::vector<t_tecnica>& tecnicas,
                              const std::string& dir, bool con_coste) {
    std::vector<const t_tecnica*> filas;
    for (const auto& p : PAREJAS_LUZ)
        for (const char* nombre : p)
            if (const t_tecnica* t = Fila(tecnicas, nombre)) filas.push_back(t);
    std::vector<t_vista> vistas;
    for (int tipo = 0; tipo < TIPOS_ARBOL_3D; tipo++)
        for (const t_vista& v : Vistas_Orbita(tipo, 0.0f))
            if (std::count(std::begin(ELEVACIONES_LUZ), std::end(ELEVACIONES_LUZ), v.elevacion) &&
                std::count(std::begin(AZIMUTS_LUZ), std::end(AZIMUTS_LUZ), v.azimut))
                vistas.push_back(v);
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
    std::vector<t_resumen> resumen(filas.size());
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
                t_medida comun = m;
                comun.error_rms = m.error_rms_comun;
                // No supersampled measure here: a negative IoU leaves it out of the sums.
                t_medida_fina sin_fina;
                sin_fina.iou = -1.0f;
                resumen[k].suma(comun, sin_fina, 0.0f);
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

    // The cost under the fixed light.
    std::copy(fija, fija + 4, lab.luz->posicion);
    if (con_coste)
        Mide_Costes(lab, filas, Campos(LADO_MINIMO_COSTE_LUZ, false), dir, "coste_luz.tsv");
}

// The rows of the table with their fixed costs.
static void Escribe_Tecnicas(const std::vector<t_tecnica>& tecnicas, const std::string& dir) {
    const std::string ruta = dir + "/tecnicas.tsv";
    FILE* f = Abre_Informe(ruta);
    fprintf(f, "tecnica\ttriangulos\tbytes_textura\tdescripcion\n");
    for (const t_tecnica& t : tecnicas)
        fprintf(f, "%s\t%.1f\t%.0f\t%s\n", t.nombre.c_str(), t.triangulos, t.bytes_textura,
                t.descripcion.c_str());
    Cierra_Informe(f, ruta);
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

int main(int argc, char* argv[]) {
    t_ordenes ordenes;
    if (!Lee_Ordenes(argc, argv, ordenes) || !Prepara_Salida(ordenes.dir)) return ESTADO_USO;
    const std::string& dir = ordenes.dir;
    const bool rapido = ordenes.rapido, solo_coste = ordenes.solo_coste;
    const bool solo_vistas = ordenes.solo_vistas, solo_luz = ordenes.solo_luz;
    const bool solo_bosque = ordenes.solo_bosque;
    const bool completo = !rapido && !solo_coste && !solo_vistas && !solo_luz && !solo_bosque;
    // Before SDL starts, which would otherwise turn the two signals into a quit event that
    // nothing here reads.
    Para_Con_Senales();

    // As the demonstration starts, so that the costs are the program's.
    Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo();
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    t_laboratorio lab;
    Abre_Laboratorio(lab, sdl);
    std::vector<t_tecnica> tecnicas = Tecnicas_Demostracion(lab);
    t_tecnicas_por_vista por_vista;
    Abre_Tecnicas_Por_Vista(lab, por_vista, tecnicas);
    Tecnicas_Reiluminadas(lab, tecnicas);
    Escribe_Tecnicas(tecnicas, dir);
    if (solo_bosque) {
        Mide_Bosque(lab, dir, Ajustes_Bosque());
    } else if (solo_luz) {
        Mide_Luz_Circular(lab, tecnicas, dir, true);
    } else if (!solo_coste) {
        for (int t = 0; t < TIPOS_ARBOL_3D; t++) {
            const std::string prefijo = dir + "/imagenes/arbol_" + std::to_string(t + 1);
            c_escritura_entera entera;
            Comprueba_Escritura(Hornea_Imagenes(lab, t, prefijo), prefijo + "_*.png");
        }
        Retrata_Arboles(lab, tecnicas[0], dir);
        Mide_Vistas(lab, tecnicas, dir, rapido);
        {
            c_escritura_entera entera;
            Comprueba_Escritura(Escribe_Refrescos(por_vista, dir), dir + "/dinamicas.tsv");
        }
        if (!rapido) Mide_Luz_Circular(lab, tecnicas, dir, !solo_vistas);
    }
    if (!solo_vistas && !solo_luz && !solo_bosque) {
        std::vector<const t_tecnica*> todas;
        for (const t_tecnica& t : tecnicas)
            todas.push_back(&t);
        Mide_Costes(lab, todas, Campos(0, rapido), dir, "coste.tsv");
    }
    // Last, since its truth frames take seconds each and it changes the scene's light and fog
    // for a while.
    if (completo) Mide_Bosque(lab, dir, Ajustes_Bosque());
    Cierra_Tecnicas_Por_Vista(por_vista);
    Cierra_Laboratorio(lab);
    delete sdl;
    return 0;
}
