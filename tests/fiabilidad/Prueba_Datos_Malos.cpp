// Bad data, end to end: the real program started with each of its pictures in turn replaced by
// something it may not expect (missing, empty, cut short, another format under the same name,
// paletted, grey, 16-bit, 1 by 1, 4096 by 4096, and the font picture in RGBA).
//
// For every run: the exact diagnostic lines and exit status; when the run ends normally, the
// whole screenshot, compared with what the picture should give (the normal scene, the scene
// without that picture, or a scene that does use it), and no OpenGL object left alive when the
// frame controller shuts SDL down.
#include "Escritura_Imagenes.h"
#include "Captura_Programa.h"
#include "Fiabilidad.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <SDL/SDL_image.h>
#include <X11/keysym.h>
#include <cstdio>
#include <filesystem>
#include <map>

namespace fs = std::filesystem;

//----------------------------------------------------------------------------------------------
// Constants
//----------------------------------------------------------------------------------------------

// The status lines whose text changes from run to run: the frame time (msg) and the mouse line
// (its first frames may show the pointer before it reached its place). 16-pixel glyph cells.
static const int FILA_VARIABLE = 16;
static const int FILAS_VARIABLES = 32;

// Where the pointer rests during a run: over the sky, so no tree is outlined.
static const int PUNTERO_X = 600, PUNTERO_Y = 60;

static const char* const NO_SE_PUDO_CARGAR = "No se pudo cargar: ";
static const char* const FALLA_CARGA = "Falla IMG_Load: ";
static const char* const FALLA_BYTES = "Falla Bytes por Pixel IMG_Load: ";

// What the program makes of a picture: the icon and the font are needed to start, the ground
// (JPEG) and the trees (PNG with alpha) are textures it can go without.
enum t_papel { ICONO, FUENTE, SUELO_JPEG, ARBOL_PNG };

struct t_archivo {
    const char* ruta;
    t_papel papel;
    bool visible; // drawn in the first mode, where every run ends
};

// The program's pictures. The top views are drawn only in modes 2 and 5.
static const t_archivo ARCHIVOS[] = {
    {"Imagen/Icono/Icono.png", ICONO, false},
    {"Fuentes/Arial_256.png", FUENTE, true},
    {"Imagen/Arboles/Tierra_Cuarteada_2.jpg", SUELO_JPEG, true},
    {"Imagen/Arboles/Arbol_1.png", ARBOL_PNG, true},
    {"Imagen/Arboles/Arbol_1_Arriba.png", ARBOL_PNG, false},
    {"Imagen/Arboles/Arbol_2.png", ARBOL_PNG, true},
    {"Imagen/Arboles/Arbol_2_Arriba.png", ARBOL_PNG, false},
    {"Imagen/Arboles/Arbol_3.png", ARBOL_PNG, true},
    {"Imagen/Arboles/Arbol_3_Arriba.png", ARBOL_PNG, false},
};

// What is put under the picture's name. A variant the file's own format lacks is written as a
// PNG (a paletted or 16-bit "JPEG"); grey, 1 by 1 and 4096 by 4096 keep the file's format.
enum t_variante {
    FALTA,        // no file
    VACIO,        // zero bytes
    CORTADO,      // the first half of the original file
    OTRO_FORMATO, // the same picture as JPEG under a .png name, as PNG under a .jpg name
    TEXTO,        // a line of text
    PALETA,       // 8-bit paletted PNG, one grey level per index
    GRIS,         // one grey channel
    BITS_16,      // the same picture with 16-bit samples
    UNO_POR_UNO,  // a single red pixel
    GRANDE,       // 4096 by 4096
    RGBA,         // the same picture with an opaque alpha channel
};

static const char* const NOMBRES_VARIANTES[] = {
    "missing", "empty",  "cut in half", "another format", "text", "paletted",
    "grey",    "16-bit", "1 by 1",      "4096 by 4096",   "RGBA",
};

// What the screenshot of a run that ends normally must show.
enum t_captura {
    NINGUNA,          // the run ends at start-up: no screenshot at all
    ENTERA,           // a whole screenshot, whatever it shows
    IGUAL_REFERENCIA, // the normal scene: the picture is used and looks as the original
    IGUAL_SIN_IMAGEN, // the scene of the same file missing: the picture was not used
    USADA,            // unlike the scene of the same file missing: the picture was used
};

struct t_resultado_esperado {
    t_papel papel;
    t_variante variante;
    int estado;          // exit status
    const char* mensaje; // the one diagnostic line's message (the path follows), or none
    bool libpng;         // libpng's own "libpng ..." lines may come first
    t_captura captura;
};

// Outcome of every variant for every kind of picture. A missing texture comes first: its
// screenshot is what the other unusable variants of the same file must give.
static const t_resultado_esperado RESULTADOS[] = {
    // The icon is needed: anything SDL_image cannot read ends the start-up; anything it reads
    // becomes the window's icon, which the frame does not show.
    {ICONO, FALTA, 1, NO_SE_PUDO_CARGAR, false, NINGUNA},
    {ICONO, VACIO, 1, NO_SE_PUDO_CARGAR, false, NINGUNA},
    {ICONO, CORTADO, 1, NO_SE_PUDO_CARGAR, true, NINGUNA},
    {ICONO, TEXTO, 1, NO_SE_PUDO_CARGAR, false, NINGUNA},
    {ICONO, OTRO_FORMATO, 0, nullptr, false, IGUAL_REFERENCIA},
    {ICONO, PALETA, 0, nullptr, false, IGUAL_REFERENCIA},
    {ICONO, GRIS, 0, nullptr, false, IGUAL_REFERENCIA},
    {ICONO, BITS_16, 0, nullptr, false, IGUAL_REFERENCIA},
    {ICONO, UNO_POR_UNO, 0, nullptr, false, IGUAL_REFERENCIA},
    {ICONO, GRANDE, 0, nullptr, false, IGUAL_REFERENCIA},
    // The font is needed too; whatever it loads as is converted to R, G, B bytes, so the same
    // grey picture in any layout draws the same text.
    {FUENTE, FALTA, 1, FALLA_CARGA, false, NINGUNA},
    {FUENTE, VACIO, 1, FALLA_CARGA, false, NINGUNA},
    {FUENTE, CORTADO, 1, FALLA_CARGA, true, NINGUNA},
    {FUENTE, TEXTO, 1, FALLA_CARGA, false, NINGUNA},
    {FUENTE, OTRO_FORMATO, 0, nullptr, false, ENTERA},
    {FUENTE, PALETA, 0, nullptr, false, IGUAL_REFERENCIA},
    {FUENTE, GRIS, 0, nullptr, false, IGUAL_REFERENCIA},
    {FUENTE, BITS_16, 0, nullptr, false, IGUAL_REFERENCIA},
    {FUENTE, UNO_POR_UNO, 0, nullptr, false, ENTERA},
    {FUENTE, GRANDE, 0, nullptr, false, ENTERA},
    {FUENTE, RGBA, 0, nullptr, false, IGUAL_REFERENCIA},
    // The ground. libjpeg completes a cut JPEG with grey and SDL_image decodes every JPEG,
    // grey ones included, to R, G, B: both are used. A paletted file is refused for its size.
    {SUELO_JPEG, FALTA, 0, FALLA_CARGA, false, ENTERA},
    {SUELO_JPEG, VACIO, 0, FALLA_CARGA, false, IGUAL_SIN_IMAGEN},
    {SUELO_JPEG, CORTADO, 0, nullptr, false, USADA},
    {SUELO_JPEG, TEXTO, 0, FALLA_CARGA, false, IGUAL_SIN_IMAGEN},
    {SUELO_JPEG, OTRO_FORMATO, 0, nullptr, false, IGUAL_REFERENCIA},
    {SUELO_JPEG, PALETA, 0, FALLA_BYTES, false, IGUAL_SIN_IMAGEN},
    {SUELO_JPEG, GRIS, 0, nullptr, false, USADA},
    {SUELO_JPEG, BITS_16, 0, nullptr, false, IGUAL_REFERENCIA},
    {SUELO_JPEG, UNO_POR_UNO, 0, nullptr, false, USADA},
    {SUELO_JPEG, GRANDE, 0, nullptr, false, USADA},
    // The trees: as the ground, but a cut PNG is refused (after libpng's own complaint), and a
    // grey PNG is one byte per pixel. A JPEG tree has no alpha: its whole square is drawn.
    {ARBOL_PNG, FALTA, 0, FALLA_CARGA, false, ENTERA},
    {ARBOL_PNG, VACIO, 0, FALLA_CARGA, false, IGUAL_SIN_IMAGEN},
    {ARBOL_PNG, CORTADO, 0, FALLA_CARGA, true, IGUAL_SIN_IMAGEN},
    {ARBOL_PNG, TEXTO, 0, FALLA_CARGA, false, IGUAL_SIN_IMAGEN},
    {ARBOL_PNG, OTRO_FORMATO, 0, nullptr, false, USADA},
    {ARBOL_PNG, PALETA, 0, FALLA_BYTES, false, IGUAL_SIN_IMAGEN},
    {ARBOL_PNG, GRIS, 0, FALLA_BYTES, false, IGUAL_SIN_IMAGEN},
    {ARBOL_PNG, BITS_16, 0, nullptr, false, IGUAL_REFERENCIA},
    {ARBOL_PNG, UNO_POR_UNO, 0, nullptr, false, USADA},
    {ARBOL_PNG, GRANDE, 0, nullptr, false, USADA},
};

//----------------------------------------------------------------------------------------------
// Fixtures
//----------------------------------------------------------------------------------------------

static bool Es_JPEG(const std::string& ruta) {
    return ruta.size() > 4 && ruta.compare(ruta.size() - 4, 4, ".jpg") == 0;
}

// A picture file decoded to 8-bit RGB or RGBA, as it lies in the run directory.
static t_imagen Decodifica(const std::string& ruta) {
    t_imagen imagen;
    SDL_Surface* s = IMG_Load(ruta.c_str());
    if (!s) return imagen;
    const int canales = s->format->BytesPerPixel == 4 ? 4 : 3;
    imagen = t_imagen(s->w, s->h, canales);
    for (int y = 0; y < s->h; y++) {
        for (int x = 0; x < s->w; x++) {
            const Uint8* p =
                static_cast<Uint8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
            Uint32 valor = 0;
            memcpy(&valor, p, s->format->BytesPerPixel);
            Uint8 rgba[4];
            SDL_GetRGBA(valor, s->format, &rgba[0], &rgba[1], &rgba[2], &rgba[3]);
            memcpy(imagen.en(x, y), rgba, canales);
        }
    }
    SDL_FreeSurface(s);
    return imagen;
}

// The picture with channels 0 to canales - 1 of each pixel (alpha opaque if added).
static t_imagen Canales(const t_imagen& p, int canales) {
    t_imagen q(p.ancho, p.alto, canales);
    for (int y = 0; y < p.alto; y++) {
        for (int x = 0; x < p.ancho; x++) {
            for (int c = 0; c < canales; c++)
                q.en(x, y)[c] = c < p.canales ? p.en(x, y)[c] : 255;
        }
    }
    return q;
}

// A large picture that compresses well: squares of 256 pixels in two colours, with holes in the
// alpha channel where there is one.
static t_imagen Grande(int canales) {
    const int lado = 4096;
    t_imagen p(lado, lado, canales);
    for (int y = 0; y < lado; y++) {
        for (int x = 0; x < lado; x++) {
            const bool par = ((x >> 8) + (y >> 8)) % 2 == 0;
            unsigned char* q = p.en(x, y);
            q[0] = par ? 230 : 40;
            q[1] = par ? 180 : 120;
            q[2] = par ? 30 : 200;
            if (canales == 4) q[3] = (x >> 8) % 4 == 3 ? 0 : 255;
        }
    }
    return p;
}

// Writes variant v of the original picture (decoded, and as bytes) to destino.
static bool Escribe_Variante(t_variante v, const std::string& original,
                             const std::string& destino) {
    const bool jpeg = Es_JPEG(original);
    switch (v) {
    case FALTA:
        return true;
    case VACIO:
        return Escribe_Bytes(destino, {});
    case CORTADO: {
        std::vector<unsigned char> bytes = Lee_Bytes(original);
        bytes.resize(bytes.size() / 2);
        return !bytes.empty() && Escribe_Bytes(destino, bytes);
    }
    case TEXTO: {
        const std::string texto = "Esto no es una imagen.\n";
        return Escribe_Bytes(destino, std::vector<unsigned char>(texto.begin(), texto.end()));
    }
    default:
        break;
    }
    const t_imagen p = Decodifica(original);
    if (p.pixeles.empty()) return false;
    switch (v) {
    case OTRO_FORMATO:
        return jpeg ? Escribe_PNG(destino, p) : Escribe_JPEG(destino, Canales(p, 3), 95);
    case PALETA: {
        std::vector<unsigned char> indices, grises;
        for (int y = 0; y < p.alto; y++)
            for (int x = 0; x < p.ancho; x++)
                indices.push_back(p.en(x, y)[0]);
        for (int i = 0; i < 256; i++)
            grises.insert(grises.end(), 3, static_cast<unsigned char>(i));
        return Escribe_PNG_Paleta(destino, p.ancho, p.alto, indices, grises);
    }
    case GRIS:
        return jpeg ? Escribe_JPEG(destino, Canales(p, 1), 95)
                    : Escribe_PNG(destino, Canales(p, 1));
    case BITS_16:
        return Escribe_PNG_16(destino, p);
    case UNO_POR_UNO: {
        t_imagen uno(1, 1, p.canales);
        const unsigned char rojo[4] = {200, 40, 40, 255};
        memcpy(uno.en(0, 0), rojo, p.canales);
        return jpeg ? Escribe_JPEG(destino, uno, 95) : Escribe_PNG(destino, uno);
    }
    case GRANDE: {
        // Written once per format and channel count, then copied: they take a while.
        static std::map<std::string, std::string> hechos;
        const std::string clave = (jpeg ? "jpg" : "png") + std::to_string(p.canales);
        if (!hechos.count(clave)) {
            const std::string ruta = Directorio_Temporal() + "/grande." + clave;
            const t_imagen g = Grande(p.canales);
            if (!(jpeg ? Escribe_JPEG(ruta, g, 90) : Escribe_PNG(ruta, g))) return false;
            hechos[clave] = ruta;
        }
        return Escribe_Bytes(destino, Lee_Bytes(hechos[clave]));
    }
    case RGBA:
        return Escribe_PNG(destino, Canales(p, 4));
    default:
        return false;
    }
}

//----------------------------------------------------------------------------------------------
// Runs
//----------------------------------------------------------------------------------------------

// Whether the diagnostics are exactly the line expected (none when mensaje is null), after the
// lines libpng writes itself when libpng is allowed.
static ::testing::AssertionResult Diagnostico(const std::string& error, const char* mensaje,
                                              const std::string& ruta, bool libpng) {
    size_t inicio = 0;
    while (libpng && error.compare(inicio, 7, "libpng ") == 0 &&
           error.find('\n', inicio) != std::string::npos)
        inicio = error.find('\n', inicio) + 1;
    const std::string esperado = mensaje ? std::string(mensaje) + ruta + "\n" : "";
    if (error.compare(inicio, std::string::npos, esperado) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "expected on standard error \"" << esperado << "\", found \"" << error << "\"";
}

struct t_ejecucion {
    t_resultado resultado;
    t_cuenta_gl cuenta;
};

// Runs the program in dir with the OpenGL objects counted. A run expected to go on is driven:
// the pointer is put over the sky, the program reads it and draws a frame, and Escape quits.
static t_ejecucion Ejecuta(const std::string& dir, bool sigue) {
    const std::string informe = dir + "/cuenta_gl";
    const std::vector<std::string> entorno = Entorno_Cuenta_GL(informe);
    t_ejecucion e;
    if (sigue) {
        e.resultado = Ejecuta_Con_Ventana(
            dir, "P29-Impostores",
            [](c_entrada_x& x) {
                // Two moves, so that SDL hears of the pointer even if it already stood there.
                x.mueve(PUNTERO_X - 10, PUNTERO_Y);
                x.mueve(PUNTERO_X, PUNTERO_Y);
                Espera_Cuadros(2);
                x.pulsa(XK_Escape);
            },
            LIMITE_CUELGUE_S, entorno);
    } else {
        e.resultado = Ejecuta_Programa(dir, entorno, nullptr, LIMITE_CUELGUE_S);
    }
    e.cuenta = Lee_Cuenta_GL(informe);
    return e;
}

// A scratch run directory with the screenshot of an earlier run removed.
static std::string Directorio_Limpio() {
    const std::string dir = Copia_Directorio_Ejecucion();
    fs::remove(dir + "/" + NOMBRE_CAPTURA);
    return dir;
}

// Checks how the screenshot in dir compares with the one the case calls for.
static void Comprueba_Captura(t_captura captura, bool visible, const std::string& dir,
                              const std::string& referencia, const std::string& sin_imagen) {
    const std::string bmp = dir + "/" + NOMBRE_CAPTURA;
    if (captura == NINGUNA) {
        EXPECT_FALSE(fs::exists(bmp)) << "a run that ends at start-up writes no screenshot";
        return;
    }
    ASSERT_TRUE(Captura_Entera(dir));
    // A picture the first mode does not draw cannot change the screenshot.
    if (!visible && captura != ENTERA) captura = IGUAL_REFERENCIA;
    switch (captura) {
    case IGUAL_REFERENCIA:
        EXPECT_EQ(0, Pixeles_Distintos(bmp, referencia, FILA_VARIABLE, FILAS_VARIABLES))
            << "pixels unlike the normal scene's";
        break;
    case IGUAL_SIN_IMAGEN:
        EXPECT_EQ(0, Pixeles_Distintos(bmp, sin_imagen, FILA_VARIABLE, FILAS_VARIABLES))
            << "pixels unlike the scene without the picture";
        break;
    case USADA:
        EXPECT_LT(0, Pixeles_Distintos(bmp, sin_imagen, FILA_VARIABLE, FILAS_VARIABLES))
            << "the scene is the one without the picture: the picture was not used";
        break;
    default:
        break;
    }
}

// One test per picture, all compared with one run on the normal data.
class DatosMalos : public ::testing::TestWithParam<t_archivo> {
  protected:
    static std::string referencia; // the normal scene's screenshot

    static void SetUpTestSuite() {
        const std::string dir = Directorio_Limpio();
        const t_ejecucion normal = Ejecuta(dir, true);
        if (normal.resultado.estado == 0 && normal.resultado.error.empty() && Captura_Entera(dir))
            referencia = dir + "/" + NOMBRE_CAPTURA;
    }
};

std::string DatosMalos::referencia;

TEST_P(DatosMalos, EachDamageIsReportedAndTheRunEndsAsItShould) {
    ASSERT_FALSE(referencia.empty()) << "the run on the normal data failed";
    const t_archivo& archivo = GetParam();
    const std::string original = Directorio_Ejecucion() + "/" + archivo.ruta;
    std::string sin_imagen, omitido;
    for (const t_resultado_esperado& caso : RESULTADOS) {
        if (caso.papel != archivo.papel) continue;
        if (caso.papel == ICONO && caso.variante == GRANDE && Es_Sdl12_Compat()) {
            omitido = "the 4096 by 4096 icon under sdl12-compat: SDL 2 hands it to the X server "
                      "as one 64 MiB _NET_WM_ICON property, more than the server takes in a "
                      "request; Xlib's error handler ends the program and the SDL_Quit it runs "
                      "at exit waits for ever on the X connection, so the program hangs at "
                      "start-up";
            continue;
        }
        SCOPED_TRACE(NOMBRES_VARIANTES[caso.variante]);
        const std::string dir = Directorio_Limpio();
        const std::string destino = dir + "/" + archivo.ruta;
        fs::remove(destino);
        ASSERT_TRUE(Escribe_Variante(caso.variante, original, destino));

        const t_ejecucion e = Ejecuta(dir, caso.estado == 0);
        EXPECT_TRUE(e.resultado.termino) << "still running after " << LIMITE_CUELGUE_S << " s";
        EXPECT_EQ(caso.estado, e.resultado.estado) << e.resultado.error;
        EXPECT_TRUE(Diagnostico(e.resultado.error, caso.mensaje, archivo.ruta, caso.libpng));
        Comprueba_Captura(caso.captura, archivo.visible, dir, referencia, sin_imagen);
        if (caso.estado == 0) {
            EXPECT_EQ(0, e.cuenta.cierre_texturas) << "textures alive when SDL was shut down";
            EXPECT_EQ(0, e.cuenta.cierre_listas) << "display lists alive then";
        }
        if (caso.variante == FALTA) sin_imagen = dir + "/" + NOMBRE_CAPTURA;
    }
    if (!omitido.empty()) GTEST_SKIP() << "every other case checked; left out: " << omitido;
}

// The test's name: the picture's file name without its extension.
static std::string Nombre_Archivo(const ::testing::TestParamInfo<t_archivo>& info) {
    return fs::path(info.param.ruta).stem().string();
}

INSTANTIATE_TEST_SUITE_P(Imagenes, DatosMalos, ::testing::ValuesIn(ARCHIVOS), Nombre_Archivo);
