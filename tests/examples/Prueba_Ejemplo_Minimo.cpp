// End to end: the tutorial example, run with nothing but the files the framework installs and
// driven through the X server; its screenshot shows what it draws.
#include "Captura_Programa.h"
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

// The files the framework installs for programs to read, relative to the data folder.
static const char* const DATOS_INSTALADOS[] = {
    "Imagen/Icono/Icono.png",        "Fuentes/Arial_256.png",
    "Imagen/Entorno/positive_x.jpg", "Imagen/Entorno/negative_x.jpg",
    "Imagen/Entorno/positive_y.jpg", "Imagen/Entorno/negative_y.jpg",
    "Imagen/Entorno/positive_z.jpg", "Imagen/Entorno/negative_z.jpg",
};

// A scratch folder holding the example and the installed data, nothing else of the run directory.
static std::string Directorio_Solo_Datos_Instalados() {
    const std::string dir = Directorio_Temporal();
    for (const char* archivo : DATOS_INSTALADOS) {
        fs::create_directories(fs::path(dir + "/" + archivo).parent_path());
        fs::copy_file(Directorio_Ejecucion() + "/" + archivo, dir + "/" + archivo);
    }
    fs::copy_file(Directorio_Ejecucion() + "/ejemplo_minimo", dir + "/ejemplo_minimo");
    return dir;
}

TEST(EjemploMinimo, DrawsGroundSpritesAndTextFromTheInstalledDataAndQuitsOnEscape) {
    const std::string dir = Directorio_Solo_Datos_Instalados();
    t_resultado r = Ejecuta_Con_Ventana(
        dir, "ejemplo_minimo",
        [](c_entrada_x& x) {
            // The pointer moves over the window with no button held: the view stays as it is.
            x.mueve(320, 240);
            x.mueve(400, 300);
            Espera_Cuadros(2);
            x.pulsa(XK_Escape);
        },
        LIMITE_CUELGUE_S);
    ASSERT_TRUE(r.ventana) << "the example's window never appeared; stderr: " << r.error;
    EXPECT_TRUE(r.termino);
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);

    const std::string captura = dir + "/Ejemplo_Minimo.BMP";
    // Above the horizon, away from the status lines: the controller's clear colour.
    EXPECT_TRUE(Pixel_Captura(captura, 600, 10, 178, 178, 178, 3));
    // The camera aims at the crown of the front middle sprite: green from the icon's picture.
    EXPECT_EQ(1, Pixeles_Que(captura, 320, 240, 1, 1,
                             [](int r, int g, int b) { return g > 2 * r && g > 2 * b && g > 60; }))
        << "pixel (320, 240) of " << captura << " is not the green of a sprite's crown";
    // The ground at the bottom right, below the text: the picture repeated, so many colours, and
    // none of them the clear colour.
    EXPECT_TRUE(Zona_Con_Imagen(captura, 540, 460, 100, 20, 20));
    // The yellow line of text, 16 pixels high from row 440, starting 10 pixels from the left.
    const long amarillos = Pixeles_Que(captura, 10, 440, 520, 16, [](int r, int g, int b) {
        return r > 200 && g > 200 && b < 80;
    });
    EXPECT_LE(300, amarillos) << "the yellow text line is missing from rows 440 to 455";
}
