// Ritmo: the pacing of the real frame controller running the real scene.
//
// Sets the demonstration up as its main function does, puts the X pointer over a tree (so the
// outline is drawn, as when a user points at one), then runs the program's own loop for a number
// of frames (one whole cycle of the eight modes, 1008, unless a number is given) and prints, as
// one JSON object on standard output: the start-up time up to the first frame, the period
// between the ends of consecutive frames (mean, median, 99th percentile, longest, by the
// steady clock and by SDL's ticks), the frames that came late (their wait found the due tick
// already passed and restarted the schedule), the drawing time of a frame up to termina, and
// the processor time of the whole process (every thread, the renderer's too) per frame and as a
// share of one core, and the drawing and processor time of the frames of each mode. When the
// environment variable IMPOSTORES_LANZAMIENTO_NS holds the wall-clock time (nanoseconds since the
// epoch) at which the program was launched, the start-up is also given from the launch, so that
// loading the program and its libraries counts. The processor time of the process up to the end
// of its first frame is given too: the start-up's own work, which waits for a core on a shared
// machine do not count. Nothing is asserted.
#include "Soporte_Bench.h"

#include "Entrada_X.h"
#include "Ventana_SDL.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <vector>

typedef std::chrono::steady_clock t_reloj;

static const int FRAMES_CICLO = 1008; // the eight modes once: 125 + 7 x 126 + 1

// The frames of one mode: how many, their drawing time up to termina, their processor time.
struct t_por_modo {
    int frames = 0;
    double dibujo_ms = 0, cpu_ms = 0;
};

// Milliseconds from a to b.
static double Ms(t_reloj::time_point a, t_reloj::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

// Processor time of the whole process so far, user and system, in milliseconds.
static double Cpu_Ms() {
    rusage uso;
    getrusage(RUSAGE_SELF, &uso);
    return (uso.ru_utime.tv_sec + uso.ru_stime.tv_sec) * 1000.0 +
           (uso.ru_utime.tv_usec + uso.ru_stime.tv_usec) / 1000.0;
}

// The value below which the given share of the sorted values lie.
static double Percentil(std::vector<double> v, double fraccion) {
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(fraccion * v.size()));
    return v[i];
}

static double Media(const std::vector<double>& v) {
    double s = 0;
    for (double x : v)
        s += x;
    return s / v.size();
}

// One frame of the program's loop; returns termina's result and the time up to termina.
static bool Frame(t_demo& d, double& dibujo_ms) {
    const t_reloj::time_point t = t_reloj::now();
    d.sdl->empieza();
    Avanza_Modo(d.escena.angulo, d.escena.modo);
    Dibuja_Escena(d.escena, *d.sdl);
    Dibuja_Contorno(d.escena);
    Superpone_Info(d.sdl, d.fuente, d.escena.modo);
    dibujo_ms = Ms(t, t_reloj::now());
    return d.sdl->termina();
}

// Whether the last frame wait found its due tick passed (no sleep, schedule restarted).
static bool Tarde(const c_sdl_con_opengl& sdl) {
    return sdl.t_espera == 0 || sdl.t_espera >= sdl.t_frame;
}

// Milliseconds from the launch time in IMPOSTORES_LANZAMIENTO_NS to now, or -1 without it. The
// launch time is read before the launching shell forks, so a few milliseconds of the shell's own
// are counted too.
static double Desde_Lanzamiento_Ms() {
    const char* lanzamiento = getenv("IMPOSTORES_LANZAMIENTO_NS");
    if (lanzamiento == nullptr) return -1;
    const double ahora = std::chrono::duration<double, std::nano>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    return (ahora - strtod(lanzamiento, nullptr)) / 1e6;
}

int main(int argc, char* argv[]) {
    const int frames = argc > 1 ? std::max(2, atoi(argv[1])) : FRAMES_CICLO;
    const double hasta_main = Desde_Lanzamiento_Ms();
    Entra_Directorio_Ejecucion();

    t_demo d;
    const t_reloj::time_point inicio = t_reloj::now();
    Abre_Demo(d);
    const double montaje = Ms(inicio, t_reloj::now());

    // Over the front tree, as a user pointing at it; the pointer then stays still.
    int px, py;
    Cursor_Sobre_Arbol(d);
    px = d.sdl->raton_x, py = d.sdl->raton_y;
    {
        c_entrada_x entrada(Ventana_SDL());
        entrada.mueve(px, py);
        entrada.sincroniza();
    }

    // The first frame: its drawing, less the sleep of its wait, ends the start-up.
    double ms;
    const t_reloj::time_point t = t_reloj::now();
    Frame(d, ms);
    t_reloj::time_point fin = t_reloj::now();
    const double cpu_hasta_primer_frame = Cpu_Ms();
    const double espera_primera = Tarde(*d.sdl) ? 0.0 : d.sdl->t_espera;
    const double hasta_primer_frame = montaje + Ms(t, fin) - espera_primera;
    // The set-up and the first frame as above, after loading: the pointer's placement between
    // them is the benchmark's, not the program's.
    const double desde_lanzamiento = hasta_main < 0 ? -1 : hasta_main + hasta_primer_frame;

    std::vector<double> periodos, periodos_ticks, dibujo;
    t_por_modo por_modo[NUMERO_MODOS];
    int tarde = 0, seleccionados = 0;
    Uint32 ticks = SDL_GetTicks();
    const double cpu0 = Cpu_Ms();
    const t_reloj::time_point t0 = fin;
    for (int n = 1; n < frames; n++) {
        const double cpu_antes = Cpu_Ms();
        const bool salir = Frame(d, ms);
        t_por_modo& m = por_modo[d.escena.modo];
        m.frames++, m.dibujo_ms += ms, m.cpu_ms += Cpu_Ms() - cpu_antes;
        dibujo.push_back(ms);
        seleccionados += d.escena.hay_seleccion;
        const t_reloj::time_point ahora = t_reloj::now();
        const Uint32 ticks_ahora = SDL_GetTicks();
        periodos.push_back(Ms(fin, ahora));
        periodos_ticks.push_back(ticks_ahora - ticks);
        tarde += Tarde(*d.sdl);
        fin = ahora, ticks = ticks_ahora;
        if (salir) break;
    }
    const double cpu = Cpu_Ms() - cpu0, pared = Ms(t0, fin);
    const int medidos = static_cast<int>(periodos.size());
    // What the frames were drawn by, for the report's machine details.
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    GLint bits_color, bits_profundidad;
    glGetIntegerv(GL_GREEN_BITS, &bits_color);
    glGetIntegerv(GL_DEPTH_BITS, &bits_profundidad);
    printf("{\n");
    printf("  \"renderer\": \"%s\",\n", renderer ? renderer : "");
    printf("  \"version_gl\": \"%s\",\n", version ? version : "");
    // 1.2.15 is the classic library; sdl12-compat numbers its releases from 1.2.50.
    const SDL_version* sdl_version = SDL_Linked_Version();
    printf("  \"version_sdl\": \"%d.%d.%d\",\n", sdl_version->major, sdl_version->minor,
           sdl_version->patch);
    printf("  \"bits_verde\": %d,\n", bits_color);
    printf("  \"bits_profundidad\": %d,\n", bits_profundidad);
    printf("  \"frames\": %d,\n", medidos);
    printf("  \"hasta_primer_frame_ms\": %.1f,\n", hasta_primer_frame);
    if (desde_lanzamiento >= 0) printf("  \"desde_lanzamiento_ms\": %.1f,\n", desde_lanzamiento);
    printf("  \"montaje_ms\": %.1f,\n", montaje);
    printf("  \"cpu_hasta_primer_frame_ms\": %.1f,\n", cpu_hasta_primer_frame);
    printf("  \"periodo_medio_ms\": %.3f,\n", Media(periodos));
    printf("  \"periodo_medio_ticks_ms\": %.3f,\n", Media(periodos_ticks));
    printf("  \"periodo_mediana_ms\": %.3f,\n", Percentil(periodos, 0.5));
    printf("  \"periodo_p99_ms\": %.3f,\n", Percentil(periodos, 0.99));
    printf("  \"periodo_max_ms\": %.3f,\n", Percentil(periodos, 1.0));
    printf("  \"frames_tarde\": %d,\n", tarde);
    printf("  \"frames_con_seleccion\": %d,\n", seleccionados);
    printf("  \"dibujo_medio_ms\": %.3f,\n", Media(dibujo));
    printf("  \"dibujo_p99_ms\": %.3f,\n", Percentil(dibujo, 0.99));
    printf("  \"cpu_por_frame_ms\": %.3f,\n", cpu / medidos);
    printf("  \"cpu_porcentaje_nucleo\": %.1f,\n", 100.0 * cpu / pared);
    printf("  \"por_modo\": [\n");
    for (int i = 0; i < NUMERO_MODOS; i++) {
        const t_por_modo& m = por_modo[i];
        const int n = std::max(1, m.frames);
        printf("    {\"modo\": %d, \"frames\": %d, \"dibujo_medio_ms\": %.3f, "
               "\"cpu_medio_ms\": %.3f}%s\n",
               i, m.frames, m.dibujo_ms / n, m.cpu_ms / n, i + 1 < NUMERO_MODOS ? "," : "");
    }
    printf("  ]\n");
    printf("}\n");
    Cierra_Demo(d);
    return 0;
}
