// Bosque: a walk and a flight through a forest of 100,000 trees, on its own.
//
// The camera follows the forest's fixed path (a walk at eye level, a rise, a flight looking
// 45 degrees down) and starts again at its end. Any of the frame controller's camera keys or a
// mouse drag takes the camera over from there on. Two status lines under the frame
// controller's own give the trees drawn in each band and the processor time of the last frame
// (the whole process, the renderer too, the frame wait excluded since it sleeps). Escape or
// closing the window quits, leaving the last frame in "Bosque.BMP".
//
// Usage: bosque [--modelo MODEL]... [--atlas ATLAS.json [--modelo MODEL]]... [--tabla CAMBIO.tsv
// [--umbral U]] [--frames N]
// Without options the trees are the project's three. Each option is one kind of tree, at most
// TIPOS_BOSQUE_MAXIMOS: --modelo alone, a model file read with Assimp and baked here under the
// forest's light to the forest's recipe; --atlas, what impostores-hornea wrote, with the model
// given right after it (if any) drawn for the nearest trees of that kind (without one, its
// pictures come as near as the eye). A file missing, a model or an atlas that cannot be read,
// too many kinds: one line on standard error and status 1, the files' presence checked before
// the window opens; an option it does not know, or without its value: the usage line, status 2.
// --tabla takes the true trees' band end from a switch table the laboratory wrote for a model
// (laboratorio DIR --modelo MODEL writes DIR/cambio.tsv): the true trees are drawn until the
// tallest tree of the forest stands as tall on screen as the height from which on the forest's
// recipe covers what the model covers to U (0.90 unless --umbral says otherwise); a table that
// cannot be read, or a recipe that never gets there, is one line and status 1. --frames N ends
// the program after N frames as Escape would, leaving the last in "Bosque.BMP": a forest looked
// at on a machine with no display, under xvfb-run.
//
// Needs: the frame controller, the font, the forest (with the true trees and the leaf
// picture), the forest's scene, the octahedral atlases and the baking command's model reader;
// finds its data through the data folder.
#include "Apariencia.h"
#include "Archivo_Atlas.h"
#include "Bosque.h"
#include "Datos.h"
#include "Fuentes_Bitmap.h"
#include "Luces.h"
#include "Modelo.h"
#include "Octaedrico.h"
#include "Receta_Atlas.h"
#include "SDL_con_OpenGL.h"
#include "Tabla_Cambio_Bosque.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const RUTA_CAPTURA = "Bosque.BMP";
static const char* const TITULO = "Bosque";

static const int ARBOLES = 100000;
static const unsigned int NUMERO_BOSQUE = 25;
// Frames from the path's start to its end: some 40 s at the frame controller's 25 a second.
static const int FRAMES_CAMINO = 1000;

static const int SALIDA_FALLO = 1, SALIDA_USO = 2;
static const char* const USO = "[--modelo MODELO]... [--atlas ATLAS.json [--modelo MODELO]]... "
                               "[--tabla CAMBIO.tsv [--umbral U]] [--frames N]";

//----------------------------------------------------------------------------------------------
// Command line
//----------------------------------------------------------------------------------------------

// One kind asked for: an atlas file, a model file, or an atlas and the model it shows.
struct t_pedido_tipo {
    const char* atlas;
    const char* modelo;
};

// What the command line asks for: the kinds, in the order given (none: the project's three), and
// the switch table the true trees' band end is taken from (none: the forest's own end).
struct t_argumentos {
    std::vector<t_pedido_tipo> tipos;
    const char* tabla = nullptr;
    float umbral = UMBRAL_CAMBIO_POR_OMISION;
    long frames = 0; // the frames drawn before the program ends by itself; 0: until Escape
};

// --atlas: a kind of its own.
static bool Pide_Atlas(t_argumentos& a, const char* ruta) {
    a.tipos.push_back({ruta, nullptr});
    return true;
}

// --modelo: the model of the atlas given just before it, or else a kind of its own to bake.
static bool Pide_Modelo(t_argumentos& a, const char* ruta) {
    if (!a.tipos.empty() && a.tipos.back().atlas != nullptr && a.tipos.back().modelo == nullptr)
        a.tipos.back().modelo = ruta;
    else
        a.tipos.push_back({nullptr, ruta});
    return true;
}

// --tabla: the switch table.
static bool Pide_Tabla(t_argumentos& a, const char* ruta) {
    a.tabla = ruta;
    return true;
}

// --umbral: the coverage the forest's pictures must reach, above 0 and at most 1.
static bool Pide_Umbral(t_argumentos& a, const char* valor) {
    char* fin = nullptr;
    a.umbral = std::strtof(valor, &fin);
    return *valor != '\0' && *fin == '\0' && a.umbral > 0.0f && a.umbral <= 1.0f;
}

// --frames: a whole number of frames, at least 1.
static bool Pide_Frames(t_argumentos& a, const char* valor) {
    char* fin = nullptr;
    errno = 0;
    a.frames = std::strtol(valor, &fin, 10);
    return *valor != '\0' && *fin == '\0' && errno == 0 && a.frames >= 1;
}

// The options, each followed by its value; aplica is false for a value it cannot take.
struct t_opcion {
    const char* nombre;
    bool (*aplica)(t_argumentos& a, const char* valor);
};
static const t_opcion OPCIONES[] = {{"--atlas", Pide_Atlas},
                                    {"--modelo", Pide_Modelo},
                                    {"--tabla", Pide_Tabla},
                                    {"--umbral", Pide_Umbral},
                                    {"--frames", Pide_Frames}};

// Whether the file can be opened for reading; if not, its line on standard error.
static bool Se_Lee(const char* programa, const char* ruta) {
    FILE* f = fopen(ruta, "rb");
    if (f == nullptr) {
        fprintf(stderr, "%s: %s: no se puede abrir (%s)\n", programa, ruta, strerror(errno));
        return false;
    }
    fclose(f);
    return true;
}

// Reads the command line; 0, or the exit status after the line that says why.
static int Lee_Argumentos(int argc, char* argv[], t_argumentos& a) {
    for (int k = 1; k < argc; k += 2) {
        const t_opcion* o = nullptr;
        for (const t_opcion& c : OPCIONES)
            if (std::strcmp(argv[k], c.nombre) == 0) o = &c;
        if (o == nullptr || k + 1 >= argc) {
            fprintf(stderr, "uso: %s %s (%s \"%s\")\n", argv[0], USO,
                    o == nullptr ? "no se entiende" : "falta el valor de", argv[k]);
            return SALIDA_USO;
        }
        if (!o->aplica(a, argv[k + 1])) {
            fprintf(stderr, "uso: %s %s (%s no admite \"%s\")\n", argv[0], USO, argv[k],
                    argv[k + 1]);
            return SALIDA_USO;
        }
    }
    if (a.tipos.size() > static_cast<size_t>(TIPOS_BOSQUE_MAXIMOS)) {
        fprintf(stderr, "%s: %zu tipos de arbol; se admiten hasta %d\n", argv[0], a.tipos.size(),
                TIPOS_BOSQUE_MAXIMOS);
        return SALIDA_FALLO;
    }
    for (const t_pedido_tipo& p : a.tipos)
        for (const char* ruta : {p.atlas, p.modelo})
            if (ruta != nullptr && !Se_Lee(argv[0], ruta)) return SALIDA_FALLO;
    if (a.tabla != nullptr && !Se_Lee(argv[0], a.tabla)) return SALIDA_FALLO;
    return 0;
}

//----------------------------------------------------------------------------------------------
// Kinds
//----------------------------------------------------------------------------------------------

// The trees the forest draws with, the example's to delete after the forest: the project's three
// or the kinds asked for, each an atlas and maybe its model.
struct t_arboles {
    std::unique_ptr<c_textura_2D> hoja; // first made, last deleted: the true trees draw with it
    std::vector<std::unique_ptr<c_arbol_3D>> propios;
    std::vector<std::unique_ptr<c_atlas_octaedrico>> atlas;
    std::vector<std::unique_ptr<c_modelo>> modelos;
    std::vector<t_tipo_bosque> tipos;
};

// Loads or bakes each kind asked for, baked under the scene's light; false after the line of
// the loader or the baking that failed.
static bool Carga_Tipos(const std::vector<t_pedido_tipo>& pedidos, c_luz* luz, t_arboles& a) {
    for (const t_pedido_tipo& p : pedidos) {
        t_tipo_bosque t;
        if (p.modelo != nullptr) {
            a.modelos.emplace_back(new c_modelo);
            c_modelo& m = *a.modelos.back();
            if (!m.carga(p.modelo)) return false;
            t.lista = m.lista;
            std::copy(m.caja_minimo, m.caja_minimo + 3, t.caja_minimo);
            std::copy(m.caja_maximo, m.caja_maximo + 3, t.caja_maximo);
        }
        if (p.atlas != nullptr) {
            a.atlas.emplace_back(new c_atlas_octaedrico(1, 1));
            if (!Carga_Atlas_Octaedrico(p.atlas, *a.atlas.back())) return false;
        } else {
            a.atlas.emplace_back(new c_atlas_octaedrico(*Busca_Receta(RECETA_BOSQUE)));
            if (!Hornea_Tipo_Bosque(*a.atlas.back(), t.lista, t.caja_minimo, t.caja_maximo, luz))
                return false;
        }
        t.atlas = a.atlas.back().get();
        a.tipos.push_back(t);
    }
    return true;
}

// The project's three trees, baked into the forest's own atlases under the scene's light.
// Without its atlases the forest draws no trees; the walk goes on over the ground all the same.
static void Arboles_Del_Proyecto(c_bosque* bosque, c_luz* luz, t_arboles& a) {
    a.hoja.reset(new c_textura_2D);
    a.hoja->carga_2D(Ruta_Datos(RUTA_HOJA).c_str(), 1);
    c_arbol_3D* arboles[TIPOS_ARBOL_3D];
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        arboles[k] = new c_arbol_3D(k, SEMILLAS_ARBOL_3D[k], a.hoja.get());
        a.propios.emplace_back(arboles[k]);
    }
    bosque->hornea(arboles, luz);
}

// The forest of the kinds asked for, or of the project's three when none was; null after the
// line that says why it could not be planted.
static c_bosque* Planta_Bosque(const std::vector<t_pedido_tipo>& pedidos, c_luz* luz,
                               t_arboles& a) {
    if (!Carga_Tipos(pedidos, luz, a)) return nullptr;
    t_colocacion_bosque colocacion;
    colocacion.libre = En_Sendero_Bosque; // the path's walk keeps to its trail
    if (!pedidos.empty()) colocacion.tipos = static_cast<int>(pedidos.size());
    c_bosque* bosque = new c_bosque(ARBOLES, NUMERO_BOSQUE, Lado_Bosque(ARBOLES), colocacion);
    if (pedidos.empty()) {
        Arboles_Del_Proyecto(bosque, luz, a);
    } else if (!bosque->pon_tipos(a.tipos)) {
        delete bosque;
        return nullptr;
    }
    return bosque;
}

// The true trees' band end from the switch table, for the tallest tree of the forest (whose
// pictures are the last to become small enough) on this window; false after the table's line.
static bool Fin_De_Tabla(const t_argumentos& a, int alto_ventana, c_bosque* bosque) {
    if (a.tabla == nullptr || bosque->escala.empty()) return true;
    const float altura = 2.0f * *std::max_element(bosque->escala.begin(), bosque->escala.end());
    return Fines_Banda_De_Tabla(a.tabla, RECETA_BOSQUE, a.umbral, altura, alto_ventana,
                                CAMPO_VERTICAL_ESCENA, bosque->fin_banda);
}

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// Processor time of the whole process so far, in milliseconds.
static double Cpu_Ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// The camera on the path at frame f.
static void Sigue_Camino(c_sdl_con_opengl* sdl, long f) {
    Camino_Bosque(static_cast<float>(f % FRAMES_CAMINO) / FRAMES_CAMINO, sdl->posicion_camara,
                  sdl->enfoque_camara);
}

// Whether the frame controller's input moved the camera away from where the path put it.
static bool Camara_Tomada(const c_sdl_con_opengl* sdl, const float* ojo, const float* enfoque) {
    for (int e = 0; e < 3; e++)
        if (sdl->posicion_camara[e] != ojo[e] || sdl->enfoque_camara[e] != enfoque[e] ||
            sdl->rotacion[e] != 0.0f)
            return true;
    return false;
}

// One frame: light, ground, forest, then the overlay with the two lines of the forest.
static void Dibuja_Frame(c_sdl_con_opengl* sdl, c_fuente_bitmap* fuente, c_luz* luz,
                         c_bosque* bosque, double cpu_ms) {
    sdl->empieza();
    luz->posiciona();
    bosque->dibuja_suelo(COLOR_SUELO_BOSQUE);
    bosque->dibuja();
    char bandas[96], cpu[64];
    snprintf(bandas, sizeof bandas, "3D %d  Oct %d  Foto %d  Puntos %d",
             bosque->arboles_banda[BANDA_3D], bosque->arboles_banda[BANDA_OCTAEDRICA],
             bosque->arboles_banda[BANDA_FOTO], bosque->arboles_banda[BANDA_PUNTOS]);
    snprintf(cpu, sizeof cpu, "CPU %.1f ms por frame", cpu_ms);
    sdl->empieza_ortho_2D();
    sdl->ver_info(fuente, TITULO);
    fuente->escribe_b_n(0, 5 * fuente->tam_letra, bandas);
    fuente->escribe_b_n(0, 6 * fuente->tam_letra, cpu);
    sdl->termina_ortho_2D();
}

int main(int argc, char* argv[]) {
    t_argumentos argumentos;
    const int uso = Lee_Argumentos(argc, argv, argumentos);
    if (uso != 0) return uso;
    Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo();
    t_ajustes_marco ajustes;
    ajustes.titulo = TITULO;
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl(ajustes);
    c_fuente_bitmap* fuente = new c_fuente_bitmap(Ruta_Datos(RUTA_FUENTE).c_str());
    c_luz* luz = new c_luz;
    Prepara_Luz_Bosque(*luz);
    luz->direccional(GL_LIGHT0);

    t_arboles* arboles = new t_arboles;
    c_bosque* bosque = Planta_Bosque(argumentos.tipos, luz, *arboles);
    if (bosque != nullptr && !Fin_De_Tabla(argumentos, sdl->alto, bosque)) {
        delete bosque;
        bosque = nullptr;
    }
    if (bosque == nullptr) {
        delete arboles;
        delete luz;
        delete fuente;
        delete sdl;
        return SALIDA_FALLO;
    }

    Pon_Niebla_Bosque(bosque->fin_banda[BANDAS_BOSQUE - 1]);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);

    long f = 0;
    bool manual = false, salir;
    double cpu_antes = Cpu_Ms(), cpu_frame = 0.0;
    do {
        if (!manual) Sigue_Camino(sdl, f);
        float ojo[3], enfoque[3];
        std::copy(sdl->posicion_camara, sdl->posicion_camara + 3, ojo);
        std::copy(sdl->enfoque_camara, sdl->enfoque_camara + 3, enfoque);
        Dibuja_Frame(sdl, fuente, luz, bosque, cpu_frame);
        salir = sdl->termina();
        manual = manual || Camara_Tomada(sdl, ojo, enfoque);
        const double cpu = Cpu_Ms();
        cpu_frame = cpu - cpu_antes;
        cpu_antes = cpu;
        f++;
        salir = salir || f == argumentos.frames;
    } while (!salir);

    // The screenshot reads the back buffer, which the swap left undefined: the last frame is
    // drawn once more into it.
    Dibuja_Frame(sdl, fuente, luz, bosque, cpu_frame);
    Captura_Pantalla(RUTA_CAPTURA);
    delete bosque;
    delete arboles;
    delete luz;
    delete fuente;
    delete sdl;
    return 0;
}
