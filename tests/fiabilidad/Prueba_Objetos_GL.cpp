// OpenGL objects, end to end: every texture and display list a program makes is deleted before
// its frame controller shuts SDL down, shown with the counts Cuenta_GL keeps inside the real
// program while it runs and at that moment.
#include "Fiabilidad.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>

// Frames to wait for before the counts of a running program are read.
static const long CUADROS_ANTES = 10;

struct t_objetos {
    const char* programa;
    long texturas; // alive while it runs
    long listas;
};

static const t_objetos PROGRAMAS[] = {
    // The seven pictures and the font; the font's 256 lists and the scene's three.
    {"P29-Impostores", 8, 259},
    // Six face textures and the cube map; the box's list and the sphere's.
    {"ejemplo_entorno", 7, 2},
};

TEST(ObjetosGL, EveryTextureAndListIsDeletedBeforeTheFrameControllerGoes) {
    for (const t_objetos& p : PROGRAMAS) {
        SCOPED_TRACE(p.programa);
        const std::string dir = Copia_Directorio_Ejecucion();
        const std::string informe = dir + "/cuenta_gl";
        t_cuenta_gl durante;
        t_resultado r = Ejecuta_Con_Ventana(
            dir, p.programa,
            [&](c_entrada_x& x) {
                Espera_Cuadros(CUADROS_ANTES);
                durante = Lee_Cuenta_GL(informe);
                x.pulsa(XK_Escape);
            },
            LIMITE_CUELGUE_S, Entorno_Cuenta_GL(informe));
        ASSERT_TRUE(r.ventana) << r.error;
        EXPECT_EQ(0, r.estado) << r.error;
        ASSERT_GE(durante.cuadros, CUADROS_ANTES) << "the program's frames were not counted";
        EXPECT_EQ(p.texturas, durante.texturas) << "textures alive while running";
        EXPECT_EQ(p.listas, durante.listas) << "display lists alive while running";
        const t_cuenta_gl cierre = Lee_Cuenta_GL(informe);
        EXPECT_EQ(0, cierre.cierre_texturas) << "textures alive when SDL was shut down";
        EXPECT_EQ(0, cierre.cierre_listas) << "display lists alive when SDL was shut down";
    }
}
