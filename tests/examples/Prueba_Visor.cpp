// End to end: the tree viewer, run from a scratch copy of the run directory and driven through
// the X server; what it shows is read from the last frame it saves.
#include "Captura_Programa.h"
#include "Entrada_X.h"
#include "Programa.h"
#include "Pruebas_GL.h"

#include <X11/keysym.h>
#include <cstdio>
#include <filesystem>

static const char* const CAPTURA_VISOR = "/Visor_Arboles.BMP";
// The overlay's title and status lines, whose figures change from run to run.
static const int FILAS_SUPERPOSICION = 100;

// Runs the viewer, presses T the given number of times (and K, to set the light circling, when
// luz), then Escape; gives the last frame.
static std::string Ejecuta_Visor(int pulsaciones, bool luz = false) {
    const std::string dir = Copia_Directorio_Ejecucion();
    t_resultado r = Ejecuta_Con_Ventana(
        dir, "visor_arboles",
        [&](c_entrada_x& x) {
            for (int i = 0; i < pulsaciones; i++)
                x.pulsa(XK_t);
            if (luz) x.pulsa(XK_k);
            // The presses read and a frame drawn with them before the quit, though the picture
            // saved shows every press made before it even when they come in one frame.
            Espera_Cuadros(2);
            x.pulsa(XK_Escape);
        },
        LIMITE_CUELGUE_S);
    EXPECT_TRUE(r.ventana) << "the viewer's window never appeared; stderr: " << r.error;
    EXPECT_TRUE(r.termino) << "still running after " << LIMITE_CUELGUE_S << " s";
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    return dir + CAPTURA_VISOR;
}

// Rows of the viewer: the true trees, the eight ways, the octahedral atlases of 8, 12 and 16
// (nearest and blended), the five better atlases, the dynamic impostors at 2, 5 and 10 degrees,
// the relit atlas of 12 (nearest cell and blend of three), the relit crossed squares of C2.
static const int FILAS_VISOR = 26, FILA_O8 = 9, FILA_D5 = 21, FILA_O12R = 23;

TEST(Visor, StartsSwitchesTechniqueOnItsKeyAndQuitsWithStatusZero) {
    const std::string verdad = Ejecuta_Visor(0);
    const std::string c0 = Ejecuta_Visor(1);
    const std::string vuelta = Ejecuta_Visor(FILAS_VISOR);
    // One press: the fixed squares of C0 in place of the true trees, caption and all.
    const long distintos = Pixeles_Distintos(verdad, c0, 0, 0);
    EXPECT_GT(distintos, 5000) << "one press of T should change the trees";
    // A press for every row goes through them all and back to the true trees.
    EXPECT_EQ(0, Pixeles_Distintos(verdad, vuelta, 0, FILAS_SUPERPOSICION));
    // The caption changed with the trees (the title's line is left out of the previous count).
    EXPECT_GT(Pixeles_Distintos(verdad, c0, 16, 480 - 16), 20) << "the caption line";
}

TEST(Visor, SwitchesToTheOctahedralAndDynamicImpostors) {
    const std::string verdad = Ejecuta_Visor(0);
    const std::string o8 = Ejecuta_Visor(FILA_O8), d5 = Ejecuta_Visor(FILA_D5);
    for (const std::string* otra : {&o8, &d5}) {
        SCOPED_TRACE(otra == &o8 ? "O8" : "D5");
        EXPECT_GT(Pixeles_Distintos(verdad, *otra, 0, FILAS_SUPERPOSICION), 1000)
            << "the trees drawn another way";
        EXPECT_GT(Pixeles_Distintos(verdad, *otra, 16, 480 - 16), 20) << "the caption line";
    }
    // Each stops on its own row, caption and all.
    EXPECT_GT(Pixeles_Distintos(o8, d5, 16, 480 - 16), 20) << "the two captions";
}

TEST(Visor, LightKeySetsTheLightCirclingAndTheRelitAtlasFollowsIt) {
    // The relit atlas under the fixed light and under the circling one: the light has left its
    // fixed place by the time the frame is saved, and the relit trees and the ground show it.
    const std::string fija = Ejecuta_Visor(FILA_O12R);
    const std::string circular = Ejecuta_Visor(FILA_O12R, true);
    EXPECT_GT(Pixeles_Distintos(fija, circular, 0, FILAS_SUPERPOSICION), 1000)
        << "the light should have moved";
}

// Pixels that differ between two screenshots within the columns x0 to x1 - 1; -1 when either
// cannot be read.
static long Distintos_En_Columnas(const std::string& a, const std::string& b, int x0, int x1) {
    SDL_Surface* sa = SDL_LoadBMP(a.c_str());
    SDL_Surface* sb = SDL_LoadBMP(b.c_str());
    long distintos = -1;
    if (sa != nullptr && sb != nullptr && sa->w == sb->w && sa->h == sb->h &&
        sa->format->BytesPerPixel == 3 && sb->format->BytesPerPixel == 3) {
        distintos = 0;
        for (int y = FILAS_SUPERPOSICION; y < sa->h; y++)
            for (int x = x0; x < x1; x++) {
                const Uint8* pa = static_cast<Uint8*>(sa->pixels) + y * sa->pitch + 3 * x;
                const Uint8* pb = static_cast<Uint8*>(sb->pixels) + y * sb->pitch + 3 * x;
                distintos += pa[0] != pb[0] || pa[1] != pb[1] || pa[2] != pb[2];
            }
    }
    if (sa != nullptr) SDL_FreeSurface(sa);
    if (sb != nullptr) SDL_FreeSurface(sb);
    return distintos;
}

// The README's two commands: the fir's glTF file baked with no display by impostores-hornea (a
// copy in the scratch run directory, DISPLAY empty), then shown by the viewer, the atlas left of
// centre and the model right of it, in front of the field.
TEST(Visor, ShowsABakedAtlasBesideItsModel) {
    const std::string verdad = Ejecuta_Visor(0);
    const std::string dir = Copia_Directorio_Ejecucion();
    std::filesystem::copy_file(IMPOSTORES_HORNEA, dir + "/impostores-hornea");
    const t_resultado horneado =
        Ejecuta_Programa(dir, {"DISPLAY="}, nullptr, LIMITE_CUELGUE_S, "impostores-hornea",
                         {"Modelos/Arbol_2.gltf", "-o", "abeto.png"});
    ASSERT_EQ(0, horneado.estado) << horneado.error;
    const t_resultado r = Ejecuta_Con_Ventana(
        dir, "visor_arboles", [](c_entrada_x& x) { x.pulsa(XK_Escape); }, LIMITE_CUELGUE_S, {},
        {"--atlas", "abeto.json", "--modelo", "Modelos/Arbol_2.gltf"});
    EXPECT_TRUE(r.ventana) << r.error;
    EXPECT_EQ(0, r.estado);
    EXPECT_EQ("", r.error);
    const std::string con_atlas = dir + CAPTURA_VISOR;
    const long izquierda = Distintos_En_Columnas(verdad, con_atlas, 0, 320);
    const long derecha = Distintos_En_Columnas(verdad, con_atlas, 320, 640);
    printf("pixels changed: %ld left of centre, %ld right of it\n", izquierda, derecha);
    EXPECT_GT(izquierda, 2000) << "the atlas's fir";
    EXPECT_GT(derecha, 2000) << "the model's fir";
}

// A description that cannot be loaded ends the viewer with status 1 and the loader's one line.
TEST(Visor, RefusesAnAtlasItCannotLoad) {
    const std::string dir = Copia_Directorio_Ejecucion();
    const t_resultado r = Ejecuta_Con_Ventana(dir, "visor_arboles", [](c_entrada_x&) {},
                                              LIMITE_CUELGUE_S, {}, {"--atlas", "falta.json"});
    EXPECT_EQ(1, r.estado);
    EXPECT_EQ("Falla Archivo_Atlas: falta.json: no se pudo abrir\n", r.error);
}
