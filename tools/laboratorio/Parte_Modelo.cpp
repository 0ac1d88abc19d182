// Parte_Modelo: the model's rows, its views, medidas_modelo.tsv and cambio.tsv.
#include "Parte_Modelo.h"

#include "Captura_Laboratorio.h"
#include "Escritura_Imagenes.h"
#include "Modelo.h"
#include "Octaedrico.h"
#include "Ordenes_Laboratorio.h"
#include "Parte_Vistas.h"
#include "Receta_Atlas.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The height the model is drawn at, in units: the laboratory's trees', about 2, so that the
// nearest view (260 pixels, 4.5 units away) stands where theirs does, well past the near plane.
static const float ALTURA_DIBUJO = 2.0f;

// The heights on screen measured, in pixels, nearest first, and the switch table's thresholds.
static const float ALTOS_MODELO[] = {ALTO_ORBITA, 128.0f, 64.0f, 32.0f};
static const float UMBRALES_CAMBIO[] = {0.90f, 0.95f};

// Every fourth azimuth, as the quick run of the project's trees: six a turn.
static const int PASO_AZIMUT = 4;

// The recipe the forest draws, by its nearest cell; every other one is drawn blended.
static const char* const RECETA_CERCANA = "bosque";

// With this variable set to 1, a short run for the tests: the forest's recipe and the smallest
// blended one only.
static const char* const VARIABLE_CORTO = "LABORATORIO_MODELO_CORTO";
static const char* const RECETAS_CORTO[] = {"O8", RECETA_CERCANA};

// The views laid in strips, one a height (truth first, then each recipe): a little above the
// horizon, from the front. A panel is the square about the window's centre half as wide again as
// the tree, its pixels enlarged to about LADO_PANEL, so that a small tree's pixels can be seen.
static const float ELEVACION_TIRA = 15.0f, AZIMUT_TIRA = 0.0f;
static const int LADO_PANEL = 256, HUECO_TIRA = 4;

//----------------------------------------------------------------------------------------------
// The model's rows
//----------------------------------------------------------------------------------------------

// Where the model is drawn: about its box's centre, scaled to ALTURA_DIBUJO.
struct t_colocacion_modelo {
    const c_modelo* modelo;
    float centro[3];
    float escala;
};

// One recipe's atlas of the model and how it is drawn.
struct t_fila_modelo {
    const t_colocacion_modelo* colocacion;
    std::unique_ptr<c_atlas_octaedrico> atlas;
    t_dibujo_atlas dibujo;
};

// The model's frame under the laboratory's: scaled and centred.
static void Coloca_Modelo(const t_colocacion_modelo& c) {
    glScalef(c.escala, c.escala, c.escala);
    glTranslatef(-c.centro[0], -c.centro[1], -c.centro[2]);
}

// The true model; its normals are normalised again, since the scale would shorten them.
static void Dibuja_Modelo(t_laboratorio&, int, void* datos) {
    const t_colocacion_modelo& c = *static_cast<const t_colocacion_modelo*>(datos);
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_NORMALIZE);
    Coloca_Modelo(c);
    glCallList(c.modelo->lista);
    glPopAttrib();
}

// The model through one recipe's atlas.
static void Dibuja_Atlas_Modelo(t_laboratorio&, int, void* datos) {
    t_fila_modelo& f = *static_cast<t_fila_modelo*>(datos);
    Coloca_Modelo(*f.colocacion);
    f.atlas->activa(f.dibujo);
    f.atlas->dibuja();
    f.atlas->desactiva();
}

// The vertices' lowest and highest y.
static void Altura_Vertices(const std::vector<float>& vertices, float& bajo, float& alto) {
    bajo = 1e30f, alto = -1e30f;
    for (size_t i = 1; i < vertices.size(); i += 3) {
        bajo = std::min(bajo, vertices[i]);
        alto = std::max(alto, vertices[i]);
    }
}

// Whether the run measures the recipe: every one, or on a short run those of RECETAS_CORTO.
static bool Medida(const char* receta) {
    const char* corto = getenv(VARIABLE_CORTO);
    if (corto == nullptr || std::string(corto) != "1") return true;
    for (const char* r : RECETAS_CORTO)
        if (std::string(r) == receta) return true;
    return false;
}

// Bakes each named colour recipe from the model into a row of its own, after the truth's; a
// recipe that cannot be baked says so on its line and is left out.
static std::vector<t_tecnica> Filas_Modelo(t_laboratorio& lab, const c_modelo& modelo,
                                           t_colocacion_modelo& colocacion,
                                           std::vector<std::unique_ptr<t_fila_modelo>>& filas) {
    std::vector<t_tecnica> tecnicas(1);
    tecnicas[0].nombre = "verdad";
    tecnicas[0].descripcion = "the model itself";
    tecnicas[0].dibuja = Dibuja_Modelo;
    tecnicas[0].datos = &colocacion;
    tecnicas[0].referencia = true;
    const t_modelo_atlas origen = Modelo_Atlas(modelo);
    for (int r = 0; r < NUMERO_RECETAS_ATLAS; r++) {
        const t_receta_nombrada& receta = RECETAS_ATLAS[r];
        if (receta.receta.con_normales || !Medida(receta.nombre)) continue;
        std::unique_ptr<t_fila_modelo> f(new t_fila_modelo);
        f->colocacion = &colocacion;
        f->atlas.reset(new c_atlas_octaedrico(receta.receta));
        f->dibujo.mezcla = std::string(receta.nombre) != RECETA_CERCANA;
        fprintf(stderr, "atlas %s\n", receta.nombre);
        if (!Hornea_Atlas(*f->atlas, origen, lab.luz)) continue;
        t_tecnica t;
        t.nombre = receta.nombre;
        t.descripcion = receta.descripcion;
        t.dibuja = Dibuja_Atlas_Modelo;
        t.datos = f.get();
        tecnicas.push_back(t);
        filas.push_back(std::move(f));
    }
    // The bakes drew in the frame.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    return tecnicas;
}

//----------------------------------------------------------------------------------------------
// Views and files
//----------------------------------------------------------------------------------------------

// A capture's square about the window's centre, side half as much again as alto, over the
// background, each pixel drawn as a block of as many as bring it near LADO_PANEL; top row first.
static t_imagen Panel_Modelo(const std::vector<unsigned char>& rgba, float alto) {
    const int lado = std::min(ALTO_VENTANA, static_cast<int>(std::ceil(1.5f * alto)));
    const int zum = std::max(1, LADO_PANEL / lado);
    const int x0 = (ANCHO_VENTANA - lado) / 2, y0 = (ALTO_VENTANA - lado) / 2;
    t_imagen p(lado * zum, lado * zum, 3);
    for (int y = 0; y < p.alto; y++) {
        for (int x = 0; x < p.ancho; x++) {
            // Captures keep the bottom row first.
            const int fy = y0 + lado - 1 - y / zum, fx = x0 + x / zum;
            const unsigned char* q = &rgba[(static_cast<size_t>(fy) * ANCHO_VENTANA + fx) * 4];
            const float a = q[3] / 255.0f;
            for (int c = 0; c < 3; c++)
                p.en(x, y)[c] = static_cast<unsigned char>(
                    q[c] * a + 255.0f * FONDO_LABORATORIO[c] * (1.0f - a) + 0.5f);
        }
    }
    return p;
}

// Whether the view is one whose pictures go into a strip.
static bool Es_Tira(const t_vista& v) {
    return v.elevacion == ELEVACION_TIRA && v.azimut == AZIMUT_TIRA;
}

// The orbit at each height on screen, every elevation, every PASO_AZIMUT-th azimuth.
static std::vector<t_vista> Vistas_Modelo(const c_modelo& modelo, float escala) {
    std::vector<t_vista> vistas;
    for (float alto : ALTOS_MODELO) {
        const float distancia = escala * Distancia_Para_Alto(modelo.vertices, alto);
        const std::vector<t_vista> orbita = Vistas_Orbita(0, 0.0f, distancia, alto);
        for (size_t i = 0; i < orbita.size(); i++)
            if (i % AZIMUTS % PASO_AZIMUT == 0) vistas.push_back(orbita[i]);
    }
    return vistas;
}

// The file's name without its folders, with tabs and line ends turned into spaces so that it
// stays one field of a table.
static std::string Nombre_Modelo(const std::string& ruta) {
    std::string nombre = ruta.substr(ruta.find_last_of('/') + 1);
    for (char& c : nombre)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
    return nombre;
}

// A switch height as the table writes it.
static std::string Texto_Alto(float alto) {
    return alto > 0.0f ? std::to_string(static_cast<int>(alto)) : "none";
}

// cambio.tsv from each row's samples (row k's in muestras[k]), printed as well.
static void Escribe_Cambio(const std::vector<t_tecnica>& tecnicas,
                           const std::vector<std::vector<t_muestra_cambio>>& muestras,
                           const std::string& nombre, float altura, const std::string& dir) {
    const std::string ruta = dir + "/cambio.tsv";
    FILE* f = Abre_Informe(ruta);
    fprintf(f, "receta\tmodelo\taltura");
    printf("\nSwitch table of %s (%g units tall): worst elevation's mean coverage IoU\n%-8s",
           nombre.c_str(), altura, "");
    for (float alto : ALTOS_MODELO)
        fprintf(f, "\tiou_%g", alto), printf(" %7gpx", alto);
    for (float u : UMBRALES_CAMBIO)
        fprintf(f, "\talto_%03d", static_cast<int>(std::lround(u * 100))), printf("  %.2f at", u);
    fprintf(f, "\n");
    printf("\n");
    const std::vector<float> altos(std::begin(ALTOS_MODELO), std::end(ALTOS_MODELO));
    for (size_t k = 1; k < tecnicas.size(); k++) {
        fprintf(f, "%s\t%s\t%g", tecnicas[k].nombre.c_str(), nombre.c_str(), altura);
        printf("%-8s", tecnicas[k].nombre.c_str());
        std::vector<float> cobertura;
        for (float alto : altos) {
            cobertura.push_back(Peor_Elevacion(muestras[k], alto));
            fprintf(f, "\t%.5f", cobertura.back());
            printf(" %9.3f", cobertura.back());
        }
        for (float u : UMBRALES_CAMBIO) {
            const std::string desde = Texto_Alto(Alto_De_Cambio(altos, cobertura, u));
            fprintf(f, "\t%s", desde.c_str());
            printf(" %8s", desde.c_str());
        }
        fprintf(f, "\n");
        printf("\n");
    }
    Cierra_Informe(f, ruta);
}

// A height the drawing's scale can be found from.
bool Comprueba_Modelo(const c_modelo& modelo, const std::string& ruta) {
    float bajo, alto;
    Altura_Vertices(modelo.vertices, bajo, alto);
    if (alto > bajo && std::isfinite(ALTURA_DIBUJO / (alto - bajo))) return true;
    fprintf(stderr, "laboratorio: %s no tiene altura que medir (sus vertices no se alzan en y)\n",
            ruta.c_str());
    return false;
}

// Every view against every row: medidas_modelo.tsv, then the switch table.
void Mide_Modelo(t_laboratorio& lab, const c_modelo& modelo, const std::string& ruta,
                 const std::string& dir) {
    float bajo, alto;
    Altura_Vertices(modelo.vertices, bajo, alto);
    const float altura = alto - bajo;
    t_colocacion_modelo colocacion = {&modelo, {0, 0, 0}, ALTURA_DIBUJO / altura};
    for (int e = 0; e < 3; e++)
        colocacion.centro[e] = 0.5f * (modelo.caja_minimo[e] + modelo.caja_maximo[e]);
    std::vector<std::unique_ptr<t_fila_modelo>> filas;
    const std::vector<t_tecnica> tecnicas = Filas_Modelo(lab, modelo, colocacion, filas);
    const std::vector<t_vista> vistas = Vistas_Modelo(modelo, colocacion.escala);

    const std::string ruta_medidas = dir + "/medidas_modelo.tsv";
    FILE* f = Abre_Informe(ruta_medidas);
    fprintf(f, "%s", CABECERA_MEDIDAS);
    std::vector<std::vector<t_muestra_cambio>> muestras(tecnicas.size());
    t_fotos_vista fotos;
    fotos.fotos.resize(tecnicas.size());
    for (size_t i = 0; i < vistas.size(); i++) {
        const t_vista& v = vistas[i];
        SDL_PumpEvents();
        Fotografia(lab, tecnicas, v, fotos);
        std::vector<t_imagen> paneles;
        for (size_t k = 0; k < tecnicas.size(); k++) {
            if (Es_Tira(v)) paneles.push_back(Panel_Modelo(fotos.fotos[k], v.alto_pantalla));
            if (k == 0) continue;
            const t_medidas_fila m = Mide_Fila(lab, tecnicas, v, fotos, k);
            Escribe_Linea(f, v, tecnicas[k].nombre, fotos, m);
            muestras[k].push_back({v.alto_pantalla, v.elevacion, m.fina.iou});
        }
        if (Es_Tira(v))
            Escribe_Entera(dir + "/imagenes/modelo_" +
                               std::to_string(static_cast<int>(v.alto_pantalla)) + ".png",
                           Tira(paneles, HUECO_TIRA));
        if ((i + 1) % 20 == 0) fprintf(stderr, "%zu / %zu views\n", i + 1, vistas.size());
    }
    Cierra_Informe(f, ruta_medidas);
    Escribe_Cambio(tecnicas, muestras, Nombre_Modelo(ruta), altura, dir);
}
