// Visor_Arboles: the demonstration's field of 36 trees as true 3D trees, and each of its eight
// ways of standing a picture in for them, one key away.
//
// The field stands on the demonstration's ground, under its light and fog, and the frame
// controller's usual keys and mouse fly the camera. The T key (which the frame controller
// leaves free) steps from the true trees through the eight ways, drawn with pictures baked from
// the same trees, then the octahedral atlases, the dynamic impostors, the relit atlas (nearest
// cell and blend of three) and the relit crossed squares of C2, and back; the top line names
// what is shown, with the demonstration's caption for each way. An atlas is baked the first time
// it is shown, one kind of tree at a time, with a line saying how far it has got; presses of T
// made meanwhile are all counted. The K key (free too) sets the light circling as in the
// demonstration's modes 6 and 7, or stops it where it stands, so that the true trees and the
// relit rows can be seen following it while the pre-lit pictures keep the light they were baked
// under. Escape or closing the window quits, leaving a frame of what was shown at
// that moment in "Visor_Arboles.BMP".
//
// Usage: visor_arboles [--atlas ATLAS.json [--modelo MODEL]]. With an atlas written by
// impostores-hornea, its impostor stands in front of the field, left of centre, and the model
// it was baked from, when given, stands right of centre at the same size, both scaled so that
// the sphere the atlas was framed on has the radius of the demonstration's trees (1).
//
// Needs: the frame controller, the font, the laboratory (trees, baked pictures, techniques), the
// demonstration's scene (its ground and light), the octahedral atlas files and the baking
// command's model reader; runs from the run directory.
#include "Archivo_Atlas.h"
#include "Datos.h"
#include "Escena.h"
#include "Fuentes_Bitmap.h"
#include "Laboratorio.h"
#include "Modelo.h"
#include "Octaedrico.h"
#include "Tecnicas_Laboratorio.h"
#include "Tecnicas_Por_Vista.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const RUTA_CAPTURA = "Visor_Arboles.BMP";
static const char* const TITULO = "Visor";
static const char* const LEYENDA_VERDAD = "\xC1RBOLES 3D"; // ISO-8859-1, as the captions
static const int X_LEYENDA = 150; // as the demonstration places its captions
static const SDLKey TECLA_TECNICA = SDLK_t;
static const SDLKey TECLA_LUZ = SDLK_k;

// The scene's first mode with the light circling (Escena: fixed up to mode 5).
static const int MODO_LUZ_CIRCULAR = 6;

// The demonstration's starting camera.
static const float OJO[3] = {0.0f, 3.0f, 10.0f};

// Where a loaded atlas and its model stand: in front of the field, in the starting view.
static const float POSICION_ATLAS[3] = {-1.2f, 1.0f, 6.0f};
static const float POSICION_MODELO[3] = {1.2f, 1.0f, 6.0f};

//----------------------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------------------

// Presses of the technique key since the last frame, counted as SDL queues them: the frame
// controller takes the events off the queue itself when a frame ends, and a press and release
// that both arrive within one frame still count once.
static int pulsaciones_tecnica = 0;
static int pulsaciones_luz = 0;

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// An atlas given on the command line, and its model; both null when none was given.
struct t_atlas_visor {
    c_atlas_octaedrico* atlas = nullptr;
    c_modelo* modelo = nullptr;
};

// SDL's event filter: counts the presses of the technique and light keys and lets every event
// through.
static int Cuenta_Pulsaciones(const SDL_Event* evento) {
    if (evento->type == SDL_KEYDOWN && evento->key.keysym.sym == TECLA_TECNICA)
        pulsaciones_tecnica++;
    if (evento->type == SDL_KEYDOWN && evento->key.keysym.sym == TECLA_LUZ) pulsaciones_luz++;
    return 1;
}

// The light after a frame: an odd number of presses starts or stops its circling; while it
// circles it moves on as the demonstration's timer does (the mode the timer would reach is not
// used: the scene stays in the circling mode).
static void Mueve_Luz(t_escena& escena) {
    if (pulsaciones_luz % 2) escena.modo = escena.modo == 0 ? MODO_LUZ_CIRCULAR : 0;
    pulsaciones_luz = 0;
    int modo = escena.modo;
    if (escena.modo == MODO_LUZ_CIRCULAR) Avanza_Modo(escena.angulo, modo);
}

// The caption of a row: the row's own (a way's is the framework's caption), or the true trees'.
static const char* Leyenda(const t_tecnica& tecnica) {
    return tecnica.leyenda.empty() ? LEYENDA_VERDAD : tecnica.leyenda.c_str();
}

// Moves to donde and scales the atlas's sphere (about its centre) to radius 1.
static void Coloca(const c_atlas_octaedrico& a, const float* donde) {
    glTranslatef(donde[0], donde[1], donde[2]);
    glScalef(1.0f / a.medio_lado, 1.0f / a.medio_lado, 1.0f / a.medio_lado);
    glTranslatef(-a.centro[0], -a.centro[1], -a.centro[2]);
}

// The loaded atlas's impostor and, when given, its model beside it.
static void Dibuja_Atlas(const t_atlas_visor& v) {
    if (v.atlas == nullptr) return;
    glPushMatrix();
    Coloca(*v.atlas, POSICION_ATLAS);
    v.atlas->activa();
    v.atlas->dibuja();
    v.atlas->desactiva();
    glPopMatrix();
    if (v.modelo == nullptr) return;
    glPushMatrix();
    Coloca(*v.atlas, POSICION_MODELO);
    // The model's normals are scaled with it.
    glPushAttrib(GL_ENABLE_BIT);
    glEnable(GL_NORMALIZE);
    glCallList(v.modelo->lista);
    glPopAttrib();
    glPopMatrix();
}

// One frame: light and ground as the demonstration has them (its fixed light in the first mode,
// or circling), the field, a loaded atlas and its model, the names.
static void Dibuja_Frame(t_laboratorio& lab, t_escena& escena, c_fuente_bitmap* fuente,
                         const t_tecnica& tecnica, const t_atlas_visor& atlas) {
    lab.sdl->empieza();
    // Pictures baked for this frame are made before anything of it is drawn.
    if (tecnica.prepara) tecnica.prepara(lab, ARBOLES_CAMPO, -1, tecnica.datos);
    Dibuja_Luz_Y_Suelo(escena);
    Dibuja_Campo(lab, tecnica, ARBOLES_CAMPO);
    Dibuja_Atlas(atlas);
    lab.sdl->empieza_ortho_2D();
    lab.sdl->ver_info(fuente, TITULO);
    fuente->escribe_b_n(X_LEYENDA, 0, Leyenda(tecnica));
    lab.sdl->termina_ortho_2D();
}

// Presents a frame of the ground's grey with the status lines and a line saying what is being
// baked, then lets SDL read the input, so that a press made during a bake is counted at once.
static void Muestra_Progreso(t_laboratorio& lab, c_fuente_bitmap* fuente,
                             const std::string& linea) {
    lab.sdl->empieza();
    lab.sdl->empieza_ortho_2D();
    lab.sdl->ver_info(fuente, TITULO);
    fuente->escribe_b_n(X_LEYENDA, 0, linea.c_str());
    lab.sdl->termina_ortho_2D();
    glFlush();
    SDL_GL_SwapBuffers();
    SDL_PumpEvents();
}

// The atlases of an octahedral row ("O" and its number of views; the blended row "...m" shares
// them) are baked ahead of its first frame, one kind of tree at a time, each announced on screen:
// several seconds of baking in all, which would otherwise stall the window without a word.
static void Hornea_Con_Progreso(t_laboratorio& lab, c_fuente_bitmap* fuente,
                                const t_tecnica& tecnica, std::set<std::string>& horneadas) {
    if (tecnica.prepara == nullptr || tecnica.nombre.empty() || tecnica.nombre[0] != 'O') return;
    std::string atlas = tecnica.nombre;
    if (atlas.back() == 'm') atlas.pop_back();
    if (!horneadas.insert(atlas).second) return;
    for (int k = 0; k < TIPOS_ARBOL_3D; k++) {
        Muestra_Progreso(lab, fuente,
                         "HORNEANDO " + atlas + ": " + std::to_string(k + 1) + " DE " +
                             std::to_string(TIPOS_ARBOL_3D) + "...");
        // As a frame would: the camera in place; the bake clears what it drew.
        lab.sdl->empieza();
        tecnica.prepara(lab, 0, k, tecnica.datos);
    }
}

// Reads --atlas and --modelo; false, after the usage line, for anything else.
static bool Lee_Argumentos(int argc, char* argv[], const char** atlas, const char** modelo) {
    for (int k = 1; k < argc; k++) {
        const bool con_valor = k + 1 < argc;
        if (std::strcmp(argv[k], "--atlas") == 0 && con_valor) {
            *atlas = argv[++k];
        } else if (std::strcmp(argv[k], "--modelo") == 0 && con_valor) {
            *modelo = argv[++k];
        } else {
            fprintf(stderr, "uso: %s [--atlas ATLAS.json [--modelo MODELO]]\n", argv[0]);
            return false;
        }
    }
    if (*modelo != nullptr && *atlas == nullptr) {
        fprintf(stderr, "%s: --modelo se muestra junto a un --atlas\n", argv[0]);
        return false;
    }
    return true;
}

// Loads what the command line names; false when either cannot be loaded (the reason is on
// standard error already).
static bool Carga_Atlas(const char* ruta_atlas, const char* ruta_modelo, t_atlas_visor& v) {
    if (ruta_atlas == nullptr) return true;
    v.atlas = new c_atlas_octaedrico(1, 1);
    if (!Carga_Atlas_Octaedrico(ruta_atlas, *v.atlas)) return false;
    if (ruta_modelo == nullptr) return true;
    v.modelo = new c_modelo;
    return v.modelo->carga(ruta_modelo);
}

int main(int argc, char* argv[]) {
    const char* ruta_atlas = nullptr;
    const char* ruta_modelo = nullptr;
    if (!Lee_Argumentos(argc, argv, &ruta_atlas, &ruta_modelo)) return 2;
    Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo();

    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    // At once, before the slow set-up: a press made meanwhile is counted when SDL reads it.
    SDL_SetEventFilter(Cuenta_Pulsaciones);
    c_fuente_bitmap* fuente = new c_fuente_bitmap(Ruta_Datos(RUTA_FUENTE).c_str());
    t_laboratorio lab;
    Abre_Laboratorio(lab, sdl);
    // The ground and its light; the scene's light is the laboratory's, both driving GL_LIGHT0.
    t_escena escena;
    Crea_Escena(escena);
    std::vector<t_tecnica> tecnicas = Tecnicas_Demostracion(lab);
    t_tecnicas_por_vista por_vista;
    Abre_Tecnicas_Por_Vista(lab, por_vista, tecnicas);
    Tecnicas_Reiluminadas(lab, tecnicas);
    for (int e = 0; e < 3; e++)
        sdl->posicion_camara[e] = OJO[e];
    t_atlas_visor atlas;
    const bool cargado = Carga_Atlas(ruta_atlas, ruta_modelo, atlas);

    size_t fila = 0;
    bool salir = !cargado;
    std::set<std::string> horneadas;
    while (!salir) {
        Hornea_Con_Progreso(lab, fuente, tecnicas[fila], horneadas);
        Dibuja_Frame(lab, escena, fuente, tecnicas[fila], atlas);
        salir = sdl->termina();
        fila = (fila + pulsaciones_tecnica) % tecnicas.size();
        pulsaciones_tecnica = 0;
        Mueve_Luz(escena);
    }
    SDL_SetEventFilter(nullptr);

    // The picture saved shows every press made before the quit, also one that came in the same
    // frame: the state drawn once more, into the back buffer that the capture reads.
    if (cargado) {
        Dibuja_Frame(lab, escena, fuente, tecnicas[fila], atlas);
        Captura_Pantalla(RUTA_CAPTURA);
    }
    delete atlas.modelo;
    delete atlas.atlas;
    Cierra_Tecnicas_Por_Vista(por_vista);
    Libera_Escena(escena);
    Cierra_Laboratorio(lab);
    delete fuente;
    delete sdl;
    return cargado ? 0 : 1;
}
