// Bench_Inicio: the start-up work of the demonstration, up to its first frame.
//
// Each iteration does what the program does before its first frame is on the screen: the frame
// controller (SDL, the window and its OpenGL context), the font (its picture and 256 lists),
// the scene (the light, the materials, the seven pictures with the ground's mipmaps and the
// three lists), the fixed state and the camera; then the first frame, drawn, finished and
// presented. The time of an iteration is that span; the counters split it by step, in
// milliseconds. Everything is released again between iterations, outside the time measured.
// Then, with one window kept open, the parts of the scene's loading: one picture turned upside
// down, and each kind of texture load (the ground with its mipmaps, a tree's side view).
#include "Soporte_Bench.h"

#include "Fuentes_Bitmap.h"
#include "Mirror.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"

#include <SDL/SDL_image.h>

#include <SDL/SDL_opengl.h>
#include <benchmark/benchmark.h>

#include <chrono>

typedef std::chrono::steady_clock t_reloj;

// Milliseconds from a to b.
static double Ms(t_reloj::time_point a, t_reloj::time_point b) {
    return std::chrono::duration<double, std::milli>(b - a).count();
}

static void BM_Inicio(benchmark::State& estado) {
    Entra_Directorio_Ejecucion();
    Primeros_Pasos_Como_Programa();
    double ventana = 0, fuente = 0, escena = 0, primer_frame = 0;
    for (auto _ : estado) {
        t_demo d;
        const t_reloj::time_point t0 = t_reloj::now();
        d.sdl = new c_sdl_con_opengl;
        const t_reloj::time_point t1 = t_reloj::now();
        d.fuente = new c_fuente_bitmap("Fuentes/Arial_256.png");
        const t_reloj::time_point t2 = t_reloj::now();
        Crea_Escena(d.escena);
        glFinish();
        const t_reloj::time_point t3 = t_reloj::now();
        Prepara_Demo(d);
        Avanza_Modo(d.escena.angulo, d.escena.modo);
        Frame_Completo(d);
        SDL_GL_SwapBuffers();
        glFinish();
        const t_reloj::time_point t4 = t_reloj::now();
        estado.SetIterationTime(Ms(t0, t4) / 1000.0);
        ventana += Ms(t0, t1);
        fuente += Ms(t1, t2);
        escena += Ms(t2, t3);
        primer_frame += Ms(t3, t4);
        Cierra_Demo(d);
    }
    estado.counters["ventana_ms"] = benchmark::Counter(ventana, benchmark::Counter::kAvgIterations);
    estado.counters["fuente_ms"] = benchmark::Counter(fuente, benchmark::Counter::kAvgIterations);
    estado.counters["escena_ms"] = benchmark::Counter(escena, benchmark::Counter::kAvgIterations);
    estado.counters["primer_frame_ms"] =
        benchmark::Counter(primer_frame, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_Inicio)->UseManualTime()->Iterations(10)->Unit(benchmark::kMillisecond);

// The upside-down copy pixel by pixel through setpixel and getpixel, as MirrorSurfaceX made it
// before it copied whole rows: kept here to measure what the change bought, in the same run.
static SDL_Surface* Espejo_Pixel_A_Pixel(SDL_Surface* fuente) {
    const SDL_PixelFormat* f = fuente->format;
    SDL_Surface* destino =
        SDL_CreateRGBSurface(SDL_HWSURFACE, fuente->w, fuente->h, f->BitsPerPixel, f->Rmask,
                             f->Gmask, f->Bmask, f->Amask);
    for (int i = 0; i < fuente->h; i++)
        for (int j = 0; j < fuente->w; j++)
            setpixel(destino, j, i, getpixel(fuente, j, fuente->h - 1 - i));
    return destino;
}

// The upside-down copy that every picture goes through before its upload, the program's
// (argument 0) and the former pixel loop (argument 1), on a tree's 256 by 256 RGBA picture.
static void BM_Espejo(benchmark::State& estado) {
    Demo();
    SDL_Surface* imagen = IMG_Load("Imagen/Arboles/Arbol_1.png");
    const bool antes = estado.range(0) == 1;
    for (auto _ : estado) {
        SDL_Surface* copia = antes ? Espejo_Pixel_A_Pixel(imagen) : MirrorSurfaceX(imagen);
        SDL_FreeSurface(copia);
    }
    estado.SetLabel(antes ? "pixel a pixel" : "MirrorSurfaceX");
    estado.counters["pixeles"] = imagen->w * imagen->h;
    SDL_FreeSurface(imagen);
}
BENCHMARK(BM_Espejo)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// One texture load of the scene: 0 the ground with its mipmaps, 1 a tree's side view.
static void BM_Carga_Textura(benchmark::State& estado) {
    Demo();
    const bool suelo = estado.range(0) == 0;
    for (auto _ : estado) {
        c_textura_2D textura;
        if (suelo)
            textura.carga_2DMipmaps("Imagen/Arboles/Tierra_Cuarteada_2.jpg", 3);
        else
            textura.carga_2D("Imagen/Arboles/Arbol_1.png", 1);
        glFinish();
    }
}
BENCHMARK(BM_Carga_Textura)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
