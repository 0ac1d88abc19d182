// Pruebas_GL: window, scratch directories and pixel probes for the GL tests.
#include "Pruebas_GL.h"

#include <SDL/SDL_opengl.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Scratch directories
//----------------------------------------------------------------------------------------------

// Scratch directories made by this test program, removed when it ends.
static std::vector<std::string>& Temporales() {
    // A function-local static, so the list exists on first use whatever order the static objects
    // start in.
    static std::vector<std::string> lista;
    return lista;
}

// The error_code overload keeps a directory that is already gone, or cannot be removed, from
// throwing while the program exits.
static void Borra_Temporales() {
    std::error_code error;
    for (const std::string& d : Temporales())
        fs::remove_all(d, error);
}

std::string Directorio_Ejecucion() {
    // The path is fixed when this file is compiled, through the IMPOSTORES_RUN_DIR macro.
    return IMPOSTORES_RUN_DIR;
}

std::string Directorio_Temporal() {
    // The list is empty only before the first directory is pushed, so the cleanup handler is
    // registered exactly once.
    if (Temporales().empty()) atexit(Borra_Temporales);
    std::string plantilla = (fs::temp_directory_path() / "impostores-XXXXXX").string();
    // mkdtemp writes the random suffix into its argument, so it needs a writable buffer that ends
    // in a null; the template is copied into one.
    std::vector<char> nombre(plantilla.begin(), plantilla.end());
    nombre.push_back('\0');
    if (!mkdtemp(nombre.data())) {
        perror("mkdtemp");
        abort();
    }
    // Recorded so that Borra_Temporales removes the directory when the program exits.
    Temporales().push_back(nombre.data());
    return nombre.data();
}

std::string Copia_Directorio_Ejecucion() {
    std::string destino = Directorio_Temporal();
    // The fresh directory is empty, so the recursive copy gives it the whole run directory.
    fs::copy(Directorio_Ejecucion(), destino,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return destino;
}

//----------------------------------------------------------------------------------------------
// Window
//----------------------------------------------------------------------------------------------

bool Es_Sdl12_Compat() {
    // sdl12-compat numbers its releases from 1.2.50 on; the classic library ended at 1.2.15.
    return SDL_Linked_Version()->patch >= 50;
}

// A single window serves the whole test program; it is made on the first call and never deleted.
// The working directory moves to a scratch copy before it is made, so relative paths from then on
// resolve there and not in the run directory.
c_sdl_con_opengl* Ventana() {
    static c_sdl_con_opengl* sdl = nullptr;
    if (!sdl) {
        if (chdir(Copia_Directorio_Ejecucion().c_str()) != 0) {
            perror("chdir");
            abort();
        }
        sdl = new c_sdl_con_opengl;
    }
    return sdl;
}

void Restablece_Estado() {
    c_sdl_con_opengl* sdl = Ventana();
    sdl->configuracion_3D();
    for (int i = 0; i < 3; i++)
        sdl->rotacion[i] = sdl->enfoque_camara[i] = 0.0f;
    sdl->posicion_camara[0] = sdl->posicion_camara[1] = 0.0f;
    // The camera is put back at (0, 0, 4).
    sdl->posicion_camara[2] = 4.0f;
    sdl->ver_enfoque = false;
    sdl->salir = false;
    // Point size, line width, colour, texturing, blending, alpha test and list base go back to
    // OpenGL's defaults, so each test starts from the same state whatever the last test changed.
    glPointSize(1.0f);
    glLineWidth(1.0f);
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_BLEND);
    glDisable(GL_ALPHA_TEST);
    glListBase(0);
    // OpenGL's own global ambient, which tests that light a scene set to black.
    const float ambiente_global[4] = {0.2f, 0.2f, 0.2f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambiente_global);
}

// The square has side 2 * medio_lado, is centred on the origin in the plane z = 0, and faces +z.
// Its corners run counter-clockwise seen from +z, so it is a front face under OpenGL's default
// winding; for example, 0.5 gives a square of side 1.
void Cuadrado_XY(float medio_lado) {
    const float h = medio_lado;
    glNormal3f(0.0f, 0.0f, 1.0f);
    glBegin(GL_QUADS);
    glVertex3f(-h, -h, 0.0f);
    glVertex3f(h, -h, 0.0f);
    glVertex3f(h, h, 0.0f);
    glVertex3f(-h, h, 0.0f);
    glEnd();
}

void Prepara_2D() {
    // With both matrices set to identity, x and y from -1 to 1 cover the whole viewport.
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_LIGHTING);
    glDisable(GL_FOG);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
}

// After Prepara_2D this quad fills the viewport, with the texture drawn once and texture
// coordinate (0, 0) at the bottom left.
void Cuadrado_Texturado() {
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2f(-1, -1);
    glTexCoord2f(1, 0);
    glVertex2f(1, -1);
    glTexCoord2f(1, 1);
    glVertex2f(1, 1);
    glTexCoord2f(0, 1);
    glVertex2f(-1, 1);
    glEnd();
}

void Solo_Una_Luz(unsigned int luz, const float* ambiente, const float* difusa) {
    // The global ambient and the light's specular are set to black, so the lit colour comes only
    // from the ambient and diffuse of luz.
    const float negro[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, negro);
    glLightfv(luz, GL_AMBIENT, ambiente);
    glLightfv(luz, GL_DIFFUSE, difusa);
    glLightfv(luz, GL_SPECULAR, negro);
    glEnable(GL_LIGHTING);
    glEnable(luz);
}

//----------------------------------------------------------------------------------------------
// Probes
//----------------------------------------------------------------------------------------------

std::vector<unsigned char> Lee_Rectangulo(int ancho, int alto) {
    // Four bytes per pixel, RGBA, with the first row at the bottom of the window, since OpenGL
    // counts rows from the bottom.
    std::vector<unsigned char> p(static_cast<size_t>(ancho) * alto * 4);
    // An alignment of 1 packs the rows with no padding whatever the width; it goes back to 4
    // afterwards, which is OpenGL's default.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, ancho, alto, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return p;
}

t_rgba Lee_Pixel(int x, int y) {
    // Zeroed first, so the result is defined even if the read writes nothing.
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    return {p[0], p[1], p[2], p[3]};
}

::testing::AssertionResult Pixel_Cerca(int x, int y, int r, int g, int b, int tolerancia) {
    // Here y counts from the bottom of the window, unlike Pixel_Captura, where row 0 is the top.
    t_rgba p = Lee_Pixel(x, y);
    if (std::abs(p.r - r) <= tolerancia && std::abs(p.g - g) <= tolerancia &&
        std::abs(p.b - b) <= tolerancia)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << "): expected (" << r << ", " << g << ", " << b
           << ") +/- " << tolerancia << ", found (" << p.r << ", " << p.g << ", " << p.b << ")";
}

::testing::AssertionResult Pixel_Distinto(int x, int y, int r, int g, int b, int tolerancia) {
    t_rgba p = Lee_Pixel(x, y);
    // Succeeds as soon as any single channel lies outside the tolerance.
    if (std::abs(p.r - r) > tolerancia || std::abs(p.g - g) > tolerancia ||
        std::abs(p.b - b) > tolerancia)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << "): expected anything but (" << r << ", " << g << ", "
           << b << "), found (" << p.r << ", " << p.g << ", " << p.b << ")";
}

::testing::AssertionResult Cerca(const char* que, float esperado, float hallado, float tolerancia) {
    if (std::fabs(esperado - hallado) <= tolerancia) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << que << ": expected " << esperado << ", found " << hallado;
}

::testing::AssertionResult Cerca_Vector(const std::string& que, const float* esperado,
                                        const float* hallado, int n, float tolerancia) {
    bool iguales = true;
    for (int i = 0; i < n; i++) {
        // A NaN matches only another NaN, since no comparison with NaN is true. So NaN against 1.0
        // fails, while NaN against NaN passes.
        if (std::isnan(esperado[i]) || std::isnan(hallado[i]))
            iguales = iguales && std::isnan(esperado[i]) && std::isnan(hallado[i]);
        else
            iguales = iguales && std::fabs(esperado[i] - hallado[i]) <= tolerancia;
    }
    if (iguales) return ::testing::AssertionSuccess();
    ::testing::AssertionResult r = ::testing::AssertionFailure();
    r << que << ": expected (";
    for (int i = 0; i < n; i++)
        r << (i ? ", " : "") << esperado[i];
    r << "), found (";
    for (int i = 0; i < n; i++)
        r << (i ? ", " : "") << hallado[i];
    return r << ")";
}
