// The laboratory's measures on hand-made pictures whose answers are known: plain arithmetic on
// pixel arrays, so this program needs no display and opens no window.
#include "Error_Estandar.h"
#include "Medidas_Laboratorio.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

// The background behind uncovered pixels: the laboratory's grey.
static const float FONDO[3] = {0.7f, 0.7f, 0.7f};

//----------------------------------------------------------------------------------------------
// Known answers
//----------------------------------------------------------------------------------------------

// A 4 by 1 RGBA picture from the coverage of its four pixels ('#' covered, '.' not) in one colour.
static std::vector<unsigned char> Fila(const char* cobertura, int r, int g, int b) {
    std::vector<unsigned char> p;
    for (int i = 0; i < 4; i++) {
        const bool cubre = cobertura[i] == '#';
        p.insert(p.end(),
                 {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                  static_cast<unsigned char>(b), static_cast<unsigned char>(cubre ? 255 : 0)});
    }
    return p;
}

TEST(Medidas, HandMadePairsGiveTheirKnownAnswers) {
    const float fondo[3] = {0.7f, 0.7f, 0.7f};
    // A red pixel against the background: (0.3^2 + 0.7^2 + 0.7^2) / 3 per pixel.
    const float rojo_fondo = std::sqrt((0.09f + 0.49f + 0.49f) / 3.0f);
    struct t_caso {
        const char* nombre;
        std::vector<unsigned char> a, b;
        float iou, rms, rms_comun;
        int union_pixeles;
    };
    const t_caso casos[] = {
        {"identical", Fila("##..", 255, 0, 0), Fila("##..", 255, 0, 0), 1.0f, 0.0f, 0.0f, 2},
        {"disjoint", Fila("##..", 255, 0, 0), Fila("..##", 255, 0, 0), 0.0f, rojo_fondo, 0.0f, 4},
        // Two pixels each, one shared: 1 of 3. Red against blue where they share, each against
        // the background where they do not.
        {"half overlapping", Fila("##..", 255, 0, 0), Fila(".##.", 0, 0, 255), 1.0f / 3.0f,
         std::sqrt((0.09f + 0.49f + 0.49f + 0.49f + 0.49f + 0.09f + 2.0f) / 9.0f),
         std::sqrt(2.0f / 3.0f), 3},
        // Green off by 51 of 255 on both covered pixels: 0.2 in one channel of three.
        {"one colour off", Fila("##..", 255, 0, 0), Fila("##..", 255, 51, 0), 1.0f,
         0.2f / std::sqrt(3.0f), 0.2f / std::sqrt(3.0f), 2},
        {"both empty", Fila("....", 255, 0, 0), Fila("....", 0, 0, 255), 1.0f, 0.0f, 0.0f, 0},
        {"truth empty", Fila("....", 255, 0, 0), Fila("#...", 255, 0, 0), 0.0f, rojo_fondo, 0.0f,
         1},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const t_medida m = Compara(c.a, c.b, fondo);
        EXPECT_NEAR(c.iou, m.iou, 1e-5f) << "IoU";
        EXPECT_NEAR(c.rms, m.error_rms, 1e-4f) << "RMS";
        EXPECT_NEAR(c.rms_comun, m.error_rms_comun, 1e-4f) << "RMS where both cover";
        EXPECT_EQ(c.union_pixeles, m.union_pixeles);
    }
}

TEST(Medidas, CoverageStartsAtHalfAlpha) {
    const float fondo[3] = {0, 0, 0};
    std::vector<unsigned char> a = Fila("#...", 255, 255, 255), b = a;
    b[3] = UMBRAL_COBERTURA - 1;
    EXPECT_NEAR(0.0f, Compara(a, b, fondo).iou, 1e-5f) << "IoU below the threshold";
    b[3] = UMBRAL_COBERTURA;
    EXPECT_NEAR(1.0f, Compara(a, b, fondo).iou, 1e-5f) << "IoU at the threshold";
}

// An RGBA picture of ancho by alto from rows of '#' (covered) and '.' (not), the first row at
// the bottom, every covered pixel in one colour.
static std::vector<unsigned char> Dibujo(const std::vector<const char*>& filas, int r, int g,
                                         int b) {
    std::vector<unsigned char> p;
    for (const char* fila : filas) {
        for (const char* c = fila; *c; c++) {
            const bool cubre = *c == '#';
            p.insert(p.end(),
                     {static_cast<unsigned char>(r), static_cast<unsigned char>(g),
                      static_cast<unsigned char>(b), static_cast<unsigned char>(cubre ? 255 : 0)});
        }
    }
    return p;
}

// The picture folded by k into a fine picture of its own size over k.
static t_imagen_fina Fina(const std::vector<unsigned char>& rgba, int ancho, int alto, int k) {
    t_imagen_fina f;
    f.prepara(ancho / k, alto / k, FONDO);
    Reduce_Bloques(rgba, ancho, alto, k, FONDO, f, 0, 0);
    return f;
}

TEST(Medidas, BlocksFoldIntoCoverageAndColourOverTheBackground) {
    // Two by two blocks: all four, one, none and three samples covered in white.
    const std::vector<unsigned char> rgba =
        Dibujo({"###...", "##....", "....##", "....#."}, 255, 255, 255);
    const t_imagen_fina f = Fina(rgba, 6, 4, 2);
    ASSERT_EQ(3, f.ancho);
    ASSERT_EQ(2, f.alto);
    const float cobertura[] = {1.0f, 0.25f, 0.0f, 0.0f, 0.0f, 0.75f};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(cobertura[i], f.cobertura[i], 1e-6f) << "coverage";
        // White where covered, the background grey elsewhere.
        const float gris = cobertura[i] + (1.0f - cobertura[i]) * FONDO[0];
        EXPECT_NEAR(gris, f.color[3 * i], 1e-6f) << "colour";
    }
    // Placed from an offset, the blocks beyond the picture are left out.
    t_imagen_fina g;
    g.prepara(2, 2, FONDO);
    Reduce_Bloques(rgba, 6, 4, 2, FONDO, g, 1, 1);
    EXPECT_NEAR(1.0f, g.cobertura[3], 1e-6f) << "offset block";
    EXPECT_NEAR(0.0f, g.cobertura[0], 1e-6f) << "untouched";
}

TEST(Medidas, SupersampledCoverageAndFScoreOnKnownSilhouettes) {
    const std::vector<const char*> cuadrado = {"........", "..####..", "..####..",
                                               "..####..", "..####..", "........"};
    const std::vector<const char*> desplazado = {"........", "...####.", "...####.",
                                                 "...####.", "...####.", "........"};
    // Half the square's columns: exactly half its area, inside it.
    const std::vector<const char*> mitad = {"........", "..##....", "..##....",
                                            "..##....", "..##....", "........"};
    struct t_caso {
        const char* nombre;
        std::vector<const char*> otra;
        float iou_pixel, iou_fina, f;
    };
    // Each silhouette against the square; the fine measures fold by 2 (an 8 by 6 picture into
    // 4 by 3): the shifted square covers halves of blocks where the square covers whole ones.
    const t_caso casos[] = {
        {"identical", cuadrado, 1.0f, 1.0f, 1.0f},
        {"one pixel to the right", desplazado, 12.0f / 20.0f, 12.0f / 20.0f, 1.0f},
        // Recall: the square's three columns of four within a pixel of the half; precision 1.
        {"half inside", mitad, 0.5f, 0.5f, 1.5f / 1.75f},
    };
    const std::vector<unsigned char> verdad = Dibujo(cuadrado, 255, 0, 0);
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        const std::vector<unsigned char> otra = Dibujo(c.otra, 255, 0, 0);
        EXPECT_NEAR(c.iou_pixel, Compara(verdad, otra, FONDO).iou, 1e-5f) << "pixel IoU";
        const t_medida_fina m = Compara_Fina(Fina(verdad, 8, 6, 2), Fina(otra, 8, 6, 2));
        EXPECT_NEAR(c.iou_fina, m.iou, 1e-5f) << "supersampled IoU";
        EXPECT_NEAR(c.f, Puntuacion_F(verdad, otra, 8, 6), 1e-5f) << "F-score";
    }
    // The same square in green: the colour differs by the coverage of each block in two
    // channels, blocks half covered (four) and whole (two): sqrt(2 * (4 / 4 + 2) / (3 * 6)).
    EXPECT_NEAR(
        std::sqrt(1.0f / 3.0f),
        Compara_Fina(Fina(verdad, 8, 6, 2), Fina(Dibujo(cuadrado, 0, 255, 0), 8, 6, 2)).error_rms,
        1e-5f)
        << "colour RMS, red against green";
    // A checkerboard against its complement: no pixel shared, yet every 2 by 2 block is half
    // covered by each, and every pixel has a neighbour in the other.
    const std::vector<unsigned char> tablero = Dibujo({"#.#.", ".#.#"}, 255, 0, 0);
    const std::vector<unsigned char> inverso = Dibujo({".#.#", "#.#."}, 255, 0, 0);
    EXPECT_NEAR(0.0f, Compara(tablero, inverso, FONDO).iou, 1e-5f) << "checkerboard, pixel IoU";
    EXPECT_NEAR(1.0f, Compara_Fina(Fina(tablero, 4, 2, 2), Fina(inverso, 4, 2, 2)).iou, 1e-5f)
        << "checkerboard, supersampled IoU";
    EXPECT_NEAR(1.0f, Puntuacion_F(tablero, inverso, 4, 2), 1e-5f) << "checkerboard, F-score";
}

TEST(Medidas, FScoreFailsSilhouettesMoreThanAPixelApartAndEmptyPictures) {
    const std::vector<unsigned char> izquierda = Dibujo({"##......", "##......"}, 0, 0, 0);
    const std::vector<unsigned char> dos_fuera = Dibujo({"....##..", "....##.."}, 0, 0, 0);
    const std::vector<unsigned char> vacia = Dibujo({"........", "........"}, 0, 0, 0);
    EXPECT_NEAR(0.0f, Puntuacion_F(izquierda, dos_fuera, 8, 2), 1e-5f)
        << "two empty columns between";
    EXPECT_NEAR(1.0f, Puntuacion_F(vacia, vacia, 8, 2), 1e-5f) << "both empty";
    EXPECT_NEAR(0.0f, Puntuacion_F(vacia, izquierda, 8, 2), 1e-5f) << "truth empty";
    EXPECT_NEAR(0.0f, Puntuacion_F(izquierda, vacia, 8, 2), 1e-5f) << "other empty";
    // One column wider than the truth: every pixel within one of the other's.
    const std::vector<unsigned char> ancha = Dibujo({"###.....", "###....."}, 0, 0, 0);
    EXPECT_NEAR(1.0f, Puntuacion_F(izquierda, ancha, 8, 2), 1e-5f) << "one column more";
    const std::vector<unsigned char> mas_ancha = Dibujo({"####....", "####...."}, 0, 0, 0);
    // Precision 6 of 8 pixels within one of the truth; recall 1: F = 2 * 0.75 / 1.75.
    EXPECT_NEAR(1.5f / 1.75f, Puntuacion_F(izquierda, mas_ancha, 8, 2), 1e-5f)
        << "two columns more";
}

TEST(Medidas, ChangeFromFrameToFrameIsTheMeanDifferenceOfEveryChannel) {
    // RGB rows of four pixels: a white bar two pixels wide on black, and the same bar moved.
    const std::vector<unsigned char> barra = {0, 0, 0, 255, 255, 255, 255, 255, 255, 0, 0, 0};
    const std::vector<unsigned char> movida = {0, 0, 0, 0, 0, 0, 255, 255, 255, 255, 255, 255};
    // Every pixel a little lighter in red alone: 51 of 255 in one channel of three.
    std::vector<unsigned char> rojiza = barra;
    for (size_t i = 0; i < rojiza.size(); i += 3)
        rojiza[i] = static_cast<unsigned char>(std::min(255, rojiza[i] + 51));
    struct t_caso {
        const char* nombre;
        std::vector<unsigned char> antes, despues;
        float cambio;
    };
    const t_caso casos[] = {
        {"a still frame", barra, barra, 0.0f},
        // One pixel to the right: the pixel it leaves and the one it reaches change wholly.
        {"moved one pixel", barra, movida, 0.5f},
        {"moved back", movida, barra, 0.5f},
        // The two white pixels cannot get lighter: 51 in the red of the two black ones.
        {"red raised", barra, rojiza, 2.0f * 0.2f / 12.0f},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_NEAR(c.cambio, Cambio_Medio(c.antes, c.despues), 1e-6f) << "mean change";
    }
    // Pictures that cannot be compared give no figure at all rather than one from part of them.
    const std::vector<unsigned char> corta(barra.begin(), barra.begin() + 9);
    EXPECT_EQ(-1.0f, Cambio_Medio(barra, corta));
    EXPECT_EQ(-1.0f, Cambio_Medio({}, {}));
}

//----------------------------------------------------------------------------------------------
// The covered part of a picture
//----------------------------------------------------------------------------------------------

TEST(Medidas, CoveredPixelsHeightAndRectangleOfAPicture) {
    // Pictures of 6 by 4, bottom row first; 'o' is a faint trace (alpha 1): not covered, yet in
    // the rectangle, where the supersampled pictures may still find part of a sample.
    struct t_caso {
        const char* nombre;
        std::vector<const char*> filas;
        int pixeles, alto;
        bool algo;
        int x0, y0, x1, y1; // grown by a margin of 1 and kept within the picture
    };
    const t_caso casos[] = {
        {"nothing", {"......", "......", "......", "......"}, 0, 0, false, 0, 0, 0, 0},
        {"one pixel in the middle",
         {"......", "..#...", "......", "......"},
         1,
         1,
         true,
         1,
         0,
         3,
         2},
        {"a column", {"....#.", "....#.", "....#.", "......"}, 3, 3, true, 3, 0, 5, 3},
        {"corners, clamped", {"#.....", "......", "......", ".....#"}, 2, 4, true, 0, 0, 5, 3},
        {"a faint trace only", {"......", "......", "...o..", "......"}, 0, 0, true, 2, 1, 4, 3},
        {"two pieces apart", {"#.....", "......", "......", "...#.."}, 2, 4, true, 0, 0, 4, 3},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<unsigned char> rgba;
        for (const char* fila : c.filas)
            for (const char* p = fila; *p; p++)
                rgba.insert(rgba.end(),
                            {0, 0, 0, static_cast<unsigned char>(*p == '#' ? 255 : *p == 'o')});
        int pixeles = -1, alto = -1;
        Cobertura(rgba, 6, 4, pixeles, alto);
        EXPECT_EQ(c.pixeles, pixeles);
        EXPECT_EQ(c.alto, alto);
        int x0, y0, x1, y1;
        ASSERT_EQ(c.algo, Rectangulo_Cubierto({rgba}, 6, 4, 1, x0, y0, x1, y1));
        if (!c.algo) continue;
        EXPECT_EQ(c.x0, x0);
        EXPECT_EQ(c.y0, y0);
        EXPECT_EQ(c.x1, x1);
        EXPECT_EQ(c.y1, y1);
    }
    // Over several pictures the rectangle holds what any of them covers.
    const std::vector<unsigned char> vacia(6 * 4 * 4, 0);
    std::vector<unsigned char> una = vacia, otra = vacia;
    una[(0 * 6 + 0) * 4 + 3] = 255;
    otra[(3 * 6 + 5) * 4 + 3] = 255;
    int x0, y0, x1, y1;
    ASSERT_TRUE(Rectangulo_Cubierto({una, vacia, otra}, 6, 4, 0, x0, y0, x1, y1));
    EXPECT_EQ(0, x0);
    EXPECT_EQ(0, y0);
    EXPECT_EQ(5, x1);
    EXPECT_EQ(3, y1);
}

TEST(Medidas, SwitchTableTakesTheWorstElevationsMeanAndTheHeightFromWhichOnItHolds) {
    // At 32 pixels: elevation 0 averages 0.9 and 0.8 (0.85), elevation 45 is 0.95 with a view
    // not measured (-1) left out; at 64 one elevation, 0.7.
    const std::vector<t_muestra_cambio> muestras = {
        {32, 0, 0.9f}, {32, 0, 0.8f}, {32, 45, 0.95f}, {32, 45, -1.0f}, {64, 0, 0.7f}};
    EXPECT_NEAR(0.85f, Peor_Elevacion(muestras, 32), 1e-6f) << "worst elevation at 32 px";
    EXPECT_NEAR(0.7f, Peor_Elevacion(muestras, 64), 1e-6f) << "the only elevation at 64 px";
    EXPECT_TRUE(std::isnan(Peor_Elevacion(muestras, 128))) << "nothing measured at 128 px";

    const std::vector<float> altos = {260, 128, 64, 32};
    struct t_caso {
        const char* nombre;
        std::vector<float> cobertura; // at 260, 128, 64 and 32 pixels
        float umbral, desde;
    };
    const t_caso casos[] = {
        {"reached everywhere", {0.96f, 0.95f, 0.97f, 0.99f}, 0.95f, 260},
        {"reached from 64 px on", {0.80f, 0.89f, 0.90f, 0.93f}, 0.90f, 64},
        {"reached at 128 px but lost farther", {0.85f, 0.92f, 0.88f, 0.91f}, 0.90f, 32},
        {"lost at the farthest", {0.95f, 0.95f, 0.95f, 0.80f}, 0.90f, 0},
        {"never", {0.5f, 0.6f, 0.7f, 0.8f}, 0.90f, 0},
        {"not measured at 64 px", {0.95f, 0.95f, NAN, 0.95f}, 0.90f, 32},
    };
    for (const t_caso& c : casos)
        EXPECT_EQ(c.desde, Alto_De_Cambio(altos, c.cobertura, c.umbral)) << c.nombre;
    // The heights in any order: the same answer.
    EXPECT_EQ(64.0f, Alto_De_Cambio({32, 260, 64, 128}, {0.93f, 0.80f, 0.90f, 0.89f}, 0.90f));
}

//----------------------------------------------------------------------------------------------
// Bad input
//----------------------------------------------------------------------------------------------

TEST(Medidas, PicturesTooSmallForTheirSizeGiveOneLineAndNoFigure) {
    const std::vector<unsigned char> entera(4 * 4 * 4, 255), corta(4 * 4 * 4 - 1, 255);
    struct t_caso {
        const char* nombre;
        // Runs the call on the bad input; true when its result is the refusal it should be.
        bool (*llama)(const std::vector<unsigned char>& entera,
                      const std::vector<unsigned char>& corta);
    };
    const t_caso casos[] = {
        {"F-score, the truth short",
         [](const std::vector<unsigned char>& e, const std::vector<unsigned char>& c) {
             return Puntuacion_F(c, e, 4, 4) == 0.0f;
         }},
        {"F-score, the other short",
         [](const std::vector<unsigned char>& e, const std::vector<unsigned char>& c) {
             return Puntuacion_F(e, c, 4, 4) == 0.0f;
         }},
        {"blocks of a short picture",
         [](const std::vector<unsigned char>&, const std::vector<unsigned char>& c) {
             t_imagen_fina f;
             f.prepara(2, 2, FONDO);
             Reduce_Bloques(c, 4, 4, 2, FONDO, f, 0, 0);
             return std::count(f.cobertura.begin(), f.cobertura.end(), 0.0f) == 4;
         }},
        {"blocks of no samples",
         [](const std::vector<unsigned char>& e, const std::vector<unsigned char>&) {
             t_imagen_fina f;
             f.prepara(2, 2, FONDO);
             Reduce_Bloques(e, 4, 4, 0, FONDO, f, 0, 0);
             return std::count(f.cobertura.begin(), f.cobertura.end(), 0.0f) == 4;
         }},
        {"blocks into a fine picture never prepared",
         [](const std::vector<unsigned char>& e, const std::vector<unsigned char>&) {
             t_imagen_fina f;
             f.ancho = f.alto = 2;
             Reduce_Bloques(e, 4, 4, 2, FONDO, f, 0, 0);
             return f.cobertura.empty() && f.color.empty();
         }},
        {"a frame against a shorter one",
         [](const std::vector<unsigned char>& e, const std::vector<unsigned char>& c) {
             return Cambio_Medio(e, c) == -1.0f;
         }},
        {"a switch height from more heights than coverages",
         [](const std::vector<unsigned char>&, const std::vector<unsigned char>&) {
             return Alto_De_Cambio({64, 32}, {0.95f}, 0.9f) == -1.0f;
         }},
    };
    for (const t_caso& c : casos) {
        SCOPED_TRACE(c.nombre);
        c_error_estandar error;
        const bool rechazada = c.llama(entera, corta);
        const std::string texto = error.texto();
        EXPECT_TRUE(rechazada);
        EXPECT_EQ(1, std::count(texto.begin(), texto.end(), '\n')) << texto;
        EXPECT_EQ(0u, texto.find("laboratorio: ")) << texto;
    }
    // Where there is no figure to refuse, a short picture is read no further than it goes: the
    // covered part finds nothing, and pixel IoU compares what both pictures hold.
    int pixeles = -1, alto = -1;
    Cobertura(corta, 4, 4, pixeles, alto);
    EXPECT_EQ(0, pixeles);
    EXPECT_EQ(0, alto);
    int x0, y0, x1, y1;
    EXPECT_FALSE(Rectangulo_Cubierto({entera, corta}, 4, 4, 0, x0, y0, x1, y1));
    EXPECT_EQ(15, Compara(entera, corta, FONDO).union_pixeles);
    // A fine picture whose colours run short: compared over the pixels it holds whole, here the
    // first, which both cover; its uncovered pixels beyond are never reached.
    t_imagen_fina todo, corta_fina;
    todo.prepara(2, 2, FONDO);
    corta_fina.prepara(2, 2, FONDO);
    std::fill(todo.cobertura.begin(), todo.cobertura.end(), 1.0f);
    corta_fina.cobertura[0] = 1.0f;
    corta_fina.color.resize(3);
    EXPECT_NEAR(1.0f, Compara_Fina(todo, corta_fina).iou, 1e-6f);
}
