// Bosque_Laboratorio: the forest against the truth along the path, and its popping.
//
// One forest serves both: the truth is the forest with its first band (the true trees) carried
// to the distance limit and no cross-fade, so the two cull, place and light every tree alike
// and differ only in how each tree is drawn.
#include "Bosque_Laboratorio.h"

#include "Apariencia.h"
#include "Bosque.h"
#include "Captura_Laboratorio.h"
#include "Escritura_Imagenes.h"
#include "Luces.h"
#include "Ordenes_Laboratorio.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The example's forest, by its number; its scene is the forest's scene (Apariencia).
static const unsigned int NUMERO_BOSQUE = 25;

// The example's pace: the whole path in this many frames (some 40 s at 25 frames a second).
// Popping is a change from one frame to the next, so it is measured at the pace it is seen.
static const int FRAMES_CAMINO_EJEMPLO = 1000;

// Samples a pixel a side for the whole-frame coverage, as the laboratory's single trees above
// 64 pixels.
static const int K_BOSQUE = 4;

// Where along the path (t) the strips are taken: early and late in the walk, the rise, the
// flight; the compared frame nearest each.
static const float T_TIRAS[] = {0.1f, 0.45f, 0.7f, 0.95f};
static const int REDUCCION_TIRA = 2; // pixels of the window to a pixel of a panel
static const int HUECO_TIRA = 4;     // white pixels between panels

// The short run's sizes: a thousand trees spread over the full forest's land, so that every
// part of the path still sees some, and a truth frame is quick.
static const t_ajustes_bosque AJUSTES_CORTOS = {1000, 100000, 3, 2, 3, 1};

// The screen lattice an ordered dither repeats on (4 by 4 pixels), and its frequencies but the
// constant one.
static const int LADO_RETICULA = 4, FRECUENCIAS_RETICULA = LADO_RETICULA * LADO_RETICULA - 1;

// A tree this many pixels tall or more that changes view is counted apart: a jump a viewer sees.
static const float ALTO_SALTO_VISIBLE = 20.0f;

// The path's parts, named as the report names them.
static const char* const PARTES[] = {"paseo", "subida", "vuelo"};

//----------------------------------------------------------------------------------------------
// Drawing
//----------------------------------------------------------------------------------------------

// What one frame draws.
struct t_escena_bosque {
    c_sdl_con_opengl* sdl;
    c_luz* luz;
    c_bosque* bosque;
    bool suelo; // the ground too, as a viewer sees it; the trees alone for their coverage
};

// A frame of the forest under the camera the frame controller holds.
static void Dibuja_Bosque(void* datos) {
    t_escena_bosque& e = *static_cast<t_escena_bosque*>(datos);
    e.sdl->empieza();
    e.luz->posiciona();
    if (e.suelo) e.bosque->dibuja_suelo(COLOR_SUELO_BOSQUE);
    e.bosque->dibuja();
}

// The band ends a forest draws with.
struct t_bandas {
    float fin[BANDAS_BOSQUE];
    float fundido;
};

// Gives the forest its own bands, or those of the truth: every tree within the limit in the
// first band, nothing cross-faded.
static void Pon_Bandas(c_bosque& b, const t_bandas& propias, bool verdad) {
    const float limite = propias.fin[BANDAS_BOSQUE - 1];
    for (int k = 0; k < BANDAS_BOSQUE; k++)
        b.fin_banda[k] = verdad ? limite : propias.fin[k];
    b.fundido = verdad ? 0.0f : propias.fundido;
}

// The path's camera at t, looking as the example looks.
static void Coloca_Camino(c_sdl_con_opengl* sdl, float t) {
    Camino_Bosque(t, sdl->posicion_camara, sdl->enfoque_camara);
    std::fill(sdl->rotacion, sdl->rotacion + 3, 0.0f);
}

// The part of the path that t lies in.
static int Parte(float t) {
    return t < FIN_PASEO_CAMINO ? 0 : (t < FIN_SUBIDA_CAMINO ? 1 : 2);
}

// The whole window supersampled, the trees alone; a point stays as many pixels wide as on
// screen, so it covers k times as many samples a side. The forest's pictures are read at the
// screen's mipmap level; the truth, all true trees, is drawn as it is.
static void Captura_Arboles(t_escena_bosque& e, bool verdad, t_imagen_fina& fina) {
    const float punto = e.bosque->tamano_punto;
    e.bosque->tamano_punto = punto * K_BOSQUE;
    e.suelo = false;
    Captura_Fina_Dibujo(Dibuja_Bosque, &e, K_BOSQUE, !verdad, 0, 0, ANCHO_VENTANA, ALTO_VENTANA,
                        fina);
    e.bosque->tamano_punto = punto;
}

// The frame as a viewer sees it, read back as RGB.
static void Captura_Vista_Bosque(t_escena_bosque& e, std::vector<unsigned char>& rgb) {
    e.suelo = true;
    Dibuja_Bosque(&e);
    rgb.resize(static_cast<size_t>(ANCHO_VENTANA) * ALTO_VENTANA * 3);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ANCHO_VENTANA, ALTO_VENTANA, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
}

//----------------------------------------------------------------------------------------------
// Strips
//----------------------------------------------------------------------------------------------

// A frame read back by Captura_Vista_Bosque as a picture, top row first.
static t_imagen Imagen_Vista(const std::vector<unsigned char>& rgb) {
    t_imagen p(ANCHO_VENTANA, ALTO_VENTANA, 3);
    for (int y = 0; y < ALTO_VENTANA; y++)
        std::copy_n(&rgb[3 * static_cast<size_t>(ALTO_VENTANA - 1 - y) * ANCHO_VENTANA],
                    3 * ANCHO_VENTANA, p.en(0, y));
    return p;
}

// A supersampled picture's colour, shrunk, top row first.
static t_imagen Panel_Color(const t_imagen_fina& f) {
    t_imagen p(f.ancho / REDUCCION_TIRA, f.alto / REDUCCION_TIRA, 3);
    for (int y = 0; y < p.alto; y++)
        for (int x = 0; x < p.ancho; x++)
            for (int c = 0; c < 3; c++) {
                float s = 0.0f;
                for (int dy = 0; dy < REDUCCION_TIRA; dy++)
                    for (int dx = 0; dx < REDUCCION_TIRA; dx++) {
                        const int fy = f.alto - 1 - (y * REDUCCION_TIRA + dy);
                        s += f.color[3 * (static_cast<size_t>(fy) * f.ancho + x * REDUCCION_TIRA +
                                          dx) +
                                     c];
                    }
                p.en(x, y)[c] = static_cast<unsigned char>(
                    255.0f * s / (REDUCCION_TIRA * REDUCCION_TIRA) + 0.5f);
            }
    return p;
}

// Where the coverages differ, shrunk, top row first: white where neither covers, grey where
// both do, red for coverage the forest lacks, blue for coverage it has and the truth has not.
static t_imagen Panel_Diferencia(const t_imagen_fina& verdad, const t_imagen_fina& bosque) {
    t_imagen p(verdad.ancho / REDUCCION_TIRA, verdad.alto / REDUCCION_TIRA, 3);
    for (int y = 0; y < p.alto; y++)
        for (int x = 0; x < p.ancho; x++) {
            float falta = 0.0f, sobra = 0.0f, comun = 0.0f;
            for (int dy = 0; dy < REDUCCION_TIRA; dy++)
                for (int dx = 0; dx < REDUCCION_TIRA; dx++) {
                    const int fy = verdad.alto - 1 - (y * REDUCCION_TIRA + dy);
                    const size_t i =
                        static_cast<size_t>(fy) * verdad.ancho + x * REDUCCION_TIRA + dx;
                    const float a = verdad.cobertura[i], b = bosque.cobertura[i];
                    falta += std::max(0.0f, a - b);
                    sobra += std::max(0.0f, b - a);
                    comun += std::min(a, b);
                }
            const float n = static_cast<float>(REDUCCION_TIRA * REDUCCION_TIRA);
            falta /= n, sobra /= n, comun /= n;
            const float gris = 1.0f - 0.3f * comun;
            const float rgb[3] = {gris - sobra, gris - falta - sobra, gris - falta};
            for (int c = 0; c < 3; c++)
                p.en(x, y)[c] = static_cast<unsigned char>(255.0f * std::max(0.0f, rgb[c]) + 0.5f);
        }
    return p;
}

//----------------------------------------------------------------------------------------------
// The measures
//----------------------------------------------------------------------------------------------

// The forest's record of what each tree showed at its last frame: band plus 1 above the low
// BITS_VISTA_MOSTRADA bits, the atlas view below, 0 for a tree not drawn.
static const int BITS_VISTA_MOSTRADA = 16;
struct t_lector_bosque {
    static const std::vector<unsigned int>& mostrado(const c_bosque& b) { return b.mostrado; }
};

// Trees that changed from one frame of the forest to the next: of those drawn in both, how
// many changed band, how many kept their picture band but changed view, and how many of those
// stand ALTO_SALTO_VISIBLE pixels tall or more from the eye.
struct t_cambios_arboles {
    int banda = 0, vista = 0, vista_visible = 0;
};

static t_cambios_arboles Cambios_Arboles(const c_bosque& b, const std::vector<unsigned int>& antes,
                                         const std::vector<unsigned int>& ahora, const float* ojo) {
    t_cambios_arboles c;
    // Pixels per unit of height at unit distance.
    const float foco = 0.5f * ALTO_VENTANA /
                       std::tan(0.5f * CAMPO_VERTICAL_ESCENA * static_cast<float>(M_PI) / 180.0f);
    const unsigned int mascara = (1u << BITS_VISTA_MOSTRADA) - 1u;
    for (size_t t = 0; t < ahora.size() && t < antes.size(); t++) {
        if (antes[t] == 0 || ahora[t] == 0 || antes[t] == ahora[t]) continue;
        if ((antes[t] & ~mascara) != (ahora[t] & ~mascara)) {
            c.banda++;
            continue;
        }
        c.vista++;
        const float dx = b.posicion[3 * t] - ojo[0],
                    dy = b.posicion[3 * t + 1] + b.escala[t] - ojo[1],
                    dz = b.posicion[3 * t + 2] - ojo[2];
        const float distancia = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (2.0f * b.escala[t] * foco >= ALTO_SALTO_VISIBLE * distancia) c.vista_visible++;
    }
    return c;
}

// Milliseconds of the process's processor time.
static double Ms_Proceso() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec * 1e-6;
}

// The 1-minute load average, or -1.
static double Carga_Ahora() {
    double carga = -1.0;
    FILE* f = fopen("/proc/loadavg", "r");
    if (f == nullptr) return carga;
    if (fscanf(f, "%lf", &carga) != 1) carga = -1.0;
    fclose(f);
    return carga;
}

// How much of the cross-fade shows as a pattern fixed to the screen: the difference the fade
// makes to the frame (the frame drawn with it less the one switching bands at once), in
// luminance, folded onto the 4 by 4 pixel lattice of an ordered dither: the energy at the
// lattice's 15 frequencies (what the fold's cells hold between them) over what 15 frequencies
// hold on average (the energy about the mean over the number of pixels). About 1 for a pattern
// that has nothing to do with the screen's lattice, as one following the trees; many times that
// for a pattern fixed to the screen, however few pixels fade. 0 where the fade changes nothing.
static double Reticula_Fundido(const std::vector<unsigned char>& con,
                               const std::vector<unsigned char>& sin) {
    const size_t n = con.size() / 3;
    std::vector<double> d(n);
    double media = 0.0;
    for (size_t i = 0; i < n; i++) {
        d[i] = 0.299 * (con[3 * i] - sin[3 * i]) + 0.587 * (con[3 * i + 1] - sin[3 * i + 1]) +
               0.114 * (con[3 * i + 2] - sin[3 * i + 2]);
        media += d[i];
    }
    media /= std::max<size_t>(n, 1);
    double suma[LADO_RETICULA * LADO_RETICULA] = {}, total = 0.0;
    int cuenta[LADO_RETICULA * LADO_RETICULA] = {};
    for (size_t i = 0; i < n; i++) {
        const int x = static_cast<int>(i % ANCHO_VENTANA), y = static_cast<int>(i / ANCHO_VENTANA);
        const int c = (y % LADO_RETICULA) * LADO_RETICULA + x % LADO_RETICULA;
        suma[c] += d[i] - media;
        cuenta[c]++;
        total += (d[i] - media) * (d[i] - media);
    }
    double reticula = 0.0;
    for (int c = 0; c < LADO_RETICULA * LADO_RETICULA; c++)
        if (cuenta[c] > 0) reticula += suma[c] * suma[c] / cuenta[c];
    return total > 0.0 ? reticula / total * n / FRECUENCIAS_RETICULA : 0.0;
}

// Whether the compared frame i is the one nearest a strip's place on the path.
static bool Es_Tira(int i, const t_ajustes_bosque& a) {
    const int tiras = std::min(a.tiras, static_cast<int>(sizeof T_TIRAS / sizeof T_TIRAS[0]));
    for (int s = 0; s < tiras; s++)
        if (static_cast<int>(T_TIRAS[s] * (a.fotogramas - 1) + 0.5f) == i) return true;
    return false;
}

// The compared frames: coverage and colour of the forest against the truth; writes bosque.tsv
// and the strips.
static void Compara_Fotogramas(t_escena_bosque& e, const t_bandas& propias,
                               const t_ajustes_bosque& a, const std::string& dir) {
    const std::string ruta = dir + "/bosque.tsv";
    FILE* f = Abre_Informe(ruta);
    fprintf(f, "fotograma\tt\tparte\tojo_x\tojo_y\tojo_z\tk\tiou_fina\terror_rms_fina\t"
               "cobertura_verdad\tarboles_3d\tarboles_octaedricos\tarboles_foto\tarboles_puntos\t"
               "fundido_cambio\tfundido_reticula\n");
    t_imagen_fina verdad, bosque;
    std::vector<unsigned char> rgb, sin_fundido, rgb_verdad;
    for (int i = 0; i < a.fotogramas; i++) {
        SDL_PumpEvents();
        const float t = a.fotogramas > 1 ? static_cast<float>(i) / (a.fotogramas - 1) : 0.0f;
        Coloca_Camino(e.sdl, t);
        Pon_Bandas(*e.bosque, propias, true);
        Captura_Arboles(e, true, verdad);
        Pon_Bandas(*e.bosque, propias, false);
        Captura_Arboles(e, false, bosque);
        // Once more whole, for the trees in each band of this frame (the tiles count their own).
        Captura_Vista_Bosque(e, rgb);
        // And without its cross-fade, for what the fade alone changes.
        e.bosque->fundido = 0.0f;
        Captura_Vista_Bosque(e, sin_fundido);
        Pon_Bandas(*e.bosque, propias, false);
        const float fundido_cambio = Cambio_Medio(sin_fundido, rgb);
        const double fundido_reticula = Reticula_Fundido(rgb, sin_fundido);
        const t_medida_fina m = Compara_Fina(verdad, bosque);
        double cubierta = 0.0;
        for (float c : verdad.cobertura)
            cubierta += c;
        const int* n = e.bosque->arboles_banda;
        fprintf(
            f, "%d\t%.4f\t%s\t%.2f\t%.2f\t%.2f\t%d\t%.5f\t%.5f\t%.5f\t%d\t%d\t%d\t%d\t%.6f\t%.3f\n",
            i, t, PARTES[Parte(t)], e.sdl->posicion_camara[0], e.sdl->posicion_camara[1],
            e.sdl->posicion_camara[2], K_BOSQUE, m.iou, m.error_rms,
            cubierta / verdad.cobertura.size(), n[BANDA_3D], n[BANDA_OCTAEDRICA], n[BANDA_FOTO],
            n[BANDA_PUNTOS], fundido_cambio, fundido_reticula);
        printf("frame %2d (t %.3f, %s): coverage IoU %.3f, colour RMS %.3f\n", i, t,
               PARTES[Parte(t)], m.iou, m.error_rms);
        fflush(stdout);
        if (Es_Tira(i, a)) {
            char nombre[64];
            snprintf(nombre, sizeof nombre, "/imagenes/bosque_%02d.png", i);
            Escribe_Entera(dir + nombre, Tira({Panel_Color(verdad), Panel_Color(bosque),
                                               Panel_Diferencia(verdad, bosque)},
                                              HUECO_TIRA));
            // The frame at full size as a viewer sees it, the forest's and the truth's.
            Pon_Bandas(*e.bosque, propias, true);
            Captura_Vista_Bosque(e, rgb_verdad);
            Pon_Bandas(*e.bosque, propias, false);
            snprintf(nombre, sizeof nombre, "/imagenes/vista_bosque_%02d.png", i);
            Escribe_Entera(dir + nombre, Imagen_Vista(rgb));
            snprintf(nombre, sizeof nombre, "/imagenes/vista_verdad_%02d.png", i);
            Escribe_Entera(dir + nombre, Imagen_Vista(rgb_verdad));
        }
    }
    Cierra_Informe(f, ruta);
}

// The runs of consecutive frames: each frame's change from the one before, the forest's and
// the truth's; writes saltos.tsv.
static void Mide_Saltos(t_escena_bosque& e, const t_bandas& propias, const t_ajustes_bosque& a,
                        const std::string& dir) {
    const std::string ruta = dir + "/saltos.tsv";
    FILE* f = Abre_Informe(ruta);
    fprintf(f, "racha\tfotograma\tt\tparte\tcambio_bosque\tcambio_verdad\tarboles_cambian_banda\t"
               "arboles_cambian_vista\tarboles_cambian_vista_visibles\n");
    const float paso = 1.0f / FRAMES_CAMINO_EJEMPLO;
    // The runs spread evenly from the path's start to its end.
    const float recorrido = 1.0f - (a.fotogramas_racha - 1) * paso;
    double suma_bosque = 0.0, suma_verdad = 0.0;
    std::vector<unsigned char> bosque, verdad, bosque_antes, verdad_antes;
    std::vector<unsigned int> mostrado, mostrado_antes;
    double suma_vistas = 0.0, suma_visibles = 0.0;
    for (int r = 0; r < a.rachas; r++) {
        const float t0 = a.rachas > 1 ? recorrido * r / (a.rachas - 1) : 0.0f;
        for (int j = 0; j < a.fotogramas_racha; j++) {
            SDL_PumpEvents();
            const float t = t0 + j * paso;
            Coloca_Camino(e.sdl, t);
            Pon_Bandas(*e.bosque, propias, false);
            Captura_Vista_Bosque(e, bosque);
            mostrado = t_lector_bosque::mostrado(*e.bosque);
            Pon_Bandas(*e.bosque, propias, true);
            Captura_Vista_Bosque(e, verdad);
            if (j > 0) {
                const float cb = Cambio_Medio(bosque_antes, bosque);
                const float cv = Cambio_Medio(verdad_antes, verdad);
                const t_cambios_arboles ca =
                    Cambios_Arboles(*e.bosque, mostrado_antes, mostrado, e.sdl->posicion_camara);
                suma_bosque += cb;
                suma_verdad += cv;
                suma_vistas += ca.vista;
                suma_visibles += ca.vista_visible;
                fprintf(f, "%d\t%d\t%.4f\t%s\t%.6f\t%.6f\t%d\t%d\t%d\n", r, j, t, PARTES[Parte(t)],
                        cb, cv, ca.banda, ca.vista, ca.vista_visible);
            }
            bosque_antes.swap(bosque);
            verdad_antes.swap(verdad);
            mostrado_antes.swap(mostrado);
        }
        fprintf(stderr, "popping: run %d of %d\n", r + 1, a.rachas);
    }
    Cierra_Informe(f, ruta);
    printf("mean change from frame to frame: forest %.5f, truth %.5f (%.2f times)\n",
           suma_bosque / std::max(1, a.rachas * (a.fotogramas_racha - 1)),
           suma_verdad / std::max(1, a.rachas * (a.fotogramas_racha - 1)),
           suma_verdad > 0.0 ? suma_bosque / suma_verdad : 0.0);
    printf(
        "trees changing view from frame to frame: %.2f, of them %.0f pixels tall or more: %.2f\n",
        suma_vistas / std::max(1, a.rachas * (a.fotogramas_racha - 1)), ALTO_SALTO_VISIBLE,
        suma_visibles / std::max(1, a.rachas * (a.fotogramas_racha - 1)));
}

t_ajustes_bosque Ajustes_Bosque() {
    const char* corto = getenv("LABORATORIO_BOSQUE_CORTO");
    if (corto != nullptr && *corto != '\0' && std::string(corto) != "0") return AJUSTES_CORTOS;
    return t_ajustes_bosque();
}

void Mide_Bosque(t_laboratorio& lab, const std::string& dir, const t_ajustes_bosque& a) {
    const auto inicio = std::chrono::steady_clock::now();
    const double cpu_inicio = Ms_Proceso(), carga_antes = Carga_Ahora();
    // The example's scene, over the laboratory's own light, fog and culling for a while.
    glPushAttrib(GL_LIGHTING_BIT | GL_FOG_BIT | GL_ENABLE_BIT);
    c_luz luz;
    Prepara_Luz_Bosque(luz);
    luz.direccional(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glEnable(GL_CULL_FACE);
    glDisable(GL_COLOR_MATERIAL);

    fprintf(stderr, "forest: placing %d trees and baking its atlas\n", a.arboles);
    t_colocacion_bosque colocacion;
    colocacion.libre = En_Sendero_Bosque; // the path's walk keeps to its trail
    c_bosque bosque(a.arboles, NUMERO_BOSQUE, Lado_Bosque(a.terreno), colocacion);
    if (!bosque.hornea(lab.arboles, &luz)) {
        fprintf(stderr, "laboratorio: no se pudo hornear el atlas del bosque\n");
        exit(1);
    }
    t_bandas propias;
    std::copy(bosque.fin_banda, bosque.fin_banda + BANDAS_BOSQUE, propias.fin);
    propias.fundido = bosque.fundido;
    Pon_Niebla_Bosque(propias.fin[BANDAS_BOSQUE - 1]);
    glEnable(GL_FOG);

    t_escena_bosque e = {lab.sdl, &luz, &bosque, false};
    Compara_Fotogramas(e, propias, a, dir);
    Mide_Saltos(e, propias, a, dir);
    Pon_Bandas(bosque, propias, false);
    glPopAttrib();
    // The laboratory's light again in GL_LIGHT0 (the attribute stack restored its parameters).
    lab.luz->direccional(GL_LIGHT0);

    const std::string ruta = dir + "/bosque_ajustes.tsv";
    FILE* f = Abre_Informe(ruta);
    fprintf(f, "clave\tvalor\n");
    fprintf(f, "arboles\t%d\nlado\t%.1f\n", bosque.arboles(), bosque.lado);
    static const char* const FINES[BANDAS_BOSQUE] = {"fin_3d", "fin_octaedrica", "fin_foto",
                                                     "limite"};
    for (int k = 0; k < BANDAS_BOSQUE; k++)
        fprintf(f, "%s\t%g\n", FINES[k], propias.fin[k]);
    fprintf(f, "fundido\t%g\nk\t%d\nfotogramas\t%d\nrachas\t%d\nfotogramas_racha\t%d\n",
            propias.fundido, K_BOSQUE, a.fotogramas, a.rachas, a.fotogramas_racha);
    fprintf(f, "frames_camino\t%d\n", FRAMES_CAMINO_EJEMPLO);
    fprintf(f, "segundos\t%.0f\nsegundos_proceso\t%.0f\ncarga_antes\t%.2f\ncarga_despues\t%.2f\n",
            std::chrono::duration<double>(std::chrono::steady_clock::now() - inicio).count(),
            (Ms_Proceso() - cpu_inicio) / 1e3, carga_antes, Carga_Ahora());
    Cierra_Informe(f, ruta);
}
