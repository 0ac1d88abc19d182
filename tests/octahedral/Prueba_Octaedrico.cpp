// Octahedral impostors: the mapping between directions and cells, the blending weights of the
// nearest cells, the eye in local coordinates and the orientation of the square a view is
// drawn on.
#include "Octaedrico.h"
#include "Pruebas_GL.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <cmath>
#include <string>

//----------------------------------------------------------------------------------------------
// Mapping
//----------------------------------------------------------------------------------------------

// Directions need not be unit length: the mapping divides by |x| + |y| + |z|, so directions whose
// components are small integers land exactly on the cell edges they are meant to test.
struct t_caso_celda {
    const char* nombre;
    float d[3];
    int n, i, j;
};

// clang-format off
static const t_caso_celda CASOS_CELDA[] = {
    {"+X",                         { 1,  0,  0}, 8, 7, 7},
    {"-X",                         {-1,  0,  0}, 8, 0, 0},
    {"+Z",                         { 0,  0,  1}, 8, 7, 0},
    {"-Z",                         { 0,  0, -1}, 8, 0, 7},
    {"straight up",                { 0,  1,  0}, 8, 4, 4},
    {"straight up, odd grid",      { 0,  1,  0}, 9, 4, 4},
    {"straight up, one cell",      { 0,  1,  0}, 1, 0, 0},
    {"horizon diagonal +X+Z",      { 1,  0,  1}, 8, 7, 4},
    {"horizon diagonal -X+Z",      {-1,  0,  1}, 8, 4, 0},
    {"horizon diagonal -X-Z",      {-1,  0, -1}, 8, 0, 4},
    {"horizon diagonal +X-Z",      { 1,  0, -1}, 8, 4, 7},
    {"upper diagonal (1, 1, 1)",   { 1,  1,  1}, 8, 6, 4},
    {"upper diagonal (-1, 1, -1)", {-1,  1, -1}, 8, 1, 4},
    {"below the horizon, +X",      { 1, -1,  0}, 8, 7, 7},
    {"below the horizon, +X+Z",    { 3, -9,  3}, 8, 7, 4},
    {"straight down",              { 0, -1,  0}, 8, 4, 4},
    {"no direction at all",        { 0,  0,  0}, 8, 4, 4},
    // u = 0.5 exactly: the edge between cells 2 and 3 of 4 belongs to the upper cell.
    {"edge u = 0.5",               { 1,  2,  1}, 4, 3, 2},
    // u = -0.5 exactly.
    {"edge u = -0.5",              {-1,  2, -1}, 4, 1, 2},
    // u = 0.5 - 1/64, just short of the edge.
    {"just short of u = 0.5",      {31, 66, 31}, 4, 2, 2},
    // w = 0.5 exactly.
    {"edge w = 0.5",               { 1,  2, -1}, 4, 2, 3},
    // u = w = 1, the grid's far corner, clamped into the last cell.
    {"far corner",                 { 1,  0,  0}, 4, 3, 3},
};
// clang-format on

TEST(Mapeo, DirectionsFallInTheirKnownCells) {
    for (const t_caso_celda& k : CASOS_CELDA) {
        int i = -1, j = -1;
        Celda_Octaedrica(k.d, k.n, &i, &j);
        EXPECT_EQ(k.i, i) << k.nombre << " (n = " << k.n << "): i";
        EXPECT_EQ(k.j, j) << k.nombre << " (n = " << k.n << "): j";
    }
}

TEST(Mapeo, CellCentresGoRoundTripAndPointIntoTheUpperHemisphere) {
    for (int n : {1, 2, 3, 8, 12, 16}) {
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < n; j++) {
                float d[3];
                Centro_Celda_Octaedrica(i, j, n, d);
                std::string celda = "n = " + std::to_string(n) + ", cell (" + std::to_string(i) +
                                    ", " + std::to_string(j) + ")";
                EXPECT_GE(d[1], 0.0f) << celda;
                EXPECT_NEAR(1.0f, std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]), 1e-6f)
                    << celda;
                int ii, jj;
                Celda_Octaedrica(d, n, &ii, &jj);
                EXPECT_EQ(i, ii) << celda;
                EXPECT_EQ(j, jj) << celda;
            }
        }
    }
}

TEST(Mapeo, SquarePointsMapBackToTheirDirections) {
    // Points of the square, the corners (on the horizon) included, come back from their
    // direction unchanged.
    const float puntos[][2] = {{0, 0},  {1, 1},         {-1, -1},     {1, -1},
                               {-1, 1}, {0.25f, -0.5f}, {0.9f, 0.3f}, {-0.6f, 0.6f}};
    for (const auto& p : puntos) {
        float d[3], u, w;
        Direccion_Octaedrica(p[0], p[1], d);
        Coordenadas_Octaedricas(d, &u, &w);
        EXPECT_NEAR(p[0], u, 1e-6f) << "point (" << p[0] << ", " << p[1] << ")";
        EXPECT_NEAR(p[1], w, 1e-6f) << "point (" << p[0] << ", " << p[1] << ")";
    }
}

//----------------------------------------------------------------------------------------------
// Blending weights
//----------------------------------------------------------------------------------------------

TEST(Mezcla, AtACellCentreThatCellTakesTheWholeWeight) {
    for (int n : {8, 12}) {
        for (int i = 0; i < n; i += 3) {
            for (int j = 0; j < n; j += 2) {
                float d[3];
                Centro_Celda_Octaedrica(i, j, n, d);
                t_mezcla_octaedrica m;
                Mezcla_Octaedrica(d, n, &m);
                EXPECT_EQ(i, m.i[0]) << "n = " << n << ", cell (" << i << ", " << j << ")";
                EXPECT_EQ(j, m.j[0]) << "n = " << n << ", cell (" << i << ", " << j << ")";
                EXPECT_NEAR(1.0f, m.peso[0], 1e-4f)
                    << "n = " << n << ", cell (" << i << ", " << j << ")";
            }
        }
    }
}

TEST(Mezcla, WeightsAreBarycentricOverThreeNeighbouringCells) {
    // n = 4: centres at -0.75, -0.25, 0.25, 0.75. (u, w) = (0.125, -0.0625) lies in the square of
    // the centres of cells (1, 1) to (2, 2), at a = 0.75, b = 0.375 from (1, 1): past the diagonal,
    // so in the triangle where (2, 2) weighs a + b - 1 = 0.125, (1, 2) 1 - a = 0.25 and (2, 1)
    // 1 - b = 0.625.
    float d[3];
    Direccion_Octaedrica(0.125f, -0.0625f, d);
    t_mezcla_octaedrica m;
    Mezcla_Octaedrica(d, 4, &m);
    const int i[3] = {2, 1, 2}, j[3] = {1, 2, 2};
    const float peso[3] = {0.625f, 0.25f, 0.125f};
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(i[k], m.i[k]) << "blend cell " << k;
        EXPECT_EQ(j[k], m.j[k]) << "blend cell " << k;
        EXPECT_NEAR(peso[k], m.peso[k], 1e-5f) << "blend cell " << k;
    }
}

TEST(Mezcla, OutsideTheOutermostCentresTheBorderCellsStandIn) {
    // On the horizon, beyond the last centres, every cell named is a cell of the grid and the
    // weights still add up to 1.
    const float d[][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 0, 1}, {0.3f, 0, -1}, {0, -1, 0}};
    for (const auto& v : d) {
        t_mezcla_octaedrica m;
        Mezcla_Octaedrica(v, 12, &m);
        float suma = 0;
        for (int k = 0; k < 3; k++) {
            EXPECT_TRUE(m.i[k] >= 0 && m.i[k] < 12 && m.j[k] >= 0 && m.j[k] < 12)
                << "direction (" << v[0] << ", " << v[1] << ", " << v[2] << "): cell (" << m.i[k]
                << ", " << m.j[k] << ")";
            EXPECT_GE(m.peso[k], 0.0f);
            suma += m.peso[k];
        }
        EXPECT_NEAR(1.0f, suma, 1e-5f);
    }
}

//----------------------------------------------------------------------------------------------
// The view's orientation
//----------------------------------------------------------------------------------------------

TEST(Vista, PictureUpIsTheVerticalAcrossTheView) {
    struct {
        float d[3], arriba[3];
    } casos[] = {
        {{0, 0, 5}, {0, 1, 0}},
        {{3, 0, 0}, {0, 1, 0}},
        {{1, 1, 0}, {-0.70710678f, 0.70710678f, 0}},
        {{0, 2, 0}, {0, 0, -1}},
        {{0, -2, 0}, {0, 0, -1}},
    };
    for (const auto& k : casos) {
        float a[3];
        Arriba_Vista(k.d, a);
        EXPECT_TRUE(Cerca_Vector("up", k.arriba, a, 3, 1e-6f))
            << "view (" << k.d[0] << ", " << k.d[1] << ", " << k.d[2] << ")";
    }
}

class Orientacion : public ::testing::Test {
  protected:
    void SetUp() override {
        Ventana();
        Restablece_Estado();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
    }
    void TearDown() override { glLoadIdentity(); }
};

TEST_F(Orientacion, EyeIsFoundThroughRotationTranslationAndScale) {
    const float ojo[3] = {3, 7, -2};
    gluLookAt(ojo[0], ojo[1], ojo[2], 0.5, 1, 0, 0, 1, 0);
    glRotatef(40, 0.3f, 1, 0.2f);
    glTranslatef(1, -2, 0.5f);
    glScalef(2, 2, 2);
    float local[3];
    Ojo_Local(local);
    // Back through the local transforms: the eye in the field's coordinates.
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    float eye[3];
    for (int r = 0; r < 3; r++)
        eye[r] = m[r] * local[0] + m[4 + r] * local[1] + m[8 + r] * local[2] + m[12 + r];
    const float cero[3] = {0, 0, 0};
    EXPECT_TRUE(Cerca_Vector("eye-space image of the local eye", cero, eye, 3, 1e-4f));
}

TEST_F(Orientacion, SquareStandsAlongTheImageOfThePicturesUp) {
    // Looking straight down, with the camera's up along +X, a picture whose up is -Z must stand
    // with its local Y along the image of -Z; the model's scale of 2 is kept.
    gluLookAt(0, 10, 0, 0, 0, 0, 1, 0, 0);
    glScalef(2, 2, 2);
    const float centro[3] = {0.5f, 1, 0}, arriba[3] = {0, 0, -1};
    float antes[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, antes);
    Impostor_Vista(centro, arriba);
    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // This camera sends the field's +Z to the eye's X and +X to the eye's Y, so -Z shows as the
    // eye's -X; the square's X follows a quarter turn on, along the eye's +Y.
    const float x[3] = {0, 2, 0}, y[3] = {-2, 0, 0};
    EXPECT_TRUE(Cerca_Vector("local X", x, &m[0], 3, 1e-5f));
    EXPECT_TRUE(Cerca_Vector("local Y", y, &m[4], 3, 1e-5f));
    const float z[3] = {0, 0, 2};
    EXPECT_TRUE(Cerca_Vector("local Z", z, &m[8], 3, 1e-5f));
    // The square sits on the centre: (0.5, 1, 0) scaled by 2 through the camera.
    float o[3];
    for (int r = 0; r < 3; r++)
        o[r] = antes[r] * centro[0] + antes[4 + r] * centro[1] + antes[8 + r] * centro[2] +
               antes[12 + r];
    EXPECT_TRUE(Cerca_Vector("centre", o, &m[12], 3, 1e-5f));
}
