// Bench_Frame: what one frame of the demonstration costs, part by part.
//
// For each of the eight modes: the full frame without the wait (scene with the picking's depth
// reads, outline, overlay), the same frame without the depth reads (the floor the picking adds
// to), the same frame reading the depth once between trees instead of twice (what sharing a read
// would save), and the trees alone. Then the ground alone, the overlay alone, the presentation
// (flush and buffer swap), one depth read on its own, and one impostor transform of each kind.
// Every figure is printed; nothing is asserted.
#include "Soporte_Bench.h"

#include "Impostores.h"
#include "SDL_con_OpenGL.h"

#include <SDL/SDL_opengl.h>
#include <benchmark/benchmark.h>

//----------------------------------------------------------------------------------------------
// Frames per mode
//----------------------------------------------------------------------------------------------

// Fixes the mode for a benchmark, with the light where the mode's first frame puts it, and
// draws one picking frame so that the outline of the floor frames is the full frame's.
static t_demo& Demo_En_Modo(int modo) {
    t_demo& d = Demo();
    d.escena.modo = modo;
    d.escena.angulo = DOS_PI;
    Frame_Completo(d);
    return d;
}

// A frame benchmark for each mode: milliseconds by the wall clock, with the processor time of
// every thread of the process (the renderer's too).
static void Por_Modo(benchmark::internal::Benchmark* b) {
    b->DenseRange(0, NUMERO_MODOS - 1)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->MeasureProcessCPUTime();
}

// Records whether the picking found a tree under the cursor, so the figures show it was drawn.
static void Anota_Seleccion(benchmark::State& estado, const t_escena& e) {
    estado.counters["seleccion"] = e.hay_seleccion ? 1 : 0;
}

static void BM_Frame_Completo(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(static_cast<int>(estado.range(0)));
    for (auto _ : estado)
        Frame_Completo(d);
    Anota_Seleccion(estado, d.escena);
}
BENCHMARK(BM_Frame_Completo)->Apply(Por_Modo);

static void BM_Frame_Sin_Lecturas(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(static_cast<int>(estado.range(0)));
    for (auto _ : estado)
        Frame_Sin_Lecturas(d);
}
BENCHMARK(BM_Frame_Sin_Lecturas)->Apply(Por_Modo);

// The picking with one read between consecutive trees: the read after a tree is the read
// before the next, as nothing is drawn between them. Not what the program does; measured to
// show what the second read of each pair costs.
static void Dibuja_Campo_Lectura_Compartida(t_demo& d) {
    t_escena& e = d.escena;
    Dibuja_Luz_Y_Suelo(e);
    e.hay_seleccion = false;
    float antes, despues;
    d.sdl->profundidad(antes);
    const int arboles = Numero_Arboles(e);
    for (int k = 0; k < arboles; k++, antes = despues) {
        Dibuja_Arbol(e, k);
        d.sdl->profundidad(despues);
        if (antes > despues) {
            e.hay_seleccion = true;
            Posicion_Arbol(e, k, e.seleccion_x, e.seleccion_z);
        }
    }
}

static void BM_Frame_Lectura_Compartida(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        d.sdl->empieza();
        Dibuja_Campo_Lectura_Compartida(d);
        Dibuja_Contorno(d.escena);
        Superpone_Info(d.sdl, d.fuente, d.escena.modo);
        glFinish();
    }
    Anota_Seleccion(estado, d.escena);
}
BENCHMARK(BM_Frame_Lectura_Compartida)->Apply(Por_Modo);

//----------------------------------------------------------------------------------------------
// Parts of a frame
//----------------------------------------------------------------------------------------------

// The overlay over a cleared frame: title, four status lines and the longest caption.
static void BM_Superposicion(benchmark::State& estado) {
    t_demo& d = Demo();
    for (auto _ : estado) {
        d.sdl->empieza();
        Superpone_Info(d.sdl, d.fuente, NUMERO_MODOS - 1);
        glFinish();
    }
}
BENCHMARK(BM_Superposicion)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The light and the ground alone over a cleared frame: what every mode draws before its trees.
static void BM_Suelo(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(0);
    for (auto _ : estado) {
        d.sdl->empieza();
        Dibuja_Luz_Y_Suelo(d.escena);
        glFinish();
    }
}
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// The mode's 36 trees alone over a cleared frame, without the ground and the reads.
static void BM_Arboles(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(static_cast<int>(estado.range(0)));
    for (auto _ : estado) {
        d.sdl->empieza();
        for (int k = 0; k < Numero_Arboles(d.escena); k++)
            Dibuja_Arbol(d.escena, k);
        glFinish();
    }
}
BENCHMARK(BM_Arboles)->Apply(Por_Modo);

// What termina does besides input and the wait: flush and present the frame.
static void BM_Presentacion(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(0);
    for (auto _ : estado) {
        glFlush();
        SDL_GL_SwapBuffers();
        glFinish();
    }
    (void)d;
}
BENCHMARK(BM_Presentacion)->Unit(benchmark::kMillisecond)->UseRealTime()->MeasureProcessCPUTime();

// One depth read under the cursor with nothing left to draw: the call itself.
static void BM_Lectura_Profundidad(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(0);
    float valor = 0.0f;
    for (auto _ : estado) {
        d.sdl->profundidad(valor);
        benchmark::DoNotOptimize(valor);
    }
}
BENCHMARK(BM_Lectura_Profundidad)->Unit(benchmark::kMicrosecond);

// One tree drawn and then a depth read: the read waits for the tree's drawing to finish.
static void BM_Arbol_Y_Lectura(benchmark::State& estado) {
    t_demo& d = Demo_En_Modo(3);
    d.sdl->empieza();
    float valor = 0.0f;
    for (auto _ : estado) {
        Dibuja_Arbol(d.escena, 0);
        d.sdl->profundidad(valor);
        benchmark::DoNotOptimize(valor);
    }
}
BENCHMARK(BM_Arbol_Y_Lectura)->Unit(benchmark::kMicrosecond);

//----------------------------------------------------------------------------------------------
// Impostor transforms
//----------------------------------------------------------------------------------------------

static const float PUNTO_LUZ[3] = {4.0f, 4.0f, 0.0f};

// The five transforms, each reading and loading the model-view matrix once.
static void Impostor(int cual) {
    float punto[3] = {PUNTO_LUZ[0], PUNTO_LUZ[1], PUNTO_LUZ[2]};
    switch (cual) {
    case 0:
        Impostor_Esferico();
        break;
    case 1:
        Impostor_Cilindrico();
        break;
    case 2:
        Impostor_Cilindrico_Tumbado();
        break;
    case 3:
        Impostor_Esferico(punto);
        break;
    default:
        Impostor_Cilindrico(punto);
        break;
    }
}

// One transform under the program's camera, at a tree's place, between push and pop.
static void BM_Impostor(benchmark::State& estado) {
    t_demo& d = Demo();
    d.sdl->empieza();
    const int cual = static_cast<int>(estado.range(0));
    for (auto _ : estado) {
        glPushMatrix();
        glTranslatef(1.0f, 0.0f, 3.0f);
        Impostor(cual);
        glPopMatrix();
    }
}
BENCHMARK(BM_Impostor)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The push, translation and pop alone, which the figures above include.
static void BM_Impostor_Marco(benchmark::State& estado) {
    t_demo& d = Demo();
    d.sdl->empieza();
    for (auto _ : estado) {
        glPushMatrix();
        glTranslatef(1.0f, 0.0f, 3.0f);
        glPopMatrix();
    }
}
BENCHMARK(BM_Impostor_Marco)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
