// Usuario: the user's program driven through the X server, and the checks of its screenshot.
#include "Usuario.h"

#include "Captura_Programa.h"

#include <SDL/SDL.h>
#include <X11/keysym.h>
#include <chrono>
#include <gtest/gtest.h>

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// Time allowed for a run that should end on the program's own control.
static const double LIMITE_S = 30.0;
static const char* const TITULO = "Programa de usuario";
static const int ANCHO = 400, ALTO = 300;
// The middle of the red square, rows counted from the top, and the side of the probed patch.
static const int X_CUADRADO = 290, Y_CUADRADO = 150, LADO_MUESTRA = 20;

//----------------------------------------------------------------------------------------------
// Running it
//----------------------------------------------------------------------------------------------

// The wheel, then the held keys until the window is gone; the keys are let go afterwards so that
// the display is left as it was found.
static void Rueda_Y_Teclas(c_entrada_x& x) {
    const unsigned long teclas[] = {XK_l, XK_1, XK_Right, XK_q};
    x.mueve(ANCHO / 2, ALTO / 2);
    for (int i = 0; i < 6; i++) {
        x.boton(4, true);
        x.boton(4, false);
    }
    for (unsigned long t : teclas)
        x.tecla(t, true);
    x.sincroniza();
    // Bounded, should the program never see its Q.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(LIMITE_S);
    while (c_entrada_x(TITULO, 0).valida() && std::chrono::steady_clock::now() < limite)
        x.sincroniza();
    for (unsigned long t : teclas)
        x.tecla(t, false);
    x.sincroniza();
}

// Runs the program from the root folder and drives it.
t_resultado Ejecuta_Usuario(const std::string& ruta, std::vector<std::string> entorno,
                            const std::string& captura) {
    entorno.push_back("USUARIO_CAPTURA=" + captura);
    return Ejecuta_Con_Ventana("/", ruta, Rueda_Y_Teclas, LIMITE_S, entorno, {}, TITULO);
}

//----------------------------------------------------------------------------------------------
// Its screenshot
//----------------------------------------------------------------------------------------------

// Size of the BMP at ruta, or 0 by 0 when it cannot be read.
static void Tamano_BMP(const std::string& ruta, int& ancho, int& alto) {
    ancho = alto = 0;
    SDL_Surface* s = SDL_LoadBMP(ruta.c_str());
    if (s == NULL) return;
    ancho = s->w;
    alto = s->h;
    SDL_FreeSurface(s);
}

// The run, the window's size, the square and the text.
void Comprueba_Usuario(const t_resultado& r, const std::string& captura, bool quieto) {
    ASSERT_TRUE(r.ventana) << "no window titled \"" << TITULO << "\"; ended: " << r.termino
                           << ", status " << r.estado << "; stderr: " << r.error;
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);

    int ancho, alto;
    Tamano_BMP(captura, ancho, alto);
    EXPECT_EQ(ANCHO, ancho);
    EXPECT_EQ(ALTO, alto);
    const long rojos = Pixeles_Que(captura, X_CUADRADO - LADO_MUESTRA / 2,
                                   Y_CUADRADO - LADO_MUESTRA / 2, LADO_MUESTRA, LADO_MUESTRA,
                                   [](int r, int g, int b) { return r > 100 && g < 40 && b < 40; });
    EXPECT_EQ(quieto ? LADO_MUESTRA * LADO_MUESTRA : 0, rojos) << "red, lit pixels of the square";
    // The text at 10, 10 from the top of a window 300 pixels high.
    const long blancos = Pixeles_Que(
        captura, 10, 10, 80, 16, [](int r, int g, int b) { return r > 200 && g > 200 && b > 200; });
    EXPECT_LE(60, blancos) << "the white text is missing from rows 10 to 25";
}
