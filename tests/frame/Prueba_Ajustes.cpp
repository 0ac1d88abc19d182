// A program of a user's own kind (tests/consumidor/usuario.cpp), built in this tree and run from
// the root folder: its window size, title and controls, the framework's data folder, and
// start-up failures handed back to it with the framework's one line. The same program built
// against an installed framework is run by the consumer test. Then the framework's objects made
// in this process, which never has an OpenGL context.
//
// This program opens no window of its own; the user's program is the only one on the display.
#include "Datos.h"
#include "Entorno.h"
#include "Error_Estandar.h"
#include "Fuentes_Bitmap.h"
#include "Programa.h"
#include "Pruebas_GL.h"
#include "Texturas_2D.h"
#include "Usuario.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

// Time allowed for a run that should end by itself.
static const double LIMITE_S = 30.0;

//----------------------------------------------------------------------------------------------
// The window of its own, and its controls
//----------------------------------------------------------------------------------------------

struct t_caso_ventana {
    const char* nombre;
    std::vector<std::string> entorno;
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
        Comprueba_Usuario(Ejecuta_Usuario(USUARIO, c.entorno, captura), captura, c.quieto);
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

//----------------------------------------------------------------------------------------------
// Objects made with no OpenGL context
//----------------------------------------------------------------------------------------------

// This program never opens a window: no context is current in it.
TEST(SinContexto, EachObjectSaysSoInOneLineAndHoldsNoName) {
    const std::string fuente_datos = Directorio_Ejecucion() + "/Fuentes/Arial_256.png";
    const std::string linea = "Sin contexto OpenGL (crea antes el c_sdl_con_opengl): ";
    {
        c_error_estandar error;
        c_fuente_bitmap fuente(fuente_datos.c_str(), false);
        EXPECT_FALSE(fuente.cargada);
        EXPECT_EQ(0u, fuente.id_textura);
        EXPECT_EQ(0u, fuente.base_listas);
        EXPECT_EQ(linea + fuente_datos + "\n", error.texto());
    }
    {
        c_error_estandar error;
        c_textura_2D textura;
        EXPECT_EQ(0u, textura.id_textura);
        textura.carga_2D(fuente_datos.c_str(), 1);
        EXPECT_EQ(linea + "c_textura_2D\n" + linea + fuente_datos + "\n", error.texto());
    }
    {
        const std::string caras = Directorio_Ejecucion() + "/Imagen/Entorno/";
        c_error_estandar error;
        c_entorno entorno(caras.c_str());
        EXPECT_EQ(0u, entorno.lista);
        EXPECT_EQ(0u, entorno.id_texturas[0]);
        EXPECT_EQ(linea + caras + "\n", error.texto());
    }
}
