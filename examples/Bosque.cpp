// Bosque: a walk and a flight through a forest of 100,000 trees, on its own.
//
// The camera follows the forest's fixed path (a walk at eye level, a rise, a flight looking
// 45 degrees down) and starts again at its end. Any of the frame controller's camera keys or a
// mouse drag takes the camera over from there on. Two status lines under the frame
// controller's own give the trees drawn in each band and the processor time of the last frame
// (the whole process, the renderer too, the frame wait excluded since it sleeps). Escape or
// closing the window quits, leaving the last frame in "Bosque.BMP".
//
// Needs: the frame controller, the font, the forest (with the true trees and the leaf
// picture), the forest's scene; runs from the run directory.
#include "Apariencia.h"
#include "Bosque.h"
#include "Datos.h"
#include "Fuentes_Bitmap.h"
#include "Luces.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const char* const RUTA_CAPTURA = "Bosque.BMP";
static const char* const TITULO = "Bosque";

static const int ARBOLES = 100000;
static const unsigned int NUMERO_BOSQUE = 25;
// Frames from the path's start to its end: some 40 s at the frame controller's 25 a second.
static const int FRAMES_CAMINO = 1000;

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
static void Sigue_Camino(c_sdl_con_opengl* sdl, int f) {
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
    (void)argc;
    (void)argv;
    Retiene_Memoria_Libre();
    Rasteriza_En_Este_Hilo();
    c_sdl_con_opengl* sdl = new c_sdl_con_opengl;
    c_fuente_bitmap* fuente = new c_fuente_bitmap(Ruta_Datos(RUTA_FUENTE).c_str());
    c_textura_2D* hoja = new c_textura_2D;
    hoja->carga_2D(RUTA_HOJA, 1);
    c_arbol_3D* arboles[TIPOS_ARBOL_3D];
    for (int k = 0; k < TIPOS_ARBOL_3D; k++)
        arboles[k] = new c_arbol_3D(k, SEMILLAS_ARBOL_3D[k], hoja);
    c_luz* luz = new c_luz;
    Prepara_Luz_Bosque(*luz);
    luz->direccional(GL_LIGHT0);

    t_colocacion_bosque colocacion;
    colocacion.libre = En_Sendero_Bosque; // the path's walk keeps to its trail
    c_bosque* bosque = new c_bosque(ARBOLES, NUMERO_BOSQUE, Lado_Bosque(ARBOLES), colocacion);
    // Without its atlases the forest draws no trees; the walk goes on over the ground all the same.
    bosque->hornea(arboles, luz);

    Pon_Niebla_Bosque(bosque->fin_banda[BANDAS_BOSQUE - 1]);
    glEnable(GL_FOG);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
    glDisable(GL_COLOR_MATERIAL);

    int f = 0;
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
    } while (!salir);

    // The screenshot reads the back buffer, which the swap left undefined: the last frame is
    // drawn once more into it.
    Dibuja_Frame(sdl, fuente, luz, bosque, cpu_frame);
    Captura_Pantalla(RUTA_CAPTURA);
    delete bosque;
    delete luz;
    for (int k = TIPOS_ARBOL_3D - 1; k >= 0; k--)
        delete arboles[k];
    delete hoja;
    delete fuente;
    delete sdl;
    return 0;
}
