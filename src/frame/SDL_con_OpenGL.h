// SDL_con_OpenGL: the frame controller.
//
// Owns the SDL 1.2 window and its OpenGL context, the camera (eye, target and three scene
// rotation angles), the keyboard and mouse state, the frame pacing, the default 3D state, the 2D
// overlay with its status lines, and the screen capture. An application creates exactly one,
// before any other object that holds OpenGL names, and destroys it last. Its window size, title,
// icon, frame period, built-in keys and what a start-up failure does are the caller's to choose
// (t_ajustes_marco); the defaults are the demonstration's: 640 by 480, "Quelvaro.", its icon,
// 40 ms, every key, and a failure ends the process.
//
// Needs: SDL 1.2, OpenGL 1.x, GLU; the image module (capture) and the text module (status
// lines).
#ifndef SDL_CON_OPENGL_H
#define SDL_CON_OPENGL_H

#include <SDL/SDL.h>

class c_fuente_bitmap;

// The default window size in pixels; a window keeps its size for the whole run.
const int ANCHO_VENTANA = 640;
const int ALTO_VENTANA = 480;

// The window icon, looked up in the framework's data folder (Datos.h).
extern const char* const RUTA_ICONO;

// What a program chooses of its frame controller. Each field starts at the demonstration's value,
// so a default-made set of settings gives the demonstration's window.
struct t_ajustes_marco {
    int ancho = ANCHO_VENTANA; // window size in pixels
    int alto = ALTO_VENTANA;
    const char* titulo = "Quelvaro."; // window caption
    const char* icono = RUTA_ICONO;   // read through Ruta_Datos; NULL: no icon at all
    Uint32 periodo_ms = 40;           // frame period of termina()
    bool teclas = true; // the built-in keys, drags and wheel act (Escape and closing always quit)
    bool sale_si_falla = true; // a start-up failure ends the process with status 1; false: it is
                               // reported on standard error alike and the constructor returns
                               // with iniciado false
};

// Opens SDL, the window and its OpenGL context; ends the process with status 1 on failure.
// Standard descriptors the process was started without are first opened on /dev/null.
void Inicia_SDL_con_GL();
// The same with the caller's window; with sale_si_falla false a failure writes its line and
// returns false instead of ending the process.
bool Inicia_SDL_con_GL(const t_ajustes_marco& ajustes);

// Keeps memory that the process frees for its next use instead of handing it back to the system
// at once, blocks of several megabytes included (they come from the heap, not from mappings of
// their own). Mesa's software renderer allocates and frees its working buffers many times a
// frame; returned to the system, their pages are faulted in again on every frame, which costs
// more than the drawing. Called once, first of all, by an application's main function.
void Retiene_Memoria_Libre();

// Has Mesa's software renderer (llvmpipe) rasterise in the thread that draws instead of handing
// each batch to threads of its own, unless the environment already chooses (LP_NUM_THREADS).
// For an application that reads the framebuffer many times a frame: every read waits for the
// batch drawn before it, and each such hand-off costs more than the parallel drawing of a small
// batch saves. The pixels are the same; other drivers ignore the setting. Called before the
// frame controller is created, which loads the driver.
void Rasteriza_En_Este_Hilo();

// One step of the frame wait, given the clock and the sleep to use. The frame controller passes
// SDL_GetTicks and SDL_Delay; tests pass their own readings.
void Espera_Frame(Uint32& t_siguiente, Uint32& t_espera, Uint32 t_frame, Uint32 (*reloj)(),
                  void (*dormir)(Uint32));

// Saves the current OpenGL viewport as a 24-bit BMP file, top row first: the whole file or, when
// it cannot be written whole (a full disk), nothing, and an earlier file of that name stays.
void Captura_Pantalla(const char* ruta);

class c_sdl_con_opengl {
  public:
    static SDL_Surface* pantalla;

    int tam_max_cube_map;
    int unidades_textura;
    bool ext_cube_map;
    bool ext_multitexture;
    bool ext_env_combine;
    bool ext_env_dot3;
    bool ver_enfoque;
    SDL_Event evento;
    Uint8* teclado;
    Uint8 raton_botones;
    int raton_x, raton_y;
    int raton_rel_x, raton_rel_y;
    bool salir;
    bool color_material_previo;
    bool iluminacion_previa;
    Uint32 t_frame;
    Uint32 t_siguiente;
    Uint32 t_espera;
    float rotacion[3];
    float posicion_camara[3];
    float enfoque_camara[3];
    char texto_info[80];
    float color_niebla[4];
    int ancho, alto; // the window's size in pixels
    bool teclas;     // whether the built-in keys, drags and wheel act
    bool iniciado;   // the window, its context and its icon are up (false only after a failure
                     // with sale_si_falla off; then delete the controller and go no further)

    // The demonstration's window; any start-up failure ends the process.
    c_sdl_con_opengl();
    // The caller's window.
    explicit c_sdl_con_opengl(const t_ajustes_marco& ajustes);
    ~c_sdl_con_opengl();
    c_sdl_con_opengl(const c_sdl_con_opengl&) = delete;
    c_sdl_con_opengl& operator=(const c_sdl_con_opengl&) = delete;

    // Start-up and per-frame work.
    void compatible();
    void compatible(const char* extensiones);
    void configuracion_3D();
    void empieza();
    // A frame begun with a background: depth alone cleared (the background fills the view, what
    // it leaves undrawn keeps its colour), the camera set, fondo(datos) called under the camera
    // alone so that what it draws stays fixed in the world, then the scene rotation. With fondo
    // NULL, empieza(). An environment box: empieza(Muestra_Entorno, entorno) (Entorno.h).
    void empieza(void (*fondo)(void*), void* datos);
    bool termina();
    void espera_frame();

    // Input and camera control.
    void leer_teclado();
    void ver_enfoque_camara();
    void profundidad(float& valor) const;

    // 2D overlay and status lines.
    void empieza_ortho_2D();
    void termina_ortho_2D();
    char* info_t_espera_frames();
    char* info_posicion();
    char* info_rotacion();
    char* info_estados();
    void ver_info(c_fuente_bitmap* fuente, const char* titulo);
};

#endif
