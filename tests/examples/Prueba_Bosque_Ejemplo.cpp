// End to end: the forest example, run from a scratch copy of the run directory and driven through
// the X server. It is watched through the window's pixels that the X server holds: its walk
// changes the forest's rows frame after frame, until a camera key takes the camera over.
#include "Captura_Programa.h"
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>

// A loose bound only against a hung program: the test waits for frames, not for time.
static const double LIMITE_S = 600.0;
static const char* const CAPTURA = "/Bosque.BMP";
// Rows of the forest (below the status lines) and of the last status line, the processor time.
static const int FILA_BOSQUE = 200, FILAS_BOSQUE = 100;
static const int FILA_CPU = 96, FILAS_CPU = 16;
static const int FRAMES = 10;

// Whether a screenshot pixel is of a leaf: green above red and blue, or the birch's autumn
// orange (red well above blue), as neither the grey sky nor the brown ground is.
static bool Es_Hoja(int r, int g, int b) {
    return (g > r + 8 && g > b + 8) || (r > b + 60 && g > b + 20 && r > 150);
}

// Runs the example; maneja drives it and presses Escape. Checks the exit and gives the path of
// the screenshot.
static std::string Ejecuta_Bosque(const std::function<void(c_entrada_x&)>& maneja) {
    const std::string dir = Copia_Directorio_Ejecucion();
    t_resultado r = Ejecuta_Con_Ventana(dir, "bosque", maneja, LIMITE_S);
    EXPECT_TRUE(r.ventana) << "the example's window never appeared; stderr: " << r.error;
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    return dir + CAPTURA;
}

// The last frame: the whole window, trees in it, the forest's status lines written.
static void Comprueba_Captura(const std::string& ruta) {
    EXPECT_EQ(0, Pixeles_Distintos(ruta, ruta, 0, 0)) << "no 640 by 480 screenshot at " << ruta;
    EXPECT_GT(Pixeles_Que(ruta, 0, 120, ANCHO_VENTANA, ALTO_VENTANA - 120, Es_Hoja), 2000)
        << "few leaf-coloured pixels: no forest in the screenshot";
    // The two lines under the frame controller's five: black letters on white.
    EXPECT_GT(Pixeles_Que(ruta, 0, 80, 200, 32,
                          [](int r, int g, int b) { return r < 40 && g < 40 && b < 40; }),
              50)
        << "the forest's status lines";
}

TEST(Ejemplo_Bosque, WalksOnItsOwnAndQuitsOnEscapeWithItsScreenshot) {
    const std::string captura = Ejecuta_Bosque([](c_entrada_x& x) {
        EXPECT_EQ(FRAMES, x.espera_cambios(FILA_BOSQUE, FILAS_BOSQUE, FRAMES, LIMITE_S))
            << "the walk should move the forest frame after frame";
        x.pulsa(XK_Escape);
    });
    Comprueba_Captura(captura);
}

TEST(Ejemplo_Bosque, ACameraKeyTakesTheCameraOver) {
    const std::string captura = Ejecuta_Bosque([](c_entrada_x& x) {
        // Held for some frames, so that the frame controller sees it down.
        x.tecla(XK_d, true);
        x.espera_cambios(FILA_CPU, FILAS_CPU, 3, LIMITE_S);
        x.tecla(XK_d, false);
        x.espera_cambios(FILA_CPU, FILAS_CPU, 3, LIMITE_S);
        const std::vector<unsigned long> antes = x.lee_filas(FILA_BOSQUE, FILAS_BOSQUE);
        // Frames go on (their processor time changes the status line) ...
        EXPECT_GE(x.espera_cambios(FILA_CPU, FILAS_CPU, FRAMES, LIMITE_S), 1);
        // ... but the camera stays where the key left it.
        EXPECT_TRUE(antes == x.lee_filas(FILA_BOSQUE, FILAS_BOSQUE))
            << "the forest moved on after a camera key";
        x.pulsa(XK_Escape);
    });
    Comprueba_Captura(captura);
}
