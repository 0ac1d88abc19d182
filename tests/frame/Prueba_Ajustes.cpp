// A program of a user's own kind (tests/consumidor/usuario.cpp), built in this tree and run from
// the root folder: its window size, title and controls, the framework's data folder, and
// start-up failures handed back to it with the framework's one line. The same program built
// against an installed framework is run by the consumer test.
//
// This program opens no window of its own; the user's program is the only one on the display.
#include "Captura_Programa.h"
#include "Datos.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <SDL/SDL.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// Time allowed for a run that should end by itself or on the program's own control.
static const double LIMITE_S = 30.0;
static const char* const TITULO = "Programa de usuario";
static const int ANCHO = 400, ALTO = 300;
// The red square stands right of the centre; its middle, rows counted from the top.
static const int X_CUADRADO = 290, Y_CUADRADO = 150;

//----------------------------------------------------------------------------------------------
// The window of its own, and its controls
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

// Rolls the wheel six notches up (with the built-in controls, the eye comes 3 units closer and
// the square leaves the probed place), then holds L (lighting), 1 (light 0) and the right arrow
// with the program's Q, so that it quits by itself after drawing a whole frame with them held;
// lets the keys go once the window is gone.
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
    // Until the window is gone; bounded, should the program never see its Q.
    const auto limite = std::chrono::steady_clock::now() + std::chrono::duration<double>(LIMITE_S);
    while (c_entrada_x(TITULO, 0).valida() && std::chrono::steady_clock::now() < limite)
        x.sincroniza();
    for (unsigned long t : teclas)
        x.tecla(t, false);
    x.sincroniza();
}

struct t_caso_ventana {
    const char* nombre;
    std::vector<std::string> entorno; // besides the screenshot's path
    bool quieto; // the square in place and lit red; false: the built-in controls moved the eye
};

TEST(Usuario, OwnWindowFromTheRootFolderWithTheFrameworksDataAndOnlyItsOwnControls) {
    const std::string datos = Directorio_Ejecucion();
    const t_caso_ventana casos[] = {
        {"data folder from the environment, no built-in keys", {"IMPOSTORES_DATOS=" + datos}, true},
        {"data folder from the program's call, built-in keys on",
         {"USUARIO_CARPETA=" + datos, "USUARIO_TECLAS=1"},
         false},
    };
    for (const t_caso_ventana& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string captura = Directorio_Temporal() + "/usuario.bmp";
        std::vector<std::string> entorno = c.entorno;
        entorno.push_back("USUARIO_CAPTURA=" + captura);
        t_resultado r =
            Ejecuta_Con_Ventana("/", USUARIO, Rueda_Y_Teclas, LIMITE_S, entorno, TITULO);
        ASSERT_TRUE(r.ventana) << "no window titled \"" << TITULO << "\"; stderr: " << r.error;
        EXPECT_TRUE(r.termino);
        EXPECT_EQ(0, r.estado);
        EXPECT_EQ("", r.error);

        int ancho, alto;
        Tamano_BMP(captura, ancho, alto);
        EXPECT_EQ(ANCHO, ancho);
        EXPECT_EQ(ALTO, alto);
        const long rojos =
            Pixeles_Que(captura, X_CUADRADO - 10, Y_CUADRADO - 10, 20, 20,
                        [](int r, int g, int b) { return r > 100 && g < 40 && b < 40; });
        EXPECT_EQ(c.quieto ? 400 : 0, rojos) << "red, lit pixels of the square";
        // The text at 10, 10 from the top of a window 300 pixels high.
        const long blancos = Pixeles_Que(captura, 10, 10, 80, 16, [](int r, int g, int b) {
            return r > 200 && g > 200 && b > 200;
        });
        EXPECT_LE(60, blancos) << "the white text is missing from rows 10 to 25";
    }
}

//----------------------------------------------------------------------------------------------
// Failures handed back
//----------------------------------------------------------------------------------------------

struct t_caso_fallo {
    const char* nombre;
    std::vector<std::string> entorno;
    int estado;        // the program's own status for what failed
    std::string linea; // what the framework wrote
};

TEST(Usuario, StartUpFailuresWriteTheFrameworksLineAndReturnToTheProgram) {
    const std::string datos = Directorio_Ejecucion();
    // A data folder with the icon alone.
    const std::string solo_icono = Directorio_Temporal();
    fs::create_directories(solo_icono + "/Imagen/Icono");
    fs::copy_file(datos + "/Imagen/Icono/Icono.png", solo_icono + "/Imagen/Icono/Icono.png");
    const t_caso_fallo casos[] = {
        {"no icon in the data folder",
         {"IMPOSTORES_DATOS=/no/existe"},
         3,
         "No se pudo cargar: /no/existe/Imagen/Icono/Icono.png\n"},
        {"the environment wins over the program's call",
         {"IMPOSTORES_DATOS=/no/existe", "USUARIO_CARPETA=" + datos},
         3,
         "No se pudo cargar: /no/existe/Imagen/Icono/Icono.png\n"},
        {"no font in the data folder",
         {"IMPOSTORES_DATOS=" + solo_icono},
         4,
         "Falla IMG_Load: " + solo_icono + "/Fuentes/Arial_256.png\n"},
        {"a font made before the frame controller",
         {"IMPOSTORES_DATOS=" + datos, "USUARIO_FUENTE_ANTES=1"},
         4,
         "Sin contexto OpenGL (crea antes el c_sdl_con_opengl): " + datos +
             "/Fuentes/Arial_256.png\n"},
    };
    for (const t_caso_fallo& c : casos) {
        SCOPED_TRACE(c.nombre);
        t_resultado r = Ejecuta_Programa("/", c.entorno, nullptr, LIMITE_S, USUARIO);
        EXPECT_TRUE(r.termino);
        EXPECT_EQ(c.estado, r.estado);
        EXPECT_EQ(c.linea, r.error);
    }
}

//----------------------------------------------------------------------------------------------
// The lookup of the framework's files
//----------------------------------------------------------------------------------------------

// Sets or clears the data folder's environment variable for the life of the object.
class c_variable_datos {
  public:
    explicit c_variable_datos(const char* valor) {
        if (valor != NULL)
            setenv(VARIABLE_DATOS, valor, 1);
        else
            unsetenv(VARIABLE_DATOS);
    }
    ~c_variable_datos() { unsetenv(VARIABLE_DATOS); }
};

TEST(Datos, EnvironmentThenCallThenWorkingFolderAndUsersPathsUntouched) {
    const std::string aqui = Directorio_Temporal();
    ASSERT_EQ(0, chdir(aqui.c_str()));
    fs::create_directories("Imagen/Icono");
    std::fclose(std::fopen("Imagen/Icono/Icono.png", "w"));
    struct {
        const char* variable;
        const char* carpeta;
        const char* relativa;
        std::string esperada;
    } casos[] = {
        {"/var/datos", "/mis/datos", "Fuentes/Arial_256.png", "/var/datos/Fuentes/Arial_256.png"},
        {"/var/datos/", NULL, "Imagen/Entorno/", "/var/datos/Imagen/Entorno/"},
        {"", "/mis/datos/", "Fuentes/Arial_256.png", "/mis/datos/Fuentes/Arial_256.png"},
        {NULL, "/mis/datos", "Imagen/Icono/Icono.png", "/mis/datos/Imagen/Icono/Icono.png"},
        // Nothing set: the working folder's copy, when there is one.
        {NULL, NULL, "Imagen/Icono/Icono.png", "Imagen/Icono/Icono.png"},
        {NULL, "", "Imagen/Icono/Icono.png", "Imagen/Icono/Icono.png"},
        {NULL, NULL, "Fuentes/No_Hay.png", "Fuentes/No_Hay.png"},
        // An absolute path is the caller's.
        {"/var/datos", "/mis/datos", "/tmp/mio.png", "/tmp/mio.png"},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(::testing::Message() << "variable " << (c.variable ? c.variable : "(unset)")
                                          << ", folder " << (c.carpeta ? c.carpeta : "(none)"));
        c_variable_datos variable(c.variable);
        Fija_Carpeta_Datos(c.carpeta);
        EXPECT_EQ(c.esperada, Ruta_Datos(c.relativa));
    }
    Fija_Carpeta_Datos(NULL);
}
