// SDL_con_OpenGL: start-up, capability record, default 3D state and the frame itself.
//
// The constructor brings SDL up and opens the window (Inicia_SDL_con_GL), then fills the
// frame controller's defaults. Each frame is empieza() ... termina(); termina presents the frame,
// reads the input and waits out the rest of the frame period (40 ms unless the caller chose).
//
// Under X, a lost connection to the server (the server ended, the window killed) ends the
// process at once with one line and status 1, and a video driver that shows no window (SDL 2's
// offscreen and dummy drivers, where sdl12-compat falls back when no display opens) counts as a
// video mode that cannot be had.
//
// Needs: SDL 1.2, OpenGL 1.x with GLU, the image module (Lee_Imagen, getpixel, the data folder),
// Xlib under X.
#include "SDL_con_OpenGL.h"
#include "Camara.h"
#include "Archivo_Imagen.h"
#include "Datos.h"
#include "Mirror.h"

#include <SDL/SDL_opengl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(IMPOSTORES_X11)
#include <SDL/SDL_syswm.h>
#include <X11/Xlib.h>
#endif

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

const char* const RUTA_ICONO = "Imagen/Icono/Icono.png";

// The largest icon a window manager draws. A larger picture is handed over scaled down to it: SDL
// 2 sends the icon to the X server in one request, which the server refuses from 2048 by 2048.
static const int LADO_MAXIMO_ICONO = 256;

static const char* const FALLA_MODO = "No se pudo iniciar el modo de pantalla: ";
static const char* const CONEXION_PERDIDA = "Se perdio la conexion con la pantalla: ";

// SDL 2's video drivers that draw into memory alone; sdl12-compat falls back to them when no
// display can be opened, and the program would run for ever with no window anyone can see.
static const char* const DRIVERS_SIN_VENTANA[] = {"offscreen", "dummy"};

// Free memory kept at the top of the heap before any is returned to the system: more than the
// renderer frees within a frame (a few megabytes, measured by bench_frame).
static const int MEMORIA_RETENIDA = 32 * 1024 * 1024;

// Blocks below this size come from the heap rather than from a mapping of their own. Setting
// the trim threshold switches off glibc's adaptive mapping threshold, which would otherwise
// have risen past the renderer's buffers of several megabytes; left at its 128 KiB start, each
// such buffer would be mapped and unmapped, its pages faulted in, on every frame.
static const int MAPEO_MINIMO = 32 * 1024 * 1024;

// The four extensions whose presence the frame controller records, in the order they are tested.
static const char* const NOMBRES_EXTENSIONES[4] = {
    "GL_ARB_texture_cube_map",
    "GL_ARB_multitexture",
    "GL_ARB_texture_env_combine",
    "GL_ARB_texture_env_dot3",
};

SDL_Surface* c_sdl_con_opengl::pantalla = NULL;

//----------------------------------------------------------------------------------------------
// Start-up
//----------------------------------------------------------------------------------------------

// glibc returns the free top of its heap to the system as soon as it exceeds 128 KiB, and maps
// blocks from 128 KiB up on their own; other C libraries keep their own policy.
void Retiene_Memoria_Libre() {
#if defined(__GLIBC__)
    mallopt(M_TRIM_THRESHOLD, MEMORIA_RETENIDA);
    mallopt(M_MMAP_THRESHOLD, MAPEO_MINIMO);
#endif
}

// llvmpipe reads LP_NUM_THREADS when it creates its screen; 0 means no rasterising threads.
void Rasteriza_En_Este_Hilo() {
#if defined(__unix__)
    setenv("LP_NUM_THREADS", "0", 0);
#endif
}

// A descriptor 0, 1 or 2 that the program was started without is opened on /dev/null. Left
// closed, the next file opened takes its number: the X connection would become standard error,
// and a diagnostic written there would go into the X protocol stream and stall the window.
static void Abre_Descriptores_Estandar() {
    for (int fd = 0; fd <= 2; fd++) {
        if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // The lowest free number: fd itself, since those below it are open by now.
        const int nulo = open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (nulo >= 0 && nulo != fd) {
            dup2(nulo, fd);
            close(nulo);
        }
    }
}

// A diagnostic written into a pipe that nobody reads any more (2>&1 | head -1) would end the run
// by SIGPIPE; ignored, the write only fails. A program that set its own disposition keeps it.
static void Ignora_Tubos_Cerrados() {
    struct sigaction actual;
    if (sigaction(SIGPIPE, NULL, &actual) != 0) return;
    if ((actual.sa_flags & SA_SIGINFO) == 0 && actual.sa_handler == SIG_DFL)
        signal(SIGPIPE, SIG_IGN);
}

// Bits set in a channel mask.
static int Bits_Mascara(Uint32 mascara) {
    int bits = 0;
    for (; mascara != 0; mascara &= mascara - 1)
        bits++;
    return bits;
}

// SDL 1.2.15 asks GLX for a DirectColor visual first and then loads its colour map from an
// array of 256 entries on the stack, one entry per colour-map cell: the DirectColor visual of a
// display with 10 bits a channel has 1024 cells, and SDL_SetVideoMode overwrites its own stack.
// On such a display SDL is told to take a TrueColor visual, which has no colour map to load;
// other displays keep SDL's own choice. SDL 1.2 over SDL 2 ignores the variable.
static void Evita_DirectColor_Profundo(const SDL_PixelFormat* formato) {
    const bool profundo = Bits_Mascara(formato->Rmask) > 8 || Bits_Mascara(formato->Gmask) > 8 ||
                          Bits_Mascara(formato->Bmask) > 8;
#if defined(__unix__)
    if (profundo) setenv("SDL_VIDEO_X11_NODIRECTCOLOR", "1", 0);
#else
    (void)profundo;
#endif
}

#if defined(IMPOSTORES_X11)
// The program's X windows once the window is open: the one drawn into and, with classic SDL,
// the one around it that the window manager gets.
static Window ventanas_propias[2] = {0, 0};

// Where X protocol errors went before: Xlib's handler, which prints them and ends the process.
static int (*error_x_previo)(Display*, XErrorEvent*) = NULL;

// The display is lost to the program: one line, and the process ends at once. Xlib's own handler
// would call exit(), whose SDL_Quit then waits on the dead connection for ever under SDL 2, or
// prints its error again on classic SDL: with no display left there is nothing to shut down.
static void Pantalla_Perdida(Display* pantalla) {
    fprintf(stderr, "%s%s\n", CONEXION_PERDIDA, DisplayString(pantalla));
    fflush(stderr);
    _exit(1);
}

// Xlib calls this when the connection to the X server is lost, and it must not return.
static int Conexion_X_Perdida(Display* pantalla) {
    Pantalla_Perdida(pantalla);
    return 0;
}

// Xlib calls this for an X protocol error. One about the program's own window means the window
// was destroyed from outside (xkill closes one of classic SDL's two connections, and the other
// then draws into a window that is gone); any other error goes where it went before.
static int Error_X(Display* pantalla, XErrorEvent* error) {
    for (Window ventana : ventanas_propias)
        if (ventana != 0 && error->resourceid == ventana) Pantalla_Perdida(pantalla);
    return error_x_previo != NULL ? error_x_previo(pantalla, error) : 0;
}
#endif

// Has a lost display end the process. Set before SDL_Init: classic SDL installs its own handlers
// there and hands on to these what it does not handle itself.
static void Vigila_Conexion_Pantalla() {
#if defined(IMPOSTORES_X11)
    XSetIOErrorHandler(Conexion_X_Perdida);
    error_x_previo = XSetErrorHandler(Error_X);
#endif
}

// Records the windows that Error_X watches, once SDL has opened them.
static void Vigila_Ventana() {
#if defined(IMPOSTORES_X11)
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11) return;
    ventanas_propias[0] = info.info.x11.window;
    ventanas_propias[1] = info.info.x11.wmwindow;
#endif
}

// Whether SDL's video driver is one that shows no window.
static bool Driver_Sin_Ventana() {
    char nombre[32];
    if (SDL_VideoDriverName(nombre, sizeof nombre) == NULL) return false;
    for (const char* sin_ventana : DRIVERS_SIN_VENTANA)
        if (strcmp(nombre, sin_ventana) == 0) return true;
    return false;
}

// The mean of the icon's pixels from (x0, y0) to (x1, y1), excluded, as a pixel of destino; the
// colours weighed by their alpha, so that transparent pixels lend the edge no colour.
static Uint32 Media_Icono(SDL_Surface* icono, int x0, int y0, int x1, int y1,
                          const SDL_PixelFormat* destino) {
    double suma[4] = {0, 0, 0, 0};
    for (int y = y0; y < y1; y++) {
        for (int x = x0; x < x1; x++) {
            Uint8 r, g, b, a;
            SDL_GetRGBA(getpixel(icono, x, y), icono->format, &r, &g, &b, &a);
            suma[0] += r * a;
            suma[1] += g * a;
            suma[2] += b * a;
            suma[3] += a;
        }
    }
    const double n = static_cast<double>(x1 - x0) * (y1 - y0);
    const double alfa = suma[3] > 0 ? suma[3] : 1;
    return SDL_MapRGBA(
        destino, static_cast<Uint8>(suma[0] / alfa + 0.5), static_cast<Uint8>(suma[1] / alfa + 0.5),
        static_cast<Uint8>(suma[2] / alfa + 0.5), static_cast<Uint8>(suma[3] / n + 0.5));
}

// The icon as the window system gets it: the picture itself when it fits LADO_MAXIMO_ICONO, or
// a copy scaled down to it with its shape kept, each pixel the mean of those it covers. NULL
// when the copy cannot be made. The surface returned is the caller's.
static SDL_Surface* Icono_Para_Ventana(SDL_Surface* icono) {
    const int lado = icono->w > icono->h ? icono->w : icono->h;
    if (lado <= LADO_MAXIMO_ICONO) return icono;
    // A very thin picture keeps at least one pixel across.
    const int ancho = std::max(1, icono->w * LADO_MAXIMO_ICONO / lado);
    const int alto = std::max(1, icono->h * LADO_MAXIMO_ICONO / lado);
    SDL_Surface* copia = SDL_CreateRGBSurface(SDL_SWSURFACE, ancho, alto, 32, MASCARA_ROJO,
                                              MASCARA_VERDE, MASCARA_AZUL, MASCARA_ALFA);
    if (copia == NULL) return NULL;
    for (int y = 0; y < alto; y++) {
        const int y0 = static_cast<int>(static_cast<long>(y) * icono->h / alto);
        const int y1 = static_cast<int>(static_cast<long>(y + 1) * icono->h / alto);
        for (int x = 0; x < ancho; x++) {
            const int x0 = static_cast<int>(static_cast<long>(x) * icono->w / ancho);
            const int x1 = static_cast<int>(static_cast<long>(x + 1) * icono->w / ancho);
            setpixel(copia, x, y, Media_Icono(icono, x0, y0, x1, y1, copia->format));
        }
    }
    return copia;
}

// Writes a start-up failure line; ends the process unless the caller takes failures back. SDL_Quit
// runs from atexit.
static bool Falla_Inicio(const t_ajustes_marco& ajustes, const char* mensaje, const char* detalle) {
    fprintf(stderr, "%s%s\n", mensaje, detalle);
    fflush(stderr);
    if (ajustes.sale_si_falla) exit(1);
    return false;
}

// Brings SDL up with the demonstration's window; every failure ends the process.
void Inicia_SDL_con_GL() {
    Inicia_SDL_con_GL(t_ajustes_marco());
}

// Brings SDL up and opens the OpenGL window, in the order the window system expects.
bool Inicia_SDL_con_GL(const t_ajustes_marco& ajustes) {
    Abre_Descriptores_Estandar();
    Ignora_Tubos_Cerrados();
    // Registered before SDL_Init so that every exit below shuts SDL down too.
    atexit(SDL_Quit);
    Vigila_Conexion_Pantalla();

    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER) < 0)
        return Falla_Inicio(ajustes, "No se pudo iniciar la libreria SDL: ", SDL_GetError());

    const SDL_VideoInfo* info = SDL_GetVideoInfo();
    if (info == NULL)
        return Falla_Inicio(ajustes, "No se pudo obtener el VideoInfo: ", SDL_GetError());

    // Only 16 and 32 bits are taken from the display; anything else opens at 16.
    int profundidad = info->vfmt->BitsPerPixel;
    if (profundidad != 16 && profundidad != 32) profundidad = 16;

    // Double buffering is asked for through the GL attribute, never with SDL_DOUBLEBUF.
    Uint32 banderas = SDL_OPENGL | SDL_HWPALETTE;
    if (info->hw_available) banderas |= SDL_HWSURFACE;

    Evita_DirectColor_Profundo(info->vfmt);

    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 1);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);

    // A window nobody can see is a video mode the program cannot get.
    if (Driver_Sin_Ventana())
        return Falla_Inicio(ajustes, FALLA_MODO, "no display to open a window on");
    // SDL would take a zero size as the display's and a negative one as a huge one.
    if (ajustes.ancho < 1 || ajustes.alto < 1)
        return Falla_Inicio(ajustes, FALLA_MODO, "window size below one pixel");
    c_sdl_con_opengl::pantalla =
        SDL_SetVideoMode(ajustes.ancho, ajustes.alto, profundidad, banderas);
    if (c_sdl_con_opengl::pantalla == NULL)
        return Falla_Inicio(ajustes, FALLA_MODO, SDL_GetError());
    Vigila_Ventana();

    SDL_WM_SetCaption(ajustes.titulo, NULL);

    if (SDL_EnableKeyRepeat(1, 30) != 0)
        return Falla_Inicio(ajustes, "Falla activando repeticion de teclas: ", SDL_GetError());

    if (ajustes.icono == NULL) return true;
    // The icon, when there is one, is mandatory; the message names the path, not the library's
    // error. The framework's own icon is looked up in its data folder; a caller's path means what
    // it says.
    const std::string ruta_icono =
        strcmp(ajustes.icono, RUTA_ICONO) == 0 ? Ruta_Datos(RUTA_ICONO) : ajustes.icono;
    SDL_Surface* icono = Lee_Imagen(ruta_icono.c_str(), IMAGEN_SUPERFICIE, NULL);
    SDL_Surface* para_ventana = icono != NULL ? Icono_Para_Ventana(icono) : NULL;
    if (para_ventana == NULL) {
        SDL_FreeSurface(icono);
        return Falla_Inicio(ajustes, "No se pudo cargar: ", ruta_icono.c_str());
    }
    SDL_WM_SetIcon(para_ventana, NULL);
    if (para_ventana != icono) SDL_FreeSurface(para_ventana);
    SDL_FreeSurface(icono);
    return true;
}

// Opens the demonstration's window and sets every default of the frame controller.
c_sdl_con_opengl::c_sdl_con_opengl() : c_sdl_con_opengl(t_ajustes_marco()) {}

// Opens the caller's window and sets every default of the frame controller.
c_sdl_con_opengl::c_sdl_con_opengl(const t_ajustes_marco& ajustes) {
    // Fields that the first termina() fills in start at zero.
    memset(&evento, 0, sizeof evento);
    teclado = NULL;
    raton_botones = 0;
    raton_x = raton_y = raton_rel_x = raton_rel_y = 0;
    t_espera = 0;
    memset(texto_info, 0, sizeof texto_info);
    ancho = ajustes.ancho;
    alto = ajustes.alto;
    teclas = ajustes.teclas;

    iniciado = Inicia_SDL_con_GL(ajustes);

    t_frame = ajustes.periodo_ms;
    t_siguiente = SDL_GetTicks() + t_frame;
    srand(static_cast<unsigned>(time(NULL)));

    salir = false;
    for (int i = 0; i < 3; i++)
        rotacion[i] = 0.0f;
    posicion_camara[0] = 0.0f;
    posicion_camara[1] = 0.0f;
    posicion_camara[2] = 4.0f;
    for (int i = 0; i < 3; i++)
        enfoque_camara[i] = 0.0f;
    color_material_previo = iluminacion_previa = false;
    ver_enfoque = false;
    tam_max_cube_map = unidades_textura = 0;
    ext_cube_map = ext_multitexture = ext_env_combine = ext_env_dot3 = false;

    // Without a window there is no context to ask or to set up.
    if (pantalla == NULL) return;
    compatible();
    configuracion_3D();
}

// Shuts SDL down; the frame controller owns no OpenGL object of its own.
c_sdl_con_opengl::~c_sdl_con_opengl() {
    SDL_FreeSurface(pantalla);
    pantalla = NULL;
    SDL_Quit();
}

//----------------------------------------------------------------------------------------------
// Capability record
//----------------------------------------------------------------------------------------------

// Records the driver's cube-map size, texture units and the four extensions of interest.
void c_sdl_con_opengl::compatible() {
    // The extension string first, then the two counts.
    const char* extensiones = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    glGetIntegerv(GL_MAX_CUBE_MAP_TEXTURE_SIZE, &tam_max_cube_map);
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &unidades_textura);
    compatible(extensiones);
}

// Sets the flag of every one of the four extensions named, as a whole token, in the string.
void c_sdl_con_opengl::compatible(const char* extensiones) {
    // A driver without an extension string offers none of them.
    if (extensiones == NULL) return;

    // strtok writes into what it splits, and the driver's string must stay as it is.
    char* copia = new char[strlen(extensiones) + 1];
    strcpy(copia, extensiones);

    bool* banderas[4] = {&ext_cube_map, &ext_multitexture, &ext_env_combine, &ext_env_dot3};
    for (char* nombre = strtok(copia, " "); nombre != NULL; nombre = strtok(NULL, " ")) {
        for (int i = 0; i < 4; i++)
            if (strcmp(nombre, NOMBRES_EXTENSIONES[i]) == 0) *banderas[i] = true;
    }
    delete[] copia;
}

//----------------------------------------------------------------------------------------------
// Default 3D state
//----------------------------------------------------------------------------------------------

// Puts OpenGL in the frame controller's default 3D state.
void c_sdl_con_opengl::configuracion_3D() {
    // Light grey, the same grey as the fog.
    glClearColor(0.7f, 0.7f, 0.7f, 0.0f);
    glClearDepth(1.0);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glClearStencil(0);

    glFrontFace(GL_CCW);
    glCullFace(GL_BACK);
    glEnable(GL_CULL_FACE);

    glShadeModel(GL_SMOOTH);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);

    glViewport(0, 0, ancho, alto);

    // The aspect ratio is rounded to single precision (4/3 for the default window). The far
    // distance is negative on purpose: GLU's matrix then maps every point beyond the near plane
    // below depth 1, so nothing is clipped at a distance (the environment box's corners stand some
    // 1732 units away).
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(45.0, static_cast<double>(static_cast<float>(ancho) / alto), 0.5, -1000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();

    // Configured here, switched on by whoever needs them.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glAlphaFunc(GL_GREATER, 0.5f);

    // Fog is prepared but left off; the J key turns it on.
    color_niebla[0] = color_niebla[1] = color_niebla[2] = 0.7f;
    color_niebla[3] = 0.0f;
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogf(GL_FOG_DENSITY, 1.0f);
    glFogf(GL_FOG_START, 20.0f);
    glFogf(GL_FOG_END, 60.0f);
    glFogfv(GL_FOG_COLOR, color_niebla);
    glDisable(GL_FOG);

    glEnable(GL_COLOR_MATERIAL);
    glDisable(GL_LIGHTING);
    glDisable(GL_LIGHT0);
    glDisable(GL_LIGHT1);
    glDisable(GL_LIGHT2);
}

//----------------------------------------------------------------------------------------------
// The frame
//----------------------------------------------------------------------------------------------

// Applies the camera's look-at transform to the current (model-view) matrix.
void Mira(const float ojo[3], const float enfoque[3]) {
    gluLookAt(ojo[0], ojo[1], ojo[2], enfoque[0], enfoque[1], enfoque[2], 0.0, 1.0, 0.0);
}

// Turns the scene about the world origin: X first, then Y, then Z.
void Gira_Escena(const float rotacion[3]) {
    glRotatef(rotacion[0], 1.0f, 0.0f, 0.0f);
    glRotatef(rotacion[1], 0.0f, 1.0f, 0.0f);
    glRotatef(rotacion[2], 0.0f, 0.0f, 1.0f);
}

// Begins a frame: clears it and sets the camera and scene rotation.
void c_sdl_con_opengl::empieza() {
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    Mira(posicion_camara, enfoque_camara);
    Gira_Escena(rotacion);
}

// Ends a frame: marker, present, input, frame wait. Returns whether the user asked to quit.
bool c_sdl_con_opengl::termina() {
    if (ver_enfoque) {
        // The marker stands at the target without the scene rotation: the centre of the window.
        glLoadIdentity();
        Mira(posicion_camara, enfoque_camara);
        ver_enfoque_camara();
    }
    glFlush();
    SDL_GL_SwapBuffers();
    leer_teclado();
    espera_frame();
    return salir;
}

// Waits out the rest of the frame period with the real clock.
void c_sdl_con_opengl::espera_frame() {
    Espera_Frame(t_siguiente, t_espera, t_frame, SDL_GetTicks, SDL_Delay);
}

// The frame wait: sleep to the due tick, or restart the schedule when the frame is late.
void Espera_Frame(Uint32& t_siguiente, Uint32& t_espera, Uint32 t_frame, Uint32 (*reloj)(),
                  void (*dormir)(Uint32)) {
    // Unsigned on purpose: a frame that is late wraps to a huge remainder, above t_frame.
    Uint32 resto = t_siguiente - reloj();
    t_espera = resto;
    if (resto == 0 || resto >= t_frame) {
        // Lost time is not made up: the schedule starts again from now.
        t_siguiente = reloj() + t_frame;
    } else {
        dormir(resto);
        // Exactly one period after the previous due tick, so frames that keep up do not drift.
        t_siguiente += t_frame;
    }
}
