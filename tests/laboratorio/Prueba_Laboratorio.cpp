// The laboratory: its measures on hand-made pairs of pictures whose answers are known, and its
// techniques, views and captures on the real trees where the answer is plain to see (a fixed
// square seen edge-on covers nothing like the tree; the truth matches itself).
#include "Laboratorio.h"
#include "Pruebas_GL.h"

#include <SDL/SDL_opengl.h>
#include <cmath>

//----------------------------------------------------------------------------------------------
// Measures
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
        EXPECT_TRUE(Cerca("IoU", c.iou, m.iou, 1e-5f));
        EXPECT_TRUE(Cerca("RMS", c.rms, m.error_rms, 1e-4f));
        EXPECT_TRUE(Cerca("RMS where both cover", c.rms_comun, m.error_rms_comun, 1e-4f));
        EXPECT_EQ(c.union_pixeles, m.union_pixeles);
    }
}

TEST(Medidas, CoverageStartsAtHalfAlpha) {
    const float fondo[3] = {0, 0, 0};
    std::vector<unsigned char> a = Fila("#...", 255, 255, 255), b = a;
    b[3] = UMBRAL_COBERTURA - 1;
    EXPECT_TRUE(Cerca("IoU below the threshold", 0.0f, Compara(a, b, fondo).iou));
    b[3] = UMBRAL_COBERTURA;
    EXPECT_TRUE(Cerca("IoU at the threshold", 1.0f, Compara(a, b, fondo).iou));
}

//----------------------------------------------------------------------------------------------
// Techniques, views and captures
//----------------------------------------------------------------------------------------------

class Laboratorio : public ::testing::Test {
  protected:
    static t_laboratorio* lab;
    static std::vector<t_tecnica> tecnicas;
    static void SetUpTestSuite() {
        Restablece_Estado();
        lab = new t_laboratorio;
        Abre_Laboratorio(*lab, Ventana());
        tecnicas = Tecnicas_Demostracion(*lab);
    }
    static void TearDownTestSuite() {
        Cierra_Laboratorio(*lab);
        delete lab;
        lab = nullptr;
        Restablece_Estado();
    }
    // The measure of a technique (by row) at an orbit view of the broad-leaved tree.
    t_medida Mide(size_t fila, float elevacion, float azimut) {
        t_vista v = Vistas_Orbita(ARBOL_FRONDOSO, 0.0f)[0];
        v.elevacion = v.rotacion[0] = elevacion;
        v.azimut = azimut;
        v.rotacion[1] = -azimut;
        std::vector<unsigned char> verdad, otra;
        Captura_Vista(*lab, v, tecnicas[0], verdad);
        Captura_Vista(*lab, v, tecnicas[fila], otra);
        return Compara(verdad, otra, FONDO_LABORATORIO);
    }
};
t_laboratorio* Laboratorio::lab = nullptr;
std::vector<t_tecnica> Laboratorio::tecnicas;

TEST_F(Laboratorio, TableHoldsTheTruthAndTheEightWaysWithTheirCosts) {
    const char* const nombres[] = {"verdad", "C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7"};
    const float triangulos[] = {0, 2, 4, 6, 2, 2, 4, 2, 2};
    ASSERT_EQ(9u, tecnicas.size());
    for (size_t i = 0; i < tecnicas.size(); i++) {
        EXPECT_EQ(nombres[i], tecnicas[i].nombre);
        EXPECT_NE(nullptr, tecnicas[i].dibuja);
        if (i > 0) {
            EXPECT_EQ(triangulos[i], tecnicas[i].triangulos) << nombres[i];
        }
    }
    EXPECT_GT(tecnicas[0].triangulos, 1500.0f);
    // Side pictures only, or side and top pictures, of 256 by 256 RGBA for three kinds.
    EXPECT_EQ(3.0 * 256 * 256 * 4, tecnicas[1].bytes_textura);
    EXPECT_EQ(6.0 * 256 * 256 * 4, tecnicas[3].bytes_textura);
}

TEST_F(Laboratorio, ViewsCoverTheOrbitRolledAndTheWalk) {
    const std::vector<t_vista> orbita = Vistas_Orbita(ARBOL_ABETO, 0.0f);
    ASSERT_EQ(7u * 24u, orbita.size());
    EXPECT_EQ(90.0f, orbita.back().elevacion);
    EXPECT_EQ(345.0f, orbita.back().azimut);
    const std::vector<t_vista> girada = Vistas_Orbita(ARBOL_ABETO, BALANCEO);
    EXPECT_EQ(GRUPO_GIRADA, girada[0].grupo);
    EXPECT_EQ(BALANCEO, girada[0].rotacion[2]);
    const std::vector<t_vista> paseo = Vistas_Paseo();
    ASSERT_EQ(24u, paseo.size());
    for (const t_vista& v : paseo) {
        EXPECT_EQ(-1, v.tipo);
        // Eye height, looking level, never inside a tree's trunk (trees stand at odd x and z).
        EXPECT_LT(v.ojo[1], 0.0f);
        EXPECT_EQ(v.ojo[1], v.enfoque[1]);
        EXPECT_TRUE(v.ojo[0] == 0.0f || v.ojo[2] == 0.0f);
    }
}

TEST_F(Laboratorio, TruthMatchesItselfAndTheFixedSquareFailsEdgeOn) {
    const t_medida verdad = Mide(0, 30, 45);
    EXPECT_TRUE(Cerca("truth against itself", 1.0f, verdad.iou));
    EXPECT_GT(verdad.union_pixeles, 10000) << "the tree should fill a good part of the window";
    // From the front the pictures' own view: every upright way is close.
    EXPECT_GT(Mide(1, 0, 0).iou, 0.75f);
    // Edge-on the fixed square is a line; the square that faces the screen still looks right.
    EXPECT_LT(Mide(1, 0, 90).iou, 0.1f);
    EXPECT_GT(Mide(4, 0, 90).iou, 0.55f);
    // From straight above only the ways with a top picture show the crown.
    EXPECT_GT(Mide(3, 90, 0).iou, Mide(1, 90, 0).iou + 0.3f);
}

// A row another module adds: draws nothing.
static void Dibuja_Nada(t_laboratorio&, int, void* datos) {
    ++*static_cast<int*>(datos);
}

TEST_F(Laboratorio, RowsAppendedToTheTableAreDrawnWithTheirOwnData) {
    int llamadas = 0;
    t_tecnica nada;
    nada.nombre = "nada";
    nada.dibuja = Dibuja_Nada;
    nada.datos = &llamadas;
    tecnicas.push_back(nada);
    const t_medida m = Mide(tecnicas.size() - 1, 0, 0);
    tecnicas.pop_back();
    EXPECT_EQ(2, llamadas) << "once over each background";
    EXPECT_TRUE(Cerca("IoU of nothing", 0.0f, m.iou));
    // Over the walk the field's 36 trees are drawn.
    llamadas = 0;
    std::vector<unsigned char> rgba;
    Captura_Vista(*lab, Vistas_Paseo()[3], nada, rgba);
    EXPECT_EQ(72, llamadas);
}
