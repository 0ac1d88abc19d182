// An input storm, end to end: the real program under a long, random but repeatable storm of X
// input (the keys of its input table held alone and together, drags with each mouse button, the
// wheel, the toggles), then a window-manager close request. It must end with status 0, no
// diagnostic and its screenshot, while its resident memory and its live OpenGL objects stay
// flat from the first part of the run to the last. The figures are printed.
//
// Mesa's llvmpipe compiles and keeps machine code for every combination of drawing state it
// meets (fog, lighting, colour material, each light, the target marker, and with them the
// clipping case and the kind of primitive): a storm that reaches a new combination grows the
// driver's memory, not the program's. So the storm begins by walking through every combination
// of the seven toggles, one toggle per step, with other gestures in between, and the memory of
// the first part of the run after that walk is compared with the last part's. Over many minutes
// llvmpipe still meets new combinations now and then (some 12 MB in ten minutes), so the long
// run of scripts/soak.sh draws with Mesa's softpipe, which keeps no such code: there the same
// storm leaves the memory within 1 MB from the first minute to the last.
//
// The run lasts IMPOSTORES_TORMENTA_S seconds, the walk included (80 by default; scripts/soak.sh
// asks for 600), and longer when the walk leaves too little of it to compare (a loaded machine).
// The storm is drawn from a fixed start value, IMPOSTORES_TORMENTA_INICIO if given, so a run can be
// repeated event for event. Its gestures are paced by the program's frames, not by a clock: a key
// is held for a number of frames, a toggle until a frame has read it, so that a loaded machine
// slows the storm down rather than changing what the program sees.
#include "Captura_Programa.h"
#include "Fiabilidad.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

static const double DURACION_POR_DEFECTO_S = 80.0;
static const unsigned VALOR_INICIAL_POR_DEFECTO = 29;

// The part of the run compared at each end, after the walk: a minute, or a third of what is
// left of a shorter run.
static const double VENTANA_MAXIMA_S = 60.0;
// ... and at least this long: the walk takes some 60 s of the 80, and on a loaded machine, with
// frames and X round trips slowed, nearly all of them, which left no sample to compare.
static const double VENTANA_MINIMA_S = 5.0;
// Samples of memory and objects taken over the run.
static const int MUESTRAS = 60;

// Growth of resident memory allowed from the first part of the run after the walk to the last.
// The samples wander by about 2 MB, and llvmpipe's first combinations after the walk add a few
// MB more. A leak of 1 kB a frame passes this in about six minutes.
static const long CRECIMIENTO_MAXIMO_KB = 8192;
// Whether resident memory means anything in this build (see the end of the test).
#ifdef IMPOSTORES_SANEADO
static const bool MEMORIA_COMPARABLE = false;
#else
static const bool MEMORIA_COMPARABLE = true;
#endif

// The program's live OpenGL objects: seven pictures and the font; the font's 256 lists and the
// scene's three.
static const long TEXTURAS_VIVAS = 8;
static const long LISTAS_VIVAS = 259;

// Keys of the program's input table that act while held: eye, target, arrows.
static const unsigned long TECLAS_MOVIMIENTO[] = {
    XK_s, XK_x, XK_c, XK_z, XK_d,  XK_a,    XK_g,    XK_b,
    XK_n, XK_v, XK_h, XK_f, XK_Up, XK_Down, XK_Left, XK_Right,
};
// Keys that toggle a state: the target marker, fog, colour material, lighting, lights 0 to 2.
static const unsigned long TECLAS_CAMBIO[] = {XK_e, XK_j, XK_m, XK_l, XK_1, XK_2, XK_3};

static const int ANCHO = 640, ALTO = 480;

//----------------------------------------------------------------------------------------------
// The storm
//----------------------------------------------------------------------------------------------

typedef std::mt19937 t_azar;

// Set when the program stopped presenting frames (it hung or ended): the storm stops with it.
static bool sin_cuadros = false;

// Waits for n more frames of the program; notes a program that presents none any more.
static void Cuadros(long n) {
    if (!sin_cuadros && !Espera_Cuadros(n)) sin_cuadros = true;
}

// A whole number from a to b, both included.
static int Entre(t_azar& azar, int a, int b) {
    return std::uniform_int_distribution<int>(a, b)(azar);
}

template <typename T, size_t N> static T Uno_De(t_azar& azar, const T (&tabla)[N]) {
    return tabla[Entre(azar, 0, static_cast<int>(N) - 1)];
}

// One or two movement keys held together for one to seven frames.
static void Mantiene_Teclas(c_entrada_x& x, t_azar& azar) {
    const unsigned long a = Uno_De(azar, TECLAS_MOVIMIENTO);
    const unsigned long b = Entre(azar, 0, 2) == 0 ? Uno_De(azar, TECLAS_MOVIMIENTO) : a;
    x.tecla(a, true);
    if (b != a) x.tecla(b, true);
    Cuadros(Entre(azar, 1, 7));
    if (b != a) x.tecla(b, false);
    x.tecla(a, false);
}

// A toggle key held into the input read that follows the next frame, and let go while the
// program sleeps its 300 ms after the toggle, so that it acts once; then a frame drawn after.
static void Pulsa_Cambio(c_entrada_x& x, unsigned long tecla) {
    x.tecla(tecla, true);
    // The frame is presented just before the input read that sees the key held.
    Cuadros(1);
    x.tecla(tecla, false);
    Cuadros(2);
}

// One of the toggles.
static void Cambia_Estado(c_entrada_x& x, t_azar& azar) {
    Pulsa_Cambio(x, Uno_De(azar, TECLAS_CAMBIO));
}

// A few notches of the wheel, up or down.
static void Rueda(c_entrada_x& x, t_azar& azar) {
    const int boton = Entre(azar, 4, 5);
    for (int i = Entre(azar, 1, 5); i > 0; i--) {
        x.boton(boton, true);
        x.boton(boton, false);
    }
}

// A drag with the left, middle or right button across the window.
static void Arrastra(c_entrada_x& x, t_azar& azar) {
    int px = Entre(azar, 0, ANCHO - 1), py = Entre(azar, 0, ALTO - 1);
    x.mueve(px, py);
    const int boton = Entre(azar, 1, 3);
    x.boton(boton, true);
    for (int i = Entre(azar, 3, 10); i > 0; i--) {
        px = std::clamp(px + Entre(azar, -60, 60), 0, ANCHO - 1);
        py = std::clamp(py + Entre(azar, -60, 60), 0, ALTO - 1);
        x.mueve(px, py);
    }
    x.boton(boton, false);
}

// The pointer moved somewhere in the window.
static void Mueve(c_entrada_x& x, t_azar& azar) {
    x.mueve(Entre(azar, 0, ANCHO - 1), Entre(azar, 0, ALTO - 1));
}

struct t_accion {
    void (*hace)(c_entrada_x&, t_azar&);
    int peso;
};

// What the storm is made of, and how often each kind of gesture comes.
static const t_accion ACCIONES[] = {
    {Mantiene_Teclas, 35}, {Cambia_Estado, 15}, {Rueda, 15}, {Arrastra, 25}, {Mueve, 10},
};

// One gesture, chosen by the weights; without the toggles when con_cambios is false.
static void Accion(c_entrada_x& x, t_azar& azar, bool con_cambios = true) {
    int total = 0;
    for (const t_accion& a : ACCIONES)
        total += con_cambios || a.hace != Cambia_Estado ? a.peso : 0;
    int n = Entre(azar, 0, total - 1);
    for (const t_accion& a : ACCIONES) {
        if (!con_cambios && a.hace == Cambia_Estado) continue;
        if (n < a.peso) return a.hace(x, azar);
        n -= a.peso;
    }
}

// Every combination of the toggles, in the order of a Gray code: step i toggles the key of the
// lowest bit set in i, so each step changes one state and none repeats. Each toggle is followed
// by frames drawn in the new state and another gesture. tras_paso runs after each step.
static void Recorre_Estados(c_entrada_x& x, t_azar& azar, const std::function<void()>& tras_paso) {
    const int claves = sizeof TECLAS_CAMBIO / sizeof TECLAS_CAMBIO[0];
    for (unsigned i = 1; i < (1u << claves) && !sin_cuadros; i++) {
        Pulsa_Cambio(x, TECLAS_CAMBIO[__builtin_ctz(i)]);
        Accion(x, azar, false);
        Cuadros(1);
        tras_paso();
    }
}

//----------------------------------------------------------------------------------------------
// Figures
//----------------------------------------------------------------------------------------------

struct t_muestra {
    double segundos;
    long memoria_kb;
    t_cuenta_gl cuenta;
};

static double Numero_Entorno(const char* nombre, double por_defecto) {
    const char* v = getenv(nombre);
    return v && *v ? atof(v) : por_defecto;
}

// The largest resident memory among the samples taken from desde to hasta seconds.
static long Maximo(const std::vector<t_muestra>& muestras, double desde, double hasta) {
    long maximo = -1;
    for (const t_muestra& m : muestras)
        if (m.segundos >= desde && m.segundos <= hasta) maximo = std::max(maximo, m.memoria_kb);
    return maximo;
}

TEST(Tormenta, ARandomStormOfInputLeavesMemoryAndOpenGLObjectsFlat) {
    const double duracion = Numero_Entorno("IMPOSTORES_TORMENTA_S", DURACION_POR_DEFECTO_S);
    const unsigned inicio = static_cast<unsigned>(
        Numero_Entorno("IMPOSTORES_TORMENTA_INICIO", VALOR_INICIAL_POR_DEFECTO));
    const double intervalo = duracion / MUESTRAS;

    const std::string dir = Copia_Directorio_Ejecucion();
    remove((dir + "/" + NOMBRE_CAPTURA).c_str());
    const std::string informe = dir + "/cuenta_gl";
    std::vector<t_muestra> muestras;
    long acciones = 0;
    double fin_recorrido = 0, fin = duracion;

    t_resultado r = Ejecuta_Con_Ventana(
        dir, "P29-Impostores",
        [&](c_entrada_x& x) {
            // The clock starts with the first frames presented.
            t_azar azar(inicio);
            const auto comienzo = std::chrono::steady_clock::now();
            auto segundos = [&] {
                return std::chrono::duration<double>(std::chrono::steady_clock::now() - comienzo)
                    .count();
            };
            double siguiente = 0;
            auto muestrea = [&] {
                if (segundos() < siguiente) return;
                t_muestra m{segundos(), -1, Lee_Cuenta_GL(informe)};
                m.memoria_kb = Memoria_Residente_KB(m.cuenta.pid);
                muestras.push_back(m);
                siguiente += intervalo;
            };
            Recorre_Estados(x, azar, muestrea);
            fin_recorrido = segundos();
            fin = std::max(duracion, fin_recorrido + 3 * VENTANA_MINIMA_S);
            while (segundos() < fin && !sin_cuadros) {
                Accion(x, azar);
                acciones++;
                muestrea();
            }
            x.cierra();
        },
        LIMITE_CUELGUE_S, Entorno_Cuenta_GL(informe));

    printf("%8s %10s %9s %7s %8s\n", "s", "VmRSS kB", "textures", "lists", "frames");
    for (const t_muestra& m : muestras)
        printf("%8.1f %10ld %9ld %7ld %8ld\n", m.segundos, m.memoria_kb, m.cuenta.texturas,
               m.cuenta.listas, m.cuenta.cuadros);
    const t_cuenta_gl cierre = Lee_Cuenta_GL(informe);
    const double ultimo = muestras.empty() ? 0 : muestras.back().segundos;
    const double ventana = std::min(VENTANA_MAXIMA_S, (ultimo - fin_recorrido) / 3);
    const long primero_kb = Maximo(muestras, fin_recorrido, fin_recorrido + ventana);
    const long final_kb = Maximo(muestras, ultimo - ventana, ultimo);
    printf("Storm of %.0f s from the fixed start value %u: every combination of the toggles "
           "walked in the first %.0f s, then %ld random gestures; %ld frames\n",
           fin, inicio, fin_recorrido, acciones, cierre.cuadros);
    printf("Largest VmRSS %ld kB from %.0f to %.0f s, %ld kB in the last %.0f s (%+ld kB); "
           "at exit %ld textures, %ld lists alive\n",
           primero_kb, fin_recorrido, fin_recorrido + ventana, final_kb, ventana,
           final_kb - primero_kb, cierre.cierre_texturas, cierre.cierre_listas);
    fflush(stdout);

    ASSERT_TRUE(r.ventana) << r.error;
    EXPECT_TRUE(r.termino) << "still running " << LIMITE_CUELGUE_S << " s after the close request";
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    EXPECT_TRUE(Captura_Entera(dir));
    ASSERT_GE(muestras.size(), 8u);
    for (const t_muestra& m : muestras) {
        EXPECT_EQ(TEXTURAS_VIVAS, m.cuenta.texturas) << "textures alive at " << m.segundos << " s";
        EXPECT_EQ(LISTAS_VIVAS, m.cuenta.listas) << "display lists alive at " << m.segundos << " s";
        EXPECT_GT(m.memoria_kb, 0) << "no resident memory read at " << m.segundos << " s";
    }
    if (MEMORIA_COMPARABLE)
        EXPECT_LE(final_kb, primero_kb + CRECIMIENTO_MAXIMO_KB) << "resident memory grew";
    else
        printf("Memory not compared: AddressSanitizer keeps freed blocks in quarantine, so the "
               "resident memory of this build climbs until the quarantine is full.\n");
    EXPECT_EQ(0, cierre.cierre_texturas);
    EXPECT_EQ(0, cierre.cierre_listas);
    // The program kept drawing, toggles and all: every frame the storm waited for came (how
    // many a second is the machine's business).
    EXPECT_FALSE(sin_cuadros) << "the program stopped presenting frames during the storm";
}
