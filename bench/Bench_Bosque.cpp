// Bench_Bosque: the forest along its fixed path, at 10,000, 100,000 and 1,000,000 trees, in a
// 640 by 480 and a 1280 by 720 view.
//
// The program opens one SDL window of 1280 by 720 with an OpenGL context (the frame
// controller's is fixed at 640 by 480) and draws each size into a viewport of that size at its
// lower-left corner, cleared through the scissor. One iteration is one frame of the path, the
// iterations the path's frames from its start to its end; a frame ends with glFinish, so the
// renderer's work is in it. Figures per run, besides Google Benchmark's own: the processor time
// of the whole process per frame (mean and 99th percentile, over the whole path and over its walk
// at eye level alone), the mean trees per band, the bytes of the forest's arrays, the resident
// memory after the run, and the time to place the trees and to bake the atlas. A second family,
// BM_Bosque_Parecido, gives no time but how closely each band covers what the true tree covers
// at a given on-screen height (see there): the figures the band ends are chosen from. The program
// takes the same start as the demonstration (freed memory kept, rasterising in the drawing thread).
// Nothing is asserted.
#include "Soporte_Bench.h"

#include "Apariencia.h"
#include "Bosque.h"
#include "Luces.h"
#include "Texturas_2D.h"

#include <SDL/SDL.h>
#include <SDL/SDL_opengl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <vector>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const int ANCHO_MAXIMO = 1280, ALTO_MAXIMO = 720;
static const unsigned int NUMERO_BOSQUE = 25;
// Frames along the path (its walk the first FIN_PASEO_CAMINO of them).
static const int FRAMES_CAMINO = 250;

//----------------------------------------------------------------------------------------------
// Module state
//----------------------------------------------------------------------------------------------

// What every run draws with: the true trees, their leaf and the light, made once.
struct t_recursos {
    c_textura_2D* hoja = nullptr;
    c_arbol_3D* arboles[TIPOS_ARBOL_3D] = {};
    c_luz* luz = nullptr;
};
static t_recursos recursos;

// The forest of the runs in progress, kept while the number of trees stays the same.
static std::unique_ptr<c_bosque> bosque;
static double colocacion_ms = 0.0, horneado_ms = 0.0;

//----------------------------------------------------------------------------------------------
// Functions
//----------------------------------------------------------------------------------------------

// Processor time of the whole process so far, in milliseconds.
static double Cpu_Ms() {
    timespec t;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1000.0 + t.tv_nsec / 1e6;
}

// Milliseconds of wall clock since an earlier reading.
static double Desde_Ms(std::chrono::steady_clock::time_point antes) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - antes)
        .count();
}

// Resident memory of the process (VmRSS), in megabytes; -1 when it cannot be read.
static double Residente_MB() {
    FILE* f = fopen("/proc/self/status", "r");
    if (f == nullptr) return -1.0;
    char linea[256];
    double kb = -1.0;
    while (fgets(linea, sizeof linea, f) != nullptr)
        if (strncmp(linea, "VmRSS:", 6) == 0) kb = atof(linea + 6);
    fclose(f);
    return kb < 0 ? -1.0 : kb / 1024.0;
}

// The value below which the given share of the values lie.
static double Percentil(std::vector<double> v, double fraccion) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<size_t>(fraccion * v.size()))];
}

static double Media(const std::vector<double>& v) {
    double s = 0.0;
    for (double x : v)
        s += x;
    return v.empty() ? 0.0 : s / v.size();
}

// The window and context, with the attributes the frame controller asks for.
static void Abre_Ventana() {
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        fprintf(stderr, "bench_bosque: SDL_Init: %s\n", SDL_GetError());
        exit(1);
    }
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    if (SDL_SetVideoMode(ANCHO_MAXIMO, ALTO_MAXIMO, 0, SDL_OPENGL) == nullptr) {
        fprintf(stderr, "bench_bosque: SDL_SetVideoMode: %s\n", SDL_GetError());
        exit(1);
    }
}

// The trees, the leaf and the light; the fixed state of the example's frames.
static void Prepara_Recursos() {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glClearColor(0.7f, 0.7f, 0.7f, 0.0f);
    glEnable(GL_FOG);
    recursos.hoja = new c_textura_2D;
    recursos.hoja->carga_2D(RUTA_HOJA, 1);
    for (int k = 0; k < TIPOS_ARBOL_3D; k++)
        recursos.arboles[k] = new c_arbol_3D(k, SEMILLAS_ARBOL_3D[k], recursos.hoja);
    recursos.luz = new c_luz;
    Prepara_Luz_Bosque(*recursos.luz);
    recursos.luz->direccional(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glEnable(GL_LIGHT0);
}

// The forest of the given number of trees on the land of lado, placed and baked unless it is
// the one kept.
static c_bosque& Bosque(int arboles, float lado) {
    if (!bosque || bosque->arboles() != arboles || bosque->lado != lado) {
        bosque.reset();
        auto t0 = std::chrono::steady_clock::now();
        t_colocacion_bosque colocacion;
        colocacion.libre = En_Sendero_Bosque;
        bosque.reset(new c_bosque(arboles, NUMERO_BOSQUE, lado, colocacion));
        colocacion_ms = Desde_Ms(t0);
        glViewport(0, 0, ANCHO_MAXIMO, ALTO_MAXIMO);
        t0 = std::chrono::steady_clock::now();
        if (!bosque->hornea(recursos.arboles, recursos.luz)) exit(1);
        horneado_ms = Desde_Ms(t0);
        Pon_Niebla_Bosque(bosque->fin_banda[BANDAS_BOSQUE - 1]);
    }
    return *bosque;
}

// One frame of the path at t in a view of ancho by alto: as the example draws it, or, for a
// sentido of -1, turned half round the land's centre (the walk heads -x, still on its trail).
static void Frame(c_bosque& b, float t, int ancho, int alto, int sentido = 1) {
    glViewport(0, 0, ancho, alto);
    glScissor(0, 0, ancho, alto);
    glEnable(GL_SCISSOR_TEST);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    Proyeccion_Escena(ancho, alto);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    float ojo[3], enfoque[3];
    Camino_Bosque(t, ojo, enfoque);
    if (sentido < 0)
        for (float* p : {ojo, enfoque}) {
            p[0] = -p[0];
            p[2] = -p[2];
        }
    gluLookAt(ojo[0], ojo[1], ojo[2], enfoque[0], enfoque[1], enfoque[2], 0.0, 1.0, 0.0);
    recursos.luz->posiciona();
    b.dibuja_suelo(COLOR_SUELO_BOSQUE);
    b.dibuja();
    glFinish();
}

// The path once: arboles trees, a view of ancho by alto; the land sized for the mean density,
// or, when a fourth figure is given, for that many trees (a denser forest); the true trees to
// the forest's own end of their band, or, when a fifth figure is given, to that many units.
static void BM_Bosque_Camino(benchmark::State& state) {
    const int arboles = static_cast<int>(state.range(0));
    const int ancho = static_cast<int>(state.range(1)), alto = static_cast<int>(state.range(2));
    const int terreno = state.range(3) > 0 ? static_cast<int>(state.range(3)) : arboles;
    c_bosque& b = Bosque(arboles, Lado_Bosque(terreno));
    const c_bosque omision(0, 1, 1.0f);
    b.fin_banda[BANDA_3D] =
        state.range(4) > 0 ? static_cast<float>(state.range(4)) : omision.fin_banda[BANDA_3D];
    std::vector<double> cpu, cpu_paseo;
    double bandas[BANDAS_BOSQUE] = {};
    int f = 0;
    for (auto _ : state) {
        const float t = static_cast<float>(f) / (FRAMES_CAMINO - 1);
        const double antes = Cpu_Ms();
        Frame(b, t, ancho, alto);
        const double ms = Cpu_Ms() - antes;
        cpu.push_back(ms);
        if (t < FIN_PASEO_CAMINO) cpu_paseo.push_back(ms);
        for (int k = 0; k < BANDAS_BOSQUE; k++)
            bandas[k] += b.arboles_banda[k];
        f++;
    }
    // The window shows the last frame drawn, for whoever watches the run.
    SDL_GL_SwapBuffers();
    state.counters["cpu_media_ms"] = Media(cpu);
    state.counters["cpu_p99_ms"] = Percentil(cpu, 0.99);
    state.counters["cpu_maximo_ms"] = Percentil(cpu, 1.0);
    state.counters["cpu_media_paseo_ms"] = Media(cpu_paseo);
    state.counters["cpu_p99_paseo_ms"] = Percentil(cpu_paseo, 0.99);
    static const char* const NOMBRES[BANDAS_BOSQUE] = {"arboles_3d", "arboles_octaedricos",
                                                       "arboles_foto", "arboles_puntos"};
    for (int k = 0; k < BANDAS_BOSQUE; k++)
        state.counters[NOMBRES[k]] = bandas[k] / std::max(f, 1);
    const double bytes = b.posicion.size() * sizeof(float) + b.escala.size() * sizeof(float) +
                         b.giro.size() * sizeof(float) + b.tipo.size() +
                         b.primero.size() * sizeof(int);
    state.counters["memoria_arrays_MB"] = bytes / (1024.0 * 1024.0);
    state.counters["residente_MB"] = Residente_MB();
    state.counters["colocacion_ms"] = colocacion_ms;
    state.counters["horneado_ms"] = horneado_ms;
}
BENCHMARK(BM_Bosque_Camino)
    ->ArgNames({"arboles", "ancho", "alto", "terreno", "fin_3d"})
    ->Args({10000, 640, 480, 0, 0})
    ->Args({10000, 1280, 720, 0, 0})
    ->Args({100000, 640, 480, 0, 0})
    ->Args({100000, 1280, 720, 0, 0})
    // The larger view with the true trees brought in to 15 units, where it keeps its budget.
    ->Args({100000, 1280, 720, 0, 15})
    ->Args({1000000, 640, 480, 0, 0})
    ->Args({1000000, 1280, 720, 0, 0})
    // A million trees on the land of 100,000: ten times as many in view.
    ->Args({1000000, 640, 480, 100000, 0})
    ->Iterations(FRAMES_CAMINO)
    ->Unit(benchmark::kMillisecond);

// The path's cost in both directions: 100,000 trees, a view of ancho by alto, the path walked
// as the example walks it (sentido 1, heading +x) or turned half round (-1, heading -x), so
// that a cost that depends on the order the cells are drawn in shows. The path is run
// RONDAS_SENTIDO times and each frame keeps its least processor time over the rounds (the
// rounds another process slowed are dropped); the figures are the mean and 99th percentile of
// those, over the whole path and over its walk, and the machine's load after the run.
static const int RONDAS_SENTIDO = 3;
static void BM_Bosque_Sentido(benchmark::State& state) {
    const int ancho = static_cast<int>(state.range(0)), alto = static_cast<int>(state.range(1));
    const int sentido = static_cast<int>(state.range(2));
    c_bosque& b = Bosque(100000, Lado_Bosque(100000));
    const c_bosque omision(0, 1, 1.0f);
    b.fin_banda[BANDA_3D] = omision.fin_banda[BANDA_3D];
    std::vector<double> cpu(FRAMES_CAMINO, 1e30);
    int f = 0;
    for (auto _ : state) {
        const int k = f % FRAMES_CAMINO;
        const double antes = Cpu_Ms();
        Frame(b, static_cast<float>(k) / (FRAMES_CAMINO - 1), ancho, alto, sentido);
        cpu[k] = std::min(cpu[k], Cpu_Ms() - antes);
        f++;
    }
    SDL_GL_SwapBuffers();
    const std::vector<double> paseo(
        cpu.begin(), cpu.begin() + static_cast<int>(FIN_PASEO_CAMINO * FRAMES_CAMINO));
    state.counters["cpu_media_ms"] = Media(cpu);
    state.counters["cpu_p99_ms"] = Percentil(cpu, 0.99);
    state.counters["cpu_media_paseo_ms"] = Media(paseo);
    state.counters["cpu_p99_paseo_ms"] = Percentil(paseo, 0.99);
    double carga = -1.0;
    if (FILE* l = fopen("/proc/loadavg", "r")) {
        if (fscanf(l, "%lf", &carga) != 1) carga = -1.0;
        fclose(l);
    }
    state.counters["carga"] = carga;
}
BENCHMARK(BM_Bosque_Sentido)
    ->ArgNames({"ancho", "alto", "sentido"})
    ->ArgsProduct({{640}, {480}, {1, -1}})
    ->ArgsProduct({{1280}, {720}, {1, -1}})
    ->Iterations(FRAMES_CAMINO* RONDAS_SENTIDO)
    ->Unit(benchmark::kMillisecond);

// The on-screen likeness of each band to the true tree: one tree of each kind, at four turns,
// drawn by the true tree and by the band at the distance where it stands altura_px pixels tall
// in a 640 by 480 view, seen level or from 45 degrees above. The two coverages are compared
// supersampled: drawn z times larger (the view narrowed z times, z = 4, 2 or 1 as the tree
// fits) and averaged over blocks of z by z pixels; the figure is the sum of the smaller
// coverage over the sum of the larger (coverage IoU), the mean and the least of the twelve.
static const float ESCALA_PARECIDO = 4.5f; // a tree 9 units tall
static const float GIROS_PARECIDO[4] = {0.0f, 1.57f, 3.14f, 4.71f};

// The fraction of each block of z by z pixels of the 640 by 480 viewport that differs from the
// clear colour.
static std::vector<float> Cobertura(int z) {
    std::vector<unsigned char> rgb(3 * 640 * 480);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, 640, 480, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
    const int w = 640 / z, h = 480 / z;
    std::vector<float> c(w * h, 0.0f);
    for (int y = 0; y < h * z; y++)
        for (int x = 0; x < w * z; x++) {
            const unsigned char* p = &rgb[3 * (y * 640 + x)];
            const bool cubierto =
                std::abs(p[0] - 179) > 8 || std::abs(p[1] - 179) > 8 || std::abs(p[2] - 179) > 8;
            c[(y / z) * w + x / z] += cubierto ? 1.0f / (z * z) : 0.0f;
        }
    return c;
}

// One tree drawn alone from the eye at distancia, looking at its centre from grados above level.
static std::vector<float> Dibuja_Solo(c_bosque& b, float distancia, float grados, int z) {
    glViewport(0, 0, 640, 480);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The scene's perspective narrowed z times.
    const double medio =
        std::atan(std::tan(0.5 * CAMPO_VERTICAL_ESCENA * M_PI / 180.0) / z) * 180.0 / M_PI;
    gluPerspective(2.0 * medio, 4.0 / 3.0, CERCA_ESCENA, LEJOS_ESCENA);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    const float a = grados * static_cast<float>(M_PI) / 180.0f;
    gluLookAt(distancia * std::cos(a), ESCALA_PARECIDO + distancia * std::sin(a), 0.0, 0.0,
              ESCALA_PARECIDO, 0.0, 0.0, 1.0, 0.0);
    recursos.luz->posiciona();
    b.dibuja();
    return Cobertura(z);
}

static double IoU_Cobertura(const std::vector<float>& a, const std::vector<float>& b) {
    double menor = 0.0, mayor = 0.0;
    for (size_t i = 0; i < a.size(); i++) {
        menor += std::min(a[i], b[i]);
        mayor += std::max(a[i], b[i]);
    }
    return mayor > 0.0 ? menor / mayor : 0.0;
}

static void BM_Bosque_Parecido(benchmark::State& state) {
    const int banda = static_cast<int>(state.range(0));
    const float altura = static_cast<float>(state.range(1));
    const float grados = static_cast<float>(state.range(2));
    static std::unique_ptr<c_bosque> solo;
    if (!solo) {
        solo.reset(new c_bosque(0, 1, 100.0f));
        if (!solo->hornea(recursos.arboles, recursos.luz)) exit(1);
    }
    const float distancia =
        Distancia_Para_Altura(2.0f * ESCALA_PARECIDO, altura, 480, CAMPO_VERTICAL_ESCENA);
    const int z = 4.0f * altura <= 400.0f ? 4 : (2.0f * altura <= 400.0f ? 2 : 1);
    glDisable(GL_FOG);
    solo->fundido = 0.0f;
    // A point as many pixels wide in the enlarged drawing as it would be in the view.
    const float punto = solo->tamano_punto;
    solo->tamano_punto = punto * z;
    double suma = 0.0, minimo = 1.0;
    int casos = 0;
    for (auto _ : state) {
        for (int k = 0; k < TIPOS_ARBOL_3D; k++)
            for (float giro : GIROS_PARECIDO) {
                solo->coloca({0.0f, 0.0f, 0.0f}, {static_cast<unsigned char>(k)}, {ESCALA_PARECIDO},
                             {giro});
                std::fill(solo->fin_banda, solo->fin_banda + BANDAS_BOSQUE, 1e5f);
                const std::vector<float> verdad = Dibuja_Solo(*solo, distancia, grados, z);
                std::fill(solo->fin_banda, solo->fin_banda + banda, 1e-3f);
                const double iou = IoU_Cobertura(verdad, Dibuja_Solo(*solo, distancia, grados, z));
                suma += iou;
                minimo = std::min(minimo, iou);
                casos++;
            }
    }
    glEnable(GL_FOG);
    solo->tamano_punto = punto;
    state.counters["distancia"] = distancia;
    state.counters["iou_media"] = suma / std::max(casos, 1);
    state.counters["iou_minima"] = minimo;
}
BENCHMARK(BM_Bosque_Parecido)
    ->ArgNames({"banda", "altura_px", "grados"})
    ->ArgsProduct({{BANDA_OCTAEDRICA, BANDA_FOTO, BANDA_PUNTOS},
                   {300, 150, 80, 40, 20, 10, 5},
                   {0, 45}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    Primeros_Pasos_Como_Programa();
    Entra_Directorio_Ejecucion();
    Abre_Ventana();
    Prepara_Recursos();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bosque.reset();
    delete recursos.luz;
    for (int k = TIPOS_ARBOL_3D - 1; k >= 0; k--)
        delete recursos.arboles[k];
    delete recursos.hoja;
    SDL_Quit();
    return 0;
}
