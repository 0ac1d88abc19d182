// End to end: the forest example, run from a scratch copy of the run directory and driven through
// the X server. It is watched through the window's pixels that the X server holds: its walk
// changes the forest's rows frame after frame, until a camera key takes the camera over. A model
// nobody here wrote makes a forest of its own, baked by impostores-hornea with no display or by
// the example itself; what the example cannot use ends it with one line.
#include "Captura_Programa.h"
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>

#include <filesystem>
#include <fstream>

// A loose bound only against a hung program: the test waits for frames, not for time.
static const double LIMITE_S = 600.0;
static const char* const CAPTURA = "/Bosque.BMP";
static const char* const TITULO = "Bosque";
// Rows of the forest (below the status lines) and of the last status line, the processor time.
static const int FILA_BOSQUE = 200, FILAS_BOSQUE = 100;
static const int FILA_CPU = 96, FILAS_CPU = 16;
static const int FRAMES = 10;

// The switch table's header, as the laboratory writes it.
static const char* const CABECERA_CAMBIO =
    "receta\tmodelo\taltura\tiou_260\tiou_128\tiou_64\tiou_32\n";

// Whether a screenshot pixel is of a leaf: green above red and blue, or the birch's autumn
// orange (red well above blue), as neither the grey sky nor the brown ground is.
static bool Es_Hoja(int r, int g, int b) {
    return (g > r + 8 && g > b + 8) || (r > b + 60 && g > b + 20 && r > 150);
}

// Runs the example in dir (a scratch copy of the run directory by default) with the arguments;
// maneja drives it and presses Escape. Checks the exit and gives the path of the screenshot.
static std::string Ejecuta_Bosque(const std::function<void(c_entrada_x&)>& maneja,
                                  const std::vector<std::string>& argumentos = {},
                                  std::string dir = "") {
    if (dir.empty()) dir = Copia_Directorio_Ejecucion();
    t_resultado r = Ejecuta_Con_Ventana(dir, "bosque", maneja, LIMITE_S, {}, argumentos, TITULO);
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

//----------------------------------------------------------------------------------------------
// A model of the user's
//----------------------------------------------------------------------------------------------

// Khronos's textured box, as Debian's assimp-testmodels ships it: a cube with a picture of a
// light blue sky and green hills on every face, colours none of the project's trees, its ground
// or its sky has.
static const char* const CAJA = "/usr/share/assimp/models/glTF2/BoxTextured-glTF/BoxTextured.gltf";

// Whether a screenshot pixel is of the box's sky: blue well above red, above green.
static bool Es_Cielo_Caja(int r, int g, int b) {
    return b > r + 60 && b > g + 20;
}

// The forest's rows of a screenshot show the box's pictures, and not the project's trees (the
// birch's autumn orange; the box has green hills of its own).
static void Comprueba_Cajas(const std::string& ruta) {
    EXPECT_EQ(0, Pixeles_Distintos(ruta, ruta, 0, 0)) << "no 640 by 480 screenshot at " << ruta;
    EXPECT_GT(Pixeles_Que(ruta, 0, 120, ANCHO_VENTANA, ALTO_VENTANA - 120, Es_Cielo_Caja), 2000)
        << "few pixels of the box's blue: no forest of boxes in the screenshot";
    EXPECT_LT(Pixeles_Que(ruta, 0, 120, ANCHO_VENTANA, ALTO_VENTANA - 120,
                          [](int r, int g, int b) { return r > b + 60 && g > b + 20 && r > 150; }),
              200)
        << "the birch's orange: the project's trees drawn in place of the user's";
}

// Presses Escape once the walk has drawn a few frames.
static void Unos_Frames(c_entrada_x& x) {
    x.espera_cambios(FILA_BOSQUE, FILAS_BOSQUE, 2, LIMITE_S);
    x.pulsa(XK_Escape);
}

// The user's two ways: the box baked by impostores-hornea with no display and drawn from its
// atlas (with the model for the nearest trees, and without), and the model given alone, baked
// by the example under the forest's light.
TEST(Ejemplo_Bosque, AForestOfAModelBakedByTheCommandOrByTheExample) {
    ASSERT_TRUE(std::filesystem::exists(CAJA))
        << CAJA << " comes with assimp-testmodels (scripts/dependencias.sh)";
    const std::string dir = Copia_Directorio_Ejecucion();
    std::filesystem::copy_file(IMPOSTORES_HORNEA, dir + "/impostores-hornea");
    const t_resultado horneado = Ejecuta_Programa(dir, {"DISPLAY="}, nullptr, LIMITE_S,
                                                  "impostores-hornea", {CAJA, "-o", "caja.png"});
    ASSERT_EQ(0, horneado.estado) << horneado.error;
    const std::vector<std::vector<std::string>> CASOS = {
        {"--atlas", "caja.json"},
        {"--atlas", "caja.json", "--modelo", CAJA},
        {"--modelo", CAJA},
    };
    for (const std::vector<std::string>& argumentos : CASOS) {
        SCOPED_TRACE(argumentos.size() == 2 ? argumentos[0] : "--atlas and --modelo");
        Comprueba_Cajas(Ejecuta_Bosque(Unos_Frames, argumentos, dir));
    }
    // The same forest with its true trees' end from a switch table as the laboratory writes it,
    // ending by itself after a few frames as it would under xvfb-run on a machine with no display.
    std::ofstream(dir + "/cambio.tsv")
        << CABECERA_CAMBIO << "bosque\tBoxTextured.gltf\t1\t0.70\t0.80\t0.85\t0.90\n";
    std::filesystem::remove(dir + CAPTURA);
    const t_resultado r = Ejecuta_Programa(
        dir, {}, nullptr, LIMITE_S, "bosque",
        {"--modelo", CAJA, "--tabla", "cambio.tsv", "--umbral", "0.8", "--frames", "3"});
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado) << r.error;
    EXPECT_EQ("", r.error);
    Comprueba_Cajas(dir + CAPTURA);
}

// What the example cannot draw: status 1 and the one line that says why (2 and the usage line
// for a command line it does not understand); none of these leaves a screenshot.
struct t_caso_rechazo {
    const char* caso;
    std::vector<std::string> argumentos;
    int estado;
    const char* linea; // the start of its line on standard error
};

TEST(Ejemplo_Bosque, WhatItCannotDrawEndsItWithOneLine) {
    const std::string dir = Copia_Directorio_Ejecucion();
    // A run by hand in the run directory may have left its screenshot there.
    std::filesystem::remove(dir + CAPTURA);
    std::ofstream(dir + "/roto.json") << "{\"vistas\": [";
    std::ofstream(dir + "/roto.obj") << "esto no es un modelo\n";
    std::ofstream(dir + "/nunca.tsv")
        << CABECERA_CAMBIO << "bosque\tArbol_2.obj\t2\t0.65\t0.68\t0.72\t0.75\n";
    std::vector<std::string> diecisiete;
    for (int k = 0; k < 17; k++)
        diecisiete.insert(diecisiete.end(), {"--modelo", "roto.obj"});
    const t_caso_rechazo CASOS[] = {
        {"unknown option", {"--arboles", "3"}, 2, "uso: "},
        {"option without its value", {"--atlas"}, 2, "uso: "},
        {"missing model", {"--modelo", "falta.obj"}, 1, "bosque: falta.obj: "},
        {"missing atlas", {"--atlas", "falta.json"}, 1, "bosque: falta.json: "},
        {"too many kinds", diecisiete, 1, "bosque: 17 tipos de arbol; se admiten hasta 16"},
        {"damaged atlas", {"--atlas", "roto.json"}, 1, "Falla Archivo_Atlas: roto.json"},
        {"unreadable model", {"--modelo", "roto.obj"}, 1, "Falla Modelo: "},
        {"missing switch table", {"--tabla", "falta.tsv"}, 1, "bosque: falta.tsv: "},
        {"a table whose recipe never gets there",
         {"--tabla", "nunca.tsv"},
         1,
         "Falla Tabla_Cambio_Bosque: nunca.tsv: la receta bosque no llega a 0.90"},
        {"a threshold above 1", {"--tabla", "nunca.tsv", "--umbral", "1.5"}, 2, "uso: "},
        {"no frames", {"--frames", "0"}, 2, "uso: "},
    };
    for (const t_caso_rechazo& caso : CASOS) {
        SCOPED_TRACE(caso.caso);
        const t_resultado r =
            Ejecuta_Programa(dir, {}, nullptr, LIMITE_S, "bosque", caso.argumentos);
        EXPECT_TRUE(r.termino);
        EXPECT_EQ(caso.estado, r.estado);
        EXPECT_EQ(0u, r.error.rfind(caso.linea, 0)) << r.error;
        EXPECT_EQ(1, std::count(r.error.begin(), r.error.end(), '\n')) << r.error;
        EXPECT_FALSE(std::filesystem::exists(dir + CAPTURA));
    }
}
