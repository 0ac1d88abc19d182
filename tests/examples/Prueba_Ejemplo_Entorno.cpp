// End to end: the environment example, run from a scratch copy of the run directory and driven
// through the X server.
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <cstdio>

// Runs the example in dir, turns the scene with a key and a drag, then presses Escape.
static t_resultado Ejecuta_Ejemplo(const std::string& dir) {
    t_resultado r = Ejecuta_Con_Ventana(
        dir, "ejemplo_entorno",
        [](c_entrada_x& x) {
            x.mueve(320, 240);
            x.pulsa(XK_Left);
            x.boton(1, true);
            x.mueve(380, 260);
            x.boton(1, false);
            Espera_Cuadros(2);
            x.pulsa(XK_Escape);
        },
        LIMITE_CUELGUE_S);
    EXPECT_TRUE(r.ventana) << "the example's window never appeared; stderr: " << r.error;
    return r;
}

TEST(Ejemplo, RunsWithTheGeneratedPicturesAndQuitsOnEscape) {
    t_resultado r = Ejecuta_Ejemplo(Copia_Directorio_Ejecucion());
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
}

TEST(Ejemplo, MissingPictureIsReportedOnceAndTheRunGoesOn) {
    std::string dir = Copia_Directorio_Ejecucion();
    ASSERT_EQ(0, remove((dir + "/Imagen/Entorno/positive_y.jpg").c_str()));
    t_resultado r = Ejecuta_Ejemplo(dir);
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    // The box reports it; the cube map, which cannot be made without it, says no more.
    EXPECT_EQ("Falla IMG_Load: Imagen/Entorno/positive_y.jpg\n", r.error);
}
