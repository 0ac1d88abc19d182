// The framework as a user gets it: installed into a scratch prefix, or taken in as a subproject,
// and a small program of the user's (tests/consumidor/) built against it in each of the ways the
// guide gives, then run on the display, quit with Escape and its screenshot probed; and a program
// with a window of its own, run from the root folder on the installed data it was built against:
// at the framework's own prefix, at another given to the install (--prefix), and at a folder the
// install was moved to before the program was built.
//
// One install of this build serves the package and pkg-config cases; the subproject cases build
// the framework's libraries again from this source folder, and the shared case builds and
// installs them as shared libraries.
//
// The three builds of the framework's libraries from source are kept in the build tree
// (pruebas_consumidor/) and shared by the two lanes that run this program (the classic SDL 1.2
// and sdl12-compat): each is made under a lock, by whichever run comes first, and the other finds
// it up to date; each run then runs its own copy of the program against its own SDL library.
// The install of this build and the small builds against it are each run's own.
#include "Captura_Programa.h"
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"
#include "Usuario.h"

#include <X11/keysym.h>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <sys/file.h>
#include <unistd.h>

namespace fs = std::filesystem;

// Lines of a failed command's output shown in the failure message.
static const int LINEAS_REGISTRO = 30;

//----------------------------------------------------------------------------------------------
// Commands
//----------------------------------------------------------------------------------------------

// The last lines of a file.
static std::string Final_De(const std::string& ruta) {
    std::ifstream f(ruta);
    std::vector<std::string> lineas;
    for (std::string l; std::getline(f, l);)
        lineas.push_back(l);
    std::ostringstream s;
    for (size_t i = lineas.size() > LINEAS_REGISTRO ? lineas.size() - LINEAS_REGISTRO : 0;
         i < lineas.size(); i++)
        s << lineas[i] << "\n";
    return s.str();
}

// Runs a shell command with its output appended to the log, saying on failure what ran and how
// it ended.
static ::testing::AssertionResult Ejecuta(const std::string& orden, const std::string& registro) {
    const int estado = std::system((orden + " >>'" + registro + "' 2>&1").c_str());
    if (estado == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "failed (" << estado << "): " << orden << "\n"
                                         << Final_De(registro);
}

// A path in single quotes for the shell.
static std::string Q(const std::string& ruta) {
    return "'" + ruta + "'";
}

// Holds an exclusive lock on a file while it lives; the other lane's run waits for it (a hang
// there is ctest's to stop, and the lock goes with the process).
class c_cerrojo {
  public:
    explicit c_cerrojo(const std::string& ruta) : fd(open(ruta.c_str(), O_CREAT | O_RDWR, 0644)) {
        if (fd >= 0) flock(fd, LOCK_EX);
    }
    ~c_cerrojo() {
        if (fd >= 0) close(fd);
    }
    c_cerrojo(const c_cerrojo&) = delete;
    c_cerrojo& operator=(const c_cerrojo&) = delete;

  private:
    int fd;
};

// A copy of the program in a scratch folder of this run, or "" when there is none.
static std::string Copia_Propia(const std::string& programa) {
    if (!fs::exists(programa)) return "";
    const std::string copia = Directorio_Temporal() + "/consumidor";
    fs::copy_file(programa, copia);
    return copia;
}

//----------------------------------------------------------------------------------------------
// Fixture: one install of this build for the whole program
//----------------------------------------------------------------------------------------------

class Consumidor : public ::testing::Test {
  protected:
    static std::string raiz;       // scratch folder of the whole program
    static std::string compartida; // the builds from source, shared by both lanes
    static std::string prefijo;    // where this build is installed
    static ::testing::AssertionResult instalado;

    static void SetUpTestSuite() {
        // The data is to be found with no help from the environment.
        unsetenv("IMPOSTORES_DATOS");
        raiz = Directorio_Temporal();
        compartida = std::string(IMPOSTORES_BINARIOS) + "/pruebas_consumidor";
        fs::create_directories(compartida);
        prefijo = raiz + "/prefijo";
        instalado = Ejecuta(std::string(CMAKE) + " --install " + Q(IMPOSTORES_BINARIOS) +
                                " --prefix " + Q(prefijo),
                            raiz + "/instalacion.log");
    }

    // Empties a log file for a new step and gives its path.
    static std::string Registro_Nuevo(const std::string& ruta) {
        std::ofstream(ruta, std::ios::trunc);
        return ruta;
    }

    // Configures and builds the consumer project in a folder of its own with the given options,
    // under raiz, or under the shared folder when it builds the framework from source; the path
    // of this run's copy of the program, or "" after a failure reported to the test.
    static std::string Construye(const std::string& nombre, const std::string& opciones,
                                 bool de_fuentes = false) {
        const std::string dir = (de_fuentes ? compartida : raiz) + "/" + nombre;
        c_cerrojo cerrojo(dir + ".lock");
        const std::string registro = Registro_Nuevo(dir + ".log");
        if (!Comprueba(Ejecuta(std::string(CMAKE) + " -S " + Q(CONSUMIDOR) + " -B " + Q(dir) +
                                   " -DIMPOSTORES_FUENTES=" + Q(IMPOSTORES_FUENTES) + " " +
                                   opciones,
                               registro)) ||
            !Comprueba(Ejecuta(std::string(CMAKE) + " --build " + Q(dir) + " -j2", registro)))
            return "";
        return Copia_Propia(dir + "/consumidor");
    }

    // The user's program built against the install at prefijo_usado into the folder nombre, by
    // the package (with the consumer project's opciones) or by pkg-config and a plain compiler
    // command; its path, or "" after a failure reported to the test.
    static std::string Usuario_Contra(const std::string& nombre, const std::string& prefijo_usado,
                                      bool por_paquete, const std::string& opciones) {
        // Built beside the consumer in its build folder either way.
        const std::string programa = raiz + "/" + nombre + "/usuario";
        if (por_paquete) {
            const std::string copia =
                Construye(nombre, "-DCMAKE_PREFIX_PATH=" + Q(prefijo_usado) + " " + opciones);
            return copia.empty() ? "" : programa;
        }
        fs::create_directories(raiz + "/" + nombre);
        const std::string pc = "PKG_CONFIG_PATH=" + Q(prefijo_usado + "/lib/pkgconfig") + " ";
        if (!Comprueba(Ejecuta(std::string(COMPILADOR) + " " + Q(CONSUMIDOR) + "/usuario.cpp -o " +
                                   Q(programa) + " $(" + pc + PKG_CONFIG +
                                   " --cflags --libs impostores)",
                               Registro_Nuevo(raiz + "/" + nombre + ".log"))))
            return "";
        return programa;
    }

    // Reports a failed step to the test and says whether it went well.
    static bool Comprueba(const ::testing::AssertionResult& r) {
        EXPECT_TRUE(r);
        return r;
    }

    // Runs the program in a copy of the installed data, quits it with Escape, and probes its
    // screenshot: the red square in the middle, the environment box around it, the white text
    // at the top left.
    static void Ejecuta_Y_Comprueba(const std::string& programa) {
        ASSERT_TRUE(instalado);
        ASSERT_NE("", programa);
        const std::string dir = Directorio_Temporal();
        fs::copy(prefijo + "/share/impostores", dir, fs::copy_options::recursive);
        fs::copy_file(programa, dir + "/consumidor");
        t_resultado r = Ejecuta_Con_Ventana(
            dir, "consumidor",
            [](c_entrada_x& x) {
                x.mueve(320, 240);
                x.pulsa(XK_Escape);
            },
            LIMITE_CUELGUE_S);
        ASSERT_TRUE(r.ventana) << "the program's window never appeared; stderr: " << r.error;
        EXPECT_TRUE(r.termino);
        EXPECT_EQ(0, r.estado);
        EXPECT_EQ("", r.error);

        const std::string captura = dir + "/Consumidor.BMP";
        EXPECT_TRUE(Pixel_Captura(captura, 320, 240, 255, 0, 0));
        // The lower half, around the square: the box's pictures.
        EXPECT_TRUE(Zona_Con_Imagen(captura, 0, 240, 640, 240, 20));
        const long blancos = Pixeles_Que(captura, 10, 10, 130, 16, [](int r, int g, int b) {
            return r > 200 && g > 200 && b > 200;
        });
        EXPECT_LE(100, blancos) << "the white text is missing from rows 10 to 25";
    }
};

std::string Consumidor::raiz;
std::string Consumidor::compartida;
std::string Consumidor::prefijo;
::testing::AssertionResult Consumidor::instalado = ::testing::AssertionFailure();

//----------------------------------------------------------------------------------------------
// The ways to link
//----------------------------------------------------------------------------------------------

TEST_F(Consumidor, InstallHoldsTheLibrariesThePublicHeadersThePackageAndTheData) {
    ASSERT_TRUE(instalado);
    const char* const esperados[] = {
        "include/impostores/SDL_con_OpenGL.h",
        "include/impostores/Fuentes_Bitmap.h",
        "include/impostores/Texturas_2D.h",
        "include/impostores/Impostores.h",
        "include/impostores/Modos_Arbol.h",
        "lib/libimpostores_frame.a",
        "lib/libimpostores_modes.a",
        "lib/cmake/Impostores/ImpostoresConfig.cmake",
        "lib/cmake/Impostores/ImpostoresConfigVersion.cmake",
        "lib/pkgconfig/impostores.pc",
        "share/impostores/Imagen/Icono/Icono.png",
        "share/impostores/Fuentes/Arial_256.png",
        "share/impostores/Imagen/Entorno/negative_z.jpg",
    };
    for (const char* e : esperados)
        EXPECT_TRUE(fs::exists(prefijo + "/" + e)) << "not installed: " << e;
    // Internal headers stay out: the camera steps of the frame controller, the demonstration.
    EXPECT_FALSE(fs::exists(prefijo + "/include/impostores/Camara.h"));
    EXPECT_FALSE(fs::exists(prefijo + "/include/impostores/Escena.h"));
}

TEST_F(Consumidor, TheGuidesTableOfLibrariesIsWhatIsInstalled) {
    ASSERT_TRUE(instalado);
    // The rows "| `Impostores::<name>` |" of the guide, but for the umbrella target.
    std::set<std::string> en_guia, instaladas;
    std::ifstream guia(std::string(IMPOSTORES_FUENTES) + "/docs/marco.md");
    const std::string inicio = "| `Impostores::";
    for (std::string l; std::getline(guia, l);) {
        if (l.rfind(inicio, 0) != 0) continue;
        const std::string nombre =
            l.substr(inicio.size(), l.find('`', inicio.size()) - inicio.size());
        if (nombre != "Impostores") en_guia.insert(nombre);
    }
    for (const auto& e : fs::directory_iterator(prefijo + "/lib")) {
        const std::string f = e.path().filename().string();
        if (f.rfind("libimpostores_", 0) == 0 && e.path().extension() == ".a")
            instaladas.insert(f.substr(14, f.size() - 14 - 2));
    }
    EXPECT_EQ(instaladas, en_guia);
}

TEST_F(Consumidor, FindPackage) {
    Ejecuta_Y_Comprueba(Construye("paquete", "-DCMAKE_PREFIX_PATH=" + Q(prefijo)));
}

TEST_F(Consumidor, AddSubdirectoryBesideTargetsNamedSdlTextAndImage) {
    Ejecuta_Y_Comprueba(Construye("subdirectorio", "-DCONSUMIDOR_MODO=subdirectorio", true));
}

TEST_F(Consumidor, FetchContentWithSharedLibraries) {
    Ejecuta_Y_Comprueba(
        Construye("fetchcontent", "-DCONSUMIDOR_MODO=fetchcontent -DBUILD_SHARED_LIBS=ON", true));
}

TEST_F(Consumidor, PkgConfigWithAPlainCompilerCommand) {
    ASSERT_TRUE(instalado);
    const std::string programa = raiz + "/pkgconfig/consumidor";
    fs::create_directories(raiz + "/pkgconfig");
    const std::string pc = "PKG_CONFIG_PATH=" + Q(prefijo + "/lib/pkgconfig") + " ";
    ASSERT_TRUE(Ejecuta(std::string(COMPILADOR) + " " + Q(CONSUMIDOR) + "/consumidor.cpp -o " +
                            Q(programa) + " $(" + pc + PKG_CONFIG + " --cflags --libs impostores)",
                        raiz + "/pkgconfig.log"));
    Ejecuta_Y_Comprueba(programa);
}

TEST_F(Consumidor, FindPackageOfASharedInstall) {
    // The libraries alone, shared, installed into a prefix of their own: the program finds them
    // through its run path, and they find one another beside themselves.
    // The other lane's run finds the build and the install up to date: the install then
    // rewrites nothing that this run's program is being built against.
    const std::string construccion = compartida + "/compartidas";
    const std::string otro_prefijo = compartida + "/prefijo_compartidas";
    {
        c_cerrojo cerrojo(construccion + ".lock");
        const std::string registro = Registro_Nuevo(construccion + ".log");
        ASSERT_TRUE(Ejecuta(std::string(CMAKE) + " -S " + Q(IMPOSTORES_FUENTES) + " -B " +
                                Q(construccion) +
                                " -DCMAKE_BUILD_TYPE=Debug -DBUILD_SHARED_LIBS=ON"
                                " -DIMPOSTORES_EJEMPLOS=OFF -DIMPOSTORES_DATOS=OFF"
                                " -DIMPOSTORES_TESTS=OFF -DIMPOSTORES_BENCH=OFF",
                            registro));
        ASSERT_TRUE(Ejecuta(std::string(CMAKE) + " --build " + Q(construccion) + " -j2", registro));
        ASSERT_TRUE(Ejecuta(std::string(CMAKE) + " --install " + Q(construccion) + " --prefix " +
                                Q(otro_prefijo),
                            registro));
    }
    EXPECT_TRUE(fs::exists(otro_prefijo + "/lib/libimpostores_frame.so"));
    EXPECT_FALSE(fs::exists(otro_prefijo + "/share/impostores"))
        << "the data was installed though it was not generated";
    Ejecuta_Y_Comprueba(Construye("paquete_compartidas", "-DCMAKE_PREFIX_PATH=" + Q(otro_prefijo)));
}

TEST_F(Consumidor, AUsersProgramRunsFromTheRootFolderOnTheDataInstalledAtItsPrefix) {
    // The libraries and their data installed where the build was configured to install them:
    // the user's program finds the framework's files there with no folder, variable or call of
    // its own, wherever it is run.
    const std::string construccion = raiz + "/propia";
    const std::string prefijo_propio = raiz + "/prefijo_propio";
    const std::string registro = construccion + ".log";
    ASSERT_TRUE(
        Ejecuta(std::string(CMAKE) + " -S " + Q(IMPOSTORES_FUENTES) + " -B " + Q(construccion) +
                    " -DCMAKE_BUILD_TYPE=Debug -DCMAKE_INSTALL_PREFIX=" + Q(prefijo_propio) +
                    " -DIMPOSTORES_EJEMPLOS=OFF -DIMPOSTORES_TESTS=OFF"
                    " -DIMPOSTORES_BENCH=OFF",
                registro));
    ASSERT_TRUE(Ejecuta(std::string(CMAKE) + " --build " + Q(construccion) + " -j2", registro));
    ASSERT_TRUE(Ejecuta(std::string(CMAKE) + " --install " + Q(construccion), registro));
    const std::string consumidor =
        Construye("usuario_instalado", "-DCMAKE_PREFIX_PATH=" + Q(prefijo_propio));
    ASSERT_NE("", consumidor);
    // Built beside the consumer in its build folder (what Construye hands back is a copy).
    const std::string usuario = raiz + "/usuario_instalado/usuario";
    const std::string captura = Directorio_Temporal() + "/usuario.bmp";
    Comprueba_Usuario(Ejecuta_Usuario(usuario, {}, captura), captura, true);
}

TEST_F(Consumidor, AUsersProgramRunsFromTheRootFolderOnAnInstallPutOrMovedElsewhere) {
    // This build was configured for another prefix, where nothing is installed: what is found is
    // what the program's build handed it.
    ASSERT_FALSE(fs::exists(CARPETA_CONFIGURADA))
        << "data at the configured prefix would hide a lookup that fails";
    ASSERT_TRUE(instalado);
    // An install moved away whole, its first place gone, before the program is built.
    const std::string antes = raiz + "/antes", movido = raiz + "/movido";
    ASSERT_TRUE(Ejecuta(std::string(CMAKE) + " --install " + Q(IMPOSTORES_BINARIOS) + " --prefix " +
                            Q(antes),
                        raiz + "/movido.log"));
    fs::rename(antes, movido);
    // The libraries the program uses but the image library, which holds the data lookup.
    const std::string sin_imagen =
        "-DCONSUMIDOR_USUARIO_ENLAZA='Impostores::frame;Impostores::text;"
        "Impostores::environment;Impostores::models;"
        "Impostores::lighting;Impostores::impostors'";
    const struct {
        const char* nombre;
        std::string prefijo;
        bool por_paquete;
        std::string opciones;
    } casos[] = {
        {"prefix_paquete", prefijo, true, ""},
        {"prefix_pkgconfig", prefijo, false, ""},
        {"movido_paquete", movido, true, ""},
        {"movido_paquete_sin_imagen", movido, true, sin_imagen},
        {"movido_pkgconfig", movido, false, ""},
    };
    for (const auto& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::string usuario = Usuario_Contra(c.nombre, c.prefijo, c.por_paquete, c.opciones);
        if (usuario.empty()) continue;
        const std::string captura = Directorio_Temporal() + "/" + c.nombre + ".bmp";
        Comprueba_Usuario(Ejecuta_Usuario(usuario, {}, captura), captura, true);
    }
}

//----------------------------------------------------------------------------------------------
// The guide's snippets
//----------------------------------------------------------------------------------------------

// What the guide's C++ snippets take as given: the framework's headers and the objects the text
// around them has made. Each snippet becomes the body of a function of its own, but for its
// #include lines and its functions (a line opening with "static" up to a closing brace at the
// start of a line), which go before it.
static const char* const PREAMBULO_FRAGMENTOS = R"(#include "Arboles_3D.h"
#include "Datos.h"
#include "Dinamico.h"
#include "Entorno.h"
#include "Fuentes_Bitmap.h"
#include "Horneado.h"
#include "Impostores.h"
#include "Luces.h"
#include "Materiales.h"
#include "Modos_Arbol.h"
#include "Octaedrico.h"
#include "SDL_con_OpenGL.h"
#include "Texturas_2D.h"
#include <SDL/SDL_opengl.h>
#include <algorithm>
static c_sdl_con_opengl* sdl;
static c_fuente_bitmap* fuente;
static c_luz luz;
static c_textura_2D* textura;
static unsigned int lista, atlas;
static c_textura_2D lado, arriba;
static int modo, lado_campo;
static float x, y, z;
static float centros[3 * 36];
static unsigned int listas[36];
)";

// The C++ snippets of the guide, in order.
static std::vector<std::string> Fragmentos_Cpp(const std::string& guia) {
    std::ifstream f(guia);
    std::vector<std::string> fragmentos;
    bool dentro = false;
    for (std::string l; std::getline(f, l);) {
        if (!dentro && l == "```cpp") {
            dentro = true;
            fragmentos.emplace_back();
        } else if (dentro && l.rfind("```", 0) == 0) {
            dentro = false;
        } else if (dentro) {
            fragmentos.back() += l + "\n";
        }
    }
    return fragmentos;
}

// A translation unit made of one snippet: its includes and functions at file scope, the rest as
// the body of the function nombre (returning int, as a main function's body may).
static std::string Unidad_Fragmento(const std::string& fragmento, const std::string& nombre) {
    std::string fuera, cuerpo;
    std::istringstream lineas(fragmento);
    bool en_funcion = false;
    for (std::string l; std::getline(lineas, l);) {
        if (l.rfind("static ", 0) == 0) en_funcion = true;
        if (l.rfind("#include", 0) == 0) {
            fuera += l + "\n";
        } else if (en_funcion) {
            fuera += l + "\n";
            if (l.rfind("}", 0) == 0) en_funcion = false;
        } else {
            cuerpo += l + "\n";
        }
    }
    return std::string(PREAMBULO_FRAGMENTOS) + fuera + "int " + nombre + "() {\n" + cuerpo +
           "return 0;\n}\n";
}

TEST_F(Consumidor, EveryCppSnippetOfTheGuideBuildsAndLinksAgainstTheInstall) {
    ASSERT_TRUE(instalado);
    const std::vector<std::string> fragmentos =
        Fragmentos_Cpp(std::string(IMPOSTORES_FUENTES) + "/docs/marco.md");
    ASSERT_LE(10u, fragmentos.size()) << "the guide's snippets were not found";
    const std::string dir = raiz + "/fragmentos";
    fs::create_directories(dir);
    const std::string pc = "PKG_CONFIG_PATH=" + Q(prefijo + "/lib/pkgconfig") + " ";
    // Warnings count, but for what a snippet leaves unused: it shows one use of each thing.
    const std::string opciones = " -std=c++11 -Wall -Wextra -Werror -Wno-unused-variable"
                                 " -Wno-unused-but-set-variable -Wno-unused-function ";
    std::string objetos;
    for (size_t i = 0; i < fragmentos.size(); i++) {
        const std::string nombre = "fragmento_" + std::to_string(i + 1);
        std::ofstream(dir + "/" + nombre + ".cpp") << Unidad_Fragmento(fragmentos[i], nombre);
        EXPECT_TRUE(Ejecuta(
            std::string(COMPILADOR) + opciones + "-c " + Q(dir + "/" + nombre + ".cpp") + " -o " +
                Q(dir + "/" + nombre + ".o") + " $(" + pc + PKG_CONFIG + " --cflags impostores)",
            dir + "/" + nombre + ".log"))
            << "snippet " << i + 1 << " of the guide:\n"
            << fragmentos[i];
        objetos += " " + Q(dir + "/" + nombre + ".o");
    }
    // Linked together: every call they make exists in the installed libraries.
    std::ofstream(dir + "/principal.cpp") << "int main() { return 0; }\n";
    EXPECT_TRUE(Ejecuta(std::string(COMPILADOR) + " " + Q(dir + "/principal.cpp") + objetos +
                            " -o " + Q(dir + "/fragmentos") + " $(" + pc + PKG_CONFIG +
                            " --libs impostores)",
                        dir + "/enlace.log"));
}
